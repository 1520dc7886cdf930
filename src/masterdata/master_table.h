#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "masterdata/record.h"
#include "masterdata/records.h"
#include "masterdata/table_schema.h"
#include "masterdata/validation_report.h"

namespace master {

/// Raised by an exact lookup for a key that no row has. Nobody is expected to catch it: a missing row is a fault
/// of the master data.
class KeyNotFound : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// A handle to one row. It keeps the row's table data alive, so it stays valid after the database is replaced.
template <class T>
using Row = std::shared_ptr<const T>;

/// A run of a table's rows, ascending or descending by key. A small value over the table's own row array; it keeps
/// that array alive and copies no row.
template <class T>
class RowRange {
public:
    RowRange(std::shared_ptr<const std::vector<T>> rows, int32_t left, int32_t right, bool ascendant)
        : _rows(std::move(rows)),
          _left(left),
          _right(right),
          _ascendant(ascendant),
          _hasValue(!_rows->empty() && left <= right) {}

    int32_t Count() const { return _hasValue ? _right - _left + 1 : 0; }
    bool Empty() const { return Count() == 0; }

    const T& operator[](int32_t index) const { return (*_rows)[static_cast<size_t>(ArrayIndex(index))]; }
    const T& First() const { return (*this)[0]; }
    const T& Last() const { return (*this)[Count() - 1]; }

    /// The element at `index` as a handle that may outlive the range.
    Row<T> Share(int32_t index) const { return Row<T>(_rows, &(*this)[index]); }

    RowRange Reverse() const { return RowRange(_rows, _left, _right, !_ascendant); }
    bool Ascendant() const { return _ascendant; }

    /// Indices into the table's row array of the first and last element in view order.
    int32_t FirstIndex() const { return _ascendant ? _left : _right; }
    int32_t LastIndex() const { return _ascendant ? _right : _left; }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        Iterator(const RowRange* range, int32_t index) : _range(range), _index(index) {}

        const T& operator*() const { return (*_range)[_index]; }
        const T* operator->() const { return &**this; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        const RowRange* _range = nullptr;
        int32_t _index = 0;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Count()); }

private:
    int32_t ArrayIndex(int32_t index) const {
        if (!_hasValue) throw std::out_of_range("view is empty");
        if (index < 0) throw std::out_of_range("index < 0");
        if (index >= Count()) throw std::out_of_range("count <= index");
        return _ascendant ? _left + index : _right - index;
    }

    std::shared_ptr<const std::vector<T>> _rows;
    int32_t _left;
    int32_t _right;
    bool _ascendant;
    bool _hasValue;
};

/// The rows of one master record type, held in one array sorted ascending by the unsigned key, and looked up by
/// binary search. A table never changes once made; lookups allocate nothing and hand out shared handles.
///
/// The lookups are named after the key column: `FindByID` and its siblings for tables keyed `ID`, `FindById` for
/// those keyed `Id`.
template <MasterRecord T>
class MasterTable {
public:
    using Record = T;

    /// Takes the rows as they are: no copy, no sort and no check of order or uniqueness.
    explicit MasterTable(std::vector<T> sortedData = {})
        : _rows(std::make_shared<const std::vector<T>>(std::move(sortedData))) {}

    static uint32_t PrimaryKeySelector(const T& row) { return KeyOf(row); }

    RowRange<T> All() const { return RowRange<T>(_rows, 0, Count() - 1, true); }
    int32_t Count() const { return static_cast<int32_t>(_rows->size()); }
    const std::vector<T>& Rows() const { return *_rows; }

    /// The index of a row with `key` in the row array, or -1; with repeated keys, whichever the search meets.
    int32_t IndexOfKey(uint32_t key) const { return ExactIndex(key); }

    Row<T> FindByID(uint32_t key) const
        requires KeyedID<T>
    {
        return Find(key);
    }
    Row<T> FindById(uint32_t key) const
        requires(!KeyedID<T>)
    {
        return Find(key);
    }
    /// The row with `key`, or none.
    Row<T> TryFindByID(uint32_t key) const
        requires KeyedID<T>
    {
        return TryFind(key);
    }
    Row<T> TryFindById(uint32_t key) const
        requires(!KeyedID<T>)
    {
        return TryFind(key);
    }
    /// The row with `key`, else the nearest below it (`selectLower`) or above it, clamped to the first and last
    /// rows; none only for an empty table.
    Row<T> FindClosestByID(uint32_t key, bool selectLower = true) const
        requires KeyedID<T>
    {
        return RowAt(ClosestIndex(key, selectLower));
    }
    Row<T> FindClosestById(uint32_t key, bool selectLower = true) const
        requires(!KeyedID<T>)
    {
        return RowAt(ClosestIndex(key, selectLower));
    }
    /// The rows between the closest rows to `min` (from above) and `max` (from below). When every key lies beyond
    /// one end, that end's row alone.
    RowRange<T> FindRangeByID(uint32_t min, uint32_t max, bool ascendant = true) const
        requires KeyedID<T>
    {
        return Range(min, max, ascendant);
    }
    RowRange<T> FindRangeById(uint32_t min, uint32_t max, bool ascendant = true) const
        requires(!KeyedID<T>)
    {
        return Range(min, max, ascendant);
    }

    /// Adds one failure for every row whose key an earlier row already has.
    void ValidateUnique(ValidationReport& resultSet) const {
        std::unordered_set<uint32_t> seen;
        for (size_t index = 0; index < _rows->size(); ++index) {
            const uint32_t key = KeyOf((*_rows)[index]);
            if (seen.insert(key).second) continue;
            resultSet.AddFailure(FullTypeName<T>(),
                                 "Unique failed: " + std::string(KeyName<T>()) + ", value = " + std::to_string(key),
                                 RowAt(static_cast<int32_t>(index)));
        }
    }

    static TableSchema CreateMetaTable() {
        return TableSchema{
            .recordType = typeid(T),
            .tableType = typeid(MasterTable),
            .name = TableName<T>(),
            .properties = PropertySchemas<T>(),
            .indexes = {IndexSchema{.keyProperties = {KeyName<T>()}}},
        };
    }

private:
    int32_t ExactIndex(uint32_t key) const {
        int32_t lo = 0;
        int32_t hi = Count() - 1;
        while (lo <= hi) {
            const auto mid = static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1);
            const uint32_t found = KeyOf((*_rows)[static_cast<size_t>(mid)]);
            if (found == key) return mid;
            if (found < key) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return -1;
    }

    int32_t ClosestIndex(uint32_t key, bool selectLower) const {
        const int32_t count = Count();
        if (count == 0) return -1;
        int32_t lower = -1;
        int32_t upper = count;
        while (upper - lower >= 2) {
            const int32_t mid = lower + static_cast<int32_t>(static_cast<uint32_t>(upper - lower) >> 1);
            const uint32_t found = KeyOf((*_rows)[static_cast<size_t>(mid)]);
            if (found == key) return mid;
            if (found < key) {
                lower = mid;
            } else {
                upper = mid;
            }
        }
        if (selectLower) return std::max(lower, 0);
        return upper < count ? upper : count - 1;
    }

    Row<T> Find(uint32_t key) const {
        const int32_t index = ExactIndex(key);
        if (index < 0) throw KeyNotFound("DataType: " + FullTypeName<T>() + ", Key: " + std::to_string(key));
        return RowAt(index);
    }

    Row<T> TryFind(uint32_t key) const { return RowAt(ExactIndex(key)); }

    RowRange<T> Range(uint32_t min, uint32_t max, bool ascendant) const {
        return RowRange<T>(_rows, ClosestIndex(min, false), ClosestIndex(max, true), ascendant);
    }

    Row<T> RowAt(int32_t index) const {
        if (index < 0) return nullptr;
        return Row<T>(_rows, &(*_rows)[static_cast<size_t>(index)]);
    }

    std::shared_ptr<const std::vector<T>> _rows;
};

#define YOIAKARI_MASTER_TABLE_ALIAS(Record) using Record##Table = MasterTable<Record>;
YOIAKARI_MASTER_TABLES(YOIAKARI_MASTER_TABLE_ALIAS)
#undef YOIAKARI_MASTER_TABLE_ALIAS

}  // namespace master
