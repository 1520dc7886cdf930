// The page of a paged list: a page index from 0 and a page count that may be 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace collection {

/// The number of pages that `count` rows fill at `perPage` a page, rounded up; 0 for no rows.
inline std::int32_t PageCount(std::size_t count, std::size_t perPage) {
    return static_cast<std::int32_t>((count + perPage - 1) / perPage);
}

/// Turns pages with wrap-around at both ends. With no pages it stays on page 0, since there is nothing to wrap to.
struct PageCursor {
    std::int32_t page = 0;
    std::int32_t count = 0;

    void Next() {
        if (count <= 0) return;
        page = page + 1 >= count ? 0 : page + 1;
    }
    void Previous() {
        if (count <= 0) return;
        page = page - 1 < 0 ? count - 1 : page - 1;
    }
    /// The first row of the page shown.
    std::size_t First(std::size_t perPage) const { return static_cast<std::size_t>(page) * perPage; }
    /// "page/count" with the page counted from 1: "1/3".
    std::string Label() const { return std::to_string(page + 1) + "/" + std::to_string(count); }
};

}  // namespace collection
