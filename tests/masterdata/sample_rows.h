#pragma once

// Rows with every column set, so that round trips through a blob cover every column of every record.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "masterdata/database_builder.h"
#include "masterdata/memory_database.h"

namespace master::testing {

template <class M>
M SampleValue(uint32_t seed) {
    if constexpr (std::is_same_v<M, Text>) {
        if (seed % 3 == 0) return {};
        if (seed % 3 == 1) return Text("");
        return Text("text " + std::to_string(seed % 5));  // repeats, so that interning has work to do
    } else if constexpr (std::is_same_v<M, float>) {
        return static_cast<float>(seed) + 0.25f;
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<M>(seed % 3);  // 2 names no enumerator
    } else if constexpr (std::is_same_v<M, std::optional<std::int32_t>>) {
        if (seed % 3 == 0) return std::nullopt;
        return seed % 3 == 1 ? 0 : -static_cast<std::int32_t>(seed);
    } else if constexpr (std::is_same_v<M, std::optional<std::uint32_t>>) {
        if (seed % 3 == 0) return std::nullopt;
        return seed % 3 == 1 ? 0 : seed * 2654435761u;
    } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::uint32_t>>>) {
        if (seed % 3 == 0) return std::nullopt;
        if (seed % 3 == 1) return std::vector<std::uint32_t>{};
        return std::vector<std::uint32_t>{seed, 4000000000u, 0};
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        return seed * 2654435761u;
    } else {
        return static_cast<M>(seed * 40503u);
    }
}

/// A row with `key` and every other column set from `seed`.
template <MasterRecord T>
T SampleRow(std::uint32_t key, std::uint32_t seed) {
    T row{};
    bool first = true;
    wire::ForEachField<T>([&]<class R, class M>(const wire::Field<R, M>& field) {
        if (first) {
            first = false;
            return;
        }
        row.*field.member = SampleValue<M>(seed++);
    });
    row.*(std::get<0>(T::Describe().fields).member) = key;
    return row;
}

/// Rows for the table at `tableIndex` in database order: some tables empty, some small enough to stay plain,
/// some large enough to be compressed, with keys out of order and beyond 2^31.
template <MasterRecord T>
std::vector<T> SampleRows(std::size_t tableIndex) {
    const std::size_t count = tableIndex % 7 == 0 ? 0 : tableIndex % 4 == 1 ? 1 : 3 + tableIndex % 9;
    std::vector<T> rows;
    for (std::size_t i = 0; i < count; ++i) {
        const auto key = static_cast<std::uint32_t>(i % 2 == 0 ? 100 - i : 0x80000000u + i * 1000);
        rows.push_back(SampleRow<T>(key, static_cast<std::uint32_t>(tableIndex * 31 + i)));
    }
    if (count > 2) rows.push_back(SampleRow<T>(0xFFFFFFFFu, 7));
    return rows;
}

/// A database with sample rows in every table, written by the builder.
inline wire::Bytes SampleBlob() {
    DatabaseBuilder builder;
    std::size_t index = 0;
    [&]<class... T>(RecordList<T...>) { (builder.Append(SampleRows<T>(index++)), ...); }(AllRecords());
    return builder.Build();
}

}  // namespace master::testing
