/*
 * Answers for a component through its owning object, and hands changes of its enabled flag and its
 * routines to the current Runtime.
 */
#include "platform/objects/component.h"

#include "platform/async/routine.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace yk {

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}
const std::string& Component::Name() const {
    return _owner->Name();
}
std::string Component::Path() const {
    return _owner->Path();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner->ActiveInHierarchy() && !_destroyed;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object only the flag changes, and no hook is reached from here.
    if (!_owner->ActiveInHierarchy() || _destroyed || !Runtime::Exists()) return;
    auto& runtime = Runtime::Current();
    if (enabled) {
        // A component enabled for the first time may not be awoken yet, and Awake has to come
        // before OnEnable.
        if (!_awoken) runtime.AwakeComponent(*this);
        runtime.EnableComponent(*this);
    } else {
        runtime.DisableComponent(*this, false);
    }
}

// Gives an empty handle on an inactive or destroyed component; the enabled flag is not asked.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_owner->ActiveInHierarchy() || _destroyed) return {};
    return Runtime::Current().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Runtime::Current().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Runtime::Current().Routines().StopAll(*this);
}

}  // namespace yk
