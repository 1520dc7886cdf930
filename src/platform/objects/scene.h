// A loaded scene: its root objects in order, and its own injection container.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/objects/container.h"
#include "platform/objects/game_object.h"

namespace yk {

/// Owns its root objects. Each load of a scene file makes a new Scene with a handle of its own.
class Scene {
public:
    Scene(std::string name, std::string path, int handle, Container* parentServices);
    ~Scene();

    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    void SetLoaded(bool loaded) { _loaded = loaded; }

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    std::vector<GameObject*> RootObjects() const;
    Container& Services() { return *_services; }

    /// Depth first over every object of the scene.
    template <class F>
    void ForEachObject(F&& visit) {
        for (auto& root : std::vector<GameObject*>(RootObjects())) root->ForEachInTree(visit);
    }

    /// Tells every component of the scene, active or not, to let go of its pictures (Component::OnReleasePictures).
    void ReleasePictures();

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;

    std::unique_ptr<GameObject> Take(GameObject& root);
    void Put(std::unique_ptr<GameObject> root, int index = -1);

    std::string _name;
    std::string _path;
    int _handle;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
    std::unique_ptr<Container> _services;
};

}  // namespace yk
