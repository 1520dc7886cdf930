/*
 * Points a starter and an engine at a project and reports when loading is over. CreateOrGet must
 * come before LoadScenario, because InitInternal fills the two references that the load uses; a
 * repeated call first ends the scenario on the engine found before.
 */
#include "story/scenario/ml_core.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/objects/game_object.h"
#include "story/presentation/lib/story_log.h"
#include "story/scenario/adv_engine.h"

namespace story {

MLCore& MLCore::CreateOrGet(const std::string& projectName, std::vector<std::string> chapterNames) {
    MLCore* instance = Instance();
    if (!instance) throw std::logic_error("MLCore: no instance lives in the scene");
    if (chapterNames.size() < 2) chapterNames.clear();
    instance->InitInternal(projectName, chapterNames);
    return *instance;
}

void MLCore::InitInternal(const std::string& projectName, const std::vector<std::string>& chapterNames) {
    if (AdvEngine* engine = _engine.Get()) {
        engine->EndScenario();
        engine->ClearOnStart();
        if (AdvEngineStarter* starter = _starter.Get()) starter->SetScenarios(nullptr);
    }
    _starter = yk::Ref<AdvEngineStarter>(Owner().GetComponentInChildren<AdvEngineStarter>(true));
    if (AdvEngineStarter* starter = _starter.Get()) {
        starter->SetStrageType(AdvEngineStarter::StrageTypes::Server);
        starter->SetRootResourceDir(projectName);
        starter->SetServerUrl("");
        starter->SetUseChapter(!chapterNames.empty());
        // Project "p" with chapters "a" and "b" gives the names "p_a" and "p_b".
        for (const std::string& chapter : chapterNames) starter->AddChapterName(projectName + "_" + chapter);
    }
    _engine = yk::Ref<AdvEngine>(Owner().GetComponentInChildren<AdvEngine>(true));
}

void MLCore::LoadScenario(std::function<void()> onComplete, bool /*showProgress*/) {
    StartRoutine(LoadAsyncScenario(std::move(onComplete)));
}

yk::Routine MLCore::LoadAsyncScenario(std::function<void()> onComplete) {
    if (AdvEngineStarter* starter = _starter.Get())
        StartRoutine(starter->LoadEngineAsync([] { LogError("[MLCore] LoadError!!"); }));
    // The load routine gets one frame to begin before IsLoading is first asked.
    co_await yk::NextFrame{};
    while (_engine && _engine->IsLoading()) co_await yk::NextFrame{};
    // A load error is only logged, and a missing engine ends the wait at once, so the callback
    // tells that waiting is over and not that the load worked.
    if (onComplete) onComplete();
}

YK_COMPONENT(MLCore)

}  // namespace story
