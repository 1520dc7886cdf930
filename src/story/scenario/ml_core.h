// One place that points the story engine's starter at a project of chapters and loads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/util/singleton.h"
#include "platform/async/routine.h"
#include "platform/objects/type.h"

namespace story {

class AdvEngine;
class AdvEngineStarter;

/// The story engine's façade: the one instance drives the first starter and engine found under its own object.
/// It sets the starter to load a project from the server's storage, under which the starter never boots the
/// engine: its load completes only once the engine has been booted by other means.
class MLCore : public OrvLib::Extensions::Behaviour::SingletonBehaviour<MLCore> {
public:
    static void Describe(yk::Type<MLCore>&) {}

    /// Points the live instance at the project; a list of fewer than two chapters counts as none. Throws when no
    /// instance lives.
    static MLCore& CreateOrGet(const std::string& projectName, std::vector<std::string> chapterNames);

    /// Starts the load; `onComplete` (when given) runs once the engine no longer loads. `showProgress` changes
    /// nothing.
    void LoadScenario(std::function<void()> onComplete, bool showProgress = false);

    AdvEngineStarter* Starter() const { return _starter.Get(); }
    AdvEngine* Engine() const { return _engine.Get(); }

private:
    void InitInternal(const std::string& projectName, const std::vector<std::string>& chapterNames);
    yk::Routine LoadAsyncScenario(std::function<void()> onComplete);

    yk::Ref<AdvEngineStarter> _starter;
    yk::Ref<AdvEngine> _engine;
};

}  // namespace story
