// The run's random source. One shared, seedable generator, so that a seed and a script decide a run.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <utility>

namespace yk {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : _engine(seed) {}

    void Seed(std::uint64_t seed) { _engine.seed(seed); }

    /// An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    /// A float in [min, max], both ends included.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint64_t Next() { return _engine(); }

    /// Fisher-Yates, uniform.
    template <class T>
    void Shuffle(std::span<T> items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            auto j = static_cast<std::size_t>(Range(0, static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

    /// The generator that the game shares. Tests reseed it.
    static Random& Shared();

private:
    std::mt19937_64 _engine;
};

}  // namespace yk
