// The story screen's system dialog layer: the dialogs that the library itself opens over the story.
#pragma once

#include <functional>
#include <string>

#include "framework/util/singleton.h"
#include "platform/objects/type.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/lib/system_ui_dialog.h"

namespace story {

/// One per scene, found through `Instance`, which is none in a scene without the layer. It holds the one-button
/// dialog, hidden until something opens it.
class SystemUI : public OrvLib::Extensions::Behaviour::SingletonBehaviour<SystemUI>,
                 public OrvLib::Modules::ExternalResources::ISystemUi {
public:
    static void Describe(yk::Type<SystemUI>& type);

    /// Shows the text with one button labelled buttonText1; pressing it calls the callback, and only that.
    void OpenDialog1Button(std::string text, std::string buttonText1,
                           std::function<void()> callbackOnClickButton1) override;

private:
    yk::Ref<SystemUiDialog1Button> _dialog1Button;
};

/// Lets the story file manager reach the scene's layer and the localised caption of its retry button.
void InstallSystemUi();

}  // namespace story
