// What the scene manager talks to: a scene's root, the typed argument of a transition, optional scene events, the
// manager's record of a loaded scene, and the marker that keeps a root object out of hiding and showing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/objects/game_object.h"
#include "platform/objects/scene.h"
#include "platform/objects/type.h"

/// The game's scenes.
enum class Scenes : std::int32_t {
    Title = 0,
    Home = 1,
    Story = 2,
    Sortie = 3,
    Quest = 4,
    Battle = 5,
    Character = 6,
    Mission = 7,
    Casino = 8,
    Poker = 9,
    Valentine = 10,
    StoryDebug = 11,
};
std::span<const std::pair<Scenes, const char*>> EnumNames(Scenes);
std::string_view ToString(Scenes scene);

namespace OrvLib::Modules::SceneManagement {

/// The argument of a transition: the target, the scenes to load in the background after it, and whether to keep
/// the scene cached.
class ISceneArgument {
public:
    virtual ~ISceneArgument() = default;
    virtual std::optional<Scenes> Identifier() const = 0;
    virtual std::vector<Scenes> PreLoadScenes() const = 0;
    virtual bool Cache() const = 0;
    /// Content addresses that the target loads for this argument beyond its scene file (a battle's stage): their
    /// pictures are read ahead with the scene's own while the screen is covered.
    virtual std::vector<std::string> ReadAhead() const { return {}; }
};
using SceneArgument = std::shared_ptr<const ISceneArgument>;

/// The one root component of a scene, driven through the phases of a transition. Phases that return a stream are
/// waited for; a failed or throwing phase counts as ended.
class ISceneBase {
public:
    virtual ~ISceneBase() = default;
    /// The transition's argument, once the scene is loaded (and initialised), before it prepares.
    virtual void SetArgument(SceneArgument argument) = 0;
    /// Once per load, after the scene events, before the argument.
    virtual yk::Observable<yk::Unit> Initialize() = 0;
    /// While the scene's roots are still hidden.
    virtual yk::Observable<yk::Unit> Prepare(bool isSceneBack) = 0;
    /// After the roots are shown and the finish hook ended; nothing waits for it.
    virtual void Enter(bool isSceneBack) = 0;
    /// When the next transition leaves the scene, before it is hidden.
    virtual yk::Observable<yk::Unit> Leave() = 0;
    /// For the scene's own use; the manager never calls it.
    virtual void Reload() = 0;
};

class SceneBase : public yk::Component, public ISceneBase {};

/// Optional work of any component after its scene loads and before it unloads.
class ISceneEvent {
public:
    virtual ~ISceneEvent() = default;
    virtual yk::Observable<yk::Unit> OnLoadSceneAsObservable() = 0;
    virtual yk::Observable<yk::Unit> OnUnloadSceneAsObservable() = 0;
};

/// Keeps a root object's active state out of its scene record's hiding and showing.
class IgnoreControl : public yk::Component {
public:
    enum class IgnoreType : std::int32_t { None = 0, ActiveControl = 2 };
    static void Describe(yk::Type<IgnoreControl>& type) { type.Field("Type", &IgnoreControl::Type); }
    IgnoreType Type = IgnoreType::None;
    bool Ignores() const {
        return (static_cast<std::int32_t>(Type) & static_cast<std::int32_t>(IgnoreType::ActiveControl)) != 0;
    }
};
std::span<const std::pair<IgnoreControl::IgnoreType, const char*>> EnumNames(IgnoreControl::IgnoreType);

/// The manager's record of one loaded scene. It hides and shows only the roots that were there and active when it
/// was made; roots that left the scene since are passed over.
class SceneInstance {
public:
    SceneInstance(std::optional<Scenes> identifier, ISceneBase* instance, yk::Scene& scene);

    std::optional<Scenes> Identifier() const { return _identifier; }
    /// The root, or nullptr when the scene has none or it was destroyed.
    ISceneBase* Instance() const { return _instance.Get(); }
    /// The scene while it is loaded, else nullptr.
    yk::Scene* GetScene() const;
    bool Enabled() const { return _enable; }

    bool Enable();
    bool Disable();

private:
    bool Usable(yk::Scene*& scene) const;

    int _sceneHandle;
    bool _enable = true;
    std::vector<yk::Ref<yk::GameObject>> _activeRoots;
    std::optional<Scenes> _identifier;
    yk::Ref<ISceneBase> _instance;
};

/// The history entry of the scene open at start.
class BootSceneArgument final : public ISceneArgument {
public:
    explicit BootSceneArgument(std::optional<Scenes> identifier) : _identifier(identifier) {}
    std::optional<Scenes> Identifier() const override { return _identifier; }
    std::vector<Scenes> PreLoadScenes() const override { return {}; }
    bool Cache() const override { return false; }

private:
    std::optional<Scenes> _identifier;
};

}  // namespace OrvLib::Modules::SceneManagement
