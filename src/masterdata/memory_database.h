#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

#include "masterdata/master_table.h"
#include "masterdata/records.h"
#include "masterdata/table_schema.h"
#include "masterdata/validation_report.h"

namespace wire {
class IFormatterResolver;
}

namespace master {

class DatabaseBuilder;
class ImmutableBuilder;

/// The schemas of the 36 tables, in database order, found by table name.
class DatabaseSchema {
public:
    explicit DatabaseSchema(std::vector<TableSchema> tables) : _tables(std::move(tables)) {}

    int32_t Count() const { return static_cast<int32_t>(_tables.size()); }
    const std::vector<TableSchema>& All() const { return _tables; }
    /// The schema of the table of that name, or null.
    const TableSchema* Find(std::string_view tableName) const {
        for (const TableSchema& table : _tables) {
            if (table.name == tableName) return &table;
        }
        return nullptr;
    }

private:
    std::vector<TableSchema> _tables;
};

template <class List>
struct SharedTables;
template <class... T>
struct SharedTables<RecordList<T...>> {
    using type = std::tuple<std::shared_ptr<const MasterTable<T>>...>;
};

/// The master data: 36 read-only tables, one per record type, built in one step from a blob and never changed.
///
/// A database is a small value over shared tables: copies share them, a patched database shares every table it
/// did not touch, and a table or row taken from a database stays valid after that database is gone.
class MemoryDatabase {
public:
    using Tables = SharedTables<AllRecords>::type;

    /// 36 empty tables.
    MemoryDatabase();

    /// Reads the blob: a header map from table name to [offset, length] counted from the end of the header, then
    /// the tables. A table that the header lacks is empty and a name that is not a master table is ignored. Texts
    /// are interned unless `internString` is false. Throws wire::DecodeError for a blob that does not load, and
    /// then no database exists.
    ///
    /// The game reads its blob through a resolver chain: the record arrays and rows come from the formatters of
    /// `formatterResolver`, or, when it is null, of the default serializer options that the start-up installed
    /// (wire::FormatterNotFound when it has not run). This form, without a resolver, takes the forms known at
    /// compile time, for the server and the tools, which have no chain; both read the same bytes alike.
    explicit MemoryDatabase(std::span<const std::uint8_t> databaseBinary, bool internString = true);
    MemoryDatabase(std::span<const std::uint8_t> databaseBinary, bool internString,
                   const wire::IFormatterResolver* formatterResolver);

    /// Takes the tables as they are, without a check of their rows; a missing table throws.
    explicit MemoryDatabase(Tables tables);

    template <MasterRecord T>
    const MasterTable<T>& Table() const {
        return *SharedTable<T>();
    }
    template <MasterRecord T>
    const std::shared_ptr<const MasterTable<T>>& SharedTable() const {
        return std::get<std::shared_ptr<const MasterTable<T>>>(_tables);
    }
    const Tables& AllTables() const { return _tables; }

    /// A new database with `table` in place of this one's table of T, and every other table shared.
    template <MasterRecord T>
    MemoryDatabase With(std::shared_ptr<const MasterTable<T>> table) const {
        Tables tables = _tables;
        std::get<std::shared_ptr<const MasterTable<T>>>(tables) = std::move(table);
        return MemoryDatabase(std::move(tables));
    }

#define YOIAKARI_MASTER_TABLE_ACCESSOR(Record) \
    const ::master::Record##Table& Record##Table() const { return Table<Record>(); }
    YOIAKARI_MASTER_TABLES(YOIAKARI_MASTER_TABLE_ACCESSOR)
#undef YOIAKARI_MASTER_TABLE_ACCESSOR

    /// Reports every row whose key an earlier row of its table already has. Never throws for bad data.
    ValidationReport Validate() const;

    /// The table of that blob name (exact, case-sensitive), or null.
    static std::shared_ptr<const void> GetTable(const MemoryDatabase& db, std::string_view tableName);

    /// The schema of all 36 tables, made once.
    static const DatabaseSchema& GetMetaDatabase();

    ImmutableBuilder ToImmutableBuilder() const;
    /// A builder that holds every row of this database, table by table in database order.
    DatabaseBuilder ToDatabaseBuilder() const;

private:
    Tables _tables;
};

/// Calls `visit` with each table of the database, in database order.
template <class Visit>
void ForEachTable(const MemoryDatabase& db, Visit&& visit) {
    std::apply([&](const auto&... table) { (visit(*table), ...); }, db.AllTables());
}

}  // namespace master
