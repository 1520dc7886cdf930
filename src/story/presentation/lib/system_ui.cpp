/*
 * Connects the asset file manager to the scene's dialog layer and forwards its one-button dialog
 * requests to the dialog component.
 */
#include "story/presentation/lib/system_ui.h"

#include "story/presentation/lib/error_msg.h"

namespace story {

void SystemUI::Describe(yk::Type<SystemUI>& type) {
    type.Field("_dialog1Button", &SystemUI::_dialog1Button);
}

void SystemUI::OpenDialog1Button(std::string text, std::string buttonText1,
                                 std::function<void()> callbackOnClickButton1) {
    _dialog1Button->Open(std::move(text), std::move(buttonText1), std::move(callbackOnClickButton1));
}

void InstallSystemUi() {
    // Both lambdas run when the manager calls them, so the layer and the caption are looked up
    // then and not at installation.
    OrvLib::Modules::ExternalResources::AssetFileManager::SetSystemUi(
        {.instance = []() -> OrvLib::Modules::ExternalResources::ISystemUi* { return SystemUI::Instance(); },
         .retryText = [] { return LocalizeSystemText::LocalizeText(SystemTexts::Retry); }});
}

YK_COMPONENT(SystemUI)

}  // namespace story
