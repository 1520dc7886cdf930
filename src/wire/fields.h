#pragma once

// Field lists: a record declares its wire keys once, in order, and both directions follow from that list.
//
//     struct UserItem {
//         std::optional<std::string> ID;  // nullable text: nil and "" are different values
//         std::uint32_t MasterID = 0;
//         std::uint32_t Num = 0;
//
//         static constexpr auto Describe() {
//             return wire::Fields(wire::Field("ID", &UserItem::ID), wire::Field("MasterID", &UserItem::MasterID),
//                                 wire::Field("Num", &UserItem::Num));
//         }
//     };
//
//     wire::Bytes bytes = wire::Serialize(item);
//     UserItem back = wire::Deserialize<UserItem>(bytes);
//
// A record is written as a map of exactly its keys, in the listed order (key text as given, case-sensitive).
// Reading takes the keys in any order: an unknown key is skipped whole, a key given twice keeps its later value,
// and a key that never comes leaves its member at the zero value of its type (0, false, empty optional, year 1),
// whatever the struct's own initialiser says. `wire::Computed("Key", &T::Getter)` lists a value that is written
// from a const member function and, on reading, decoded (nil or that value's form) and dropped.
//
// Member types and their forms (Codec<T>; specialise it for a type of your own):
//   integers (not bool or char)  shortest form, non-negative ones unsigned; read from any width, range-checked
//   bool                         C2 / C3 only
//   float, double                always CA + 4 bytes, CB + 8 bytes; read from any float or integer
//   enum                         its underlying integer; read without a check that it names an enumerator
//   std::string                  str; nil does not read into it (use std::optional<std::string> for that)
//   wire::Timestamp              extension -1 in 4, 8 or 12 bytes
//   a record                     its map; nil does not read into it
//   std::optional<T>, std::shared_ptr<T>   nil when empty, otherwise T's form
//   std::vector<T>               array of T's form
//   std::map<K, V>, std::unordered_map<K, V>   map of K's and V's forms
// Arrays, maps and records each count one level of nesting; the reader refuses a 65th.
//
// A record without keys derives from wire::NoFields. ForEachField<T>(visit) and FieldCount<T>() hand the list to
// other machinery (tables keyed by the first field, schemas). Serialize and Deserialize take a Compression to
// write or accept either LZ4 wrapper (wire/lz4.h).

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wire/lz4.h"
#include "wire/reader.h"
#include "wire/timestamp.h"
#include "wire/writer.h"

namespace wire {

/// The wire form of a type: `static void Write(Writer&, const T&)` and `static T Read(Reader&)`.
template <class T>
struct Codec;

template <class T>
concept Encodable = requires(Writer& out, Reader& in, const T& value) {
    Codec<T>::Write(out, value);
    { Codec<T>::Read(in) } -> std::same_as<T>;
};

/// One stored member of a record and its key.
template <class T, class M>
struct Field {
    constexpr Field(std::string_view key, M T::* member) : name(key), member(member) {}

    std::string_view name;
    M T::* member;

    void Write(Writer& out, const T& record) const { Codec<M>::Write(out, record.*member); }
    void Read(Reader& in, T& record) const { record.*member = Codec<M>::Read(in); }
    void Reset(T& record) const { record.*member = M{}; }
};

/// A key whose value is computed when writing and dropped when reading.
template <class T, class R>
struct ComputedField {
    std::string_view name;
    R (T::*getter)() const;

    void Write(Writer& out, const T& record) const { Codec<R>::Write(out, (record.*getter)()); }
    void Read(Reader& in, T&) const { Codec<std::optional<R>>::Read(in); }
    void Reset(T&) const {}
};

template <class T, class R>
constexpr ComputedField<T, R> Computed(std::string_view key, R (T::*getter)() const) {
    return {key, getter};
}

/// The ordered keys of one record, as `Describe` returns them.
template <class... F>
struct FieldList {
    static constexpr std::size_t size = sizeof...(F);
    std::tuple<F...> fields;
};

template <class... F>
constexpr FieldList<F...> Fields(F... fields) {
    return {std::tuple<F...>(fields...)};
}

/// A base for a record without keys: written as an empty map, it reads any map and skips every entry.
struct NoFields {
    static constexpr auto Describe() { return Fields(); }
};

template <class T>
concept Record = requires {
    { T::Describe().fields };
    T::Describe().size;
};

/// Calls `visit` with each field of T, in key order.
template <Record T, class Visit>
constexpr void ForEachField(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, T::Describe().fields);
}

template <Record T>
constexpr std::size_t FieldCount() {
    return decltype(T::Describe())::size;
}

template <class T>
void Write(Writer& out, const T& value) {
    Codec<T>::Write(out, value);
}

template <class T>
T Read(Reader& in) {
    return Codec<T>::Read(in);
}

/// The value as one MessagePack value, optionally wrapped in one of the two LZ4 forms.
template <class T>
Bytes Serialize(const T& value, Compression compression = Compression::None) {
    Writer out;
    Codec<T>::Write(out, value);
    if (compression == Compression::None) return std::move(out).Take();
    return Compress(out.Data(), compression);
}

/// Reads one value from the start of `bytes`; what follows it is ignored. With compression, either LZ4 form is
/// unwrapped first and plain input is read as it stands.
template <class T>
T Deserialize(std::span<const std::uint8_t> bytes, Compression compression = Compression::None) {
    if (compression != Compression::None) {
        Reader probe(bytes);
        if (std::optional<Bytes> plain = ReadLz4(probe)) {
            Reader in(*plain);
            return Codec<T>::Read(in);
        }
    }
    Reader in(bytes);
    return Codec<T>::Read(in);
}

namespace detail {

// Reserving for a stated count is bounded, so that a count that passed the bytes-left check still cannot ask for
// more memory than a few elements of real input would use.
constexpr std::size_t kMaxReserveBytes = std::size_t{1} << 20;

template <class T>
std::size_t BoundedReserve(std::uint32_t count) {
    return std::min<std::size_t>(count, kMaxReserveBytes / sizeof(T) + 1);
}

template <class T>
concept WireInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

}  // namespace detail

template <detail::WireInteger T>
struct Codec<T> {
    static void Write(Writer& out, T value) {
        if constexpr (std::is_signed_v<T>) {
            out.WriteInt(value);
        } else {
            out.WriteUInt(value);
        }
    }
    static T Read(Reader& in) { return in.ReadInteger<T>(); }
};

template <>
struct Codec<bool> {
    static void Write(Writer& out, bool value) { out.WriteBool(value); }
    static bool Read(Reader& in) { return in.ReadBool(); }
};

template <>
struct Codec<float> {
    static void Write(Writer& out, float value) { out.WriteFloat(value); }
    static float Read(Reader& in) { return in.ReadFloat(); }
};

template <>
struct Codec<double> {
    static void Write(Writer& out, double value) { out.WriteDouble(value); }
    static double Read(Reader& in) { return in.ReadDouble(); }
};

template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    using Underlying = std::underlying_type_t<E>;
    static void Write(Writer& out, E value) { Codec<Underlying>::Write(out, static_cast<Underlying>(value)); }
    static E Read(Reader& in) { return static_cast<E>(in.ReadInteger<Underlying>()); }
};

template <>
struct Codec<std::string> {
    static void Write(Writer& out, const std::string& value) { out.WriteString(value); }
    static std::string Read(Reader& in) { return in.ReadString(); }
};

template <>
struct Codec<Timestamp> {
    static void Write(Writer& out, Timestamp value) { out.WriteTimestamp(value); }
    static Timestamp Read(Reader& in) { return in.ReadTimestamp(); }
};

template <class T>
struct Codec<std::optional<T>> {
    static void Write(Writer& out, const std::optional<T>& value) {
        if (!value) return out.WriteNil();
        Codec<T>::Write(out, *value);
    }
    static std::optional<T> Read(Reader& in) {
        if (in.TryReadNil()) return std::nullopt;
        return Codec<T>::Read(in);
    }
};

template <class T>
struct Codec<std::shared_ptr<T>> {
    using Value = std::remove_const_t<T>;
    static void Write(Writer& out, const std::shared_ptr<T>& value) {
        if (!value) return out.WriteNil();
        Codec<Value>::Write(out, *value);
    }
    static std::shared_ptr<T> Read(Reader& in) {
        if (in.TryReadNil()) return nullptr;
        return std::make_shared<Value>(Codec<Value>::Read(in));
    }
};

template <class T, class Allocator>
struct Codec<std::vector<T, Allocator>> {
    static void Write(Writer& out, const std::vector<T, Allocator>& values) {
        out.WriteArrayHeader(static_cast<std::uint32_t>(values.size()));
        for (const auto& value : values) Codec<T>::Write(out, value);
    }
    static std::vector<T, Allocator> Read(Reader& in) {
        const Reader::Nesting nesting(in);
        const std::uint32_t count = in.ReadArrayHeader();
        std::vector<T, Allocator> values;
        values.reserve(detail::BoundedReserve<T>(count));
        for (std::uint32_t i = 0; i < count; ++i) values.push_back(Codec<T>::Read(in));
        return values;
    }
};

namespace detail {

template <class Map>
struct MapCodec {
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;
    static void Write(Writer& out, const Map& map) {
        out.WriteMapHeader(static_cast<std::uint32_t>(map.size()));
        for (const auto& [key, value] : map) {
            Codec<Key>::Write(out, key);
            Codec<Value>::Write(out, value);
        }
    }
    static Map Read(Reader& in) {
        const Reader::Nesting nesting(in);
        const std::uint32_t count = in.ReadMapHeader();
        Map map;
        for (std::uint32_t i = 0; i < count; ++i) {
            Key key = Codec<Key>::Read(in);
            map.insert_or_assign(std::move(key), Codec<Value>::Read(in));
        }
        return map;
    }
};

}  // namespace detail

template <class K, class V, class Compare, class Allocator>
struct Codec<std::map<K, V, Compare, Allocator>> : detail::MapCodec<std::map<K, V, Compare, Allocator>> {};

template <class K, class V, class Hash, class Equal, class Allocator>
struct Codec<std::unordered_map<K, V, Hash, Equal, Allocator>>
    : detail::MapCodec<std::unordered_map<K, V, Hash, Equal, Allocator>> {};

template <Record T>
struct Codec<T> {
    static constexpr auto kFields = T::Describe();
    static constexpr std::size_t kCount = FieldCount<T>();

    static void Write(Writer& out, const T& record) {
        out.WriteMapHeader(static_cast<std::uint32_t>(kCount));
        std::apply([&](const auto&... field) { ((out.WriteString(field.name), field.Write(out, record)), ...); },
                   kFields.fields);
    }

    static T Read(Reader& in) {
        return ReadMap(in, [&in](std::size_t index, T& record) { kReaders[index](in, record); });
    }

    /// Reads the record's map: every member reset first, then each known key's value through readAt(index, record),
    /// which reads the value of the field at that index of the list. Nil and unknown keys are skipped with their
    /// values; a key given twice keeps the later value.
    template <class ReadAt>
    static T ReadMap(Reader& in, ReadAt&& readAt) {
        const Reader::Nesting nesting(in);
        const std::uint32_t count = in.ReadMapHeader();
        T record{};
        std::apply([&](const auto&... field) { (field.Reset(record), ...); }, kFields.fields);
        std::size_t expected = 0;  // keys usually come in the listed order
        for (std::uint32_t i = 0; i < count; ++i) {
            if (in.TryReadNil()) {  // a nil key names no member
                in.Skip();
                continue;
            }
            const std::size_t index = Find(in.ReadStringView(), expected);
            if (index == kCount) {
                in.Skip();
                continue;
            }
            readAt(index, record);
            expected = index + 1;
        }
        return record;
    }

private:
    using FieldReader = void (*)(Reader&, T&);

    template <std::size_t I>
    static void ReadField(Reader& in, T& record) {
        std::get<I>(kFields.fields).Read(in, record);
    }

    static constexpr std::array<std::string_view, kCount> kNames = [] {
        std::array<std::string_view, kCount> names{};
        std::size_t i = 0;
        ForEachField<T>([&](const auto& field) { names[i++] = field.name; });
        return names;
    }();

    static_assert(
        [] {
            for (std::size_t i = 0; i < kCount; ++i) {
                for (std::size_t j = i + 1; j < kCount; ++j) {
                    if (kNames[i] == kNames[j]) return false;
                }
            }
            return true;
        }(),
        "a record lists one key twice");

    static constexpr std::array<FieldReader, kCount> kReaders = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<FieldReader, kCount>{&ReadField<I>...};
    }(std::make_index_sequence<kCount>{});

    static std::size_t Find(std::string_view key, std::size_t expected) {
        if (expected < kCount && kNames[expected] == key) return expected;
        for (std::size_t i = 0; i < kCount; ++i) {
            if (kNames[i] == key) return i;
        }
        return kCount;
    }
};

}  // namespace wire
