// Objects of the scene, and the checked handles through which everyone but their owner reaches them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace yk {

/// Raised when a dead or empty handle is dereferenced.
class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Base of everything that lives in a scene (objects and their components). Each has a slot in one table; the slot's
/// generation changes when the object is destroyed, which is what makes every `Ref` to it test false. The memory
/// itself is freed only at the end of the frame, so code running inside a destroyed object can finish.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique for the whole process; never reused.
    std::uint64_t InstanceId() const { return _id; }
    /// False once destroyed (immediately for DestroyImmediate, at the frame's end for Destroy).
    bool IsAlive() const;

    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Generation() const { return _generation; }

protected:
    Object();
    /// Ends the object's life as seen through handles. Called once by the owner when destroying it.
    void Retire();

private:
    std::uint64_t _id;
    std::uint32_t _slot;
    std::uint32_t _generation;
};

namespace detail {
/// Looks a live object up by slot and generation; nullptr when it is gone.
Object* Resolve(std::uint32_t slot, std::uint32_t generation);
}  // namespace detail

/// A generation-checked handle. Tests false once the target is destroyed; dereferencing then throws. T may be a class
/// derived from Object or an interface that such a class implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) {
        Assign(other.Get());
    }

    /// The target, or nullptr when it is gone.
    T* Get() const {
        if (_generation == 0) return nullptr;
        Object* object = detail::Resolve(_slot, _generation);
        if (!object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(object);
        else
            return dynamic_cast<T*>(object);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    /// A handle of another type to the same target, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    bool operator==(const Ref& other) const { return _slot == other._slot && _generation == other._generation; }
    bool operator==(std::nullptr_t) const { return !Get(); }
    std::uint64_t Key() const { return (std::uint64_t(_slot) << 32) | _generation; }

private:
    T& Checked() const {
        T* target = Get();
        if (!target) throw DeadReferenceError(_generation == 0 ? "empty reference" : "reference to a destroyed object");
        return *target;
    }
    void Assign(T* target) {
        if (!target) return;
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>)
            object = target;
        else
            object = dynamic_cast<const Object*>(target);
        if (!object || !object->IsAlive()) return;
        _slot = object->Slot();
        _generation = object->Generation();
    }

    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

template <class T>
Ref(T*) -> Ref<T>;
template <class T>
Ref(T&) -> Ref<T>;

}  // namespace yk
