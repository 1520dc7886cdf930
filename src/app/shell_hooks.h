// What the service link's error filter asks of the screens, answered by the shell.
#pragma once

#include "framework/ui/tab_controller.h"
#include "service/rpc/call_hooks.h"

namespace yk {

/// The stock dialogs on the global popup layer; each call opens its own and completes once it has closed.
class ShellErrorDialogs final : public service::IErrorDialogs {
public:
    Task<> ShowOk(std::string text) override;
    Task<bool> ShowYesNo(std::string text) override;
};

/// Cleans the scene's popups, lifts the loading block and goes to the title unless it shows.
class ShellTitleReturn final : public service::ITitleReturn {
public:
    void ReturnToTitle() override;
};

/// The battle's pause as far as the shell knows it: the current scene and the time scale.
class ShellBattlePause final : public service::IBattlePause {
public:
    bool InBattle() const override;
    void PauseGame() override;
    void ResumeGame() override;
};

/// The game manager's tap sound, for the framework's tabs.
class ShellTapSound final : public OrvLib::UI::ITapSound {
public:
    void PlayTapSE() override;
};

/// The game manager's maintenance flag.
class ShellMaintenanceState final : public service::IMaintenanceState {
public:
    bool IsMaintenamce() const override;
};

}  // namespace yk
