#pragma once

#include <functional>

namespace casino {

/// A uniform integer in [min, max), the upper bound excluded. The casino takes its randomness through this so that a
/// seeded source or a scripted sequence decides every shuffle and every slot draw.
using RandomInt = std::function<int(int min, int max)>;

}  // namespace casino
