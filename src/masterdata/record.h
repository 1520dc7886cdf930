#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "masterdata/table_schema.h"
#include "masterdata/text.h"
#include "wire/fields.h"

namespace master {

/// Every master type name in an error text starts with this.
inline constexpr std::string_view kTypeNamespace = "ServerShared.Master.Domain.Structure.";

/// The name of a record's table in the blob; set for each of the 36 records by the table list (records.h).
template <class T>
inline constexpr std::string_view kTableNameOf{};

/// A row type of a master table: a record whose first column is its unsigned 32-bit key, `ID` or `Id`.
template <class T>
concept MasterRecord = wire::Record<T> && requires(const T& row) {
    { row.*(std::get<0>(T::Describe().fields).member) } -> std::same_as<const std::uint32_t&>;
} && !kTableNameOf<T>.empty();

template <MasterRecord T>
constexpr std::string_view TableName() {
    return kTableNameOf<T>;
}

// Taken from the column list once, at compile time, so that a lookup does not build the list.
template <MasterRecord T>
inline constexpr auto kKeyColumn = std::get<0>(T::Describe().fields);

/// "ID" for most tables, "Id" for the three that spell it so.
template <MasterRecord T>
constexpr std::string_view KeyName() {
    static_assert(kKeyColumn<T>.name == "ID" || kKeyColumn<T>.name == "Id");
    return kKeyColumn<T>.name;
}

template <MasterRecord T>
constexpr bool KeyedID = KeyName<T>() == "ID";

template <MasterRecord T>
std::uint32_t KeyOf(const T& row) {
    return row.*(kKeyColumn<T>.member);
}

template <MasterRecord T>
std::string FullTypeName() {
    return std::string(kTypeNamespace) + std::string(TableName<T>());
}

/// Sorts rows ascending by unsigned key; rows with equal keys keep their order. The keys are sorted with the
/// rows' positions beside them, which makes the order stable, and the rows are then moved into place.
template <MasterRecord T>
std::vector<T> SortedByKey(std::vector<T> rows) {
    std::vector<std::pair<std::uint32_t, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) keys.emplace_back(KeyOf(rows[index]), index);
    std::ranges::sort(keys);
    std::vector<T> sorted;
    sorted.reserve(rows.size());
    for (const auto& [key, index] : keys) sorted.push_back(std::move(rows[index]));
    return sorted;
}

/// How a column's value looks in the blob, for the schema listing.
template <class M>
constexpr std::string_view ColumnForm() {
    if constexpr (std::is_same_v<M, Text>) {
        return "str?";
    } else if constexpr (std::is_same_v<M, float>) {
        return "float32";
    } else if constexpr (std::is_same_v<M, std::uint8_t>) {
        return "uint8";
    } else if constexpr (std::is_same_v<M, std::uint16_t>) {
        return "uint16";
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        return "uint32";
    } else if constexpr (std::is_same_v<M, std::int32_t> || std::is_enum_v<M>) {
        return "int32";
    } else if constexpr (std::is_same_v<M, std::optional<std::int32_t>>) {
        return "int32?";
    } else if constexpr (std::is_same_v<M, std::optional<std::uint32_t>>) {
        return "uint32?";
    } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::uint32_t>>>) {
        return "uint32[]?";
    } else {
        static_assert(!sizeof(M), "a master column of a type the blob does not know");
    }
}

template <MasterRecord T>
std::vector<PropertySchema> PropertySchemas() {
    std::vector<PropertySchema> properties;
    wire::ForEachField<T>(
        [&]<class R, class M>(const wire::Field<R, M>& field) { properties.push_back({field.name, ColumnForm<M>()}); });
    return properties;
}

}  // namespace master

/// A text column: nil when absent, otherwise a string. Texts read from a master blob are interned unless the
/// load asked for fresh copies.
template <>
struct wire::Codec<master::Text> {
    static void Write(Writer& out, const master::Text& text) {
        if (!text.HasValue()) return out.WriteNil();
        out.WriteString(text.View());
    }
    static master::Text Read(Reader& in) {
        if (in.TryReadNil()) return {};
        return master::Text::FromWire(in.ReadStringView());
    }
};
