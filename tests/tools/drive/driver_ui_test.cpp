// The driver against canvases of the real UI: targets by name and by visible text, covers, a name that a covered and
// an uncovered button share, greyed buttons, taps whose click would reach another handler, a list that scrolls when
// dragged and a text field that takes Japanese through the IME.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <array>

#include "app/installers.h"
#include "platform/assets/data.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/driver_test.h"

namespace yk::drive {
namespace {

using ::testing::HasSubstr;

// One counter for each button, so a test can tell which one a tap reached. The listeners hold
// references into it, and it is filled anew for each test.
struct Clicks {
    int start = 0, hidden = 0, locked = 0, panel = 0, entry = 0, holder = 0, part = 0;
    std::array<int, 2> twins{};  // covered, uncovered
    std::array<int, 10> rows{};
};

GameObject& MakeRect(Runtime& runtime, GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size) {
    GameObject& object = runtime.CreateObject(std::move(name), &parent, true);
    object.GetRectTransform()->sizeDelta = size;
    // Places the object relative to its parent. On the canvas zero is the centre of the 1280 x 720
    // screen, so Start at (-300, 0) shows in a dump as (340, 360).
    object.GetRectTransform()->anchoredPosition = at;
    return object;
}

// Makes a white button of 240 x 80 that counts its clicks. The image gives the pointer something
// to hit; the button is returned so that the caller can resize it or grey it.
ui::Button& MakeButton(Runtime& runtime, GameObject& parent, std::string name, glm::vec2 at, int& clicks) {
    GameObject& object = MakeRect(runtime, parent, std::move(name), at, {240, 80});
    object.AddComponent<ui::Image>().SetColor(render::Color::White());
    auto& button = object.AddComponent<ui::Button>();
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

/// Counts the clicks that reach its object, and takes no press.
class ClickCounter : public Component, public ui::IPointerClickHandler {
public:
    void OnPointerClick(ui::PointerEventData&) override { ++*clicks; }
    // Has to be set before the first click, which dereferences it unchecked.
    int* clicks = nullptr;
};

// A menu of a labelled button under a heading of the same text, buttons under a cover (one named like an uncovered
// one), a greyed one and a text field.
void BuildMenu(Runtime& runtime, Clicks& clicks) {
    runtime.SetActiveScene(runtime.CreateScene("Menu"));
    GameObject& canvas = runtime.CreateObject("Canvas", nullptr, true);
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::CanvasScaler>();

    // A heading that shows the start button's text and takes no tap.
    MakeRect(runtime, canvas, "Heading", {-300, 100}, {240, 40}).AddComponent<ui::Text>().SetText("はじめる");
    ui::Button& start = MakeButton(runtime, canvas, "Start", {-300, 0}, clicks.start);
    auto& label = MakeRect(runtime, start.Owner(), "Label", {0, 0}, {220, 60}).AddComponent<ui::Text>();
    label.SetText("はじめる");
    // Otherwise the label, which lies over the button's centre, would be what the pointer hits.
    label.SetRaycastTarget(false);

    MakeButton(runtime, canvas, "Hidden", {300, 0}, clicks.hidden);
    MakeButton(runtime, canvas, "Two Words", {300, 40}, clicks.twins[0]);
    // Made after Hidden and the first "Two Words", so it lies over them. It reaches from x 100 to
    // 500 and y -100 to 100, which holds both whole; the second "Two Words" at y -200 lies clear
    // of it.
    MakeRect(runtime, canvas, "Cover", {300, 0}, {400, 200}).AddComponent<ui::Image>();
    MakeButton(runtime, canvas, "Two Words", {400, -200}, clicks.twins[1]);
    MakeButton(runtime, canvas, "Locked", {0, -200}, clicks.locked).SetInteractable(false);

    // A panel that takes taps, holding an entry with a button of its own whose picture takes no pointer; and a
    // button holding a part that answers clicks by itself.
    ui::Button& panel = MakeButton(runtime, canvas, "Panel", {420, 230}, clicks.panel);
    panel.Owner().GetRectTransform()->sizeDelta = {300, 120};
    ui::Button& panelEntry = MakeButton(runtime, panel.Owner(), "Entry", {0, 0}, clicks.entry);
    panelEntry.Owner().GetRectTransform()->sizeDelta = {200, 80};
    // The pointer passes through the entry to the panel behind it, so a tap at the entry's centre
    // becomes a tap on the panel.
    panelEntry.GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::Button& holder = MakeButton(runtime, canvas, "Holder", {-450, 250}, clicks.holder);
    // Lies over the holder's centre, where a tap on Holder lands. The part handles clicks but no
    // presses, so the press goes up to the holder while the click belongs to the part, and neither
    // counter moves.
    GameObject& part = MakeRect(runtime, holder.Owner(), "Part", {0, 0}, {100, 60});
    part.AddComponent<ui::Image>();
    part.AddComponent<ClickCounter>().clicks = &clicks.part;

    // Ten rows of 50 in a view of 200 that scrolls vertically: rows 4 to 9 start out of view.
    GameObject& view = MakeRect(runtime, canvas, "List", {-400, -200}, {240, 200});
    view.AddComponent<ui::Image>().SetColor(render::Color::Black());
    view.AddComponent<ui::RectMask2D>();
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    GameObject& content = MakeRect(runtime, view, "Content", {0, 0}, {240, 500});
    RectTransform& contentRect = *content.GetRectTransform();
    // Hangs the content by its top edge from the top of the view, so scrolling down the list
    // raises anchoredPosition.y from 0.
    contentRect.anchorMin = contentRect.anchorMax = contentRect.pivot = {0.5f, 1};
    // Rows are placed from the centre of the 500 high content: Row0 at 225, Row1 at 175, down to
    // Row9 at -225. A height of 48 leaves a gap of 2 between neighbours.
    for (int i = 0; i < 10; ++i)
        MakeButton(runtime, content, fmt::format("Row{}", i), {0, 225 - 50.0f * i}, clicks.rows[i])
            .Owner()
            .GetRectTransform()
            ->sizeDelta = {240, 48};
    // Children stand in the order they were made, so index 6 is Row6, the seventh row, as its
    // label says.
    auto& rowLabel = MakeRect(runtime, *content.Children()[6], "Label", {0, 0}, {220, 40}).AddComponent<ui::Text>();
    rowLabel.SetText("七行目");
    rowLabel.SetRaycastTarget(false);
    scroll.SetContent(&contentRect);
    // Horizontal scrolling is off and vertical scrolling on.
    scroll.SetAxes(false, true);

    GameObject& field = MakeRect(runtime, canvas, "Name", {0, 200}, {400, 56});
    field.AddComponent<ui::Image>();
    auto& entry = field.AddComponent<ui::InputField>();
    MakeRect(runtime, field, "Text", {0, 0}, {380, 48}).AddComponent<ui::Text>().SetRaycastTarget(false);
    LoadContext context;
    // Connects the field to its text through the type's description, as loaded data would. The
    // path "Name/Text" is resolved from the root in the deferred step, so the root has to be set
    // before RunDeferred.
    DescriptionOf<ui::InputField>().Load(&entry, Data::Map({{"textComponent", Data::String("Name/Text")}}), context);
    context.root = &canvas;
    context.RunDeferred();
}

class DriverUiTest : public testing::DriverTest {
protected:
    DriverUiTest() {
        options.firstScene.clear();
        options.install = [this](GameHost& host) {
            // The game is installed before the menu is built on its runtime.
            InstallGame(host);
            BuildMenu(host.Rt(), clicks);
        };
    }
    Clicks clicks;
};

TEST_F(DriverUiTest, TapsWhatShowsAndNotWhatIsCoveredOrGreyed) {
    // The heading shows the same text but takes no tap. Both the tap by text and the tap by path
    // have to reach Start, which makes 2.
    ASSERT_TRUE(Run("wait-scene Menu\nwait \"はじめる\"\ntap \"はじめる\"\ntap Canvas/Start"));
    EXPECT_EQ(clicks.start, 2) << "of two that show the text, the one that takes the tap";

    const auto covered = Run("tap Hidden");
    EXPECT_FALSE(covered);
    EXPECT_THAT(covered.message(), HasSubstr("Hidden is covered by Canvas/Cover"));
    EXPECT_EQ(clicks.hidden, 0);

    const auto greyed = Run("tap Locked");
    // A greyed button has to fail the command, or a script would go on as if its tap had worked.
    EXPECT_FALSE(greyed) << "a greyed button takes the tap and does nothing";
    EXPECT_THAT(greyed.message(), HasSubstr("Locked is not interactable: a player's tap there does nothing"));
    EXPECT_EQ(clicks.locked, 0);
    EXPECT_TRUE(Run("expect-greyed Locked"));
    // The opposite case: an active button must not pass as greyed.
    EXPECT_THAT(Run("expect-greyed Canvas/Start").message(), HasSubstr("Canvas/Start is not a button that is shown"));

    ASSERT_TRUE(Run("tap \"Two Words\"\nexpect \"Two Words\""));
    EXPECT_EQ(clicks.twins, (std::array<int, 2>{0, 1})) << "a name in quotes, and of two the one nothing covers";
    // Quotes do not ask for a part of a name: "Two" does not find "Two Words".
    EXPECT_THAT(Run("tap \"Two\"").message(), HasSubstr("nothing shows as \"Two\""));

    ASSERT_TRUE(Run("dump"));
    const std::string dump = TakeOutput();
    // Only what answers a tap is marked [tap]. The greyed button is listed without the mark, at
    // (640 + 0, 360 - 200).
    EXPECT_THAT(dump, HasSubstr("  Canvas/Start at (340, 360) [tap]\n"));
    EXPECT_THAT(dump, HasSubstr("  Canvas/Locked at (640, 160)\n"));
    EXPECT_THAT(dump, HasSubstr("text \"はじめる\" on Canvas/Start/Label\n"));
}

TEST_F(DriverUiTest, ATapFailsAndSaysWhereItsClickGoesWhenItWouldReachAnotherHandler) {
    ASSERT_TRUE(Run("wait-scene Menu"));
    // In each of these a press would land somewhere, but the named object would not get its click.
    // The message has to say who gets it instead, or that it is lost.
    const struct {
        const char* target;
        const char* says;
    } cases[] = {
        {"Entry",
         "the pointer at Entry lands on Canvas/Panel and the tap goes to Canvas/Panel, not to Canvas/Panel/Entry"},
        {"Part",
         "the pointer at Part lands on Canvas/Holder/Part and the tap goes to Canvas/Holder, not to "
         "Canvas/Holder/Part"},
        {"Holder",
         "the press on Holder goes to Canvas/Holder, but the click is lost: it belongs to Canvas/Holder/Part"},
        {"Cover", "Cover answers no tap"},
    };
    for (const auto& tap : cases) {
        const auto result = Run(fmt::format("tap {}", tap.target));
        EXPECT_FALSE(result) << tap.target;
        EXPECT_THAT(result.message(), HasSubstr(tap.says));
    }
    ASSERT_TRUE(Run("tap Panel"));
    EXPECT_EQ(clicks.panel, 1) << "the panel itself takes its taps";
    // The failed taps must leave no trace: the driver refuses them without clicking the wrong
    // handler.
    EXPECT_EQ(clicks.entry + clicks.holder + clicks.part, 0);
}

TEST_F(DriverUiTest, ClosingATutorialWhereNoneShowsStillRunsItsFrames) {
    ASSERT_TRUE(Run("wait-scene Menu"));
    const std::int64_t before = Drive().FrameCount();
    ASSERT_TRUE(CloseAnyTutorial(30));
    // A script's timing stays the same whether or not a tutorial was there to close.
    EXPECT_EQ(Drive().FrameCount(), before + 30);
}

TEST_F(DriverUiTest, MonkeyTapsNothingThatItIsToldToAvoid) {
    // Start covers 1/24 of the screen, its label most of that: some 200 of 6000 random taps land on it.
    ASSERT_TRUE(Run("wait-scene Menu\nmonkey 6000 Canvas/Start Locked"));
    EXPECT_EQ(clicks.start, 0);
    // Rows 0 to 3 are the ones in view at the start. A click on one of them shows that the monkey
    // was at work and the zero above is no accident.
    EXPECT_GT(clicks.rows[0] + clicks.rows[1] + clicks.rows[2] + clicks.rows[3], 0) << "what is not avoided is tapped";
    // The same number of taps without the list of names does reach Start, so it was the list that
    // kept it untouched.
    ASSERT_TRUE(Run("monkey 6000"));
    EXPECT_GT(clicks.start, 0);
}

TEST_F(DriverUiTest, DragsAListToScrollItAndTapsARowThatCameIntoView) {
    ASSERT_TRUE(Run("wait-scene Menu\ntap Row1"));
    EXPECT_EQ(clicks.rows[1], 1);
    const auto clipped = Run("tap Row6");
    EXPECT_FALSE(clipped);
    // The row exists and lies within the screen's width, but the view's mask cuts it off, so the
    // pointer finds nothing there.
    EXPECT_THAT(clipped.message(), HasSubstr("the pointer reaches nothing at the centre of Row6"));
    EXPECT_EQ(clicks.rows[6], 0);
    EXPECT_FALSE(Run("expect \"七行目\"")) << "a label clipped out of its list does not show";

    // The drag moves the content up by three rows, 3 x 50 = 150, which brings rows 3 to 6 into the
    // view of 200. The 90 frames let the glide come to rest before the tap.
    ASSERT_TRUE(Run("drag Row3 Row0\nframes 90\ntap Row6\nexpect \"七行目\""));
    EXPECT_EQ(clicks.rows[6], 1);
    EXPECT_EQ(clicks.rows[3], 0) << "a drag is not a tap";
    EXPECT_EQ(clicks.rows[0], 0);
    // It lies between the dragged 150 and the list's end at 500 - 200 = 300, with a unit of
    // tolerance on either side.
    const float scrolled = Drive().Find("List/Content")->GetRectTransform()->anchoredPosition.y;
    EXPECT_GE(scrolled, 150 - 1) << "the rows followed the pointer and glided on";
    EXPECT_LE(scrolled, 300 + 1) << "and stopped inside the list's end";
}

TEST_F(DriverUiTest, TypesJapaneseIntoATextField) {
    // The tap comes first to give the field the focus; without it the typed text would have no
    // field to go to.
    ASSERT_TRUE(Run("wait-scene Menu\ntap Name\ntype Yoi 宵灯り"));
    EXPECT_EQ(Drive().Find("Name")->GetComponent<ui::InputField>()->GetText(), "Yoi 宵灯り");
    // The field holding the text is not enough; its text object has to show it on the canvas too.
    ASSERT_TRUE(Run("expect \"Yoi 宵灯り\""));
}

TEST_F(DriverUiTest, AShotShowsTheCanvas) {
    ASSERT_TRUE(Run("wait-scene Menu"));
    // Draws the frame that ReadPixels then reads back.
    Drive().Host().Render();
    const render::Image shot = Drive().Host().Renderer().ReadPixels();
    // (340, 360) is the centre of Start: 640 - 300 across and the middle of the screen in height.
    // Nothing in the menu reaches the corner at (20, 20).
    EXPECT_EQ(shot.At(340, 360).r, 255) << "the white button";
    EXPECT_EQ(shot.At(20, 20).r, 0) << "the black screen around it";
}

}  // namespace
}  // namespace yk::drive
