// Loading scene files: a scene is a template whose children become the scene's roots.
#pragma once

#include <functional>
#include <string>

#include "platform/async/task.h"
#include "platform/objects/scene.h"

namespace yk {

enum class LoadSceneMode { Single, Additive };

/// Loads and unloads scenes. Loads happen on a later frame, one at a time, in the posted phase: the scene is
/// created, its roots built and injected, woken and enabled; then `loaded` runs (before any Start of the new
/// objects), the scene becomes loaded, and the task completes. Single mode first removes every scene but the
/// persistent one, the current one included.
class SceneLoader {
public:
    /// Throws std::invalid_argument at the call for a path with no scene.
    static Task<Scene*> LoadAsync(std::string path, LoadSceneMode mode, std::function<void(Scene&)> loaded = nullptr);
    /// Builds the scene now (for tools and tests).
    static Scene& LoadNow(const std::string& path, LoadSceneMode mode);
    /// Removes the scene and its objects on a later frame.
    static Task<> UnloadAsync(Scene& scene);
    static bool Exists(const std::string& path);
};

}  // namespace yk
