// Members read, written and called by name, and components copied member by member. Both work from what a class
// describes for templates (its `Describe`): the fields it lists and the methods data may call. Nothing else of a
// class can be reached this way.
#pragma once

#include <any>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/util/engine_utility.h"
#include "platform/objects/field_codec.h"
#include "platform/objects/type.h"

namespace OrvLib::Extensions::Utility {

/// Look-ups go by the described members of the type argument T, not of the run-time type of the instance. There is
/// no private or public here: every described member answers to both. A name T does not describe throws
/// std::invalid_argument; a value of another type than asked for throws std::bad_any_cast.
class Reflection {
public:
    template <class T, class TResult>
    static TResult GetPrivateField(const T& instance, std::string_view fieldName) {
        return Read<TResult>(Member(yk::DescriptionOf<T>(), fieldName), &instance);
    }
    template <class T, class TResult>
    static TResult GetPrivateProperty(const T& instance, std::string_view propertyName) {
        return Read<TResult>(Member(yk::DescriptionOf<T>(), propertyName), &instance);
    }
    template <class T, class TResult>
    static TResult GetPublicProperty(const T& instance, std::string_view propertyName) {
        return Read<TResult>(Member(yk::DescriptionOf<T>(), propertyName), &instance);
    }
    template <class T, class TValue>
    static void SetPrivateField(T& instance, std::string_view fieldName, TValue value) {
        Write(Member(yk::DescriptionOf<T>(), fieldName), &instance, std::any(std::move(value)));
    }
    /// Throws std::logic_error "This property can not be written" for a member that cannot be assigned.
    template <class T, class TValue>
    static void SetPublicProperty(T& instance, std::string_view propertyName, TValue value) {
        Write(Member(yk::DescriptionOf<T>(), propertyName), &instance, std::any(std::move(value)));
    }
    /// Calls a described method with the arguments, each of the parameter's own type.
    template <class T>
    static void InvokePrivateMethod(T& instance, std::string_view methodName, const std::vector<std::any>& parameters) {
        Invoke(yk::DescriptionOf<T>(), &instance, methodName, parameters);
    }

private:
    static const yk::FieldInfo& Member(const yk::TypeDescription& type, std::string_view name);
    static void Write(const yk::FieldInfo& field, void* instance, const std::any& value);
    static void Invoke(const yk::TypeDescription& type, void* instance, std::string_view name,
                       const std::vector<std::any>& parameters);

    template <class TResult>
    static TResult Read(const yk::FieldInfo& field, const void* instance) {
        if (!field.get) throw std::logic_error("This property can not be read");
        std::any value = field.get(instance);
        if (!value.has_value()) return TResult{};
        return std::any_cast<TResult>(std::move(value));
    }
};

}  // namespace OrvLib::Extensions::Utility

namespace OrvLib::Extensions {

/// Copies of a component's described fields onto another of the same kind.
class ComponentExtention {
public:
    /// A new T on the object with the fields of `component`.
    template <class T>
        requires std::is_base_of_v<yk::Component, T>
    static T* CopyComponentAsNew(yk::GameObject& object, const T& component) {
        return CopyComponentValueOf(object.AddComponent<T>(), component);
    }
    /// When both are of the same run-time kind, every described field of that kind that can be copied is copied
    /// from `other` onto `comp` (a field whose copy fails is skipped) and `comp` is returned; otherwise nothing is
    /// copied and the answer is none.
    template <class T>
        requires std::is_base_of_v<yk::Component, T>
    static T* CopyComponentValueOf(T& comp, const T& other) {
        if (&comp.GetComponentType() != &other.GetComponentType()) return nullptr;
        CopyFields(comp, other);
        return &comp;
    }

private:
    static void CopyFields(yk::Component& comp, const yk::Component& other);
};

}  // namespace OrvLib::Extensions
