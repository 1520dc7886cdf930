#pragma once

#include <cstdint>
#include <string_view>
#include <typeindex>
#include <vector>

namespace master {

/// Orders keys as the tables do: unsigned 32-bit, so 2^31 and above come after every smaller key.
inline bool KeyLess(uint32_t a, uint32_t b) {
    return a < b;
}

/// One column of a record: its key in the blob and the form of its value ("uint32", "str?", "int32?" ...).
struct PropertySchema {
    std::string_view name;
    std::string_view valueType;
};

/// The one index every table has: its primary, unique key.
struct IndexSchema {
    std::vector<std::string_view> keyProperties;
    bool primary = true;
    bool unique = true;
    bool (*comparer)(uint32_t, uint32_t) = KeyLess;
};

/// Describes one master table for tools: record and table types, the table's name in the blob, its columns in
/// order, and its index.
struct TableSchema {
    std::type_index recordType;
    std::type_index tableType;
    std::string_view name;
    std::vector<PropertySchema> properties;
    std::vector<IndexSchema> indexes;
};

}  // namespace master
