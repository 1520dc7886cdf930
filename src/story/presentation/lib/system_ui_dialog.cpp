/*
 * Fills the one-button dialog and shows or hides it by switching its owning object on and off.
 */
#include "story/presentation/lib/system_ui_dialog.h"

namespace story {

void SystemUiDialog1Button::Describe(yk::Type<SystemUiDialog1Button>& type) {
    type.Field("titleText", &SystemUiDialog1Button::titleText)
        .Field("button1Text", &SystemUiDialog1Button::button1Text)
        .Field("_button1", &SystemUiDialog1Button::_button1)
        .Method("Close", &SystemUiDialog1Button::Close);
}

void SystemUiDialog1Button::Open(std::string text, std::string buttonText1,
                                 std::function<void()> callbackOnClickButton1) {
    titleText->SetText(std::move(text));
    button1Text->SetText(std::move(buttonText1));
    // The dialog is reused, so the listener of an earlier opening must go first, or one press
    // would run both callbacks.
    OnClickButton1().RemoveAllListeners();
    // An empty function is not added, because calling an empty std::function throws.
    if (callbackOnClickButton1) OnClickButton1().AddListener(std::move(callbackOnClickButton1));
    Open();
}

void SystemUiDialog1Button::Open() {
    Owner().SetActive(true);
}

void SystemUiDialog1Button::Close() {
    Owner().SetActive(false);
}

YK_COMPONENT(SystemUiDialog1Button)

}  // namespace story
