// A node of the scene: a name, an active flag, a layer and tag, a transform, components and children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/transform.h"

namespace yk {

class Scene;
class ComponentType;
struct TemplateNode;

/// Owns its components and children. Created through `Runtime` (or by instantiating a template), destroyed at the
/// frame's end by `Destroy` or at once by `DestroyImmediate`.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::string Path() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Transform& GetTransform() const { return *_transform; }
    RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(_transform); }
    Scene* GetScene() const;
    GameObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject& Root();

    template <class T, class... A>
    T& AddComponent(A&&... args);
    Component& AddComponent(const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Depth first, self included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Self first, then up the chain.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// The template this object was made from, if any; clones are made from it.
    const std::shared_ptr<const TemplateNode>& Source() const { return _source; }
    void SetSource(std::shared_ptr<const TemplateNode> source) { _source = std::move(source); }

    /// Visits this object and every descendant, depth first.
    template <class F>
    void ForEachInTree(F&& visit);

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class Scene;
    GameObject(std::string name, bool rect);

    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);
    void RecomputeActive(bool parentActive);

    // What every frame walks comes first, so that it shares the object's first cache line; names come last.
    Transform* _transform = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyQueued = false;
    bool _destroyed = false;
    int _layer = 0;
    Scene* _scene = nullptr;  // for roots; children ask their root
    std::string _name;
    std::string _tag = "Untagged";
    std::shared_ptr<const TemplateNode> _source;
};

}  // namespace yk

#include "platform/objects/game_object_impl.h"
