#pragma once

#include <functional>

#include "platform/os/random.h"

namespace casino {

/// A uniform integer in [min, max), the upper bound excluded. The casino takes its randomness through this so that a
/// seeded source or a scripted sequence decides every shuffle and every slot draw.
using RandomInt = std::function<int(int min, int max)>;

/// Draws from the given generator, by default the one that the game shares.
inline RandomInt FromRandom(yk::Random& random = yk::Random::Shared()) {
    return [&random](int min, int max) { return random.Range(min, max); };
}

}  // namespace casino
