#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "masterdata/memory_database.h"

namespace master {

/// Patches a master database in memory. Each operation makes a new database that holds one new table and shares
/// the other 35 with the database before it; no database or table is ever changed, so every database handed out
/// stays as it was.
class ImmutableBuilder {
public:
    explicit ImmutableBuilder(MemoryDatabase memory) : _memory(std::move(memory)) {}

    /// The current database; the builder goes on from it.
    const MemoryDatabase& Build() const { return _memory; }

    /// The table's rows become exactly `data`, sorted by key.
    template <MasterRecord T>
    void ReplaceAll(std::vector<T> data) {
        Replace(std::move(data));
    }

    /// Leaves out the rows with these keys. A key without a row is skipped; a key given twice removes one row.
    template <MasterRecord T>
    void Remove(std::span<const std::uint32_t> keys) {
        const MasterTable<T>& table = _memory.Table<T>();
        std::set<int32_t> removed;
        for (const std::uint32_t key : keys) {
            if (const int32_t index = table.IndexOfKey(key); index >= 0) removed.insert(index);
        }
        std::vector<T> rows;
        rows.reserve(table.Rows().size() - removed.size());
        for (size_t index = 0; index < table.Rows().size(); ++index) {
            if (!removed.contains(static_cast<int32_t>(index))) rows.push_back(table.Rows()[index]);
        }
        Replace(std::move(rows));
    }

#define YOIAKARI_MASTER_REMOVE(Record) \
    void Remove##Record(std::span<const std::uint32_t> keys) { Remove<Record>(keys); }
    YOIAKARI_MASTER_TABLES(YOIAKARI_MASTER_REMOVE)
#undef YOIAKARI_MASTER_REMOVE

    /// Each given row replaces the row with its key, or is added when there is none. Two given rows for one
    /// existing key throw std::invalid_argument and change nothing; two for one new key are both added.
    template <MasterRecord T>
    void Diff(std::vector<T> addOrReplaceData) {
        const MasterTable<T>& table = _memory.Table<T>();
        std::vector<T> rows;
        std::map<int32_t, T*> replacements;
        for (T& row : addOrReplaceData) {
            const int32_t index = table.IndexOfKey(KeyOf(row));
            if (index < 0) {
                rows.push_back(std::move(row));
                continue;
            }
            if (!replacements.emplace(index, &row).second) {
                throw std::invalid_argument("Diff: the existing key " + std::to_string(KeyOf(row)) + " of " +
                                            std::string(TableName<T>()) + " is given twice");
            }
        }
        for (size_t index = 0; index < table.Rows().size(); ++index) {
            const auto replacement = replacements.find(static_cast<int32_t>(index));
            rows.push_back(replacement == replacements.end() ? table.Rows()[index] : std::move(*replacement->second));
        }
        Replace(std::move(rows));
    }

private:
    template <MasterRecord T>
    void Replace(std::vector<T> rows) {
        _memory = _memory.With(std::make_shared<const MasterTable<T>>(SortedByKey(std::move(rows))));
    }

    MemoryDatabase _memory;
};

}  // namespace master
