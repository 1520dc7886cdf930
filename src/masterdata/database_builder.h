#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "masterdata/record.h"
#include "masterdata/records.h"
#include "wire/writer.h"

namespace master {

/// Writes master tables into one blob: a header map from table name to [offset, length] in bytes, followed by the
/// tables back to back. Each table is its rows sorted by unsigned key (a stable sort, so equal keys keep their
/// order), as an array of column maps, LZ4-compressed when the plain form is 64 bytes or more.
///
/// A table is appended once; the builder does not reject equal keys, which the database's validation reports.
class DatabaseBuilder {
public:
    DatabaseBuilder();

    /// Sorts a copy of `dataSource` and appends it as the record's table. A second Append of the same table throws
    /// std::logic_error and keeps the first rows.
    template <MasterRecord T>
    DatabaseBuilder& Append(std::span<const T> dataSource) {
        CheckNotAppended(TableName<T>(), FullTypeName<T>());
        const std::vector<T> rows = SortedByKey(std::vector<T>(dataSource.begin(), dataSource.end()));
        AppendRun(TableName<T>(), wire::Serialize(rows, wire::Compression::Lz4Block));
        return *this;
    }
    template <MasterRecord T>
    DatabaseBuilder& Append(const std::vector<T>& dataSource) {
        return Append(std::span<const T>(dataSource));
    }

    /// The blob: header, then table area. Building changes nothing, so it may be called again after more Appends.
    wire::Bytes Build() const;
    void WriteToStream(std::ostream& stream) const;

private:
    struct Entry {
        std::string_view name;
        std::int32_t offset;
        std::int32_t length;
    };

    void CheckNotAppended(std::string_view name, const std::string& typeName) const;
    void AppendRun(std::string_view name, std::span<const std::uint8_t> run);
    wire::Bytes Header() const;

    wire::Bytes _area;
    std::vector<Entry> _header;
};

}  // namespace master
