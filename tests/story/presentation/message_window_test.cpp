// The message windows of a story screen with two of them: which one is shown and which takes the page's text.
#include "story/presentation/message_window.h"

#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"

namespace story {
namespace {

class MessageWindowTest : public yk::testing::RuntimeTest {
protected:
    MessageWindowTest() {
        yk::TemplateLibrary::Instance().SetSource([](const std::string&) -> std::optional<yk::Data> {
            using yk::Data;
            const auto one = [](const char* key, Data value) { return Data::Map({{key, std::move(value)}}); };
            const Data root = one("children", one("Text", one("components", one("NovelText", Data::Map()))));
            // Paths are read from the top of the template.
            const auto window = [&](const std::string& name, bool active) {
                return Data::Map({
                    {"active", Data::Bool(active)},
                    {"components",
                     one("CanvasMessageWindow", Data::Map({{"_text", Data::String(name + "/Root/Text")},
                                                           {"_rootChildren", Data::String(name + "/Root")}}))},
                    {"children", one("Root", root)},
                });
            };
            return Data::Map({
                {"components", Data::Map({{"MessageWindowManager", Data::Map()}})},
                {"children", Data::Map({{"A", window("A", true)}, {"B", window("B", false)}})},
            });
        });
        screen = yk::Instantiate("Prefab/Windows", nullptr);
        manager = screen->GetComponent<MessageWindowManager>();
    }
    ~MessageWindowTest() override { yk::TemplateLibrary::Instance().SetSource(nullptr); }

    bool Shows(const char* name) const { return screen->GetTransform().Find(name)->Owner().ActiveSelf(); }
    std::string Current() const { return manager->CurrentWindow() ? manager->CurrentWindow()->Name() : "none"; }

    yk::GameObject* screen = nullptr;
    MessageWindowManager* manager = nullptr;
};

TEST_F(MessageWindowTest, APageShowsTheWindowItNamesInPlaceOfTheCurrentOne) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->DefaultActiveWindowNameList(), std::vector<std::string>{"A"});
    int changes = 0;
    manager->OnChangeCurrentWindow.AddListener([&](MessageWindowManager&) { ++changes; });

    manager->OnClear();
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(Shows("A"));
    EXPECT_FALSE(Shows("B"));
    EXPECT_TRUE(manager->IsActiveWindow("A"));

    struct Step {
        const char* page;  // the window the page names
        const char* current;
        bool showsA, showsB;
    };
    const Step steps[] = {
        {"B", "B", false, true}, {"", "B", false, true},   // no name keeps the current window
        {"B", "B", false, true},                           // nor does its own name change anything
        {"A", "A", true, false}, {"C", "A", true, false},  // unknown: the first window of the scene's default
    };
    for (const auto& step : steps) {
        manager->ChangeCurrentWindow(step.page);
        EXPECT_EQ(Current(), step.current) << step.page;
        EXPECT_EQ(Shows("A"), step.showsA) << step.page;
        EXPECT_EQ(Shows("B"), step.showsB) << step.page;
        EXPECT_NE(manager->IsActiveWindow("A"), manager->IsActiveWindow("B")) << step.page;
    }
    EXPECT_EQ(changes, 3);  // A at the clear, B, A again
    ASSERT_NE(manager->LastWindow(), nullptr);
    EXPECT_EQ(manager->LastWindow()->Name(), "B");

    manager->ChangeCurrentWindow("B");
    manager->OnClear();  // the scene's default again: A shown and current
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(Shows("A"));
    EXPECT_FALSE(Shows("B"));
}

}  // namespace
}  // namespace story
