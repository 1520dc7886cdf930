#pragma once

#include <memory>
#include <random>
#include <vector>

#include "casino/random_int.h"

namespace casino::testing {

/// A repeatable uniform source.
inline RandomInt Seeded(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int min, int max) { return std::uniform_int_distribution<int>(min, max - 1)(*engine); };
}

/// Always the lower bound: a deck shuffled with it keeps the order of Deck::AllCards.
inline int Lowest(int min, int /*max*/) {
    return min;
}

}  // namespace casino::testing
