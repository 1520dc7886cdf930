// What data may set on a class and call on it, declared once per class by a static `Describe(Type<T>&)`.
// Loading templates, cloning, injection and the content build's checks all follow from it.
//
//     static void Describe(Type<InnPopup>& type) {
//         type.Field("_priceText", &InnPopup::_priceText);   // any type with a FieldCodec
//         type.Inject(&InnPopup::_inn);                      // std::shared_ptr<Interface>, from the container
//         type.Method("OnTapRest", &InnPopup::OnTapRest);    // callable from events in data
//     }
#pragma once

#include <cxxabi.h>

#include <any>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/assets/data.h"
#include "platform/objects/component.h"

namespace yk {

class Container;
class LoadContext;
template <class T>
class Type;

/// The readable name of a C++ type ("Popup::MailPopup").
std::string TypeName(const std::type_info& info);

template <class T>
struct FieldCodec;  // specialised in field_codec.h

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Data& value, LoadContext& context)> load;
    /// The field's value as its own C++ type, and a write of one (`std::bad_any_cast` for any other type), for
    /// members read and written by name and components copied field by field. None for a field that cannot be
    /// copied.
    std::function<std::any(const void* object)> get;
    std::function<void(void* object, const std::any& value)> set;
    bool inherited = false;  // taken over from a described base
};

/// A method that data can bind to. `bind` returns a call ready to run; the argument, if any, is fixed by the data
/// (`Method(3)`), or comes from the event when `dynamic` (the event passes a `std::any`).
struct MethodInfo {
    std::string name;
    int arity = 0;
    std::function<std::function<void(const std::vector<std::any>&)>(void* object, const Data* argument,
                                                                    LoadContext& context)>
        bind;
};

class TypeDescription {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::function<void(void* object, Container& container)>> injects;
    int executionOrder = 0;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    std::vector<std::string> FieldNames() const;
    std::vector<std::string> MethodNames() const;

    /// Sets fields from a map of field name to value. Unknown names are errors that name the nearest field.
    void Load(void* object, const Data& fields, LoadContext& context) const;
    void InjectAll(void* object, Container& container) const;
};

template <class T>
concept Described = requires(Type<T>& type) { T::Describe(type); };

/// The description of T, built once from T::Describe (empty when T declares none).
template <class T>
const TypeDescription& DescriptionOf();

/// Calls a member function with values that arrive as std::any (from events), or with none.
namespace detail {
template <class T, class R, class... P>
std::function<void(const std::vector<std::any>&)> BindCall(T* object, R (T::*method)(P...),
                                                           std::vector<std::any> fixed);
}  // namespace detail

template <class T>
class Type {
public:
    explicit Type(TypeDescription& description) : _d(description) {}

    template <class F, class Owner>
        requires std::is_base_of_v<Owner, T>
    Type& Field(std::string name, F Owner::* member) {
        FieldInfo info{std::move(name),
                       [member](void* object, const Data& value, LoadContext& context) {
                           FieldCodec<F>::Load(static_cast<T*>(object)->*member, value, context);
                       },
                       nullptr, nullptr, false};
        if constexpr (std::is_copy_constructible_v<F>)
            info.get = [member](const void* object) { return std::any(static_cast<const T*>(object)->*member); };
        if constexpr (std::is_copy_assignable_v<F>)
            info.set = [member](void* object, const std::any& value) {
                static_cast<T*>(object)->*member = std::any_cast<const F&>(value);
            };
        _d.fields.push_back(std::move(info));
        return *this;
    }

    template <class I, class Owner>
        requires std::is_base_of_v<Owner, T>
    Type& Inject(std::shared_ptr<I> Owner::* member);

    template <class R, class Owner, class... P>
        requires std::is_base_of_v<Owner, T>
    Type& Method(std::string name, R (Owner::*method)(P...)) {
        MethodInfo info{std::move(name), static_cast<int>(sizeof...(P)), nullptr};
        info.bind = [method](void* object, const Data* argument, LoadContext& context) {
            return BindWithArgument<R, Owner, P...>(static_cast<T*>(object), method, argument, context);
        };
        _d.methods.push_back(std::move(info));
        return *this;
    }

    /// Takes over the fields, methods and injections of a described base class.
    template <class B>
        requires std::is_base_of_v<B, T>
    Type& Base() {
        const TypeDescription& base = DescriptionOf<B>();
        for (auto& field : base.fields)
            _d.fields.push_back(
                {field.name,
                 [load = field.load](void* o, const Data& v, LoadContext& c) {
                     load(static_cast<B*>(static_cast<T*>(o)), v, c);
                 },
                 Through<std::any(const void*)>(
                     field.get,
                     [get = field.get](const void* o) { return get(static_cast<const B*>(static_cast<const T*>(o))); }),
                 Through<void(void*, const std::any&)>(
                     field.set,
                     [set = field.set](void* o, const std::any& v) { set(static_cast<B*>(static_cast<T*>(o)), v); }),
                 true});
        for (auto& method : base.methods)
            _d.methods.push_back(
                {method.name, method.arity, [bind = method.bind](void* o, const Data* a, LoadContext& c) {
                     return bind(static_cast<B*>(static_cast<T*>(o)), a, c);
                 }});
        for (auto& inject : base.injects)
            _d.injects.push_back([inject](void* o, Container& c) { inject(static_cast<B*>(static_cast<T*>(o)), c); });
        return *this;
    }

    /// Components with a lower order update earlier in every phase (default 0).
    Type& ExecutionOrder(int order) {
        _d.executionOrder = order;
        return *this;
    }

private:
    /// A base's accessor adapted to T, or none where the base has none.
    template <class Signature, class Base, class Adapted>
    static std::function<Signature> Through(const Base& base, Adapted adapted) {
        return base ? std::function<Signature>(std::move(adapted)) : nullptr;
    }

    template <class R, class Owner, class... P>
    static std::function<void(const std::vector<std::any>&)> BindWithArgument(T* object, R (Owner::*method)(P...),
                                                                              const Data* argument,
                                                                              LoadContext& context);

    TypeDescription& _d;
};

template <class T>
const TypeDescription& DescriptionOf() {
    static const TypeDescription description = [] {
        TypeDescription d;
        d.name = TypeName(typeid(T));
        if constexpr (Described<T>) {
            Type<T> type(d);
            T::Describe(type);
        }
        return d;
    }();
    return description;
}

/// A kind of component: how to make one, what it describes, and which per-frame hooks it has. Registered by name,
/// so that templates can name it.
class ComponentType {
public:
    std::string name;       // qualified, "Popup::MailPopup"
    std::string shortName;  // "MailPopup"
    std::type_index id = typeid(void);
    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;
    std::unique_ptr<Component> (*create)() = nullptr;
    const TypeDescription& (*describe)() = nullptr;
    void* (*cast)(Component*) = nullptr;
    bool abstract = false;

    const TypeDescription& Description() const { return describe(); }
    int ExecutionOrder() const { return describe().executionOrder; }

    /// By qualified or short name (short names that two types share are ambiguous and not found).
    static const ComponentType* Find(std::string_view name);
    static std::vector<std::string> Names();
    static const std::vector<const ComponentType*>& All();

    template <class T>
    static const ComponentType& Of();

private:
    static void Register(const ComponentType* type);
};

template <class T>
const ComponentType& ComponentType::Of() {
    static_assert(std::is_base_of_v<Component, T>);
    static const ComponentType* type = [] {
        auto* t = new ComponentType;  // lives for the process, like the code it describes
        t->name = TypeName(typeid(T));
        auto colon = t->name.rfind("::");
        t->shortName = colon == std::string::npos ? t->name : t->name.substr(colon + 2);
        t->id = typeid(T);
        t->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        t->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        else
            t->abstract = true;
        t->describe = &DescriptionOf<T>;
        t->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        Register(t);
        return t;
    }();
    return *type;
}

}  // namespace yk

/// Registers a component type by name at start-up, so that templates can use it. Put it in the type's .cpp file.
#define YK_CONCAT_INNER(a, b) a##b
#define YK_CONCAT(a, b) YK_CONCAT_INNER(a, b)
#define YK_COMPONENT(T)                                                                        \
    [[maybe_unused]] static const ::yk::ComponentType& YK_CONCAT(yk_component_, __COUNTER__) = \
        ::yk::ComponentType::Of<T>();

#include "platform/objects/field_codec.h"
