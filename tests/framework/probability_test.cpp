/*
 * Checks the percent and weighted lotteries by seeding the shared random source, making the same
 * draw by hand, then seeding it again and comparing the lottery's answer. This ties the tests to
 * the kind, range and number of draws a lottery makes, not just to its odds. The last test covers
 * the inclusive float range, the seeded generator and its shuffles.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/runtime/probability_calclator.h"
#include "platform/os/log.h"

namespace OrvLib::Modules::Randoms {
namespace {

/// Replays the shared source's draws for a seed, to know what a lottery saw.
class LotteryTest : public ::testing::Test {
protected:
    LotteryTest() {
        yk::Log::ResetErrorCount();
        yk::Random::Shared().Seed(7);
    }
    // Each test here must end with no logged error, so one that provokes an error on purpose has
    // to reset the count itself.
    ~LotteryTest() override { EXPECT_EQ(yk::Log::ErrorCount(), 0); }
};

TEST_F(LotteryTest, PercentDigitsSetTheScale) {
    struct Case {
        float percent;
        int digits;
    };
    // The digits are those after the decimal point, and they set how fine the draw must be: 12.5
    // needs one, 0.05 needs two.
    for (auto c : {Case{30, 0}, Case{12.5f, 1}, Case{0.05f, 2}, Case{33.5f, 1}, Case{0.15f, 2}, Case{100, 0}})
        EXPECT_EQ(ProbabilityCalclator::FractionDigits(c.percent), c.digits) << c.percent;
}

TEST_F(LotteryTest, PercentMatchesTheDrawAgainstTheThreshold) {
    struct Case {
        float percent;
        int top;
        int threshold;
    };
    // 0.53 × 100 in float is 52.99998: it acts as 0.52.
    for (auto c : {Case{30, 100, 30}, Case{0.5f, 1000, 5}, Case{33.5f, 1000, 335}, Case{0.53f, 10000, 52}}) {
        for (int i = 0; i < 50; ++i) {
            yk::Random::Shared().Seed(static_cast<std::uint64_t>(i));
            int draw = yk::Random::Shared().Range(0, c.top);
            yk::Random::Shared().Seed(static_cast<std::uint64_t>(i));
            EXPECT_EQ(ProbabilityCalclator::DetectFromPercent(c.percent), draw < c.threshold) << c.percent;
        }
    }
}

TEST_F(LotteryTest, PercentsAtOrBeyondTheEndsAreCertain) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(ProbabilityCalclator::DetectFromPercent(100));
        EXPECT_TRUE(ProbabilityCalclator::DetectFromPercent(150));
        EXPECT_FALSE(ProbabilityCalclator::DetectFromPercent(0));
        EXPECT_FALSE(ProbabilityCalclator::DetectFromPercent(-5));
    }
    // Eight decimals would overflow a 32-bit scale × 100; it still draws.
    ProbabilityCalclator::DetectFromPercent(0.12345678f);
}

// The running sums are 1 for red, still 1 for green and 4 for blue. The first sum that reaches the
// draw wins, so a draw of exactly 1 is red and green's empty stretch cannot be hit.
TEST_F(LotteryTest, WeightedDrawFollowsInsertionOrderAndSkipsZeroWeights) {
    WeightList<std::string, float> weights{{"red", 1}, {"green", 0}, {"blue", 3}};
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        yk::Random::Shared().Seed(static_cast<std::uint64_t>(i));
        float r = yk::Random::Shared().Range(0.0f, 4.0f);
        yk::Random::Shared().Seed(static_cast<std::uint64_t>(i));
        std::string key = ProbabilityCalclator::DetermineFromDict(weights);
        EXPECT_EQ(key, r <= 1 ? "red" : "blue");
        ++seen[key];
    }
    EXPECT_EQ(seen.count("green"), 0u);
    EXPECT_GT(seen["red"], 0);

    yk::Random::Shared().Seed(3);
    auto fromFloats = ProbabilityCalclator::DetermineFromDict(weights);
    // The same seed must give the same key whether the weights are integers or floats.
    yk::Random::Shared().Seed(3);
    WeightList<std::string, int> ints{{"red", 1}, {"green", 0}, {"blue", 3}};
    EXPECT_EQ(ProbabilityCalclator::DetermineFromDict(ints), fromFloats);
}

TEST_F(LotteryTest, AllZeroWeightsGiveTheFirstKeyQuietly) {
    WeightList<int, int> weights{{5, 0}, {6, 0}};
    // With a total of zero the first key is returned, and the fixture confirms that no error is
    // logged.
    EXPECT_EQ(ProbabilityCalclator::DetermineFromDict(weights), 5);
}

TEST_F(LotteryTest, EmptyWeightsLogAndThrow) {
    WeightList<int, float> none;
    EXPECT_THROW(ProbabilityCalclator::DetermineFromDict(none), std::out_of_range);
    EXPECT_EQ(yk::Log::ErrorCount(), 1);
    // Without this reset the fixture's destructor would fail the test.
    yk::Log::ResetErrorCount();
}

TEST(RandomTest, RangeAndSeededGenerators) {
    RangeFloat range(1, 2);
    EXPECT_TRUE(range.InRange(2));
    EXPECT_TRUE(range.InRange(1));
    EXPECT_FALSE(range.InRange(2.0001f));
    // NaN fails every comparison, so it counts as outside.
    EXPECT_FALSE(range.InRange(std::nanf("")));

    Infrastructure::RandomGenerator a(42), b(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Next(0, 1000), b.Next(0, 1000));
    for (int i = 0; i < 500; ++i) {
        int dice = a.RollADice();
        EXPECT_GE(dice, 1);
        EXPECT_LE(dice, 41);
    }

    std::vector<int> one{9};
    EXPECT_EQ(a.ShuffleInPlace(one), std::vector<int>{9});
    for (int i = 0; i < 20; ++i) {
        std::vector<int> two{0, 1};
        // The shuffle leaves no element where it was, so two elements always swap, and a single
        // one is the exception.
        EXPECT_EQ(a.ShuffleInPlace(two), (std::vector<int>{1, 0}));
        auto permutation = a.GetRandomPermutation(5, 6);
        for (int k = 0; k < 6; ++k) EXPECT_NE(permutation[static_cast<std::size_t>(k)], k);  // one single cycle
    }
}

}  // namespace
}  // namespace OrvLib::Modules::Randoms
