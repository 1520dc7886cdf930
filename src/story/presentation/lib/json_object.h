// The story engine's JSON object serializer. An object whose fields are declared once (a wire field list, or a
// JsonCodec of its own) is written as a JSON object of those fields in their declared order, and an existing object
// is overwritten from JSON text: each field that the text names takes the text's value, and a field that the text
// lacks keeps the value it had. Keys the object does not declare are ignored.
//
//     struct Layout {
//         std::string title;
//         float scale = 1;
//         static constexpr auto Describe() {
//             return wire::Fields(wire::Field("title", &Layout::title), wire::Field("scale", &Layout::scale));
//         }
//     };
//     JsonObjectSerializer::ToJson(layout);                        // {"title":"宵","scale":1.5}
//     JsonObjectSerializer::Overwrite(R"({"scale":2})", layout);   // the title stays
//
// Forms: bool; integers (range-checked when read; a number with a fraction is not an integer); float and double
// (finite only: JSON has no form for the others); enumerations as their underlying integers; std::string;
// std::optional as null or the value; std::vector as an array and string-keyed maps as objects (both replaced whole
// when read); records as objects (overwritten field by field, nested records too). A computed field is written and
// skipped when read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wire/fields.h"

namespace story {

/// JSON text that does not parse, or whose values do not fit the fields they are read into.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Builds JSON text value by value. Inside an object every value follows its `Key`.
class JsonOut {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    /// Written in the shortest form that reads back as the same float; NaN and infinities throw std::domain_error.
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);

    const std::string& Text() const { return _text; }

private:
    void BeforeValue();

    std::string _text;
    std::vector<bool> _firstInScope;  // one per open object or array
    bool _afterKey = false;
};

/// One value of a parsed JSON text; valid while its JsonDocument lives. The accessors throw JsonReadError when the
/// value is of another kind.
class JsonValue {
public:
    bool IsNull() const;
    bool IsObject() const;
    bool AsBool() const;
    std::int64_t AsInt() const;
    std::uint64_t AsUInt() const;
    double AsDouble() const;
    std::string AsString() const;
    /// The items of an array, in order.
    std::vector<JsonValue> Items() const;
    /// The members of an object, in text order.
    std::vector<std::pair<std::string, JsonValue>> Members() const;
    /// The member of an object under the key, or none.
    std::optional<JsonValue> Find(std::string_view key) const;

private:
    friend class JsonDocument;
    explicit JsonValue(const void* node) : _node(node) {}

    const void* _node;
};

/// A parsed JSON text. Text that is not one JSON value throws JsonReadError.
class JsonDocument {
public:
    explicit JsonDocument(std::string_view text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    JsonValue Root() const;

private:
    struct Tree;
    std::unique_ptr<Tree> _tree;
};

/// The JSON form of a type: `static void Write(JsonOut&, const T&)` and `static void Overwrite(const JsonValue&, T&)`.
/// Specialise it for a type that declares its fields in another way.
template <class T>
struct JsonCodec;

template <class T>
    requires std::is_same_v<T, bool>
struct JsonCodec<T> {
    static void Write(JsonOut& out, bool value) { out.Bool(value); }
    static void Overwrite(const JsonValue& json, bool& value) { value = json.AsBool(); }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
    static void Write(JsonOut& out, T value) {
        if constexpr (std::is_signed_v<T>)
            out.Int(value);
        else
            out.UInt(value);
    }
    static void Overwrite(const JsonValue& json, T& value) {
        if constexpr (std::is_signed_v<T>) {
            const std::int64_t number = json.AsInt();
            if (!std::in_range<T>(number))
                throw JsonReadError("the number " + std::to_string(number) + " is out of range");
            value = static_cast<T>(number);
        } else {
            const std::uint64_t number = json.AsUInt();
            if (!std::in_range<T>(number))
                throw JsonReadError("the number " + std::to_string(number) + " is out of range");
            value = static_cast<T>(number);
        }
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct JsonCodec<T> {
    static void Write(JsonOut& out, T value) {
        if constexpr (std::is_same_v<T, float>)
            out.Float(value);
        else
            out.Double(static_cast<double>(value));
    }
    static void Overwrite(const JsonValue& json, T& value) { value = static_cast<T>(json.AsDouble()); }
};

template <class E>
    requires std::is_enum_v<E>
struct JsonCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static void Write(JsonOut& out, E value) { JsonCodec<Underlying>::Write(out, static_cast<Underlying>(value)); }
    static void Overwrite(const JsonValue& json, E& value) {
        Underlying number{};
        JsonCodec<Underlying>::Overwrite(json, number);
        value = static_cast<E>(number);
    }
};

template <>
struct JsonCodec<std::string> {
    static void Write(JsonOut& out, const std::string& value) { out.String(value); }
    static void Overwrite(const JsonValue& json, std::string& value) { value = json.AsString(); }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static void Write(JsonOut& out, const std::optional<T>& value) {
        if (!value) return out.Null();
        JsonCodec<T>::Write(out, *value);
    }
    static void Overwrite(const JsonValue& json, std::optional<T>& value) {
        if (json.IsNull()) {
            value.reset();
            return;
        }
        if (!value) value.emplace();
        JsonCodec<T>::Overwrite(json, *value);
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(JsonOut& out, const std::vector<T>& value) {
        out.BeginArray();
        for (const T& item : value) JsonCodec<T>::Write(out, item);
        out.EndArray();
    }
    static void Overwrite(const JsonValue& json, std::vector<T>& value) {
        std::vector<T> items;
        for (const JsonValue& item : json.Items()) JsonCodec<T>::Overwrite(item, items.emplace_back());
        value = std::move(items);
    }
};

namespace detail {

template <class Map>
struct JsonMapCodec {
    using Value = typename Map::mapped_type;
    static void Write(JsonOut& out, const Map& value) {
        out.BeginObject();
        for (const auto& [key, item] : value) {
            out.Key(key);
            JsonCodec<Value>::Write(out, item);
        }
        out.EndObject();
    }
    static void Overwrite(const JsonValue& json, Map& value) {
        Map entries;
        for (const auto& [key, item] : json.Members()) JsonCodec<Value>::Overwrite(item, entries[key]);
        value = std::move(entries);
    }
};

/// Names the field in an error from reading its value.
template <class Read>
void ReadField(std::string_view name, Read&& read) {
    try {
        read();
    } catch (const JsonReadError& error) {
        throw JsonReadError(std::string(name) + ": " + error.what());
    }
}

}  // namespace detail

template <class V>
struct JsonCodec<std::map<std::string, V>> : detail::JsonMapCodec<std::map<std::string, V>> {};
template <class V>
struct JsonCodec<std::unordered_map<std::string, V>> : detail::JsonMapCodec<std::unordered_map<std::string, V>> {};

template <wire::Record T>
struct JsonCodec<T> {
    static void Write(JsonOut& out, const T& record) {
        out.BeginObject();
        wire::ForEachField<T>([&](const auto& field) {
            out.Key(field.name);
            if constexpr (requires { field.member; }) {
                using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
                JsonCodec<Member>::Write(out, record.*(field.member));
            } else {
                using Result = std::remove_cvref_t<decltype((record.*(field.getter))())>;
                JsonCodec<Result>::Write(out, (record.*(field.getter))());
            }
        });
        out.EndObject();
    }
    static void Overwrite(const JsonValue& json, T& record) {
        if (!json.IsObject()) throw JsonReadError("expected an object");
        wire::ForEachField<T>([&](const auto& field) {
            if constexpr (requires { field.member; }) {
                const std::optional<JsonValue> value = json.Find(field.name);
                if (!value) return;
                using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
                detail::ReadField(field.name, [&] { JsonCodec<Member>::Overwrite(*value, record.*(field.member)); });
            }
        });
    }
};

template <class T>
concept JsonSerializable = requires(JsonOut& out, const JsonValue& json, const T& in, T& into) {
    JsonCodec<T>::Write(out, in);
    JsonCodec<T>::Overwrite(json, into);
};

struct JsonObjectSerializer {
    template <JsonSerializable T>
    static std::string ToJson(const T& object) {
        JsonOut out;
        JsonCodec<T>::Write(out, object);
        return out.Text();
    }

    /// Throws JsonReadError for text that does not parse or does not fit; the object is then left as it was when
    /// it can be copied, and otherwise keeps what was read before the misfit.
    template <JsonSerializable T>
    static void Overwrite(std::string_view text, T& object) {
        const JsonDocument document(text);
        if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
            T copy = object;
            JsonCodec<T>::Overwrite(document.Root(), copy);
            object = std::move(copy);
        } else {
            JsonCodec<T>::Overwrite(document.Root(), object);
        }
    }
};

}  // namespace story
