#include "platform/os/random.h"

namespace yk {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do x = _engine();
    while (x >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(x % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24], so both ends can come up.
    auto bits = static_cast<float>(_engine() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
    return min + (max - min) * bits;
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace yk
