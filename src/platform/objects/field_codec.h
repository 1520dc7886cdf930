// How each kind of field is read from data. Add a specialisation of FieldCodec<T> for a new kind.
#pragma once

#include <glm/glm.hpp>

#include <any>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/assets/data.h"
#include "platform/objects/container.h"
#include "platform/objects/event.h"
#include "platform/objects/game_object.h"
#include "platform/objects/type.h"

namespace yk {

/// State of one load from data: the instance being built, and what is left to do once all of it exists. In check
/// mode (the content build) nothing is loaded from disk; problems are collected instead of logged.
class LoadContext {
public:
    enum class Mode { Instantiate, Check };

    Mode mode = Mode::Instantiate;
    GameObject* root = nullptr;  // the instance root, from which paths in data start
    GameObject* self = nullptr;  // the object whose fields are being set
    Container* container = nullptr;
    /// Is there an asset at this address of this kind? Used in check mode.
    std::function<bool(const std::string& address, std::type_index kind)> assetExists;
    std::vector<std::string> problems;

    bool Checking() const { return mode == Mode::Check; }
    void Problem(const Data& where, const std::string& message);
    /// Runs once every object and component of the instance exists.
    void Defer(std::function<void()> step) { _deferred.push_back(std::move(step)); }
    void RunDeferred();

    /// The object at a path from the root: "." is the root, "A/B" a descendant.
    GameObject* FindObject(std::string_view path) const;
    static GameObject* FindObject(GameObject* from, std::string_view path);

    /// Templates used inside templates: a value's paths start at the instance of the template file it was written
    /// in, not at the outermost root.
    void PushScope(GameObject* object, const std::vector<std::string>* templates) {
        _scopes.emplace_back(object, templates);
    }
    void PopScope() { _scopes.pop_back(); }
    GameObject* ScopeFor(const Data& value) const;

private:
    std::vector<std::function<void()>> _deferred;
    std::vector<std::pair<GameObject*, const std::vector<std::string>*>> _scopes;
};

/// Enums read from their names (or numbers). Declare `EnumNames` for an enum by ADL:
///     inline std::span<const std::pair<Mode, const char*>> EnumNames(Mode) { static constexpr ... }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNames(e); };

template <class T>
    requires std::is_arithmetic_v<T>
struct FieldCodec<T> {
    static void Load(T& field, const Data& value, LoadContext&) {
        if constexpr (std::is_same_v<T, bool>) {
            field = value.AsBool();
        } else if constexpr (std::is_integral_v<T>) {
            std::int64_t v = value.AsInt();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                throw ContentError(value, "number out of range");
            field = static_cast<T>(v);
        } else {
            field = static_cast<T>(value.AsFloat());
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static void Load(std::string& field, const Data& value, LoadContext&) {
        field = value.IsNull() ? std::string() : value.IsString() ? value.AsString() : value.Describe();
    }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Load(E& field, const Data& value, LoadContext&) {
        if (value.IsNumber()) {
            field = static_cast<E>(value.AsInt());
            return;
        }
        if constexpr (NamedEnum<E>) {
            std::vector<std::string> names;
            for (auto& [e, name] : EnumNames(E{})) {
                if (value.AsString() == name) {
                    field = e;
                    return;
                }
                names.push_back(name);
            }
            std::string nearest = NearestName(value.AsString(), names);
            throw ContentError(value,
                               fmt::format("unknown value \"{}\"{}", value.AsString(),
                                           nearest.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", nearest)));
        } else {
            throw ContentError(value, "expected a number");
        }
    }
};

/// Vectors from lists of numbers; a colour (vec4) also from "#rrggbb" or "#rrggbbaa".
template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Load(V& field, const Data& value, LoadContext&) {
        if constexpr (N == 4) {
            if (value.IsString()) {
                field = ParseColor(value);
                return;
            }
        }
        auto& items = value.Items();
        if (items.size() > static_cast<std::size_t>(N))
            throw ContentError(value, fmt::format("expected {} numbers", N));
        for (std::size_t i = 0; i < items.size(); ++i)
            field[static_cast<int>(i)] = static_cast<float>(items[i].AsFloat());
    }
    static glm::vec4 ParseColor(const Data& value);
};

glm::vec4 ParseHexColor(const Data& value);

template <int N>
glm::vec4 FieldCodec<glm::vec<N, float, glm::defaultp>>::ParseColor(const Data& value) {
    return ParseHexColor(value);
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(std::vector<T>& field, const Data& value, LoadContext& context) {
        field.clear();
        if (value.IsNull()) return;
        field.reserve(value.Items().size());
        for (auto& item : value.Items()) {
            field.emplace_back();
            FieldCodec<T>::Load(field.back(), item, context);
        }
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static void Load(std::optional<T>& field, const Data& value, LoadContext& context) {
        if (value.IsNull()) {
            field.reset();
            return;
        }
        field.emplace();
        FieldCodec<T>::Load(*field, value, context);
    }
};

template <class K, class V>
struct FieldCodec<std::map<K, V>> {
    static void Load(std::map<K, V>& field, const Data& value, LoadContext& context) {
        field.clear();
        if (value.IsNull()) return;
        for (auto& [key, item] : value.Entries()) {
            K k{};
            if constexpr (std::is_same_v<K, std::string>)
                k = key;
            else {
                Data keyData = Data::String(key);
                keyData.SetSource(item.File(), item.Line());
                if constexpr (std::is_enum_v<K>)
                    FieldCodec<K>::Load(k, keyData, context);
                else {
                    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
                    if (ec != std::errc() || p != key.data() + key.size()) throw ContentError(item, "bad key " + key);
                }
            }
            FieldCodec<V>::Load(field[k], item, context);
        }
    }
};

/// Nested records with a Describe of their own.
template <class T>
    requires(Described<T> && !std::is_base_of_v<Component, T>)
struct FieldCodec<T> {
    static void Load(T& field, const Data& value, LoadContext& context) {
        DescriptionOf<T>().Load(&field, value, context);
    }
};

/// References to objects or components inside the same instance, by path ("." is the root; "Panel/Title").
template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& field, const Data& value, LoadContext& context) {
        field = {};
        if (value.IsNull()) return;
        std::string path = value.AsString();
        Ref<T>* target = &field;
        Data where = value;
        GameObject* scope = context.ScopeFor(value);
        context.Defer([target, path, where, scope, &context] {
            GameObject* object = LoadContext::FindObject(scope ? scope : context.root, path);
            if (!object) {
                context.Problem(where, fmt::format("no object at \"{}\"", path));
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Ref<GameObject>(object);
            } else {
                T* found = object->GetComponent<T>();
                if (!found) {
                    context.Problem(where, fmt::format("\"{}\" has no {}", path, TypeName(typeid(T))));
                    return;
                }
                *target = Ref<T>(found);
            }
        });
    }
};

namespace detail {
/// Splits "Path:Component.Method(argument)" into its parts; the path and argument may be absent.
struct CallText {
    std::string path, component, method;
    std::optional<Data> argument;
};
CallText ParseCall(const Data& value);
/// Binds a call described in data to the component it names, searched on the object at its path or above.
std::function<void(const std::vector<std::any>&)> BindCall(const Data& value, LoadContext& context,
                                                           GameObject* scope = nullptr);
}  // namespace detail

template <class... A>
struct FieldCodec<Event<A...>> {
    static void Load(Event<A...>& field, const Data& value, LoadContext& context) {
        if (value.IsNull()) return;
        std::vector<Data> calls = value.IsList() ? value.Items() : std::vector<Data>{value};
        Event<A...>* target = &field;
        GameObject* self = context.self;
        for (auto& call : calls) {
            GameObject* scope = context.ScopeFor(call);
            context.Defer([target, call, self, scope, &context] {
                GameObject* saved = context.self;
                context.self = self;
                auto bound = detail::BindCall(call, context, scope);
                context.self = saved;
                if (bound) target->AddBound(std::move(bound));
            });
        }
    }
};

template <class R>
void DetachResult(R&&) {}

template <class T>
template <class I, class Owner>
    requires std::is_base_of_v<Owner, T>
Type<T>& Type<T>::Inject(std::shared_ptr<I> Owner::* member) {
    _d.injects.push_back(
        [member](void* object, Container& container) { static_cast<T*>(object)->*member = container.Resolve<I>(); });
    return *this;
}

template <class T>
template <class R, class Owner, class... P>
std::function<void(const std::vector<std::any>&)> Type<T>::BindWithArgument(T* object, R (Owner::*method)(P...),
                                                                            const Data* argument,
                                                                            LoadContext& context) {
    auto call = [method](T* self, auto&&... args) {
        if constexpr (std::is_void_v<R>)
            (self->*method)(std::forward<decltype(args)>(args)...);
        else
            DetachResult((self->*method)(std::forward<decltype(args)>(args)...));
    };
    auto holder = [object] {
        if constexpr (std::is_base_of_v<Object, T>)
            return Ref<T>(object);
        else
            return object;
    }();
    auto live = [](auto& h) -> T* {
        if constexpr (std::is_base_of_v<Object, T>)
            return h.Get();
        else
            return h;
    };
    if constexpr (sizeof...(P) == 0) {
        return [=](const std::vector<std::any>&) mutable {
            if (T* self = live(holder)) call(self);
        };
    } else if constexpr (sizeof...(P) == 1) {
        using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<P...>>>;
        if (argument) {
            auto fixed = std::make_shared<Arg>();
            FieldCodec<Arg>::Load(*fixed, *argument, context);
            return [=](const std::vector<std::any>&) mutable {
                if (T* self = live(holder)) call(self, *fixed);
            };
        }
        return [=](const std::vector<std::any>& args) mutable {
            if (args.empty()) throw std::invalid_argument("the event passes no value");
            if (T* self = live(holder)) call(self, std::any_cast<Arg>(args[0]));
        };
    } else {
        return [=](const std::vector<std::any>& args) mutable {
            if (args.size() < sizeof...(P)) throw std::invalid_argument("the event passes too few values");
            if (T* self = live(holder)) {
                [&]<std::size_t... I>(std::index_sequence<I...>) {
                    call(self, std::any_cast<std::remove_cvref_t<P>>(args[I])...);
                }(std::index_sequence_for<P...>{});
            }
        };
    }
}

}  // namespace yk
