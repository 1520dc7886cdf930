// A checked handle to an interface of a scene object that looks the interface up once, when it is taken, instead
// of at every read: for the lists that the world walks every step.
#pragma once

#include "platform/objects/object.h"

namespace TorvaneEngine {

template <class I>
class Held {
public:
    Held() = default;
    explicit Held(I* target) : _object(dynamic_cast<yk::Object*>(target)), _target(_object ? target : nullptr) {}

    /// The target, or nullptr once its object is gone.
    I* Get() const { return _object ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    I* operator->() const { return Get(); }
    /// The same target, alive or not: for finding an entry to remove.
    bool Is(const I* target) const { return _target == target; }

private:
    yk::Ref<yk::Object> _object;
    I* _target = nullptr;
};

}  // namespace TorvaneEngine
