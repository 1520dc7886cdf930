// The root of the poker scene.
#pragma once

#include "shell/core/app_scene.h"

namespace OrvPoker {

/// Reveals the table when it enters and clears its in-scene popups when it leaves; the table itself builds its
/// popup layer at start. It reads no user data, and nothing in the game reloads it.
class PokerScene : public AppSceneBase {
public:
    static void Describe(yk::Type<PokerScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;

    /// Back to the casino hall, without a step to go back to.
    void OnClickBack();
};

}  // namespace OrvPoker
