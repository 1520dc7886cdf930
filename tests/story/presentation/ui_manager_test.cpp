// The story UI manager's switchboard: which roots each status shows, and the press that a click leaves for the frame.
#include "story/presentation/ui_manager.h"

#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"
#include "story/presentation/message_window.h"
#include "story/scenario/adv_engine.h"

namespace story {
namespace {

class UiManagerTest : public yk::testing::RuntimeTest {
protected:
    UiManagerTest() {
        // The address is ignored, so whatever is instantiated gets this tree. The manager's
        // "_selection" setting names the child "Selection", and no backlog view is given, which
        // the Backlog step below relies on.
        yk::TemplateLibrary::Instance().SetSource([](const std::string&) -> std::optional<yk::Data> {
            using yk::Data;
            const auto with = [](const char* component) {
                return Data::Map({{"components", Data::Map({{component, Data::Map()}})}});
            };
            return Data::Map({
                {"components", Data::Map({{"CanvasManager", Data::Map({{"_selection", Data::String("Selection")}})}})},
                {"children", Data::Map({{"MessageWindowManager", with("CanvasMessageWindowManager")},
                                        {"Selection", with("CanvasSelectionManager")}})},
            });
        });
        // The clicks of the reader go through the engine's reader settings.
        auto& engine = Rt().CreateObject("Engine");
        // The engine is added first and the UI is created below its object, so the engine is
        // already there when the UI's parts look for it.
        engine.AddComponent<AdvEngine>();
        ui = yk::Instantiate("Prefab/StoryUI", &engine);
    }
    // The template source belongs to a singleton and has to be removed, or later tests would get
    // this tree.
    ~UiManagerTest() override { yk::TemplateLibrary::Instance().SetSource(nullptr); }

    CanvasManager& Manager() const { return *ui->GetComponent<CanvasManager>(); }
    // Reads the object's own switch, not whether its parents are active too. The child must exist,
    // since the result of Find is used without a check.
    bool SelectionShows() const { return ui->GetTransform().Find("Selection")->Owner().ActiveSelf(); }

    // Stays null when the template could not be built, so each test asserts on it before calling
    // Manager().
    yk::GameObject* ui = nullptr;
};

TEST_F(UiManagerTest, TheChoicesShowWhileReadingAndHideWithTheWindowAndAtClose) {
    ASSERT_NE(ui, nullptr);
    Manager().Open();
    EXPECT_TRUE(SelectionShows());
    Manager().SetStatus(UiManager::UiStatus::HideMessageWindow);
    EXPECT_FALSE(SelectionShows());
    Manager().SetStatus(UiManager::UiStatus::Default);
    EXPECT_TRUE(SelectionShows());
    // A status whose view is missing is refused as a whole: Status() keeps its old value and the
    // roots stay as they were.
    Manager().SetStatus(UiManager::UiStatus::Backlog);  // no backlog view: nothing changes
    EXPECT_EQ(Manager().Status(), UiManager::UiStatus::Default);
    EXPECT_TRUE(SelectionShows());
    Manager().Close();
    EXPECT_FALSE(SelectionShows());
}

TEST_F(UiManagerTest, AClickLeavesItsPressForTheRestOfTheFrame) {
    ASSERT_NE(ui, nullptr);
    Manager().Open();
    yk::ui::PointerEventData right;
    right.button = yk::ui::PointerButton::Right;
    // A right press must not be left as the current pointer, or it would count as a click to read
    // on.
    Manager().OnPointerDown(right);
    EXPECT_EQ(Manager().CurrentPointerData(), nullptr);

    yk::ui::PointerEventData left;
    left.position = {320, 200};
    Manager().OnPointerDown(left);
    ASSERT_NE(Manager().CurrentPointerData(), nullptr);
    EXPECT_EQ(Manager().CurrentPointerData()->position, glm::vec2(320, 200));
    EXPECT_TRUE(Manager().IsInputTrig());
    // The press lasts for one frame, so code that needs it has to ask during the frame of the
    // click.
    Frames(1);
    EXPECT_EQ(Manager().CurrentPointerData(), nullptr);
    EXPECT_FALSE(Manager().IsInputTrig());
}

}  // namespace
}  // namespace story
