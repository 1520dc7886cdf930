/*
 * Keeps the root objects of a scene and passes their ownership in and out. When a transform
 * changes parent, Take detaches a root and Put adds one, and both update the object's back pointer
 * to the scene together with the list.
 */
#include "platform/objects/scene.h"

#include <algorithm>

#include "platform/objects/component.h"
#include "platform/objects/game_object_impl.h"
#include "platform/objects/runtime.h"

namespace yk {

Scene::Scene(std::string name, std::string path, int handle, Container* parentServices)
    : _name(std::move(name)),
      _path(std::move(path)),
      _handle(handle),
      _services(std::make_unique<Container>(parentServices)) {}

Scene::~Scene() = default;

// Roots marked destroyed are left out, though they may still sit in the list.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (auto& root : _roots)
        if (!root->_destroyed) roots.push_back(root.get());
    return roots;
}

void Scene::ReleasePictures() {
    ForEachObject([](GameObject& object) {
        for (auto& component : object.Components())
            Runtime::Guard(*component, "releasing pictures", [&] { component->OnReleasePictures(); });
    });
}

// Gives null and changes nothing if the object is not a root here.
std::unique_ptr<GameObject> Scene::Take(GameObject& root) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& r) { return r.get() == &root; });
    if (it == _roots.end()) return nullptr;
    auto owned = std::move(*it);
    _roots.erase(it);
    owned->_scene = nullptr;
    return owned;
}

// A negative index or one past the end appends: with 3 roots, 3 appends while 1 inserts before the
// second.
void Scene::Put(std::unique_ptr<GameObject> root, int index) {
    root->_scene = this;
    root->_parent = nullptr;
    if (index < 0 || index >= static_cast<int>(_roots.size()))
        _roots.push_back(std::move(root));
    else
        _roots.insert(_roots.begin() + index, std::move(root));
}

}  // namespace yk
