/*
 * Ties scene changes to the fade panel and the popups, and gives scenes their shared start-up
 * work. A transition covers the screen and then clears the popups; its finish adds no step and
 * completes at once. AppSceneBase::Enter builds the popup layer, and PhaseOf turns a scene's task
 * into a stream.
 */
#include "shell/core/app_scene.h"

#include "resources/external_resources/external_resources.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"

yk::Observable<yk::Unit> AppSceneManager::TransitionStart(const OrvLib::Modules::SceneManagement::SceneArgument&) {
    FadePanel* panel = FadePanel::Instance();
    // Without a panel there is no cover to wait for, so the start completes at once; the popup
    // clean-up hangs on the fade and is skipped with it.
    if (!panel) return yk::Return(yk::Unit{});
    panel->SetRandomTips();
    return panel->FadeIn().Do([](const yk::Unit&) {
        if (auto* popups = PopupManager::Instance()) popups->Clean();
    });
}

yk::Observable<yk::Unit> AppSceneManager::TransitionFinish(const OrvLib::Modules::SceneManagement::SceneArgument&) {
    return yk::Return(yk::Unit{});
}

void AppSceneBase::Describe(yk::Type<AppSceneBase>& type) {
    type.Inject(&AppSceneBase::_userUseCase)
        .Inject(&AppSceneBase::_accountEntity)
        .Inject(&AppSceneBase::_loginBonusDataEntity)
        .Inject(&AppSceneBase::_masterDbRepository);
}

void AppSceneBase::Enter(bool) {
    if (auto* popups = PopupManager::Instance()) popups->CreateInSceneParent(Owner());
}

yk::Task<> AppSceneBase::GetUserDatas() {
    // The master data is refreshed only by the title; a scene's preparation reloads the user's data alone.
    co_await _userUseCase->GetAsync();
}

void AppSceneBase::TransitionToTitle() {
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToTitle{}, false);
}

yk::Observable<yk::Unit> PhaseOf(yk::Task<> task) {
    return yk::Observable<yk::Unit>([task](yk::Observer<yk::Unit> o) {
        task.Then([o](const yk::Task<>& done) {
            if (done.IsFaulted() && !done.IsCancelled()) done.Error();
            o.OnNext({});
            o.OnCompleted();
        });
        // This subscription has no tie to the task, so disposing of it does not cancel the work.
        return yk::Subscription();
    });
}

std::vector<OrvLib::Modules::ExternalResources::AssetInfo> AppSceneBase::GetUpdateAssetBundles() {
    using OrvLib::Modules::ExternalResources::AssetInfo;
    std::vector<AssetInfo> packages;
    // An entry listed twice is kept at its first position, so the catalogue's order survives.
    for (auto& info : OrvLib::Modules::ExternalResources::ExternalResources::Instance().GetUpdateRequired("Characters"))
        if (info.IsAssetBundle() && std::ranges::find(packages, info) == packages.end()) packages.push_back(info);
    return packages;
}
