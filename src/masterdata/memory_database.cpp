/*
 * Turns a master blob into typed tables, and a database back into builders. ReadBlob decodes the
 * header map, takes the bytes after it as the table area, and reads the tables in record-list
 * order. A table's range is checked, unpacked if it is LZ4, then decoded either with compile-time
 * forms or through a resolver. Loading is all or nothing: an exception leaves the constructor, so
 * no half-filled database can be seen.
 */
#include "masterdata/memory_database.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "masterdata/database_builder.h"
#include "masterdata/immutable_builder.h"
#include "wire/decode_error.h"
#include "wire/formatters.h"
#include "wire/lz4.h"
#include "wire/reader.h"

namespace master {
namespace {

struct TableRange {
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

using Header = std::unordered_map<std::string_view, TableRange>;

[[noreturn]] void Fail(const std::string& what) {
    throw wire::DecodeError("master blob: " + what);
}

// The header is never compressed: a map from table name to [offset, length].
Header ReadHeader(wire::Reader& in) {
    // The keys are views into the blob, not copies, so the map must not outlive those bytes;
    // ReadBlob uses it only while it runs.
    Header header;
    if (in.AtEnd()) Fail("empty");
    if (in.NextKind() != wire::Kind::Map) Fail("the header is not a map");
    const std::uint32_t count = in.ReadMapHeader();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.NextKind() != wire::Kind::String) Fail("a table name is not a string");
        const std::string_view name = in.ReadStringView();
        // The order of the two tests matters: the array header is read only once the next value is
        // known to be an array.
        if (in.NextKind() != wire::Kind::Array || in.ReadArrayHeader() != 2) {
            Fail("the entry of " + std::string(name) + " is not [offset, length]");
        }
        TableRange range;
        range.offset = in.ReadInteger<std::int32_t>();
        range.length = in.ReadInteger<std::int32_t>();
        // emplace keeps the first entry and reports the clash, so a repeated name stops the load
        // instead of one range silently winning.
        if (!header.emplace(name, range).second) Fail("the table " + std::string(name) + " appears twice");
    }
    return header;
}

// How the rows of a table are decoded: with the forms known at compile time, or through a resolver chain.
struct RowDecoding {
    // Empty means the compile-time forms. When set, the options supply the formatter for the row
    // vector and are also passed on to it for the nested values.
    std::optional<wire::SerializerOptions> options;

    template <MasterRecord T>
    std::vector<T> Read(wire::Reader& in) const {
        if (!options) return wire::Read<std::vector<T>>(in);
        return options->FormatterOf<std::vector<T>>().Deserialize(in, *options);
    }
};

template <MasterRecord T>
std::vector<T> ReadRows(wire::Reader& in, const RowDecoding& decoding) {
    // Without an LZ4 form the result is empty and the rows are read from `in` itself, which relies
    // on ReadLz4 leaving the reader at the table's start in that case.
    if (std::optional<wire::Bytes> plain = wire::ReadLz4(in)) {
        // The reader works over `plain`, so that buffer has to live until the rows are decoded.
        wire::Reader unpacked(*plain);
        return decoding.Read<T>(unpacked);
    }
    return decoding.Read<T>(in);
}

template <MasterRecord T>
std::shared_ptr<const MasterTable<T>> ReadTable(const Header& header, std::span<const std::uint8_t> area,
                                                const RowDecoding& decoding) {
    const auto found = header.find(TableName<T>());
    // A table that the header does not name is no error: it becomes an empty table, so exact
    // lookups in it find nothing and the pointer is never null.
    if (found == header.end()) return std::make_shared<const MasterTable<T>>();
    const std::string name(TableName<T>());
    // The offset counts from the end of the header. In an area of 100 bytes, [90, 10] passes
    // because it ends exactly at 100, [90, 11] fails, and so does a length of 0.
    const auto [offset, length] = found->second;
    // Offsets and lengths come from the server: add them in 64 bits and read nothing outside the table's range.
    if (offset < 0 || length <= 0 ||
        static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > area.size()) {
        Fail("the range of " + name + " lies outside the table area");
    }
    wire::Reader in(area.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    try {
        return std::make_shared<const MasterTable<T>>(ReadRows<T>(in, decoding));
    } catch (const wire::DecodeError& error) {
        // Adds the table's name, which the decoder does not know. Exceptions that are not a
        // DecodeError pass through unchanged.
        Fail("table " + name + ": " + error.what());
    }
}

template <class... T>
MemoryDatabase::Tables ReadTables(RecordList<T...>, const Header& header, std::span<const std::uint8_t> area,
                                  const RowDecoding& decoding) {
    // A braced list runs in order, so the first failing table in database order stops the load.
    return MemoryDatabase::Tables{ReadTable<T>(header, area, decoding)...};
}

MemoryDatabase::Tables ReadBlob(std::span<const std::uint8_t> databaseBinary, bool internString,
                                const RowDecoding& decoding) {
    // Nothing reads this object; its lifetime is what counts. It is made before decoding starts
    // and lasts until all the tables are built, so it must stay in this scope.
    std::optional<FreshTexts> fresh;
    if (!internString) fresh.emplace();
    wire::Reader in(databaseBinary);
    const Header header = ReadHeader(in);
    return ReadTables(AllRecords(), header, in.Rest(), decoding);
}

template <class... T>
MemoryDatabase::Tables EmptyTables(RecordList<T...>) {
    return MemoryDatabase::Tables{std::make_shared<const MasterTable<T>>()...};
}

}  // namespace

MemoryDatabase::MemoryDatabase() : _tables(EmptyTables(AllRecords())) {}

MemoryDatabase::MemoryDatabase(std::span<const std::uint8_t> databaseBinary, bool internString)
    : _tables(ReadBlob(databaseBinary, internString, RowDecoding{})) {}

MemoryDatabase::MemoryDatabase(std::span<const std::uint8_t> databaseBinary, bool internString,
                               const wire::IFormatterResolver* formatterResolver) {
    wire::SerializerOptions options = wire::SerializerOptions::Default();
    if (formatterResolver) options = options.WithResolver(formatterResolver);
    // Every table is one of the LZ4 forms or plain; ReadRows unwraps the first as it meets it.
    options = options.WithCompression(wire::Compression::Lz4Block);
    // Tested after the caller's resolver is applied, so this fires only when neither the caller
    // nor the default options supply one. It comes before the blob is touched, which keeps a
    // start-up mistake apart from damaged data.
    if (!options.Resolver()) {
        throw wire::FormatterNotFound(
            "a master database was read through the default serializer options before the start-up set them");
    }
    // Until this assignment the table pointers are null. If reading throws, construction fails and
    // nobody can reach them.
    _tables = ReadBlob(databaseBinary, internString, RowDecoding{options});
}

// The check runs on the member, since the parameter has already been moved from. One null pointer
// is enough to reject the set, which lets other methods dereference tables without testing.
MemoryDatabase::MemoryDatabase(Tables tables) : _tables(std::move(tables)) {
    std::apply(
        [](const auto&... table) {
            if ((!table || ...)) throw std::invalid_argument("a master database needs all 36 tables");
        },
        _tables);
}

// Reports repeated keys and goes on through the remaining tables instead of throwing, so one call
// collects the failures of the whole database.
ValidationReport MemoryDatabase::Validate() const {
    ValidationReport report;
    ForEachTable(*this, [&](const auto& table) { table.ValidateUnique(report); });
    return report;
}

std::shared_ptr<const void> MemoryDatabase::GetTable(const MemoryDatabase& db, std::string_view tableName) {
    std::shared_ptr<const void> found;
    // The fold compares the name with every table's; the comma expression with 0 only gives both
    // branches the type int. An unknown name leaves `found` null. A match shares ownership, so the
    // table outlives the database, but the caller must cast it back to the right table type.
    std::apply(
        [&]<class... T>(const std::shared_ptr<const MasterTable<T>>&... table) {
            ((TableName<T>() == tableName ? (found = table, 0) : 0), ...);
        },
        db._tables);
    return found;
}

const DatabaseSchema& MemoryDatabase::GetMetaDatabase() {
    static const DatabaseSchema schema = []<class... T>(RecordList<T...>) {
        return DatabaseSchema({MasterTable<T>::CreateMetaTable()...});
    }(AllRecords());
    return schema;
}

ImmutableBuilder MemoryDatabase::ToImmutableBuilder() const {
    // Copies the database into the builder. The copy shares the tables through their pointers, so
    // no rows are duplicated and later patches do not show in this database.
    return ImmutableBuilder(*this);
}

DatabaseBuilder MemoryDatabase::ToDatabaseBuilder() const {
    DatabaseBuilder builder;
    // Empty tables are appended too, so a blob built from this names every table, even those that
    // the source blob left out.
    ForEachTable(*this, [&](const auto& table) { builder.Append(table.Rows()); });
    return builder;
}

}  // namespace master
