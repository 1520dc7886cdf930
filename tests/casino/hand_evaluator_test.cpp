/*
 * Checks how five cards are rated and how two ratings compare, with and without a joker. Short
 * texts are parsed into cards, the evaluator turns them into a BestHand with a rank and five
 * ordered types, and CompareTo decides between two such hands. Tables cover chosen hands, while
 * two exhaustive loops compare the evaluator with the known poker counts and with a brute-force
 * choice of the joker's card.
 */
#include <gtest/gtest.h>

#include <map>

#include "casino/deck.h"
#include "casino/hand_evaluator.h"

namespace OrvPoker {
namespace {

using enum HandRankType;
using T = CardType;

/// Cards written as "Ah Td 2c", the joker as "Jo".
std::vector<Card> Cards(std::string_view text) {
    // The position in each string gives the enum value: '2' is at 0 and becomes 2, 'A' is at 12
    // and becomes 14, and the suits c, d, h, s are 0 to 3. Letters have to be written in exactly
    // this case.
    static const std::string_view types = "23456789TJQKA";
    static const std::string_view suits = "cdhs";
    std::vector<Card> cards;
    // Each card takes two characters and a space, hence the step of 3. "Ah Td 2c" has 8
    // characters, so the loop reads at 0, 3 and 6 and stops at 9. An empty text gives no cards.
    for (size_t at = 0; at + 1 < text.size() + 1; at += 3) {
        const std::string_view code = text.substr(at, 2);
        if (code == "Jo") {
            cards.push_back(Card::Joker());
            continue;
        }
        cards.emplace_back(static_cast<CardSuit>(suits.find(code[1])), static_cast<CardType>(types.find(code[0]) + 2));
    }
    return cards;
}

BestHand Rate(std::string_view text) {
    return HandEvaluator().GetBestHand(Cards(text));
}

// Copies the types into a vector so that they can be compared with an expected list. The order
// counts as well as the content.
std::vector<CardType> Types(const BestHand& hand) {
    return {hand.Cards().begin(), hand.Cards().end()};
}

TEST(HandEvaluator, RatesEveryHandOfTheNaturalCardsAsPokerCountsThem) {
    const auto& all = Deck::AllCards();
    const HandEvaluator evaluator;
    std::map<HandRankType, int> counts;
    // The first card only fills the array. Each slot is overwritten before the first evaluation.
    std::array<Card, 5> hand{all[0], all[0], all[0], all[0], all[0]};
    // Each index starts above the one before it, so every set of five cards is rated once, in one
    // order: 2,598,960 hands. The joker is the 53rd card of the list, and the limit of 52 keeps it
    // out.
    for (int a = 0; a < 52; ++a) {
        hand[0] = all[a];
        for (int b = a + 1; b < 52; ++b) {
            hand[1] = all[b];
            for (int c = b + 1; c < 52; ++c) {
                hand[2] = all[c];
                for (int d = c + 1; d < 52; ++d) {
                    hand[3] = all[d];
                    for (int e = d + 1; e < 52; ++e) {
                        hand[4] = all[e];
                        ++counts[evaluator.GetBestHand(hand).RankType()];
                    }
                }
            }
        }
    }
    // Each rank excludes the better ones: 10 * 4^5 = 10240 straights less the 40 straight and
    // royal flushes leave 10200, and 5148 suited hands less the same 40 leave 5108. Comparing
    // whole maps also proves that five of a kind never occurs without a joker.
    const std::map<HandRankType, int> expected = {
        {HighCard, 1302540}, {Pair, 1098240},   {TwoPairs, 123552}, {ThreeOfAKind, 54912}, {Straight, 10200},
        {Flush, 5108},       {FullHouse, 3744}, {FourOfAKind, 624}, {StraightFlush, 36},   {RoyalStraightFlush, 4},
    };
    EXPECT_EQ(counts, expected);
}

struct Rating {
    std::string_view hand;
    HandRankType rank;
    // The types in the order in which the evaluator arranges them, which is not always the order
    // in which they decide a comparison.
    std::vector<CardType> cards;
};

class Ratings : public ::testing::TestWithParam<Rating> {};

TEST_P(Ratings, GiveRankAndCards) {
    const BestHand hand = Rate(GetParam().hand);
    EXPECT_EQ(hand.RankType(), GetParam().rank);
    EXPECT_EQ(Types(hand), GetParam().cards);
}

// The arrangement depends on the rank. Pairs and threes come after their kickers, as in K 3 8 8 8,
// while two pairs, full houses and fours come before the rest. In the five-high straight the ace
// counts low and stands last.
INSTANTIATE_TEST_SUITE_P(
    Natural, Ratings,
    ::testing::Values(Rating{"Th Jh Qh Kh Ah", RoyalStraightFlush, {T::Ace, T::King, T::Queen, T::Jack, T::Ten}},
                      Rating{"9s Ts Js Qs Ks", StraightFlush, {T::King, T::Queen, T::Jack, T::Ten, T::Nine}},
                      Rating{"Ac 2c 3c 4c 5c", StraightFlush, {T::Five, T::Four, T::Three, T::Two, T::Ace}},
                      Rating{"Ac 2d 3c 4h 5s", Straight, {T::Five, T::Four, T::Three, T::Two, T::Ace}},
                      Rating{"2d 9d Kd 5d 7d", Flush, {T::King, T::Nine, T::Seven, T::Five, T::Two}},
                      Rating{"9c 9d 9h 9s 2c", FourOfAKind, {T::Nine, T::Nine, T::Nine, T::Nine, T::Two}},
                      Rating{"4c 4d Ks Kh 4s", FullHouse, {T::Four, T::Four, T::Four, T::King, T::King}},
                      Rating{"8c 8d 8h Ks 3d", ThreeOfAKind, {T::King, T::Three, T::Eight, T::Eight, T::Eight}},
                      Rating{"3c 3d Qh Qs 7d", TwoPairs, {T::Queen, T::Queen, T::Three, T::Three, T::Seven}},
                      Rating{"5c 5d Ah 9s 2d", Pair, {T::Ace, T::Nine, T::Two, T::Five, T::Five}},
                      Rating{"2c 5d 9h Js Kd", HighCard, {T::King, T::Jack, T::Nine, T::Five, T::Two}}));

// The joker is listed as the type it plays, so 2 7 9 K with a joker ends in a second king. A flush
// is the exception and keeps the joker itself in last place. With two pairs it joins the higher
// one: 6 6 J J becomes three jacks over sixes.
INSTANTIATE_TEST_SUITE_P(
    WithJoker, Ratings,
    ::testing::Values(Rating{"7c 7d 7h 7s Jo", FiveOfAKind, {T::Seven, T::Seven, T::Seven, T::Seven, T::Seven}},
                      // The joker never completes a straight flush.
                      Rating{"Th Jh Qh Kh Jo", Flush, {T::King, T::Queen, T::Jack, T::Ten, T::Joker}},
                      Rating{"2s 5s 9s Js Jo", Flush, {T::Jack, T::Nine, T::Five, T::Two, T::Joker}},
                      Rating{"Kc Kd Kh Jo 4s", FourOfAKind, {T::King, T::King, T::King, T::King, T::Four}},
                      Rating{"Kc Qd Jh Ts Jo", Straight, {T::Ace, T::King, T::Queen, T::Jack, T::Ten}},
                      Rating{"5c 6d 8h 9s Jo", Straight, {T::Nine, T::Eight, T::Seven, T::Six, T::Five}},
                      Rating{"Ac 2d 3h 4s Jo", Straight, {T::Five, T::Four, T::Three, T::Two, T::Ace}},
                      // A four-card run grows at its upper end: six-high, not five-high.
                      Rating{"2c 3d 4h 5s Jo", Straight, {T::Six, T::Five, T::Four, T::Three, T::Two}},
                      Rating{"6c 6d Jh Js Jo", FullHouse, {T::Jack, T::Jack, T::Jack, T::Six, T::Six}},
                      Rating{"8c 8d Jo Kh 3s", ThreeOfAKind, {T::King, T::Three, T::Eight, T::Eight, T::Eight}},
                      Rating{"2c 7d 9h Ks Jo", Pair, {T::King, T::Nine, T::Seven, T::Two, T::King}}));

TEST(HandEvaluator, EachEvaluationCountsItsOwnJoker) {
    const HandEvaluator evaluator;
    EXPECT_EQ(evaluator.GetBestHand(Cards("Kc Kd Kh Jo 4s")).RankType(), FourOfAKind);
    // The same evaluator has just rated a hand with a joker. A joker count left over from it would
    // lift these three kings to a better rank.
    EXPECT_EQ(evaluator.GetBestHand(Cards("Kc Kd Kh 2d 4s")).RankType(), ThreeOfAKind);
    EXPECT_EQ(GetHandRank(Cards("Ac 2d 3h 4s Jo")), Straight);
    // The free function gets the same check: a natural hand right after one with a joker.
    EXPECT_EQ(GetHandRank(Cards("Ac 2d 3h 4s 9s")), HighCard);
}

// The joker plays as the card that makes the best hand, except that it never makes a straight flush, and such hands
// rate Flush. Checked over every hand that holds it against each type in its place. The stand-in takes the suit that
// the hand holds most, the only suit that can make a flush, since five suited cards never pair.
TEST(HandEvaluator, JokerPlaysAsTheBestCardButNeverMakesAStraightFlush) {
    const auto& all = Deck::AllCards();
    const HandEvaluator evaluator;
    int checked = 0;
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) {
            for (int c = b + 1; c < 52; ++c) {
                for (int d = c + 1; d < 52; ++d) {
                    const std::array<Card, 5> hand = {all[a], all[b], all[c], all[d], Card::Joker()};
                    // Counts the suits of the four natural cards only. The joker's own suit is not
                    // one of these four.
                    std::array<int, 4> suits{};
                    for (int i = 0; i < 4; ++i) ++suits[static_cast<int>(hand[i].Suit())];
                    // On a tie the first suit wins, which does no harm: a flush needs all four
                    // natural cards in one suit, and then there is no tie.
                    const auto suit = static_cast<CardSuit>(std::ranges::max_element(suits) - suits.begin());

                    std::array<Card, 5> standIn = hand;
                    std::optional<BestHand> best;
                    for (const CardType type : Deck::AllCardTypes()) {
                        standIn[4] = Card(suit, type);
                        const BestHand candidate = evaluator.GetBestHand(standIn);
                        if (!best || candidate.CompareTo(*best) > 0) best = candidate;
                    }

                    const BestHand rated = evaluator.GetBestHand(hand);
                    // The text is built only when an assertion fails, which matters in a loop of
                    // this size. The joker is left out because its ToString throws.
                    const auto cards = [&] {
                        return hand[0].ToString() + hand[1].ToString() + hand[2].ToString() + hand[3].ToString();
                    };
                    switch (best->RankType()) {
                        case StraightFlush:
                        case RoyalStraightFlush:
                        case Flush: ASSERT_EQ(rated.RankType(), Flush) << cards(); break;
                        default:
                            ASSERT_EQ(rated.RankType(), best->RankType()) << cards();
                            ASSERT_EQ(rated.CompareTo(*best), 0) << cards();
                    }
                    ++checked;
                }
            }
        }
    }
    // The number of ways to choose 4 of 52 cards, which shows that the loops left none out.
    EXPECT_EQ(checked, 270725);
}

struct Comparison {
    std::string_view first;
    std::string_view second;
    int sign;  // of first.CompareTo(second)
};

class Comparisons : public ::testing::TestWithParam<Comparison> {};

TEST_P(Comparisons, FavourTheBetterHandBothWays) {
    const BestHand first = Rate(GetParam().first);
    const BestHand second = Rate(GetParam().second);
    // Only the sign of CompareTo has a meaning here, so its size is reduced to -1, 0 or 1.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    EXPECT_EQ(sign(first.CompareTo(second)), GetParam().sign);
    // Swapping the hands must flip the result, and a tie must stay a tie.
    EXPECT_EQ(sign(second.CompareTo(first)), -GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(
    ByRank, Comparisons,
    ::testing::Values(Comparison{"Ac Ad Ah Kc Kd", "2c 3c 4c 5c 7c", 1},    // full house over flush
                      Comparison{"2c 2d 3h 4s 6d", "Ac Kd Qh Js 9d", 1},    // any pair over a high card
                      Comparison{"Th Jh Qh Kh Ah", "8c 8d 8h 8s Jo", 1}));  // the royal pays more than five

// Each row ties on everything that is compared earlier and differs at the point it names. The
// listed order of the types can't simply be compared from the left: nines with 4 3 2 are listed as
// 4 3 2 9 9 and eights with A K Q as A K Q 8 8, yet the nines win.
INSTANTIATE_TEST_SUITE_P(
    WithinRank, Comparisons,
    ::testing::Values(Comparison{"Ac Kd Qh Js 9d", "Ac Kh Qd Jc 8d", 1},    // high cards: the last one decides
                      Comparison{"9c 9d 2h 3s 4d", "8c 8d Ah Ks Qd", 1},    // the pair before the kickers
                      Comparison{"9c 9d 2h 3s 5d", "9h 9s 2d 3c 4h", 1},    // equal pairs: kickers
                      Comparison{"2c 7d 9h Ks Jo", "Kc Kd 9c 7h 2d", 0},    // a joker's pair ties a natural one
                      Comparison{"Kc Kd 2h 2s 3d", "Qc Qd Jh Js Ad", 1},    // two pairs: the higher pair
                      Comparison{"Kc Kd 3h 3s 2d", "Kh Ks 2d 2c Ad", 1},    // then the lower pair
                      Comparison{"Kc Kd 2h 2s 4d", "Kh Ks 2d 2c 3h", 1},    // then the kicker
                      Comparison{"4c 4d 4h 2s 3d", "3c 3d 3h Ks Ad", 1},    // threes
                      Comparison{"2c 3d 4h 5s 6d", "Ac 2d 3h 4s 5d", 1},    // the wheel is five-high
                      Comparison{"Ac Kd Qh Js Td", "9c Kd Qh Js Td", 1},    // ace-high straight
                      Comparison{"2c 3d 4h 5s Jo", "2d 3h 4s 5c 6c", 0},    // the joker's straight is six-high
                      Comparison{"4c 4d 4h 2s 2d", "3c 3d 3h As Ad", 1},    // full house: the three first
                      Comparison{"Jc Jd 6h 6s Jo", "Jh Js Jc 5d 5c", 1},    // then the pair
                      Comparison{"9c 9d 9h 9s Kd", "9c 9d 9h Jo 2c", 1},    // four: then the kicker
                      Comparison{"Ts 9s 4s 3s 2s", "8s 7s 6s 5s 2c", 1},    // flush against straight
                      Comparison{"2s 5s 9s Js Jo", "As Ks Qs Js 9s", 1},    // the joker tops a flush
                      Comparison{"9s Ts Js Qs Ks", "Ac 2c 3c 4c 5c", 1},    // straight flushes by their top
                      Comparison{"8c 8d 8h 8s Jo", "7c 7d 7h 7s Jo", 1},    // five of a kind by type
                      Comparison{"Th Jh Qh Kh Ah", "Tc Jc Qc Kc Ac", 0}));  // royals tie

TEST(BestHand, NeedsExactlyFiveCards) {
    const std::vector<CardType> four(4, T::Ace);
    try {
        BestHand(Pair, four);
        FAIL() << "four cards were accepted";
    } catch (const std::invalid_argument& error) {
        // The text is compared literally, so rewording the message means changing this test too.
        EXPECT_STREQ(error.what(), "Cards collection should contains exactly 5 elements");
    }
}

TEST(HandRankType, OrderIndexPicksTheSprite) {
    EXPECT_EQ(OrderIndex(HighCard), 0);
    // Five of a kind stands just below the royal flush, in line with the comparison of the two
    // above.
    EXPECT_EQ(OrderIndex(FiveOfAKind), 9);
    EXPECT_EQ(OrderIndex(RoyalStraightFlush), 10);
}

}  // namespace
}  // namespace OrvPoker
