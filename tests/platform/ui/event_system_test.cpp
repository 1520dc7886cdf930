/*
 * Pushes real mouse and key events through the platform's queue and checks which object answers,
 * in what order and with what tint. ButtonTest puts one button in the middle of the screen and
 * counts its clicks; Recorder turns the handler calls of an object into a list of strings that a
 * test compares as a whole. Pushed events take effect in the next Step, so the place of each Step
 * decides which events share a frame. Pointer position and the chosen button carry over from one
 * tap to the next within a test.
 */
#include <gtest/gtest.h>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_fixture.h"

namespace yk::ui::testing {
namespace {

constexpr glm::vec2 centre{640, 360};

/// Writes down every pointer event it gets, with the dragged object's name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    std::vector<std::string> events;

    // The dragged object's name follows a colon, as in "begin:Source"; with no object being
    // dragged the note is the bare word, as in "down". The lists thus also show from which event
    // on the drag is known.
    void Note(const char* what, const PointerEventData& e) {
        const GameObject* dragged = e.pointerDrag.Get();
        events.push_back(fmt::format("{}{}", what, dragged ? ":" + dragged->Name() : ""));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override {
        // The prefix test also matches "drag:Source". The number of drag calls depends on the
        // number of frames, so a run is folded into one entry; another event in between starts a
        // new one.
        if (events.empty() || !events.back().starts_with("drag")) Note("drag", e);  // once per run of drags
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
    void OnDrop(PointerEventData& e) override { Note("drop", e); }
};

class ButtonTest : public UiTest {
protected:
    // The fields below are initialized before this body runs, so the button exists when the
    // listener is added. The Step gives the new objects a frame before a test sends input.
    ButtonTest() {
        button.onClick.AddListener([this] { ++clicks; });
        Step();
    }
    // Order matters here: face is built on canvas and button on face, and members are initialized
    // in the order of declaration.
    GameObject& canvas = MakeCanvas();
    Image& face = MakeBox(canvas, "Button", {0, 0}, {200, 80}, render::Color::White());
    Button& button = face.Owner().AddComponent<Button>();
    int clicks = 0;
};

TEST_F(ButtonTest, ATapClicksOnce) {
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    Tap(centre + glm::vec2(150, 0));  // beside it
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, CoveredButtonsDoNotAnswerUnlessTheCoverLetsThrough) {
    GameObject& overlay = MakeCanvas(5);
    Image& cover = MakeBox(overlay, "Cover", {0, 0}, {400, 400}, render::Color{0, 0, 0, 0});
    Step();
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "an invisible image still blocks";

    // From here on each block changes one way of letting the pointer through and puts the previous
    // one back, so that each click has a single explanation.
    cover.SetRaycastTarget(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    cover.SetRaycastTarget(true);
    auto& group = cover.Owner().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "a group at alpha 0 blocks while it blocks raycasts";
    group.SetBlocksRaycasts(false);
    Tap(centre);
    EXPECT_EQ(clicks, 2);

    cover.SetEnabled(false);
    // Blocking is switched back on, so the click that follows can come just from the disabled
    // image.
    group.SetBlocksRaycasts(true);
    Tap(centre);
    EXPECT_EQ(clicks, 3) << "a disabled image lets the pointer through";
}

TEST_F(ButtonTest, ReturnPressesTheChosenButtonOnlyWhileNothingCoversIt) {
    // Press and release go into the same frame, and that must still count as one press of the key.
    auto pressReturn = [this] {
        pump.PushKey(input::Key::Return, true);
        pump.PushKey(input::Key::Return, false);
        Step();
    };
    Tap(centre);  // chooses it
    pressReturn();
    // One click from the tap and one from Return.
    EXPECT_EQ(clicks, 2);

    // A window over it, opened by the tap itself as a popup would be.
    GameObject& overlay = MakeCanvas(5);
    Image& cover = MakeBox(overlay, "Window", {0, 0}, {400, 400}, render::Color::White());
    Step();
    pressReturn();
    EXPECT_EQ(clicks, 2);
    // With the window gone the button is in plain view again, yet Return does nothing: the choice
    // was dropped while it was covered, not merely suspended. Another tap would be needed to
    // choose it.
    cover.Owner().SetActive(false);
    Step();
    pressReturn();
    EXPECT_EQ(clicks, 2) << "a covered button is no longer the chosen one";
}

TEST_F(ButtonTest, NotInteractableIsGreyedAndDisabledIsDeadButNotGreyed) {
    button.SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(face.Tint(), button.Colors().disabled);

    // Interactable is restored first, so the missing click and the normal tint below belong to the
    // disabled component alone.
    button.SetInteractable(true);
    button.SetEnabled(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(face.Tint(), button.Colors().normal);

    button.SetEnabled(true);
    canvas.AddComponent<CanvasGroup>().SetInteractable(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "a group above greys it too";
    EXPECT_EQ(face.Tint(), button.Colors().disabled);
}

TEST_F(ButtonTest, PressedTintShowsWhileHeldAndReleasingElsewhereDoesNotClick) {
    pump.PushMouseMove(centre);
    pump.PushMouseButton(input::MouseButton::Left, true, centre);
    Step();
    EXPECT_EQ(face.Tint(), button.Colors().pressed);
    // Screen points count from the bottom left. The button covers x 540 to 740 and y 320 to 400,
    // so the release at (100, 100) is well outside it.
    pump.PushMouseMove({100, 100});
    pump.PushMouseButton(input::MouseButton::Left, false, {100, 100});
    Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, EventsBubbleToTheNearestHandlerAndTheTopCanvasWinsAcrossCanvases) {
    GameObject& back = MakeCanvas(0);
    GameObject& front = MakeCanvas(2);
    auto& panel = MakeRect(back, "Panel", {0, 0}, {600, 600});
    auto& panelRecorder = panel.AddComponent<Recorder>();
    MakeBox(panel, "Label", {0, 0}, {100, 100}, render::Color::White());  // no handler of its own
    auto& popup = MakeBox(front, "Popup", {200, 0}, {100, 100}, render::Color::White());
    auto& popupRecorder = popup.Owner().AddComponent<Recorder>();
    Step();
    Tap(centre);
    // Compared before the second tap, because moving the pointer off the panel would add an exit.
    // The hit itself is on Label, and the events climb from there to the Recorder on Panel.
    EXPECT_EQ(panelRecorder.events, (std::vector<std::string>{"enter", "down", "up", "click"}));
    Tap(centre + glm::vec2(200, 0));
    EXPECT_EQ(popupRecorder.events, (std::vector<std::string>{"enter", "down", "up", "click"}));
    EXPECT_EQ(ui->Events().TopObjectAt(centre + glm::vec2(200, 0)), &popup.Owner());
    EXPECT_EQ(ui->Events().RaycastAll(centre).size(), 1u) << "the panel has no graphic of its own";
}

TEST_F(UiTest, DragAndDropInOrderWithoutAClick) {
    GameObject& canvas = MakeCanvas();
    auto& source = MakeBox(canvas, "Source", {-200, 0}, {100, 100}, red);
    auto& target = MakeBox(canvas, "Target", {200, 0}, {100, 100}, blue);
    auto& from = source.Owner().AddComponent<Recorder>();
    auto& to = target.Owner().AddComponent<Recorder>();
    Step();

    // Short of the threshold, a press and release is a click.
    Drag(centre + glm::vec2(-200, 0), centre + glm::vec2(-195, 0), 1);
    EXPECT_EQ(from.events, (std::vector<std::string>{"enter", "down", "up", "click"}));
    // The pointer stays over the source after the first drag, so the second list starts with
    // "down" and has no new "enter".
    from.events.clear();

    // 395 px in 8 steps is about 49 px a step. The first goes from x -195 to about -146, past the
    // source's right edge at -150, so "exit" is noted before the drag has begun and carries no
    // name.
    Drag(centre + glm::vec2(-195, 0), centre + glm::vec2(200, 0), 8);
    // The first step already leaves the source; the drag goes on without it under the pointer.
    EXPECT_EQ(from.events,
              (std::vector<std::string>{"down", "exit", "begin:Source", "drag:Source", "up:Source", "end:Source"}));
    // The target sees the pointer arrive with the source in tow. It gets no "up", which goes to
    // the source, where the press began.
    EXPECT_EQ(to.events, (std::vector<std::string>{"enter:Source", "drop:Source"}));
    EXPECT_FALSE(ui->Events().IsDragging());
}

TEST_F(UiTest, BeginDragComesWithItsFirstDragInTheSameFrame) {
    GameObject& canvas = MakeCanvas();
    auto& recorder = MakeBox(canvas, "Source", {0, 0}, {100, 100}, red).Owner().AddComponent<Recorder>();
    Step();
    pump.PushMouseMove(centre);
    pump.PushMouseButton(input::MouseButton::Left, true, centre);
    Step();
    // 12 px is enough to begin a drag, where the 5 px of the test above still made a click.
    pump.PushMouseMove(centre + glm::vec2(12, 0));
    Step();
    // Checked while the button is still held, so that the notes of the release do not enter the
    // list.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter", "down", "begin:Source", "drag:Source"}));
    pump.PushMouseButton(input::MouseButton::Left, false, centre + glm::vec2(12, 0));
    Step();
}

}  // namespace
}  // namespace yk::ui::testing
