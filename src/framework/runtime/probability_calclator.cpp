/*
 * Turns a percent into a whole-number draw against the shared random source, and implements two
 * generators that keep engines of their own. DetectFromPercent scales the percent by the digits
 * FractionDigits counts, so that the comparison is between integers. RandomGenerator draws its
 * permutations through its own Next, so one seed and one order of calls give one sequence.
 */
#include "framework/runtime/probability_calclator.h"

#include <chrono>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace OrvLib::Modules::Randoms {

int ProbabilityCalclator::FractionDigits(float percent) {
    // The general form with 7 significant digits; fmt always writes "." whatever the locale.
    std::string text = fmt::format("{:.7G}", percent);
    if (text.find('E') == std::string::npos) {
        // The general form drops trailing zeros of the fraction, as does the shortest text.
        if (auto dot = text.find('.'); dot != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
    }
    // A whole number such as 50 has no point and counts 0 digits, while 12.5 counts 1.
    auto dot = text.find('.');
    if (dot == std::string::npos || dot < 1) return 0;
    auto end = text.find('.', dot + 1);
    return static_cast<int>((end == std::string::npos ? text.size() : end) - dot - 1);
}

bool ProbabilityCalclator::DetectFromPercent(float percent) {
    int d = FractionDigits(percent);
    // For 12.5 there is one digit, so the scale is 10, the threshold 125 and the top 1000: 125 of
    // 1000 draws succeed. At 0 percent the threshold is 0 and no draw lies below it.
    auto scale = static_cast<std::int64_t>(std::pow(10.0f, static_cast<float>(d)));
    auto threshold = static_cast<std::int64_t>(percent * static_cast<float>(scale));
    std::int64_t top = scale * 100;
    // The shared source draws 32-bit ranges; wider ones are drawn in two parts.
    std::int64_t draw;
    auto& random = yk::Random::Shared();
    // Up to 7 digits the top is at most 1,000,000,000 and fits an int; 8 digits make it
    // 10,000,000,000 and need the 64-bit draw.
    if (top <= INT32_MAX) {
        draw = random.Range(0, static_cast<int>(top));
    } else {
        draw = static_cast<std::int64_t>(random.Next() % static_cast<std::uint64_t>(top));
    }
    return draw < threshold;
}

}  // namespace OrvLib::Modules::Randoms

namespace OrvLib::Infrastructure {

RandomGenerator::RandomGenerator(std::optional<int> seed) {
    if (seed) {
        Seed = *seed;
    } else {
        // Ticks of 100 ns since the year 1, low 32 bits.
        constexpr std::int64_t kTicksToUnixEpoch = 621'355'968'000'000'000;
        auto now = std::chrono::system_clock::now().time_since_epoch();
        auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 + kTicksToUnixEpoch;
        Seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
    }
    // The engine is seeded only here, so changing the public Seed later does not restart the
    // sequence.
    _random.seed(static_cast<std::uint32_t>(Seed));
}

int RandomGenerator::Next(int minValue, int maxValue) {
    // An empty or reversed range returns its lower end without advancing the engine. The
    // distribution includes both ends and needs them in order, hence this test and the - 1 below.
    if (maxValue <= minValue) return minValue;
    return std::uniform_int_distribution<int>(minValue, maxValue - 1)(_random);
}

std::vector<int> RandomGenerator::GetRandomPermutation(int /*start*/, int count) {
    std::vector<int> numbers(static_cast<std::size_t>(std::max(0, count)));
    std::iota(numbers.begin(), numbers.end(), 0);
    return ShuffleInPlace(numbers);
}

std::vector<int>& RandomGenerator::ShuffleInPlace(std::vector<int>& list) {
    // Next(0, i) stops at i - 1. With 0, 1, 2 the first swap takes index 0 or 1 and the second
    // takes 0, so the results are 1, 2, 0 or 2, 0, 1.
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) std::swap(list[i], list[Next(0, i)]);
    return list;
}

std::mt19937& RandomEx::Generator() {
    static std::mt19937 generator(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

int RandomEx::Next(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

}  // namespace OrvLib::Infrastructure
