/*
 * Checks that pressing a tab shows its panel and swaps the looks of the tabs, and that the
 * component helpers fill only references that are still empty. The fixture binds a counting tap
 * sound into the runtime's services, so a test can see that a press was heard. The controller is
 * filled with its pairs first, and the Step after that puts its first tab in the selected state.
 */
#include <gtest/gtest.h>

#include "framework/ui/tab_controller.h"
#include "framework/util/engine_utility.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::UI {
namespace {

using yk::ui::testing::red;

struct CountingTap : ITapSound {
    int taps = 0;
    void PlayTapSE() override { ++taps; }
};

class TabControllerTest : public yk::ui::testing::UiTest {
protected:
    // The member is initialised before this body runs, so the services get a real object although
    // it is declared further down.
    TabControllerTest() { Rt().Services().BindInstance<ITapSound>(tap); }
    std::shared_ptr<CountingTap> tap = std::make_shared<CountingTap>();
};

TEST_F(TabControllerTest, PressingATabShowsItsPanelAndSwapsTheLooks) {
    auto& canvas = MakeCanvas();
    auto& controller = canvas.AddComponent<TabController>();
    std::vector<yk::GameObject*> panels, looks;
    for (int i = 0; i < 2; ++i) {
        auto& button =
            MakeBox(canvas, "Tab", {-200 + 400 * i, 200}, {100, 60}, red).Owner().AddComponent<yk::ui::Button>();
        auto& panel = MakeRect(canvas, "Panel", {0, -100}, {300, 200});
        panel.SetActive(i == 0);
        auto& look = MakeRect(canvas, "Selected", {-200 + 400 * i, 200}, {100, 60});
        TabController::TabContentsPair pair;
        pair.tab = yk::Ref<yk::ui::Button>(button);
        pair.contentBody = yk::Ref<yk::GameObject>(panel);
        // Only the first tab gets a selected look, so the one test covers both ways of showing a
        // choice.
        if (i == 0) pair.optionals.selectedTab = yk::Ref<yk::GameObject>(look);
        controller.tabContentsPairs.push_back(pair);
        panels.push_back(&panel);
        looks.push_back(&look);
    }
    Step();
    auto& first = *controller.tabContentsPairs[0].tab;
    auto& second = *controller.tabContentsPairs[1].tab;
    EXPECT_FALSE(first.Interactable());
    EXPECT_FALSE(first.Owner().ActiveSelf());  // the selected look stands in for it
    EXPECT_TRUE(looks[0]->ActiveSelf());
    EXPECT_TRUE(second.Interactable());

    // Screen position of the second tab: the canvas centre (640, 360) plus the tab's own offset
    // (200, 200).
    Tap({640 + 200, 360 + 200});
    EXPECT_EQ(tap->taps, 1);
    EXPECT_FALSE(panels[0]->ActiveSelf());
    EXPECT_TRUE(panels[1]->ActiveSelf());
    EXPECT_TRUE(first.Interactable());
    EXPECT_TRUE(first.Owner().ActiveSelf());
    EXPECT_FALSE(looks[0]->ActiveSelf());
    EXPECT_FALSE(second.Interactable());
    EXPECT_TRUE(second.Owner().ActiveSelf());  // no selected look: the button stays, unpressable
}

class Marker : public yk::Component {};
YK_COMPONENT(Marker)

TEST_F(TabControllerTest, AssignNullComponentFillsOnlyEmptyReferences) {
    using Extensions::Utility::ComponentUtility;
    auto& parent = Rt().CreateObject("Parent");
    auto& upper = parent.AddComponent<Marker>();
    auto& child = Rt().CreateObject("Child", &parent);
    auto& owner = child.AddComponent<Marker>();
    auto& below = Rt().CreateObject("Below", &child).AddComponent<Marker>();

    yk::Ref<Marker> found;
    // The search upwards starts at the owner's own object, so it finds the owner and not the
    // marker on "Parent".
    ComponentUtility::AssignNullComponent(owner, found, ComponentUtility::ComponentSearchMethod::Parent);
    EXPECT_EQ(found.Get(), &owner);
    yk::Ref<Marker> kept(upper);
    // The reference is already set, so it keeps its marker although the search would have found
    // others.
    ComponentUtility::AssignNullComponent(owner, kept, ComponentUtility::ComponentSearchMethod::Child);
    EXPECT_EQ(kept.Get(), &upper);
    std::vector<yk::Ref<Marker>> all;
    ComponentUtility::AssignNullComponents(owner, all, ComponentUtility::ComponentSearchMethod::Child);
    // The downward search counts the owner's own object too: first the owner, then the marker on
    // "Below".
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Get(), &below);
}

}  // namespace
}  // namespace OrvLib::UI
