#pragma once

// What the error filter needs of the layers above it: the common popups, the way back to the title, the battle's
// pause and the maintenance flag. The application binds them; the service link knows no screen.

#include <string>

#include "platform/async/task.h"

namespace service {

/// The common popups on the global layer, above the loading and fade panels, answerable at time scale 0.
class IErrorDialogs {
public:
    virtual ~IErrorDialogs() = default;
    /// Opens a one-button popup with the text; completes once it has closed.
    virtual yk::Task<> ShowOk(std::string text) = 0;
    /// Opens a yes/no popup with the text; completes once it has closed, with true for Yes.
    virtual yk::Task<bool> ShowYesNo(std::string text) = 0;
};

/// The way back to the title after the player gives up on the server.
class ITitleReturn {
public:
    virtual ~ITitleReturn() = default;
    /// Removes the scene popups (global ones stay), hides the loading panel and, unless the title is showing,
    /// starts the transition to it without recording it in the scene history.
    virtual void ReturnToTitle() = 0;
};

/// The running battle's pause, as the error filter drives it while it asks the player.
class IBattlePause {
public:
    virtual ~IBattlePause() = default;
    /// True while the battle scene is the current one.
    virtual bool InBattle() const = 0;
    /// Time scale 0 and the player's input off; without a player only the time scale changes.
    virtual void PauseGame() = 0;
    /// Time scale 1 and the player's input back on; also when nothing had paused it.
    virtual void ResumeGame() = 0;
};

/// The service's maintenance flag, as the title reads it from the remote configuration.
class IMaintenanceState {
public:
    virtual ~IMaintenanceState() = default;
    virtual bool IsMaintenamce() const = 0;
};

}  // namespace service
