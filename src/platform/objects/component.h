// Behaviour attached to a scene object. The run time calls its hooks in a fixed order (see Runtime).
#pragma once

#include <cstdint>
#include <string>

#include "platform/objects/object.h"

namespace yk {

class GameObject;
class Transform;
class ComponentType;
class Routine;
class RoutineHandle;
class Runtime;

/// A component belongs to one object for its whole life. Its hooks never run on an inactive object: `Awake` and
/// `OnEnable` run inside the call that creates or first activates it, `Start` once before its first update (never
/// inside the call that made it), then `Update`, `FixedUpdate` and `LateUpdate` each frame while it is active and
/// enabled. Disabling the component stops its updates only; deactivating its object also ends its routines.
/// An exception from any hook is logged with the object's path and the frame goes on.
class Component : public Object {
public:
    GameObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    /// The owner's path from its scene root, "Root/Child/Leaf".
    std::string Path() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    const ComponentType& GetComponentType() const { return *_type; }

    /// Runs the routine at once up to its first wait; it then resumes each frame until it ends, its object is
    /// deactivated or destroyed, or it is stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The component's scene has been left for good and only waits to be unloaded: it will never be shown again. A
    /// component that draws lets go of its pictures here, so that their memory is free for the scene to come.
    virtual void OnReleasePictures() {}

    /// Changes whenever the component's object leaves the active hierarchy; routines started before are over.
    std::uint32_t ActivationEpoch() const { return _epoch; }

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* _owner = nullptr;
    const ComponentType* _type = nullptr;
    std::uint64_t _sequence = 0;  // creation order: keeps updates in a stable order
    std::uint32_t _epoch = 0;
    std::uint32_t _indexSlot = 0;  // position in the run time's list of its type
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not
    bool _started = false;
    bool _startQueued = false;
    bool _updating = false;  // in the runtime's update lists
    bool _destroyQueued = false;
    bool _destroyed = false;
};

}  // namespace yk
