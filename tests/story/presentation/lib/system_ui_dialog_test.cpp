// The one-button system dialog: each opening shows its message and gives the button one thing to do.
#include "story/presentation/lib/system_ui_dialog.h"

#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"

namespace story {
namespace {

class SystemUiDialogTest : public yk::testing::RuntimeTest {
protected:
    // Every path asked for yields this same template, so the name given to Instantiate does not
    // matter here. The dialog's three fields hold child paths such as "Button/Caption", which must
    // match the tree under "children".
    SystemUiDialogTest() {
        yk::TemplateLibrary::Instance().SetSource([](const std::string&) -> std::optional<yk::Data> {
            using yk::Data;
            // Builds a child whose only component is a Text, used for both the title and the
            // caption.
            const auto text = [] { return Data::Map({{"components", Data::Map({{"Text", Data::Map()}})}}); };
            return Data::Map({
                {"active", Data::Bool(false)},
                {"components",
                 Data::Map({{"SystemUiDialog1Button", Data::Map({{"titleText", Data::String("Title")},
                                                                 {"button1Text", Data::String("Button/Caption")},
                                                                 {"_button1", Data::String("Button")}})}})},
                {"children", Data::Map({{"Title", text()},
                                        {"Button", Data::Map({{"components", Data::Map({{"Button", Data::Map()}})},
                                                              {"children", Data::Map({{"Caption", text()}})}})}})},
            });
        });
    }
    // The library is a shared instance that outlives the fixture; without this reset, later tests
    // would still get this template.
    ~SystemUiDialogTest() override { yk::TemplateLibrary::Instance().SetSource(nullptr); }
};

TEST_F(SystemUiDialogTest, EachOpeningShowsItsTextAndReplacesWhatTheButtonDoes) {
    yk::GameObject* object = yk::Instantiate("Prefab/SystemDialog");
    ASSERT_NE(object, nullptr);
    auto& dialog = *object->GetComponent<SystemUiDialog1Button>();
    int first = 0, second = 0;
    dialog.Open("読み込みに失敗しました", "Retry", [&first] { ++first; });
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->GetTransform().Find("Title")->Owner().GetComponent<yk::ui::Text>()->GetText(),
              "読み込みに失敗しました");
    EXPECT_EQ(object->GetTransform().Find("Button/Caption")->Owner().GetComponent<yk::ui::Text>()->GetText(), "Retry");
    // Invoking the click event directly stands in for a press, so no pointer input or layout is
    // needed.
    dialog.OnClickButton1().Invoke();
    EXPECT_EQ(first, 1);

    // Hidden again so that the second Open has to show it. If callbacks piled up instead of being
    // replaced, the next click would raise first to 2.
    object->SetActive(false);
    dialog.Open("もう一度", "OK", [&second] { ++second; });
    dialog.OnClickButton1().Invoke();
    EXPECT_EQ(first, 1) << "the earlier callback was removed";
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(object->ActiveSelf());
}

}  // namespace
}  // namespace story
