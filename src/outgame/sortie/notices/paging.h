// Pages of a list as the notice windows turn them: counted from 1, wrapping at both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sortie {

/// The number of pages for `count` rows, `perPage` to a page; 1 for an empty list.
inline std::int32_t PageCount(std::size_t count, std::size_t perPage) {
    const std::size_t pages = (count + perPage - 1) / perPage;
    return pages == 0 ? 1 : static_cast<std::int32_t>(pages);
}

/// The page after `page`, the first after the last; nothing moves without pages.
inline std::int32_t NextPage(std::int32_t page, std::int32_t pageMax) {
    if (pageMax <= 0) return page;
    return page + 1 > pageMax ? 1 : page + 1;
}

/// The page before `page`, the last before the first.
inline std::int32_t PrevPage(std::int32_t page, std::int32_t pageMax) {
    if (pageMax <= 0) return page;
    return page - 1 <= 0 ? pageMax : page - 1;
}

/// The rows of a page: the first row's index and how many there are (at most `perPage`).
struct PageRows {
    std::size_t first = 0;
    std::size_t count = 0;
};
inline PageRows RowsOfPage(std::int32_t page, std::size_t count, std::size_t perPage) {
    const std::size_t first = static_cast<std::size_t>(page > 0 ? page - 1 : 0) * perPage;
    if (first >= count) return {first, 0};
    return {first, count - first < perPage ? count - first : perPage};
}

/// "2/5".
inline std::string PageText(std::int32_t page, std::int32_t pageMax) {
    return std::to_string(page) + "/" + std::to_string(pageMax);
}

}  // namespace sortie
