// Percent checks and weighted draws from the run's shared random source, and two small seeded generators.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/debug.h"
#include "platform/os/random.h"

namespace OrvLib::Modules::Randoms {

/// Weights in insertion order: the order decides the draw, the ties and the fallback.
template <class T, class W>
using WeightList = std::vector<std::pair<T, W>>;

class ProbabilityCalclator {
public:
    /// True with a chance of `percent` in 100, as precise as the digits of the percent's text.
    static bool DetectFromPercent(int percent) { return DetectFromPercent(static_cast<float>(percent)); }
    static bool DetectFromPercent(float percent);

    /// One key, with a chance proportional to its weight. Throws for an empty list.
    template <class T>
    static T DetermineFromDict(const WeightList<T, int>& targetDict) {
        WeightList<T, float> weights;
        for (const auto& [key, weight] : targetDict) weights.emplace_back(key, static_cast<float>(weight));
        return DetermineFromDict(weights);
    }
    template <class T>
    static T DetermineFromDict(const WeightList<T, float>& targetDict) {
        float sum = 0;
        for (const auto& [key, weight] : targetDict) sum += weight;
        float r = yk::Random::Shared().Range(0.0f, sum);
        for (const auto& [key, weight] : targetDict) {
            r -= weight;
            if (r <= 0) return key;
        }
        Debug::LogError("抽選ができませんでした");
        if (targetDict.empty()) throw std::out_of_range("no weights to draw from");
        return targetDict.front().first;
    }

    /// The digits after the point of the float's shortest general text (at most 7 significant digits), "." always.
    static int FractionDigits(float percent);
};

}  // namespace OrvLib::Modules::Randoms

namespace OrvLib::Modules {

/// A float range; both ends are included.
struct RangeFloat {
    RangeFloat(float min, float max) : _min(min), _max(max) {}
    float Min() const { return _min; }
    float Max() const { return _max; }
    float GenerateRandomValue() const { return yk::Random::Shared().Range(_min, _max); }
    bool InRange(float value) const { return _min <= value && value <= _max; }

private:
    float _min;
    float _max;
};

}  // namespace OrvLib::Modules

namespace OrvLib::Infrastructure {

/// A generator with its own seed, apart from the run's shared source.
class RandomGenerator {
public:
    explicit RandomGenerator(std::optional<int> seed = std::nullopt);

    int Seed = 0;
    /// In [minValue, maxValue).
    int Next(int minValue, int maxValue);
    int Next(int maxValue) { return Next(0, maxValue); }
    /// 0 to count - 1, shuffled. `start` is not read.
    std::vector<int> GetRandomPermutation(int start, int count);
    /// Swaps each element with one strictly before it: the result is one cycle, so no element keeps its place.
    std::vector<int>& ShuffleInPlace(std::vector<int>& list);
    /// 1 to 41.
    int RollADice() { return Next(1, 42); }

private:
    std::mt19937 _random;
};

/// One shared generator, seeded from the clock on first use.
class RandomEx {
public:
    static int Next(int min, int max);
    static int Next(int max) { return Next(0, max); }
    static int Next() { return Next(0, INT32_MAX); }

private:
    static std::mt19937& Generator();
};

}  // namespace OrvLib::Infrastructure
