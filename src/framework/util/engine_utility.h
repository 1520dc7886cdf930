// Making, placing, finding and deleting scene objects. Every operation accepts none (an empty or destroyed object)
// and then does nothing or answers none, false or an empty list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "framework/debug.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"

namespace yk {
struct LayerMask;
}
namespace yk::anim {
class Animator;
enum class ParameterType;
}  // namespace yk::anim
namespace yk::stage {
class Camera;
}

namespace OrvLib::Extensions::Utility {

/// Object creation, hierarchy, deletion and component look-ups over the run time's objects.
class EngineUtility {
public:
    /// Every copy made by `Instantiate` is named after its template with this appended.
    static constexpr std::string_view TemplateTag = " (Prefab)";

    // ---- instantiation ----

    /// The template stored under the address (ASCII case ignored); none, and nothing logged, when there is none.
    static yk::GameObject* Instantiate(yk::GameObject* parent, std::string_view path,
                                       bool instantiateInWorldSpace = false);
    static yk::GameObject* Instantiate(yk::GameObject* parent, const yk::TemplateRef& source,
                                       bool instantiateInWorldSpace = false);
    static yk::GameObject* Instantiate(yk::GameObject* parent, const yk::TemplateNode* source,
                                       bool instantiateInWorldSpace = false);
    /// A copy of a live object, made from the template it came from.
    static yk::GameObject* Instantiate(yk::GameObject* parent, const yk::GameObject* source,
                                       bool instantiateInWorldSpace = false);

    /// The copy's own T (children are not searched); none when nothing was made or it has none.
    template <class T, class Source>
    static T* Instantiate(yk::GameObject* parent, const Source& source, bool instantiateInWorldSpace = false) {
        return GetComponent<T>(Instantiate(parent, source, instantiateInWorldSpace));
    }
    /// `count` copies; every copy after the first is made from the first and bears its name.
    template <class T, class Source>
    static std::vector<T*> Instantiate(yk::GameObject* parent, const Source& source, int count,
                                       bool instantiateInWorldSpace) {
        std::vector<T*> copies;
        yk::GameObject* first = nullptr;
        for (int i = 0; i < count; ++i) {
            yk::GameObject* copy = i == 0 ? Instantiate(parent, source, instantiateInWorldSpace)
                                          : Instantiate(parent, first, instantiateInWorldSpace);
            if (i == 0)
                first = copy;
            else if (copy && first)
                copy->SetName(first->Name());
            copies.push_back(GetComponent<T>(copy));
        }
        return copies;
    }

    // ---- creation ----

    static yk::GameObject& CreateEmptyObject(yk::GameObject* parent, std::string name, bool worldPositionStays = false);
    template <class T>
    static T& CreateComponentObject(yk::GameObject* parent, std::string name, bool worldPositionStays = false) {
        return CreateEmptyObject(parent, std::move(name), worldPositionStays).AddComponent<T>();
    }
    /// A new child with a rect transform under a UI parent, a plain one otherwise.
    static yk::GameObject& AddChildObject(yk::Transform& parent, std::string name,
                                          glm::vec3 localPosition = glm::vec3(0), glm::vec3 localScale = glm::vec3(1));
    template <class T>
    static T& AddChildObjectComponent(yk::Transform& parent, std::string name, glm::vec3 localPosition = glm::vec3(0),
                                      glm::vec3 localScale = glm::vec3(1)) {
        auto& object = AddChildObject(parent, std::move(name), localPosition, localScale);
        if (T* existing = object.GetComponent<T>()) return *existing;
        return object.AddComponent<T>();
    }
    template <class T>
    static T& GetCompoentInChildrenCreateIfMissing(yk::Transform& parent, std::string name = {}) {
        if (T* found = parent.Owner().GetComponentInChildren<T>(true)) return *found;
        return AddChildObjectComponent<T>(parent, name.empty() ? SimpleTypeName(typeid(T)) : std::move(name));
    }
    /// Moves `child` under `parent`, then sets its local scale, position (and anchored position), an identity
    /// rotation and the parent's layer throughout.
    static yk::GameObject& AddChild(yk::Transform& parent, yk::GameObject& child,
                                    glm::vec3 localPosition = glm::vec3(0), glm::vec3 localScale = glm::vec3(1));

    // ---- parents, layers and state ----

    static void SetParent(yk::GameObject* instance, yk::GameObject* parent, bool worldPositionStays = true);
    static yk::GameObject* GetParentObject(const yk::GameObject* instance);
    static void SetLayer(const yk::GameObject* sourceObject, yk::GameObject* target, bool setChildLayer);
    static void SetLayer(int source, yk::GameObject* target, bool setChildLayer);
    static void ChangeLayerDeep(yk::GameObject* go, int layer);
    /// The names between `root` (excluded) and `target` (excluded), top down, joined by "/".
    static std::string GetChildHierarchyPath(const yk::GameObject* root, const yk::GameObject& target);
    static bool IsNull(const yk::Object* object) { return !object || !object->IsAlive(); }
    static bool IsActive(const yk::GameObject* instance) { return !IsNull(instance) && instance->ActiveSelf(); }
    static bool IsActive(const yk::Component* component) {
        return !IsNull(component) && component->Owner().ActiveSelf();
    }
    static bool IsActiveInHierarchy(const yk::GameObject* instance) {
        return !IsNull(instance) && instance->ActiveInHierarchy();
    }
    static bool IsActiveInHierarchy(const yk::Component* component) {
        return !IsNull(component) && component->Owner().ActiveInHierarchy();
    }
    static void SetActive(yk::GameObject* instance, bool state) {
        if (!IsNull(instance)) instance->SetActive(state);
    }
    static void SetActive(yk::Component* component, bool state) {
        if (!IsNull(component)) component->Owner().SetActive(state);
    }
    /// True on desktop players (this build runs only there).
    static bool IsPlatformStandAlone() { return true; }
    /// A half-width character: ASCII up to '~', the yen sign, the overline and the half-width katakana block.
    static bool IsHankaku(char16_t c);

    // ---- deletion ----

    /// Switches the object off and, unless it is a UI object, takes it out of its parent at once; it is destroyed
    /// at the end of the frame, or now when `immediate`.
    static void SafeDelete(yk::GameObject* instance, bool immediate = false);
    static void SafeDelete(yk::Component* instance, bool immediate = false);
    template <class T>
    static void SafeDelete(yk::GameObject* instance, bool immediate = false) {
        if (IsNull(instance)) return;
        if (T* component = instance->GetComponent<T>()) SafeDelete(static_cast<yk::Component*>(component), immediate);
    }
    template <class T>
    static void SafeDelete(std::vector<T*>& list) {
        for (T* item : list) SafeDelete(item, false);
        list.clear();
    }

    // ---- component look-ups ----

    template <class T>
    static T* GetComponent(const yk::GameObject* instance) {
        return IsNull(instance) ? nullptr : instance->GetComponent<T>();
    }
    template <class T>
    static std::vector<T*> GetComponents(const yk::GameObject* instance) {
        return IsNull(instance) ? std::vector<T*>{} : instance->GetComponents<T>();
    }
    template <class T>
    static T* AddComponent(yk::GameObject* instance) {
        return IsNull(instance) ? nullptr : &instance->AddComponent<T>();
    }
    template <class T>
    static T* GetOrAddComponent(yk::GameObject* instance) {
        if (IsNull(instance)) return nullptr;
        if (T* found = instance->GetComponent<T>()) return found;
        return &instance->AddComponent<T>();
    }
    /// Components are all game code here, so an interface look-up is a component look-up by the interface.
    template <class T>
    static T* GetInterface(const yk::GameObject* instance) {
        return GetComponent<T>(instance);
    }
    template <class T>
    static std::vector<T*> GetInterfaces(const yk::GameObject* instance) {
        return GetComponents<T>(instance);
    }
    template <class T>
    static T* FindInParents(const yk::GameObject* instance) {
        return IsNull(instance) ? nullptr : instance->GetComponentInParent<T>(true);
    }

    /// Every descendant, depth first, each object before its children.
    static std::vector<yk::GameObject*> GetChildObjects(const yk::GameObject& root);
    template <class T>
    static std::vector<T*> GetChildObject(const yk::GameObject& root) {
        std::vector<T*> found;
        for (auto& child : root.Children())
            if (T* c = child->GetComponent<T>()) found.push_back(c);
        return found;
    }
    template <class T>
    static std::vector<T*> GetChildObjects(const yk::GameObject& root) {
        std::vector<T*> found;
        for (auto* object : GetChildObjects(root))
            if (T* c = object->GetComponent<T>()) found.push_back(c);
        return found;
    }

    /// Every T on the root and below it, inactive objects included, depth first.
    template <class T>
    static std::vector<T*> FindObjectsOfType(const yk::GameObject* rootObject) {
        std::vector<T*> found;
        if (IsNull(rootObject)) return found;
        const_cast<yk::GameObject*>(rootObject)->ForEachInTree([&](yk::GameObject& object) {
            for (auto* c : object.GetComponents<T>()) found.push_back(c);
        });
        return found;
    }
    /// The active Ts of kept objects, then every T of each loaded scene, root by root, inactive ones included.
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> found;
        auto& runtime = yk::Runtime::Current();
        for (auto* root : runtime.PersistentScene().RootObjects())
            if (root->ActiveInHierarchy())
                root->ForEachInTree([&](yk::GameObject& object) {
                    if (object.ActiveInHierarchy())
                        for (auto* c : object.GetComponents<T>()) found.push_back(c);
                });
        for (auto& scene : runtime.Scenes()) {
            if (scene.get() == &runtime.PersistentScene() || !scene->IsLoaded()) continue;
            for (auto* root : scene->RootObjects()) {
                auto more = FindObjectsOfType<T>(root);
                found.insert(found.end(), more.begin(), more.end());
            }
        }
        return found;
    }
    template <class T>
    static T* FindObjectOfType() {
        auto all = FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    static T* FindObjectOfType(const yk::GameObject* rootObject) {
        auto all = FindObjectsOfType<T>(rootObject);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    static std::vector<T*> FindObjectsOfInterface() {
        return FindObjectsOfType<T>();
    }
    template <class T>
    static std::vector<T*> FindObjectsOfInterface(const yk::GameObject* rootObject) {
        return FindObjectsOfType<T>(rootObject);
    }
    template <class T>
    static T* FindObjectOfInterface() {
        return FindObjectOfType<T>();
    }
    template <class T>
    static T* FindObjectOfInterface(const yk::GameObject* rootObject) {
        return FindObjectOfType<T>(rootObject);
    }

    /// Every camera of the scene-wide search that films at least one layer of the mask.
    static std::vector<yk::stage::Camera*> FindCameraForLayer(yk::LayerMask layerMask);

    /// The component form of the cached look-up: a failure (a none component among them) is logged as an error and
    /// answers none.
    template <class T>
    static T* GetComponentCacheCreateIfMissing(const yk::Component* target, T*& component);

private:
    static std::string SimpleTypeName(const std::type_info& type);
};

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib {

/// Component removal, layers and look-ups that cache into the caller's field.
class ExtensionMethods {
public:
    static void RemoveComponentMySelf(yk::Component* target, bool immediate = false);
    template <class T>
    static void RemoveComponent(yk::GameObject& target, bool immediate = false) {
        if (T* c = target.GetComponent<T>()) RemoveComponentMySelf(c, immediate);
    }
    template <class T>
    static void RemoveComponents(yk::GameObject& target, bool immediate = false) {
        for (T* c : target.GetComponents<T>()) RemoveComponentMySelf(c, immediate);
    }
    static yk::GameObject& AddChild(yk::Transform& parent, yk::GameObject& child,
                                    glm::vec3 localPosition = glm::vec3(0), glm::vec3 localScale = glm::vec3(1)) {
        return Extensions::Utility::EngineUtility::AddChild(parent, child, localPosition, localScale);
    }
    static void ChangeLayerDeep(yk::GameObject* go, int layer) {
        Extensions::Utility::EngineUtility::ChangeLayerDeep(go, layer);
    }
    /// Whether the layer's bit is set in the mask.
    static bool Contains(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

    template <class T>
    static T& GetComponentCreateIfMissing(yk::GameObject& go) {
        if (T* found = go.GetComponent<T>()) return *found;
        return go.AddComponent<T>();
    }
    /// The same on the object of a component.
    template <class T>
    static T& GetComponentCreateIfMissing(yk::Component& target) {
        return GetComponentCreateIfMissing<T>(target.Owner());
    }
    /// The value under `key`, or none (a value-initialised one) when the map has no such key.
    template <class M, class K = typename M::key_type>
    static typename M::mapped_type GetValueOrGetNullIfMissing(const M& dictionary, const K& key) {
        auto found = dictionary.find(key);
        return found == dictionary.end() ? typename M::mapped_type{} : found->second;
    }

    /// Looks up only while the field holds nothing; a cached component stays even once destroyed.
    template <class T>
    static T* GetComponentCache(yk::GameObject& object, T*& component) {
        if (!component) component = object.GetComponent<T>();
        return component;
    }
    template <class T>
    static T* GetComponentCacheCreateIfMissing(yk::GameObject& object, T*& component) {
        if (!component) component = &GetComponentCreateIfMissing<T>(object);
        return component;
    }
    /// The component form: the field filled from the component's object. A failure (a none component among them)
    /// is logged as an error and answers none.
    template <class T>
    static T* GetComponentCache(const yk::Component* target, T*& component) {
        try {
            if (Extensions::Utility::EngineUtility::IsNull(target))
                throw std::invalid_argument("the component to look from is none");
            return GetComponentCache<T>(target->Owner(), component);
        } catch (const std::exception& failure) {
            Debug::LogError(failure.what());
            return nullptr;
        }
    }
    /// The first live component of exactly that kind, found through one scratch list that is emptied again, so the
    /// look-up allocates nothing once the list has grown. Not re-entrant; main thread only.
    static yk::Component* GetComponentNoAlloc(const yk::GameObject& go, const yk::ComponentType& componentType);
    template <class T>
    static T* GetComponentNoAlloc(const yk::GameObject& go) {
        return go.GetComponent<T>();
    }
    /// Whether the animator's controller has a parameter of that name and type; false for an empty name.
    static bool HasParameterOfType(const yk::anim::Animator* animator, std::string_view name,
                                   yk::anim::ParameterType type);

private:
    static std::vector<yk::Component*> m_ComponentCache;
};

}  // namespace OrvLib

namespace OrvLib::Extensions::Utility {

template <class T>
T* EngineUtility::GetComponentCacheCreateIfMissing(const yk::Component* target, T*& component) {
    try {
        if (IsNull(target)) throw std::invalid_argument("the component to look from is none");
        return ExtensionMethods::GetComponentCacheCreateIfMissing<T>(target->Owner(), component);
    } catch (const std::exception& failure) {
        Debug::LogError(failure.what());
        return nullptr;
    }
}

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib::Extensions {

/// Placement helpers and finds on transforms.
class TransformExtensions {
public:
    static void Reset(yk::Transform& transform, bool localPosition = true, bool localRotation = true,
                      bool localScale = true);
    static void Copy(yk::Transform& transform, const yk::Transform& source);
    /// Switches every child off and takes them out at once; they are destroyed at the end of the frame.
    static void DestroyChildren(yk::Transform& t);
    /// A copy of the template under `parent`, scaled, placed and given the parent's layer.
    static yk::GameObject* AddChildTemplate(yk::Transform& parent, const yk::GameObject& source,
                                            glm::vec3 localPosition = glm::vec3(0),
                                            glm::vec3 localScale = glm::vec3(1));
    static yk::GameObject* AddChildTemplate(yk::Transform& parent, const yk::TemplateRef& source,
                                            glm::vec3 localPosition = glm::vec3(0),
                                            glm::vec3 localScale = glm::vec3(1));
    /// The child at the name or "a/b" path, then its T.
    template <class T>
    static T* Find(const yk::Transform& t, std::string_view name) {
        yk::Transform* child = t.Find(name);
        return child ? child->Owner().GetComponent<T>() : nullptr;
    }
    /// Every active root object of the loaded scenes.
    static std::vector<yk::GameObject*> FindRootObject();
};

/// Copies that go into a chosen scene.
class InstantiationExtention {
public:
    /// A copy of the template moved into the owner's scene.
    static yk::GameObject* InstantiateToScene(const yk::Component& owner, const yk::TemplateRef& source,
                                              yk::GameObject* parent = nullptr);
    static yk::GameObject* InstantiateToScene(const yk::Component& owner, const yk::TemplateRef& source,
                                              glm::vec3 position, glm::quat rotation, yk::GameObject* parent = nullptr);
    /// A copy of the template moved into the given scene.
    static yk::GameObject* InstantiateToScene(const yk::TemplateRef& source, yk::Scene& scene);
    static yk::GameObject* InstantiateToScene(const yk::TemplateRef& source, yk::Scene& scene, glm::vec3 position,
                                              glm::quat rotation);
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Extensions::Utility {

/// Fills a still-empty reference by a search from its owner.
class ComponentUtility {
public:
    enum class ComponentSearchMethod : std::int32_t { SelfOnly = 0, Parent = 1, Child = 2 };

    template <class T>
    static void AssignNullComponent(const yk::Component& owner, yk::Ref<T>& component, ComponentSearchMethod method) {
        if (component) return;
        yk::GameObject& object = owner.Owner();
        switch (method) {
            case ComponentSearchMethod::SelfOnly: component = yk::Ref<T>(object.GetComponent<T>()); break;
            case ComponentSearchMethod::Parent: component = yk::Ref<T>(object.GetComponentInParent<T>(true)); break;
            case ComponentSearchMethod::Child: component = yk::Ref<T>(object.GetComponentInChildren<T>(true)); break;
        }
    }
    /// Only when the list holds nothing yet.
    template <class T>
    static void AssignNullComponents(const yk::Component& owner, std::vector<yk::Ref<T>>& components,
                                     ComponentSearchMethod method) {
        if (!components.empty()) return;
        yk::GameObject& object = owner.Owner();
        std::vector<T*> found;
        switch (method) {
            case ComponentSearchMethod::SelfOnly: found = object.GetComponents<T>(); break;
            case ComponentSearchMethod::Parent:
                for (yk::GameObject* at = &object; at; at = at->Parent())
                    for (T* c : at->GetComponents<T>()) found.push_back(c);
                break;
            case ComponentSearchMethod::Child: found = object.GetComponentsInChildren<T>(true); break;
        }
        for (T* c : found) components.emplace_back(c);
    }
};

}  // namespace OrvLib::Extensions::Utility
