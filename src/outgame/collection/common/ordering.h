// Sorting that keeps the order of equal elements without libstdc++'s deprecated temporary buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace collection {

/// Sorts by `key` ascending; elements with equal keys keep their order.
template <class T, class Key>
void StableSortBy(std::vector<T>& elements, Key key) {
    std::vector<std::pair<decltype(key(elements.front())), std::size_t>> order;
    order.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) order.emplace_back(key(elements[i]), i);
    std::ranges::sort(order);
    std::vector<T> sorted;
    sorted.reserve(elements.size());
    for (const auto& [value, index] : order) sorted.push_back(std::move(elements[index]));
    elements = std::move(sorted);
}

}  // namespace collection
