/*
 * Turns a template into a live scene. LoadAsync and UnloadAsync post their work to the current
 * runtime and hand back a task; Build does the loading, whether it runs from that posted work or
 * directly from LoadNow.
 */
#include "platform/assets/scene_loader.h"

#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk {
namespace {

std::string SceneName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Scene& Build(const std::string& path, LoadSceneMode mode, const std::function<void(Scene&)>& loaded) {
    auto& runtime = Runtime::Current();
    // Fetched before a scene is removed, so that a template that fails to load leaves the running
    // scenes in place.
    auto node = TemplateLibrary::Instance().Get(path);
    if (mode == LoadSceneMode::Single) {
        // Gathered first, so that the runtime's list is not walked while scenes are being taken
        // out of it.
        std::vector<Scene*> old;
        for (auto& scene : runtime.Scenes())
            if (scene.get() != &runtime.PersistentScene()) old.push_back(scene.get());
        for (Scene* scene : old) runtime.RemoveScene(*scene);
    }
    Scene& scene = runtime.CreateScene(SceneName(path), path);
    scene.SetLoaded(false);
    Scene* previous = runtime.ActiveScene();
    // An additive load becomes the active scene only when there is none yet.
    if (mode == LoadSceneMode::Single || !previous) runtime.SetActiveScene(scene);
    for (auto& root : node->children) {
        InstantiateOptions options;
        options.scene = &scene;
        Instantiate(*root, options);
    }
    if (loaded) {
        try {
            loaded(scene);
        } catch (...) {
            // A failing callback is logged and the load still completes; an exception from
            // Instantiate instead leaves Build.
            Log::Exception(std::current_exception(), path);
        }
    }
    scene.SetLoaded(true);
    return scene;
}

}  // namespace

bool SceneLoader::Exists(const std::string& path) {
    return TemplateLibrary::Instance().Exists(path);
}

Task<Scene*> SceneLoader::LoadAsync(std::string path, LoadSceneMode mode, std::function<void(Scene&)> loaded) {
    if (!Exists(path)) throw std::invalid_argument("no scene \"" + path + "\"");
    TaskSource<Scene*> source;
    Runtime::Current().Post([source, path, mode, loaded]() mutable {
        try {
            source.SetResult(&Build(path, mode, loaded));
        } catch (...) {
            source.SetError(std::current_exception());
        }
    });
    return source.GetTask();
}

Scene& SceneLoader::LoadNow(const std::string& path, LoadSceneMode mode) {
    return Build(path, mode, nullptr);
}

Task<> SceneLoader::UnloadAsync(Scene& scene) {
    TaskSource<> source;
    // The handle is kept instead of the reference, because the scene may be gone when the work
    // runs; the loop then finds nothing and the task completes all the same.
    int handle = scene.Handle();
    Runtime::Current().Post([source, handle]() mutable {
        auto& runtime = Runtime::Current();
        for (auto& s : runtime.Scenes())
            if (s->Handle() == handle) {
                runtime.RemoveScene(*s);
                break;
            }
        source.SetResult();
    });
    return source.GetTask();
}

}  // namespace yk
