/*
 * Builds the map from scene to path once, on the first call, out of the Scenes enum's names, and
 * returns that same map afterwards.
 */
#include "shell/core/scene_args.h"

namespace Constants {

const std::map<Scenes, std::string>& SceneDefinition::ScenePaths() {
    static const std::map<Scenes, std::string> paths = [] {
        std::map<Scenes, std::string> made;
        for (const auto& [scene, name] : EnumNames(Scenes{})) {
            const std::string folder = scene == Scenes::StoryDebug ? "Scenes/Debug/" : "Scenes/";
            made.emplace(scene, folder + name);
        }
        return made;
    }();
    return paths;
}

}  // namespace Constants
