/*
 * Builds a scene node around its transform and hands activity changes to the run time. The
 * constructor and both AddComponent forms go through Attach, which takes ownership, numbers and
 * indexes the component, and wakes it if the object is already active. Activity has two flags: the
 * object's own, set here, and the one in force in the hierarchy, which Runtime::Activate and
 * Deactivate write.
 */
#include "platform/objects/game_object.h"

#include "platform/objects/layer_names.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"

namespace yk {

GameObject::GameObject(std::string name, bool rect) : _name(std::move(name)) {
    std::unique_ptr<Component> transform =
        rect ? std::unique_ptr<Component>(new RectTransform()) : std::unique_ptr<Component>(new Transform());
    const ComponentType& type = rect ? ComponentType::Of<RectTransform>() : ComponentType::Of<Transform>();
    // The object is not yet active in the hierarchy, so this indexes the transform without waking
    // it; a later Activate does that.
    _transform = static_cast<Transform*>(&Attach(std::move(transform), type));
}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

GameObject& GameObject::Root() {
    GameObject* object = this;
    while (object->_parent) object = object->_parent;
    return *object;
}

Scene* GameObject::GetScene() const {
    const GameObject* object = this;
    while (object->_parent) object = object->_parent;
    return object->_scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    _activeSelf = active;
    // A root has no parent to ask, so being held by a scene counts instead; without one, only its
    // own flag changes.
    bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene != nullptr);
    if (!parentActive || !Runtime::Exists()) return;
    if (active)
        Runtime::Current().Activate(*this);
    else
        Runtime::Current().Deactivate(*this);
}

void GameObject::SetLayer(int layer) {
    // Layers run from 0 to 31: -3 becomes 0 and 40 becomes 31, so asking for 40 on layer 31
    // changes nothing and is not counted.
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == _layer) return;
    _layer = clamped;
    NoteLayerChange();
}

Component& GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) throw std::logic_error("cannot make a component of type " + type.name);
    return Attach(type.create(), type);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c._owner = this;
    c._type = &type;
    _components.push_back(std::move(component));
    NoteComponentChange();
    if (Runtime::Exists()) {
        auto& runtime = Runtime::Current();
        // The sequence breaks ties between equal execution orders, so it must be set before the
        // component can enter an update list.
        c._sequence = runtime._nextSequence++;
        runtime.IndexComponent(c);
        if (_activeInHierarchy) {
            runtime.AwakeComponent(c);
            // Awake may have disabled or destroyed the component or deactivated its object, so the
            // flags are read again.
            if (c._enabled && !c._destroyed && _activeInHierarchy) runtime.EnableComponent(c);
        }
    }
    return c;
}

}  // namespace yk
