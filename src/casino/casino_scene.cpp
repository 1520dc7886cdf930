/*
 * Runs the casino hall: Enter fades the panel and starts the music, the two buttons ask for the
 * next scene, and Leave decides whether the music stops. The m_stopBgm flag carries that decision
 * from the poker button to Leave. Initialize and Prepare have nothing to load and complete at
 * once.
 */
#include "casino/casino_scene.h"

#include "casino/casino_log.h"
#include "framework/sound/novel_sound_manager.h"
#include "shell/core/app_scene.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(CasinoScene)

namespace {

constexpr float kMusicFadeOut = 0.3f;

// Returns null when there is no game manager, so callers test the result before using it.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

void PlayTap() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
}

}  // namespace

void CasinoScene::Describe(yk::Type<CasinoScene>& type) {
    type.Field("_bgm", &CasinoScene::_bgm)
        .Method("OnClickPoker", &CasinoScene::OnClickPoker)
        .Method("OnClickBack", &CasinoScene::OnClickBack);
}

void CasinoScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument) {
    casino::DebugLog("CasinoScene: SetArgument");
}

yk::Observable<yk::Unit> CasinoScene::Initialize() {
    casino::DebugLog("CasinoScene: Initialize");
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> CasinoScene::Prepare(bool) {
    casino::DebugLog("CasinoScene: Prepare");
    return yk::Return(yk::Unit{});
}

void CasinoScene::Enter(bool) {
    casino::DebugLog("CasinoScene: Enter");
    if (auto* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
    // Without a clip or a sound manager the scene still enters and starts no music.
    if (auto* sound = Sound(); sound && _bgm) sound->PlayBgm(_bgm, true);
}

yk::Observable<yk::Unit> CasinoScene::Leave() {
    casino::DebugLog("CasinoScene: LeaveAsync");
    if (auto* sound = Sound(); sound && m_stopBgm) sound->StopBgm(kMusicFadeOut);
    return yk::Return(yk::Unit{});
}

void CasinoScene::Reload() {
    casino::DebugLog("CasinoScene: Reload");
}

void CasinoScene::OnClickPoker() {
    PlayTap();
    // Cleared before the transition is requested, because Leave reads it to choose between fading
    // the music and letting it run on.
    m_stopBgm = false;
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToPoker{}, false);
}

void CasinoScene::OnClickBack() {
    PlayTap();
    // Leaves m_stopBgm untouched, so its initial true makes Leave fade the music.
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToHome{}, false);
}
