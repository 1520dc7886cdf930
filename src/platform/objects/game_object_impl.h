// Template members of GameObject and Component.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects/type.h"

namespace yk {

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    // Attach returns the very object made above, so the downcast holds.
    return static_cast<T&>(Attach(std::move(component), ComponentType::Of<T>()));
}

// Returns the first match in the order of attaching, or null. The dynamic cast lets T be a base
// class or an interface as well as the exact type.
template <class T>
T* GameObject::GetComponent() const {
    for (auto& component : _components)
        if (!component->_destroyed)
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (auto& component : _components)
        if (!component->_destroyed)
            if (auto* c = dynamic_cast<T*>(component.get())) found.push_back(c);
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search of its whole branch, not just of itself.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* found = GetComponent<T>()) return found;
    for (auto& child : _children)
        if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    // The lambda receives itself as a parameter in order to recurse. Parents' components come
    // before their children's, all in one vector.
    auto visit = [&](auto& self, const GameObject& object) -> void {
        if (!includeInactive && !object._activeInHierarchy) return;
        for (auto* c : object.GetComponents<T>()) found.push_back(c);
        for (auto& child : object._children) self(self, *child);
    };
    visit(visit, *this);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    // An inactive ancestor is passed over, but the climb goes on above it.
    for (const GameObject* object = this; object; object = object->_parent)
        if (includeInactive || object->_activeInHierarchy)
            if (auto* found = object->GetComponent<T>()) return found;
    return nullptr;
}

template <class F>
void GameObject::ForEachInTree(F&& visit) {
    visit(*this);
    // The size is read again at each step, so children the visitor appends are visited too. The
    // visitor is passed on as an lvalue, so its state carries through the tree.
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->ForEachInTree(visit);
}

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

}  // namespace yk
