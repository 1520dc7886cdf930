/*
 * Drives the UI widgets through simulated input, frame by frame, and checks the values, events,
 * layout and pixels that result. A test builds a small tree under a canvas, calls Step so that
 * layout and input run, queues events on the pump or uses Tap and Drag, then steps again before it
 * reads a result. Widget places are given relative to the canvas centre with y upwards, while taps
 * and pixels use screen coordinates, so most expected numbers are the centre plus a local offset.
 * Two fixtures prepare a scrolling list and a text field for the tests that share them.
 */
#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"

namespace yk::ui::testing {
namespace {

// Boxes made at {0, 0} have their middle here, so adding a local offset to it gives the screen
// point to tap or sample.
constexpr glm::vec2 centre{640, 360};

// The listeners write T1's state into each log entry, which shows whether the whole group had
// already switched when the first listener ran.
TEST_F(UiTest, TogglesInAGroupKeepOneOnAndReportBothChangesNewOneFirstOn) {
    GameObject& canvas = MakeCanvas();
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto& image = MakeBox(canvas, fmt::format("T{}", i), {-200 + 200 * i, 0}, {100, 100}, red);
        auto& toggle = image.Owner().AddComponent<Toggle>();
        toggle.SetGroup(&group);
        // The index is captured by value, because the loop variable is gone when events arrive.
        // The size check covers an event raised while the toggles are still being made and
        // toggles[1] does not exist yet.
        toggle.onValueChanged.AddListener([&, i](bool on) {
            log.push_back(fmt::format("T{}={} (T1 {})", i, on, toggles.size() > 1 && toggles[1]->IsOn()));
        });
        toggles.push_back(&toggle);
    }
    // The first frame applies the group's rule and may raise events of its own, so the log is
    // cleared after it.
    Step();
    EXPECT_TRUE(toggles[0]->IsOn()) << "a group that may not be empty starts with its first on";
    log.clear();

    Tap(centre);  // T1
    // T1 already reads true in the entry for T0, so both values change before either event is
    // raised. A listener therefore does not see two toggles on, or none.
    EXPECT_EQ(log, (std::vector<std::string>{"T0=false (T1 true)", "T1=true (T1 true)"}));
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{toggles[1]});
    log.clear();
    Tap(centre);
    EXPECT_TRUE(toggles[1]->IsOn()) << "the last one on stays on";
    EXPECT_TRUE(log.empty());

    toggles[2]->SetInteractable(false);
    toggles[2]->SetIsOn(true);  // from code: raised although not interactable
    EXPECT_EQ(log, (std::vector<std::string>{"T1=false (T1 false)", "T2=true (T1 false)"}));
    log.clear();
    toggles[2]->SetIsOn(true);
    EXPECT_TRUE(log.empty()) << "no event without a real change";
    toggles[2]->SetEnabled(false);
    EXPECT_TRUE(toggles[2]->IsOn()) << "disabling keeps the value";
}

TEST_F(UiTest, SliderFollowsThePointerAndClampsCodeValues) {
    GameObject& canvas = MakeCanvas();
    auto& track = MakeBox(canvas, "Slider", {0, 0}, {400, 40}, render::Color{0.2f, 0.2f, 0.2f, 1});
    auto& slider = track.Owner().AddComponent<Slider>();
    auto& fill = MakeBox(track.Owner(), "Fill", {0, 0}, {0, 0}, red);
    fill.Rect().anchorMin = {0, 0};
    fill.Rect().anchorMax = {0, 1};
    std::vector<float> values;
    int ups = 0;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    slider.onPointerUp.AddListener([&] { ++ups; });
    Step();
    Drag(centre + glm::vec2(-100, 0), centre + glm::vec2(100, 0), 4);
    EXPECT_NEAR(slider.Value(), 0.75f, 0.01f);
    EXPECT_NEAR(values.front(), 0.25f, 0.01f) << "the press sets the value";
    EXPECT_EQ(ups, 1);
    slider.SetValue(-2);
    EXPECT_EQ(slider.Value(), 0);
    slider.SetRange(0, 10);
    // With whole numbers on, 7.6 is rounded to 8 and not cut to 7. The range has to be widened
    // first, or the value would be clamped to the old upper end.
    slider.SetWholeNumbers(true);
    slider.SetValue(7.6f);
    EXPECT_EQ(slider.Value(), 8);
}

// A 300 by 300 view over ten rows of 90 with gaps of 10. The content is 990 high, which leaves 990
// - 300 = 690 to scroll.
class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        auto& view = MakeBox(canvas, "View", {0, 0}, {300, 300}, render::Color{0.1f, 0.1f, 0.1f, 1});
        view.Owner().AddComponent<RectMask2D>();
        scroll = &view.Owner().AddComponent<ScrollRect>();
        auto& content = MakeRect(view.Owner(), "Content", {0, 0}, {300, 0});
        auto& rect = *content.GetRectTransform();
        // Anchor and pivot both sit at the top centre, so an anchored y of 0 lines the content's
        // top up with the view's. A positive y lifts the content and shows rows further down.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1};
        auto& column = content.AddComponent<VerticalLayoutGroup>();
        column.SetSpacing(10);
        // Rows are stretched in width only. Stretching their height as well would let them depart
        // from the 90 they ask for, and the sums in the tests rest on it.
        column.SetChildForceExpand(true, false);
        // The content starts with a height of 0 and takes the column's preferred height here,
        // which is what gives the scroll view something to scroll.
        content.AddComponent<ContentSizeFitter>().SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
        for (int i = 0; i < 10; ++i) {
            auto& row = MakeBox(content, fmt::format("Row{}", i), {0, 0}, {300, 90}, i % 2 ? red : blue);
            row.Owner().AddComponent<LayoutElement>().SetPreferredHeight(90);
        }
        scroll->SetContent(&rect);
        scroll->SetAxes(false, true);
        Step(2);
    }
    // Default member initialisers run before the constructor's body, so the canvas already exists
    // when the body builds the view on it.
    GameObject& canvas = MakeCanvas();
    ScrollRect* scroll = nullptr;
    RectTransform& Content() { return *scroll->Content(); }
};

TEST_F(ScrollTest, RowsAreLaidOutOnceAndTheContentFitsThem) {
    EXPECT_FLOAT_EQ(Content().Size().y, 10 * 90 + 9 * 10);
    auto* row3 = Content().Find("Row3");
    // Three rows with their gaps take 3 * 100, and half of the fourth row is 45, so its middle
    // lies 345 below the content's top.
    EXPECT_FLOAT_EQ(row3->GetTransform().Position().y - Content().Position().y, -(3 * 100 + 45));
    // The counter is read after the layout has settled. Frames in which nothing changes must leave
    // it alone, otherwise the list would be laid out again on every frame.
    const int rebuilds = ui->Stats().layoutRebuilds;
    Step(3);
    EXPECT_EQ(ui->Stats().layoutRebuilds, rebuilds);
    Rt().Destroy(row3->Owner());
    Step(2);
    EXPECT_FLOAT_EQ(Content().Size().y, 9 * 90 + 8 * 10) << "a removed row asks for a new layout";
}

TEST_F(ScrollTest, TheWheelAndDraggingScrollWithinTheEdges) {
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4) << "at the top";
    // A wheel event carries only its delta, so the pointer is first moved over the view that
    // should scroll.
    pump.PushMouseMove(centre);
    pump.PushWheel({0, -2});  // towards the user: further down the list
    Step();
    // Two wheel units move the content by 80, which is 40 for each.
    EXPECT_FLOAT_EQ(Content().anchoredPosition.y, 80);

    // The pointer goes up by 200 and takes the content on from 80. The release comes straight
    // after the movement, so speed is left over for the glide.
    Drag(centre + glm::vec2(0, -100), centre + glm::vec2(0, 100), 10);
    EXPECT_GT(Content().anchoredPosition.y, 200);
    EXPECT_GT(scroll->Velocity().y, 0) << "it glides on";
    Step(120);
    EXPECT_EQ(scroll->Velocity().y, 0);
    const float stopped = Content().anchoredPosition.y;
    EXPECT_LE(stopped, 990 - 300 + 0.5f) << "and springs back inside the bottom edge";

    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(Content().anchoredPosition.y, 0, 1e-3);
    Drag(centre, centre + glm::vec2(0, -200), 4);  // past the top
    EXPECT_LT(Content().anchoredPosition.y, 0);
    EXPECT_GT(Content().anchoredPosition.y, -200) << "rubber: less than the pointer moved";
    Step(60);
    EXPECT_NEAR(Content().anchoredPosition.y, 0, 1);
    const render::Image shot = Shot();
    SavePicture(shot, "scroll.png");
    // The view spans y 210 to 510. The first sample at 500 falls in row 0, which is blue as an
    // even row, and the second at 530 lies 20 above the view.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(0, 140)), {0, 0, 255, 255})) << "the first row at the top";
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(0, 170)), {0, 0, 0, 255})) << "nothing drawn above the view";
}

// A white field of 400 by 56 in the middle of the screen, with black text in a box of 380 by 48.
// The text box reaches from -190 to 190 locally, which is the 190 in the tests below.
class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        auto& box = MakeBox(canvas, "Field", {0, 0}, {400, 56}, render::Color::White());
        field = &box.Owner().AddComponent<InputField>();
        auto& label = MakeRect(box.Owner(), "Text", {0, 0}, {380, 48}).AddComponent<Text>();
        label.SetColor({0, 0, 0, 1});
        label.SetFontSize(28);
        // The label covers most of the field, so it is taken out of hit testing and a tap there
        // reaches the field's own box.
        label.SetRaycastTarget(false);
        text = &label;
        LoadContext context;
        // The text reference is loaded as a path and resolved later. The root must be set before
        // the deferred step runs, since "Field/Text" is looked up from the canvas, and the label
        // must exist by then.
        DescriptionOf<InputField>().Load(field, Data::Map({{"textComponent", Data::String("Field/Text")}}), context);
        context.root = &canvas;
        context.RunDeferred();
        field->onValueChanged.AddListener([this](std::string v) { changes.push_back(std::move(v)); });
        field->onEndEdit.AddListener([this](std::string v) { ended.push_back(std::move(v)); });
        Step();
    }
    GameObject& canvas = MakeCanvas();
    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypesJapaneseThroughTheImeAndPastes) {
    Tap(centre);
    EXPECT_TRUE(field->IsFocused());
    // The second argument is the cursor within the composition, counted in characters: 2 puts it
    // after both.
    pump.PushComposition("よい", 2);
    Step();
    EXPECT_EQ(text->GetText(), "よい") << "the composition shows before it is committed";
    EXPECT_TRUE(field->GetText().empty());
    // Two commits in one frame are appended in order, and they take the place of the composition,
    // of which nothing stays in the value.
    pump.PushText("宵");
    pump.PushText("灯り");
    Step();
    EXPECT_EQ(field->GetText(), "宵灯り");
    input::EventPump::SetClipboardText("の道\n");
    pump.PushKey(input::Key::LeftControl, true);
    pump.PushKey(input::Key::V, true);
    pump.PushKey(input::Key::V, false);
    pump.PushKey(input::Key::LeftControl, false);
    Step();
    EXPECT_EQ(field->GetText(), "宵灯りの道") << "pasted, without the line break";
    // One key press removes a whole character, although this one takes three bytes in UTF-8.
    pump.PushKey(input::Key::Backspace, true);
    pump.PushKey(input::Key::Backspace, false);
    Step();
    EXPECT_EQ(field->GetText(), "宵灯りの");
    const render::Image shot = Shot();
    SavePicture(shot, "input_field.png");
    EXPECT_EQ(text->Layout().glyphs.size(), 4u) << "every glyph found";

    pump.PushKey(input::Key::Return, true);
    pump.PushKey(input::Key::Return, false);
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"宵灯りの"});
    EXPECT_EQ(changes.back(), "宵灯りの");
}

/// The screen columns in which two shots differ, and whether every difference is darker in the first.
struct Columns {
    // These start values mean that no difference was found: any real column lowers the first and
    // raises the last above -1.
    int first = std::numeric_limits<int>::max();
    int last = -1;
    bool darkerInFirst = true;
    bool Any() const { return last >= 0; }
};
// Compares pixel by pixel over the size of the first image, so the second must be at least as
// large. Darkness is judged by the red channel alone, which is enough for a black caret on white.
// With no difference the flag stays true, so callers look at Any() as well.
Columns Changed(const render::Image& a, const render::Image& b) {
    Columns columns;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                columns.first = std::min(columns.first, x);
                columns.last = std::max(columns.last, x);
                columns.darkerInFirst = columns.darkerInFirst && a.At(x, y).r < b.At(x, y).r;
            }
    return columns;
}

TEST_F(InputFieldTest, TheCaretBlinksAtTheInsertionPointAfterJapaneseAndInsideTheComposition) {
    constexpr int blink = 40;  // frames: past the half period, short of the whole one
    // Where the black caret shows now, half a blink later gone, and a whole blink later back.
    const auto caret = [&] {
        // Taking a whole blink as 60 frames, the shots fall at 0 (shown), 40 (in the hidden half,
        // 30 to 60) and 80 (20 into the next blink, shown). That works only if the call comes
        // within the first frames of the shown half, which is why the edits below are followed by
        // a single step.
        const render::Image shown = Shot();
        Step(blink);
        const render::Image hidden = Shot();
        Step(blink);
        EXPECT_FALSE(Changed(shown, Shot()).Any()) << "back after a whole blink";
        const Columns columns = Changed(shown, hidden);
        EXPECT_TRUE(columns.darkerInFirst) << "shown first";
        return columns;
    };
    // Glyph rectangles are local to the text box, whose middle is the screen's centre.
    const auto screenX = [&](float local) { return centre.x + local; };

    Step();
    EXPECT_FALSE(caret().Any()) << "no caret without focus";
    Tap(centre);
    // A tint still fading would count as a difference between the shots and spoil the caret's
    // columns.
    Step(60);  // past the press's tint, a whole blink on
    Columns at = caret();
    ASSERT_TRUE(at.Any());
    EXPECT_NEAR(at.first, screenX(-190), 1) << "at the text's left edge while it is empty";
    EXPECT_LE(at.last - at.first, 3) << "a thin bar";

    pump.PushText("宵灯り");
    Step();
    at = caret();
    ASSERT_EQ(text->Layout().glyphs.size(), 3u);
    const render::Rect last = text->Layout().glyphs[2].rect;
    EXPECT_GE(at.first, screenX(last.XMax()) - 1) << "after the last of three wide characters";
    EXPECT_LE(at.last, screenX(last.XMax()) + 8);

    pump.PushComposition("よい", 1);
    Step();
    at = caret();
    // Three committed characters and two composed ones are laid out together, so the composed ones
    // are glyphs 3 and 4.
    ASSERT_EQ(text->Layout().glyphs.size(), 5u);
    const render::Rect yo = text->Layout().glyphs[3].rect;
    const render::Rect i = text->Layout().glyphs[4].rect;
    EXPECT_GE(at.first, screenX(yo.XMax()) - 1) << "at the IME's cursor, between the composed characters";
    EXPECT_LE(at.last, screenX(i.x) + 2);

    pump.PushText("よい");
    pump.PushKey(input::Key::Home, true);
    pump.PushKey(input::Key::Home, false);
    // Had the Right key not restarted the blink, the first shot would fall in the hidden half and
    // the check that the first is darker would fail.
    Step(blink);  // the blink's hidden half, were it not restarted
    pump.PushKey(input::Key::Right, true);
    pump.PushKey(input::Key::Right, false);
    Step();
    at = caret();
    ASSERT_TRUE(at.Any()) << "a move shows the caret at once";
    EXPECT_GE(at.first, screenX(text->Layout().glyphs[0].rect.XMax()) - 1);
    EXPECT_LE(at.last, screenX(text->Layout().glyphs[1].rect.x) + 2);

    pump.PushKey(input::Key::Return, true);
    pump.PushKey(input::Key::Return, false);
    Step(10);
    EXPECT_FALSE(caret().Any()) << "gone with the focus";
}

TEST_F(InputFieldTest, TellsTheImeWhereTheCaretIsAsItMoves) {
    Tap(centre);
    ASSERT_FALSE(caretAreas.empty()) << "told once it has focus";
    // The field is 56 high, so the area must lie within 28 of the centre either way. The least
    // height asks for a bar about as tall as a line, not a mere point.
    const auto inField = [&](const render::Rect& area) {
        return area.y >= centre.y - 28 && area.YMax() <= centre.y + 28 && area.height > 20;
    };
    EXPECT_NEAR(caretAreas.back().x, centre.x - 190, 1) << "at the text's left edge while it is empty";
    EXPECT_TRUE(inField(caretAreas.back()));

    pump.PushText("宵灯り");
    Step();
    ASSERT_EQ(text->Layout().glyphs.size(), 3u);
    EXPECT_GE(caretAreas.back().x, centre.x + text->Layout().glyphs[2].rect.XMax() - 1) << "after what was typed";
    EXPECT_LE(caretAreas.back().x, centre.x + text->Layout().glyphs[2].rect.XMax() + 8);

    pump.PushComposition("よい", 1);
    Step();
    ASSERT_EQ(text->Layout().glyphs.size(), 5u);
    EXPECT_GE(caretAreas.back().x, centre.x + text->Layout().glyphs[3].rect.XMax() - 1) << "at the IME's cursor";
    EXPECT_LE(caretAreas.back().x, centre.x + text->Layout().glyphs[4].rect.x + 2);
    EXPECT_TRUE(inField(caretAreas.back()));

    // Escape arrives while a composition is open. The count is compared over three frames, so that
    // a late report would show as well.
    const std::size_t told = caretAreas.size();
    pump.PushKey(input::Key::Escape, true);
    pump.PushKey(input::Key::Escape, false);
    Step(3);
    EXPECT_EQ(caretAreas.size(), told) << "nothing more once the edit ends";
}

TEST_F(InputFieldTest, ATextWiderThanItsBoxStaysOnOneLineAndScrollsToKeepTheCaretInIt) {
    // The text has 42 characters, all ASCII, so sizes in bytes are also counts of characters and
    // of key presses.
    const std::string typed = "0123456789abcdef0123456789abcdef0123456789";
    // The shown part lies on one line within the text's box, and the caret inside the field.
    const auto shownOnOneLine = [&] {
        const auto& glyphs = text->Layout().glyphs;
        EXPECT_FALSE(glyphs.empty());
        for (const auto& glyph : glyphs) {
            // Glyph tops differ between tall and low characters, hence the tolerance. A second
            // line of 28-point text would lie further away than that.
            EXPECT_NEAR(glyph.rect.y, glyphs.front().rect.y, 8) << "one line";
            EXPECT_LE(glyph.rect.XMax(), 190 + 1) << "within the box";
        }
        EXPECT_GE(caretAreas.back().x, centre.x - 190 - 1);
        EXPECT_LE(caretAreas.back().XMax(), centre.x + 190 + 1);
    };
    Tap(centre);
    pump.PushText(typed);
    Step();
    EXPECT_EQ(field->GetText(), typed);
    EXPECT_LT(text->GetText().size(), typed.size()) << "too wide to show whole";
    EXPECT_TRUE(typed.ends_with(text->GetText())) << "the end, where the caret is";
    shownOnOneLine();

    pump.PushKey(input::Key::Home, true);
    pump.PushKey(input::Key::Home, false);
    Step();
    EXPECT_TRUE(typed.starts_with(text->GetText())) << "the start, where the caret went";
    EXPECT_NEAR(caretAreas.back().x, centre.x - 190, 1);
    shownOnOneLine();

    // The caret is still at the start, where Backspace has nothing to remove, so it goes to the
    // end first. Then 42 - 8 = 34 presses, all handled in one frame, leave the first eight
    // characters.
    pump.PushKey(input::Key::End, true);
    pump.PushKey(input::Key::End, false);
    for (std::size_t i = 0; i < typed.size() - 8; ++i) {
        pump.PushKey(input::Key::Backspace, true);
        pump.PushKey(input::Key::Backspace, false);
    }
    Step();
    EXPECT_EQ(text->GetText(), "01234567") << "whole again once it fits";
    shownOnOneLine();
}

TEST_F(InputFieldTest, TheLimitCountsCodePoints) {
    field->SetCharacterLimit(3);
    Tap(centre);
    // Five characters arrive in one piece and the first three are kept: the surplus is cut off
    // instead of the whole input being refused. Counted in bytes, a limit of 3 would leave just
    // one.
    pump.PushText("あいうえお");
    Step();
    EXPECT_EQ(field->GetText(), "あいう");
    pump.PushText("か");
    Step();
    EXPECT_EQ(field->GetText(), "あいう");
}

TEST_F(UiTest, DropdownOpensBelowAndChoosingARowClosesIt) {
    GameObject& canvas = MakeCanvas();
    auto& box = MakeBox(canvas, "Dropdown", {0, 100}, {300, 56}, render::Color::White());
    auto& dropdown = box.Owner().AddComponent<Dropdown>();
    dropdown.AddOptions({"第一章", "第二章", "第三章"});
    std::vector<int> chosen;
    dropdown.onValueChanged.AddListener([&](int i) { chosen.push_back(i); });
    Step();
    Tap(centre + glm::vec2(0, 100));
    ASSERT_TRUE(dropdown.IsExpanded());
    ASSERT_EQ(dropdown.Rows().size(), 3u);
    Step();
    // Rows of 56 from the control's bottom edge (y = 432 on screen) down.
    Tap({640, 432 - 56 - 28});
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(chosen, std::vector<int>{1});
    Tap(centre + glm::vec2(0, 100));
    Tap({100, 100});  // outside: closes without a choice
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(chosen, std::vector<int>{1});
    // The value is already 1, so setting it again raises no event.
    dropdown.SetValue(1);
    EXPECT_EQ(chosen.size(), 1u);
}

// Three cells and two gaps take 320 of the 350, and a fourth would need 430, so cell 3 starts the
// second row. Cell 2 has its middle at 2 * 110 + 50 = 270 from the left, and cell 3 at 110 + 50 =
// 160 from the top.
TEST_F(UiTest, GridFillsRowsFromTheUpperLeft) {
    GameObject& canvas = MakeCanvas();
    auto& panel = MakeRect(canvas, "Grid", {0, 0}, {350, 400});
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 100});
    grid.SetSpacing({10, 10});
    for (int i = 0; i < 5; ++i) MakeBox(panel, fmt::format("Cell{}", i), {0, 0}, {10, 10}, red);
    Step();
    const auto place = [&](int i) {
        return glm::vec2(panel.GetTransform().Find(fmt::format("Cell{}", i))->Position()) - centre;
    };
    EXPECT_EQ(place(0), glm::vec2(-175 + 50, 200 - 50));
    EXPECT_EQ(place(2), glm::vec2(-175 + 270, 200 - 50));
    EXPECT_EQ(place(3), glm::vec2(-175 + 50, 200 - 160)) << "three fit in a row";
}

TEST_F(UiTest, ARowPlacesCellsMadeIntoItOneAfterAnother) {
    // A cell whose root draws nothing, so that only its making can tell the row that it came.
    TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<Data> {
        if (address != "Test/Cell") return std::nullopt;
        const Data size = Data::List({Data::Int(40), Data::Int(40)});
        return Data::Map(
            {{"size", size},
             {"children",
              Data::Map(
                  {{"Picture", Data::Map({{"size", size}, {"components", Data::Map({{"Image", Data::Map({})}})}})}})}});
    });
    GameObject& canvas = MakeCanvas();
    auto& row = MakeRect(canvas, "Row", {0, 0}, {200, 40});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(4);
    // The cells keep their own 40 by 40 and no spare width is shared out, so the distance between
    // two middles is exactly 40 + 4.
    group.SetChildControl(false, false);
    group.SetChildForceExpand(false, false);
    group.SetChildAlignment(text::TextAnchor::MiddleLeft);
    // This uses up the layout asked for by the row's own setup. From here on, only the arrival of
    // a cell can cause another, and the step after each one checks that it does.
    Step();  // laid out while empty
    std::vector<GameObject*> cells;
    for (int i = 0; i < 2; ++i) {
        cells.push_back(Instantiate("Test/Cell", &row));
        ASSERT_NE(cells.back(), nullptr);
        Step();
    }
    EXPECT_EQ(glm::vec2(cells[0]->GetTransform().Position()) - centre, glm::vec2(-100 + 20, 0)) << "at the row's start";
    EXPECT_EQ(glm::vec2(cells[1]->GetTransform().Position()) - centre, glm::vec2(-100 + 40 + 4 + 20, 0))
        << "the second beside the first";
    // The library is shared by the whole process, so the source and what was loaded from it are
    // dropped before other tests run.
    TemplateLibrary::Instance().SetSource(nullptr);
    TemplateLibrary::Instance().Clear();
}

}  // namespace
}  // namespace yk::ui::testing
