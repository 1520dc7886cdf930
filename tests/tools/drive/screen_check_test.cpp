// The driver's look at the screen as drawn, on small screens that each hold one fault a player would see: it fails
// with the objects' paths and rectangles, passes what a template says is meant, and passes a sound screen.
#include <gmock/gmock.h>

#include <functional>

#include "app/installers.h"
#include "framework/popups/window.h"
#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/intended.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/driver_test.h"

namespace yk::drive {
namespace {

using ::testing::HasSubstr;

// Positions count from the parent's centre with y upwards. On the 1280 by 720 canvas, a 200 by 80
// object at (500, 300) is centred on (1140, 660) and reported as (1040, 620)-(1240, 700). The rect
// transform is dereferenced unchecked, so the object has to be created with one.
GameObject& Rect(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size) {
    GameObject& object = Runtime::Current().CreateObject(std::move(name), &parent, true);
    object.GetRectTransform()->sizeDelta = size;
    object.GetRectTransform()->anchoredPosition = at;
    return object;
}

// Returns the image rather than its object, so callers chain image settings or go through Owner()
// to add children. An alpha of 0 leaves the image in place but invisible, which two of the cases
// rely on.
ui::Image& Box(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size, float alpha = 1) {
    auto& image = Rect(parent, std::move(name), at, size).AddComponent<ui::Image>();
    image.SetColor({1, 1, 1, alpha});
    return image;
}

// Raycasts are turned off so that a label lying over a button or a cell does not catch the pointer
// itself.
ui::Text& Label(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size, std::string text) {
    auto& label = Rect(parent, std::move(name), at, size).AddComponent<ui::Text>();
    label.SetText(std::move(text));
    label.SetRaycastTarget(false);
    return label;
}

// The button shares its object with a 200 by 80 image, which gives it the area that takes taps.
ui::Button& Button(GameObject& parent, std::string name, glm::vec2 at) {
    return Box(parent, std::move(name), at, {200, 80}).Owner().AddComponent<ui::Button>();
}

/// A window of its own kind over the screen: a panel, and a shade under it when it covers the screen.
GameObject& Popup(GameObject& canvas, glm::vec2 at, bool shade, bool panelTakesPointer = true) {
    GameObject& root = Rect(canvas, "Popup", {0, 0}, {1280, 720});
    root.AddComponent<OrvLib::UI::Window>();
    // The shade has to come before the panel: later siblings draw on top, and the case that lets
    // taps through the shade picks it as the first image found under the root.
    if (shade) Box(root, "Shade", {0, 0}, {1280, 720}, 0.5f);
    Box(root, "Panel", at, {300, 200}).SetRaycastTarget(panelTakesPointer);
    return root;
}

// With child control and forced expansion off, cells keep the size their case gives them and only
// the spacing separates them. The group places them from the row's top left corner, so the
// positions passed for cells have no effect.
GameObject& Row(GameObject& canvas, float spacing) {
    GameObject& row = Rect(canvas, "Row", {0, 0}, {600, 120});
    auto& group = row.AddComponent<ui::HorizontalLayoutGroup>();
    group.SetSpacing(spacing);
    group.SetChildControl(false, false);
    group.SetChildForceExpand(false, false);
    return row;
}

// The test dereferences `says` to tell a failing screen from a passing one, so it must be an empty
// string there, not null. `name` ends up in the test's name, so it must be unique and made of
// characters that GoogleTest accepts.
struct Case {
    const char* name;
    std::function<void(GameObject& canvas)> build;
    /// What the failure says; empty where the screen passes.
    const char* says;
    /// What a screen that passes prints.
    const char* prints = "";
};

// Messages are matched as substrings. Some expectations therefore stop early, at "at (" or "spills
// out to", and leave the figures after that point unchecked.
const Case cases[] = {
    {"TextsThatOverlap",
     [](GameObject& canvas) {
         // The boxes are (490, 340)-(790, 380) and (500, 345)-(800, 385), so the second lies
         // almost wholly over the first.
         Label(canvas, "Name", {0, 0}, {300, 40}, "ミリア");
         Label(canvas, "Level", {10, 5}, {300, 40}, "レベル");
     },
     "texts overlap: Canvas/Name \"ミリア\" at ("},
    {"CellsOfARowThatOverlap",
     [](GameObject& canvas) {
         // The row starts at x = 640 - 300 = 340. The second cell starts at 340 + 100 - 40 = 400,
         // which is 40 short of the first one's right edge at 440.
         GameObject& row = Row(canvas, -40);
         Box(row, "First", {0, 0}, {100, 100});
         Box(row, "Second", {0, 0}, {100, 100});
     },
     "cells of Canvas/Row overlap: First at (340, 320)-(440, 420) and Second at (400, 320)-(500, 420)"},
    {"ATextThatRunsOutOfItsBox",
     [](GameObject& canvas) { Label(canvas, "Level", {0, 0}, {60, 30}, "Level:1").SetWrap(false); },
     "the text \"Level:1\" of Canvas/Level does not fit its box (610, 345)-(670, 375): it spills out to"},
    {"ATextWhoseLinesAreCut", [](GameObject& canvas) { Label(canvas, "Level", {0, 0}, {60, 30}, "Level:1"); },
     "the text \"Level:1\" of Canvas/Level does not fit its box (610, 345)-(670, 375): its lines run to"},
    {"APictureWithASpriteThatIsClear",
     [](GameObject& canvas) {
         Box(canvas, "Icon", {0, 0}, {80, 80}, 0).SetSprite(Resources::Load<render::Sprite>("Sprite/Kit/cell"));
     },
     "the picture of Canvas/Icon at (600, 320)-(680, 400) draws nothing: it has a sprite, but its alpha is 0.00"},
    {"AnIconOfACellWithoutASprite",
     [](GameObject& canvas) {
         ui::Image& cell = Box(Row(canvas, 10), "Cell", {0, 0}, {100, 100});
         // Alpha is 0 here as well, but with no sprite set the complaint is about the empty icon
         // in its cell, not about a clear picture.
         Box(cell.Owner(), "Icon", {0, 0}, {80, 80}, 0).SetRaycastTarget(false);
     },
     "the icon Canvas/Row/Cell/Icon at (350, 330)-(430, 410) shows nothing in its cell Canvas/Row/Cell: it has no "
     "sprite"},
    {"AButtonHalfOffTheScreen", [](GameObject& canvas) { Button(canvas, "Back", {-600, 0}); },
     "Canvas/Back takes taps but lies partly off the screen, at (-60, 320)-(140, 400)"},
    {"AButtonUnderAWindowThatLetsThePointerThrough",
     [](GameObject& canvas) {
         Button(canvas, "Buy", {0, 0});
         // With no shade and a panel that ignores the pointer, nothing stops a tap on the button,
         // though the panel covers it completely.
         Popup(canvas, {0, 0}, false, false);
     },
     "Canvas/Buy at (540, 320)-(740, 400) takes taps under the window Canvas/Popup, whose Canvas/Popup/Panel draws "
     "over "
     "it at (490, 260)-(790, 460)"},
    {"AButtonBesideAWindowThatIsOpen",
     [](GameObject& canvas) {
         Button(canvas, "Pause", {500, 300});
         // Only the shade stops taking the pointer. The button lies clear of the panel, so the
         // panel cannot block it either and the tap gets through.
         Popup(canvas, {0, 0}, true).GetComponentInChildren<ui::Image>()->SetRaycastTarget(false);
     },
     "Canvas/Pause at (1040, 620)-(1240, 700) takes taps while the window Canvas/Popup is open on top"},
    {"AButtonDrawnOverTheShadeOfAWindow",
     [](GameObject& canvas) {
         Popup(canvas, {0, 0}, true);
         GameObject& hud = Runtime::Current().CreateObject("Hud", nullptr, true);
         // Sorting order 10 draws this second canvas above the popup's shade, so a shade that does
         // take the pointer still cannot cover the button.
         hud.AddComponent<ui::Canvas>().SetSortingOrder(10);
         Button(hud, "Pause", {500, 300});
     },
     "Hud/Pause at (1040, 620)-(1240, 700) takes taps while the window Canvas/Popup is open on top"},
    {"TextsThatOverlapAsATemplateMeansThem",
     [](GameObject& canvas) {
         Label(canvas, "Name", {0, 0}, {300, 40}, "ミリア");
         // Same boxes as in the first case; the reason set on one of the two labels is enough to
         // turn the failure into a printed note.
         Label(canvas, "Badge", {10, 5}, {300, 40}, "NEW").Owner().AddComponent<ui::Intended>().overlap =
             "the badge sits on the name";
     },
     "", "(overlap meant, says Canvas/Badge: the badge sits on the name)"},
    {"ASoundScreen",
     [](GameObject& canvas) {
         GameObject& row = Row(canvas, 10);
         for (const char* name : {"一番", "二番"})
             Label(Box(row, name, {0, 0}, {100, 100}).Owner(), "Name", {0, 0}, {90, 40}, name);
         // This button lies outside the panel but under the shade, which takes the pointer, so it
         // is not reported although a window is open.
         Button(canvas, "Ok", {0, -200});
         Button(Popup(canvas, {0, 0}, true), "Close", {0, -50});
     },
     ""},
};

class ScreenCheckTest : public testing::DriverTest, public ::testing::WithParamInterface<Case> {
protected:
    ScreenCheckTest() {
        options.firstScene.clear();
        // The lambda captures nothing: GetParam() is static and reads the current case when the
        // host runs the installer. The scene is made active before the canvas is created without a
        // parent.
        options.install = [](GameHost& host) {
            InstallGame(host);
            Runtime& runtime = host.Rt();
            runtime.SetActiveScene(runtime.CreateScene("Screen"));
            GameObject& canvas = runtime.CreateObject("Canvas", nullptr, true);
            canvas.AddComponent<ui::Canvas>();
            canvas.AddComponent<ui::CanvasScaler>();
            GetParam().build(canvas);
        };
    }
};

TEST_P(ScreenCheckTest, FailsOnTheFaultWithItsPathsAndRectangles) {
    // An empty icon is given a few frames for its sprite to come.
    const auto checked = Run("frames 2\ncheck\nframes 10\ncheck");
    // A passing case with empty `prints` checks success alone, because any output contains the
    // empty string.
    if (*GetParam().says == '\0') {
        EXPECT_TRUE(checked) << checked.message();
        EXPECT_THAT(TakeOutput(), HasSubstr(GetParam().prints));
        return;
    }
    EXPECT_FALSE(checked);
    EXPECT_THAT(checked.message(), HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCheckTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yk::drive
