#pragma once

// Formatters and resolvers: the run-time road to the wire forms of fields.h.
//
// A formatter writes and reads one type, given the serializer options; a resolver answers the formatter of a type,
// or none; a composite resolver asks a list of resolvers in order and takes the first answer. The options carry a
// resolver (and a compression), and a formatter takes the formatter of every member, element or argument from the
// resolver of the options it is called with, so that nested values pass through the same chain.
//
//     const wire::SerializerOptions options = wire::SerializerOptions::Default();
//     wire::Bytes bytes = wire::Serialize(item, options);
//     UserItem back = wire::Deserialize<UserItem>(bytes, options);
//
// Every formatter here is derived by templates from a type's field list or shape, and writes exactly the bytes that
// Codec<T> writes: the two roads differ only in who picks the formatter. A resolver keeps each answer, none
// included, from the first request for a type on, and owns the formatters it made for as long as it lives.
//
// The process-wide default options carry no resolver until the program's start-up sets one; until then, and for a
// type that no resolver of the chain knows, serialising throws FormatterNotFound.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wire/fields.h"

namespace wire {

class SerializerOptions;

/// Serialising found no formatter for a type: no resolver in the options, or none in the chain that knows it.
class FormatterNotFound : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class FormatterBase {
public:
    virtual ~FormatterBase() = default;
};

/// The wire form of one type. A formatter keeps no state between calls, so one instance serves every caller.
template <class T>
class IFormatter : public FormatterBase {
public:
    /// Writes `value` as exactly one MessagePack value.
    virtual void Serialize(Writer& out, const T& value, const SerializerOptions& options) const = 0;
    /// Consumes exactly one MessagePack value; throws DecodeError when it is not a T.
    virtual T Deserialize(Reader& in, const SerializerOptions& options) const = 0;
};

/// A type as resolvers see it at run time: a small dense number, its name for messages, and the platform's own
/// formatter of the type where it has one (primitives, texts, dates, binaries, nullable values, collections).
struct TypeKey {
    std::uint32_t id = 0;
    const std::type_info& type;
    std::unique_ptr<FormatterBase> (*makeStandard)() = nullptr;  // null for records and argument tuples
    bool (*formats)(const FormatterBase&) = nullptr;             // whether a formatter is one of this type

    std::string Name() const;
};

template <class T>
const TypeKey& TypeOf();

/// Each resolver's answers by type, kept from the first request on; an answer of none is kept too, so that a type
/// is looked up in a resolver's table only once. Reading a filled answer takes no lock.
class FormatterCache {
public:
    FormatterCache();
    ~FormatterCache();
    FormatterCache(const FormatterCache&) = delete;
    FormatterCache& operator=(const FormatterCache&) = delete;

    /// Whether the type has an answer yet; if so, sets `answer` to it (null for none).
    bool Find(std::uint32_t id, const FormatterBase*& answer) const;
    /// Keeps `answer` (null for none) as the type's answer. Call it under FillLock, once per type.
    void Fill(std::uint32_t id, const FormatterBase* answer);
    const FormatterBase* Own(std::unique_ptr<FormatterBase> formatter);

    std::recursive_mutex& FillLock() { return _fillLock; }

private:
    static constexpr std::size_t kChunkSize = 256;
    static constexpr std::size_t kChunkCount = 64;  // room for 16384 types; a program has a few hundred
    struct Chunk {
        std::array<std::atomic<const FormatterBase*>, kChunkSize> slots;
    };

    std::array<std::atomic<Chunk*>, kChunkCount> _chunks;
    std::recursive_mutex _fillLock;
    std::vector<std::unique_ptr<FormatterBase>> _owned;
};

/// Answers the formatter of a type, or none.
class IFormatterResolver {
public:
    virtual ~IFormatterResolver() = default;

    /// The type's formatter (an IFormatter of that type), or null. The first request for a type asks
    /// FindFormatter; every later one returns the kept answer.
    const FormatterBase* GetFormatter(const TypeKey& type) const;

    template <class T>
    const IFormatter<T>* GetFormatter() const {
        return static_cast<const IFormatter<T>*>(GetFormatter(TypeOf<T>()));
    }

protected:
    /// Called once per type: the formatter, which must stay alive as long as this resolver, or null.
    virtual const FormatterBase* FindFormatter(const TypeKey& type) const = 0;
    /// Keeps a formatter that this resolver made alive as long as the resolver, and returns it.
    const FormatterBase* Own(std::unique_ptr<FormatterBase> formatter) const;

private:
    mutable FormatterCache _cache;
};

/// Asks its resolvers in order; the first one that knows a type supplies its formatter. It owns none of them: each
/// must outlive it.
class CompositeResolver final : public IFormatterResolver {
public:
    explicit CompositeResolver(std::vector<const IFormatterResolver*> resolvers);

    const std::vector<const IFormatterResolver*>& Resolvers() const { return _resolvers; }

protected:
    const FormatterBase* FindFormatter(const TypeKey& type) const override;

private:
    std::vector<const IFormatterResolver*> _resolvers;
};

/// The platform's standard formatters: integers, floats, bools, enums, texts, dates, binaries and the nullable,
/// shared, array and map shapes of any type (their elements through the options' resolver). It knows no record
/// and no argument tuple: their formatters come from the resolvers that list them.
class StandardResolver final : public IFormatterResolver {
public:
    static const StandardResolver& Instance();

protected:
    const FormatterBase* FindFormatter(const TypeKey& type) const override;

private:
    StandardResolver() = default;
};

/// What a serialisation runs with: the resolver of formatters and the LZ4 wrapper of the whole value.
class SerializerOptions {
public:
    /// No resolver: serialising with these throws FormatterNotFound.
    SerializerOptions() = default;

    /// The standard resolver without compression.
    static SerializerOptions Standard();
    /// The process-wide default; it has no resolver until the program's start-up sets it.
    static SerializerOptions Default();
    static void SetDefault(SerializerOptions options);

    const IFormatterResolver* Resolver() const { return _resolver; }
    wire::Compression Compression() const { return _compression; }
    SerializerOptions WithResolver(const IFormatterResolver* resolver) const;
    SerializerOptions WithCompression(wire::Compression compression) const;

    /// The formatter of T from the resolver; throws FormatterNotFound when there is none.
    template <class T>
    const IFormatter<T>& FormatterOf() const {
        return static_cast<const IFormatter<T>&>(RequireFormatter(TypeOf<T>()));
    }

private:
    const FormatterBase& RequireFormatter(const TypeKey& type) const;

    const IFormatterResolver* _resolver = nullptr;
    wire::Compression _compression = wire::Compression::None;
};

/// The value as one MessagePack value through the options' resolver, wrapped as the options' compression says.
template <class T>
Bytes Serialize(const T& value, const SerializerOptions& options) {
    const IFormatter<T>& formatter = options.FormatterOf<T>();
    Writer out;
    formatter.Serialize(out, value, options);
    if (options.Compression() == Compression::None) return std::move(out).Take();
    return Compress(out.Data(), options.Compression());
}

/// Reads one value from the start of `bytes` through the options' resolver. With compression, either LZ4 form is
/// unwrapped first and plain input is read as it stands.
template <class T>
T Deserialize(std::span<const std::uint8_t> bytes, const SerializerOptions& options) {
    const IFormatter<T>& formatter = options.FormatterOf<T>();
    if (options.Compression() != Compression::None) {
        Reader probe(bytes);
        if (std::optional<Bytes> plain = ReadLz4(probe)) {
            Reader in(*plain);
            return formatter.Deserialize(in, options);
        }
    }
    Reader in(bytes);
    return formatter.Deserialize(in, options);
}

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// Integers, bools and floats are written by the formatter that holds them, as their one form never varies.
template <class T>
concept Scalar = WireInteger<T> || std::same_as<T, bool> || std::same_as<T, float> || std::same_as<T, double>;

template <class M>
void WriteValue(Writer& out, const M& value, const SerializerOptions& options) {
    if constexpr (Scalar<M>) {
        Codec<M>::Write(out, value);
    } else {
        options.FormatterOf<M>().Serialize(out, value, options);
    }
}

template <class M>
M ReadValue(Reader& in, const SerializerOptions& options) {
    if constexpr (Scalar<M>) {
        return Codec<M>::Read(in);
    } else {
        return options.FormatterOf<M>().Deserialize(in, options);
    }
}

std::uint32_t NextTypeId();
std::string TypeName(const std::type_info& type);

}  // namespace detail

/// A type with a Codec of its own and no parts: the Codec's form as it stands.
template <class T>
class CodecFormatter final : public IFormatter<T> {
public:
    void Serialize(Writer& out, const T& value, const SerializerOptions&) const override {
        Codec<T>::Write(out, value);
    }
    T Deserialize(Reader& in, const SerializerOptions&) const override { return Codec<T>::Read(in); }
};

/// nil when empty, otherwise the value.
template <class T>
class NullableFormatter;
template <class T>
class NullableFormatter<std::optional<T>> final : public IFormatter<std::optional<T>> {
public:
    void Serialize(Writer& out, const std::optional<T>& value, const SerializerOptions& options) const override {
        if (!value) return out.WriteNil();
        detail::WriteValue(out, *value, options);
    }
    std::optional<T> Deserialize(Reader& in, const SerializerOptions& options) const override {
        if (in.TryReadNil()) return std::nullopt;
        return detail::ReadValue<T>(in, options);
    }
};

/// nil when null, otherwise the pointee.
template <class T>
class SharedFormatter;
template <class T>
class SharedFormatter<std::shared_ptr<T>> final : public IFormatter<std::shared_ptr<T>> {
    using Value = std::remove_const_t<T>;

public:
    void Serialize(Writer& out, const std::shared_ptr<T>& value, const SerializerOptions& options) const override {
        if (!value) return out.WriteNil();
        detail::WriteValue<Value>(out, *value, options);
    }
    std::shared_ptr<T> Deserialize(Reader& in, const SerializerOptions& options) const override {
        if (in.TryReadNil()) return nullptr;
        return std::make_shared<Value>(detail::ReadValue<Value>(in, options));
    }
};

/// An array header and the elements, each in its own form.
template <class T>
class ArrayFormatter;
template <class T, class A>
class ArrayFormatter<std::vector<T, A>> final : public IFormatter<std::vector<T, A>> {
public:
    void Serialize(Writer& out, const std::vector<T, A>& values, const SerializerOptions& options) const override {
        out.WriteArrayHeader(static_cast<std::uint32_t>(values.size()));
        for (const auto& value : values) detail::WriteValue<T>(out, value, options);
    }
    std::vector<T, A> Deserialize(Reader& in, const SerializerOptions& options) const override {
        const Reader::Nesting nesting(in);
        const std::uint32_t count = in.ReadArrayHeader();
        std::vector<T, A> values;
        values.reserve(detail::BoundedReserve<T>(count));
        for (std::uint32_t i = 0; i < count; ++i) values.push_back(detail::ReadValue<T>(in, options));
        return values;
    }
};

/// A map header and the pairs; a key given twice keeps its later value.
template <class Map>
class MapFormatter final : public IFormatter<Map> {
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;

public:
    void Serialize(Writer& out, const Map& map, const SerializerOptions& options) const override {
        out.WriteMapHeader(static_cast<std::uint32_t>(map.size()));
        for (const auto& [key, value] : map) {
            detail::WriteValue<Key>(out, key, options);
            detail::WriteValue<Value>(out, value, options);
        }
    }
    Map Deserialize(Reader& in, const SerializerOptions& options) const override {
        const Reader::Nesting nesting(in);
        const std::uint32_t count = in.ReadMapHeader();
        Map map;
        for (std::uint32_t i = 0; i < count; ++i) {
            Key key = detail::ReadValue<Key>(in, options);
            map.insert_or_assign(std::move(key), detail::ReadValue<Value>(in, options));
        }
        return map;
    }
};

/// The arguments of one call: an array header for N and the N values in order, each through the formatter that the
/// options' resolver gives for its declared type. Reading takes an array of exactly N.
template <class Tuple>
class TupleFormatter;
template <class... E>
class TupleFormatter<std::tuple<E...>> final : public IFormatter<std::tuple<E...>> {
public:
    void Serialize(Writer& out, const std::tuple<E...>& values, const SerializerOptions& options) const override {
        out.WriteArrayHeader(sizeof...(E));
        std::apply([&](const E&... value) { (options.FormatterOf<E>().Serialize(out, value, options), ...); }, values);
    }
    std::tuple<E...> Deserialize(Reader& in, const SerializerOptions& options) const override {
        const Reader::Nesting nesting(in);
        if (in.ReadArrayHeader() != sizeof...(E)) in.Fail("an argument list of another length");
        // A braced list reads its elements in order.
        return std::tuple<E...>{options.FormatterOf<E>().Deserialize(in, options)...};
    }
};

/// A record as the map of its field list (fields.h): the keys encoded once, each member in its own form.
template <Record T>
class RecordFormatter final : public IFormatter<T> {
    static constexpr auto kFields = T::Describe();
    static constexpr std::size_t kCount = FieldCount<T>();

public:
    RecordFormatter() {
        std::size_t i = 0;
        ForEachField<T>([&](const auto& field) {
            Writer key;
            key.WriteString(field.name);
            _keys[i++] = std::move(key).Take();
        });
    }

    void Serialize(Writer& out, const T& record, const SerializerOptions& options) const override {
        out.WriteMapHeader(static_cast<std::uint32_t>(kCount));
        std::size_t i = 0;
        std::apply(
            [&](const auto&... field) { ((out.WriteRaw(_keys[i++]), WriteField(out, field, record, options)), ...); },
            kFields.fields);
    }

    T Deserialize(Reader& in, const SerializerOptions& options) const override {
        return Codec<T>::ReadMap(in, [&](std::size_t index, T& record) { kReaders[index](in, record, options); });
    }

private:
    using FieldReader = void (*)(Reader&, T&, const SerializerOptions&);

    template <class R, class M>
    static void WriteField(Writer& out, const Field<R, M>& field, const T& record, const SerializerOptions& options) {
        detail::WriteValue<M>(out, record.*field.member, options);
    }
    template <class R, class V>
    static void WriteField(Writer& out, const ComputedField<R, V>& field, const T& record,
                           const SerializerOptions& options) {
        detail::WriteValue<V>(out, (record.*field.getter)(), options);
    }
    template <class R, class M>
    static void ReadField(Reader& in, const Field<R, M>& field, T& record, const SerializerOptions& options) {
        record.*field.member = detail::ReadValue<M>(in, options);
    }
    template <class R, class V>
    static void ReadField(Reader& in, const ComputedField<R, V>&, T&, const SerializerOptions& options) {
        detail::ReadValue<std::optional<V>>(in, options);  // decoded, and dropped
    }

    template <std::size_t I>
    static void ReadFieldAt(Reader& in, T& record, const SerializerOptions& options) {
        ReadField(in, std::get<I>(kFields.fields), record, options);
    }

    static constexpr std::array<FieldReader, kCount> kReaders = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<FieldReader, kCount>{&ReadFieldAt<I>...};
    }(std::make_index_sequence<kCount>{});

    std::array<Bytes, kCount> _keys;
};

/// The formatter that the record recipe or the platform gives a type, for the tables of resolvers.
template <class T>
std::unique_ptr<FormatterBase> MakeFormatter() {
    if constexpr (detail::IsOptional<T>::value) {
        return std::make_unique<NullableFormatter<T>>();
    } else if constexpr (detail::IsShared<T>::value) {
        return std::make_unique<SharedFormatter<T>>();
    } else if constexpr (detail::IsVector<T>::value) {
        return std::make_unique<ArrayFormatter<T>>();
    } else if constexpr (detail::IsMap<T>::value) {
        return std::make_unique<MapFormatter<T>>();
    } else if constexpr (detail::IsTuple<T>::value) {
        return std::make_unique<TupleFormatter<T>>();
    } else if constexpr (Record<T>) {
        return std::make_unique<RecordFormatter<T>>();
    } else {
        static_assert(Encodable<T>, "a type without a wire form");
        return std::make_unique<CodecFormatter<T>>();
    }
}

namespace detail {

template <class T>
std::unique_ptr<FormatterBase> MakeStandard() {
    if constexpr (IsTuple<T>::value || Record<T>) {
        return nullptr;
    } else if constexpr (IsOptional<T>::value || IsShared<T>::value || IsVector<T>::value || IsMap<T>::value ||
                         Encodable<T>) {
        return MakeFormatter<T>();
    } else {
        return nullptr;
    }
}

template <class T>
bool Formats(const FormatterBase& formatter) {
    return dynamic_cast<const IFormatter<T>*>(&formatter) != nullptr;
}

}  // namespace detail

template <class T>
const TypeKey& TypeOf() {
    static const TypeKey key{detail::NextTypeId(), typeid(T), &detail::MakeStandard<T>, &detail::Formats<T>};
    return key;
}

/// A resolver's table of the types it answers, made from a type list: the type's row number by its key, and for
/// each row the formatter the recipe gives that type. Rows are numbered in list order; a type listed twice keeps
/// its first row.
class FormatterTable {
public:
    template <class... T>
    static FormatterTable Of() {
        FormatterTable table;
        table._makers = {&MakeFormatter<T>...};
        int index = 0;
        (table.lookup.try_emplace(&TypeOf<T>(), index++), ...);
        return table;
    }

    /// The row of a type, or -1.
    int IndexOf(const TypeKey& type) const {
        const auto found = lookup.find(&type);
        return found == lookup.end() ? -1 : found->second;
    }
    /// A new formatter of the type's row, or null for a type without one.
    std::unique_ptr<FormatterBase> Make(const TypeKey& type) const {
        const int index = IndexOf(type);
        if (index < 0) return nullptr;
        return _makers[static_cast<std::size_t>(index)]();
    }
    std::size_t Size() const { return lookup.size(); }

    std::unordered_map<const TypeKey*, int> lookup;

private:
    std::vector<std::unique_ptr<FormatterBase> (*)()> _makers;
};

/// The table of the types of a list (`std::tuple<T...>` or any other list template), in list order.
template <class List>
struct FormatterTableOf;
template <template <class...> class List, class... T>
struct FormatterTableOf<List<T...>> {
    static FormatterTable Make() { return FormatterTable::Of<T...>(); }
};

/// The helper behind a table resolver: `Helper::lookup()` gives its table, made once before its first use, and
/// GetFormatter a new formatter of a type's row, or null for a type without one.
template <class Helper>
struct FormatterTableHelper {
    static std::unique_ptr<FormatterBase> GetFormatter(const TypeKey& type) { return Helper::lookup().Make(type); }
};

/// A resolver that answers exactly the rows of its helper's table and leaves every other type to the next resolver
/// of the chain.
template <class Helper>
class TableResolver : public IFormatterResolver {
protected:
    const FormatterBase* FindFormatter(const TypeKey& type) const override { return Own(Helper::GetFormatter(type)); }
};

}  // namespace wire
