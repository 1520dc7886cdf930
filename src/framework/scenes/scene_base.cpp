/*
 * Switches a loaded scene on and off by activating its root objects, and gives scenes their names.
 * A `SceneInstance` records the roots that are active when it is built; `Disable` and `Enable`
 * then act on just those, so roots that were off at that time stay as they are.
 */
#include "framework/scenes/scene_base.h"

#include "platform/objects/runtime.h"

namespace {
// Serves both `EnumNames` and `ToString`; a scene left out of this table is named "?".
constexpr std::pair<Scenes, const char*> kSceneNames[] = {
    {Scenes::Title, "Title"},         {Scenes::Home, "Home"},           {Scenes::Story, "Story"},
    {Scenes::Sortie, "Sortie"},       {Scenes::Quest, "Quest"},         {Scenes::Battle, "Battle"},
    {Scenes::Character, "Character"}, {Scenes::Mission, "Mission"},     {Scenes::Casino, "Casino"},
    {Scenes::Poker, "Poker"},         {Scenes::Valentine, "Valentine"}, {Scenes::StoryDebug, "StoryDebug"},
};
}  // namespace

std::span<const std::pair<Scenes, const char*>> EnumNames(Scenes) {
    return kSceneNames;
}

std::string_view ToString(Scenes scene) {
    for (auto& [value, name] : kSceneNames)
        if (value == scene) return name;
    return "?";
}

namespace OrvLib::Modules::SceneManagement {

YK_COMPONENT(IgnoreControl)

std::span<const std::pair<IgnoreControl::IgnoreType, const char*>> EnumNames(IgnoreControl::IgnoreType) {
    // Static, because the returned span only points at the array and must outlive the call.
    static constexpr std::pair<IgnoreControl::IgnoreType, const char*> names[] = {
        {IgnoreControl::IgnoreType::None, "None"}, {IgnoreControl::IgnoreType::ActiveControl, "ActiveControl"}};
    return names;
}

namespace {
bool Ignored(const yk::GameObject& root) {
    auto* ignore = root.GetComponent<IgnoreControl>();
    return ignore && ignore->Ignores();
}
}  // namespace

// Keeps the scene's handle, not its address, and refs to the roots, so either may go away before
// this object does.
SceneInstance::SceneInstance(std::optional<Scenes> identifier, ISceneBase* instance, yk::Scene& scene)
    : _sceneHandle(scene.Handle()), _identifier(identifier), _instance(instance) {
    for (auto* root : scene.RootObjects())
        if (root->ActiveSelf()) _activeRoots.emplace_back(root);
}

yk::Scene* SceneInstance::GetScene() const {
    if (!yk::Runtime::Exists()) return nullptr;
    // Looked up anew on each call, which gives null once the scene has left the runtime's list.
    for (auto& scene : yk::Runtime::Current().Scenes())
        if (scene->Handle() == _sceneHandle) return scene.get();
    return nullptr;
}

bool SceneInstance::Usable(yk::Scene*& scene) const {
    // A scene counts from the loader's report on, before it is marked loaded.
    scene = GetScene();
    return scene != nullptr;
}

bool SceneInstance::Enable() {
    if (_enable) return true;
    yk::Scene* scene = nullptr;
    // Fails without changing `_enable`, so a later call tries again.
    if (!Usable(scene)) return false;
    for (auto& ref : _activeRoots) {
        yk::GameObject* root = ref.Get();
        // Skips roots that were destroyed, moved to another scene or are exempted by their
        // `IgnoreControl`.
        if (!root || root->GetScene() != scene || Ignored(*root)) continue;
        root->SetActive(true);
    }
    _enable = true;
    return true;
}

bool SceneInstance::Disable() {
    if (!_enable) return true;
    yk::Scene* scene = nullptr;
    if (!Usable(scene)) return false;
    // Applies the same filter as `Enable`, checked at the time of the call, so an exempted root
    // stays on while the scene is off.
    for (auto& ref : _activeRoots) {
        yk::GameObject* root = ref.Get();
        if (!root || root->GetScene() != scene || Ignored(*root)) continue;
        root->SetActive(false);
    }
    _enable = false;
    return true;
}

}  // namespace OrvLib::Modules::SceneManagement
