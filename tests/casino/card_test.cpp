/*
 * Checks single cards, the shuffled deck and the dealing of a first hand. A deck takes its
 * randomness as a function of a lower and an upper bound, so the tests pass seeded, lowest or
 * highest choices to get orders they can predict. The whole shuffle happens while the deck is
 * constructed, and drawing afterwards only takes cards from the end of the list.
 */
#include <gtest/gtest.h>

#include <set>

#include "casino/betting_logic.h"
#include "casino/card.h"
#include "casino/deck.h"
#include "casino/test_random.h"

namespace OrvPoker {
namespace {

TEST(Card, HashCodeIndexesTheFacePictures) {
    // The code is 13 times the suit plus the type counted from Two: the ace of spades gives 3 * 13
    // + 12 = 51. The joker's 65 lies apart from the natural codes 0 to 51.
    EXPECT_EQ(Card(CardSuit::Club, CardType::Two).GetHashCode(), 0);
    EXPECT_EQ(Card(CardSuit::Diamond, CardType::Two).GetHashCode(), 13);
    EXPECT_EQ(Card(CardSuit::Spade, CardType::Ace).GetHashCode(), 51);
    EXPECT_EQ(Card::Joker().GetHashCode(), 65);
    for (int code = 0; code < 52; ++code) EXPECT_EQ(Card::FromHashCode(code).GetHashCode(), code);
}

TEST(Card, TextIsTypeThenSuit) {
    EXPECT_EQ(Card(CardSuit::Heart, CardType::Ten).ToString(), "10♥");
    EXPECT_EQ(Card(CardSuit::Spade, CardType::Ace).ToString(), "A♠");
    EXPECT_EQ(Card(CardSuit::Club, CardType::Jack).ToString(), "J♣");
    EXPECT_EQ(Card(CardSuit::Diamond, CardType::Two).ToString(), "2♦");
}

TEST(Card, JokerAndUnknownValuesHaveNoText) {
    // Turns the outcome into text, so a call that doesn't throw fails the comparison with "no
    // error" instead of passing unnoticed.
    const auto message = [](auto call) {
        try {
            call();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { ToFriendlyString(CardType::Joker); }), "cardType");
    EXPECT_EQ(message([] { ToFriendlyString(static_cast<CardType>(1)); }), "cardType");
    EXPECT_EQ(message([] { ToFriendlyString(CardSuit::Joker); }), "cardSuit");
    // Neither part of the joker has a text, and it is the type that gets reported.
    EXPECT_EQ(message([] { (void)Card::Joker().ToString(); }), "cardType");
}

TEST(Deck, HoldsEachCardOnceAndThenRunsOut) {
    Deck deck(casino::testing::Seeded(7));
    std::set<int> codes;
    int jokers = 0;
    for (int i = 0; i < Deck::CardCount; ++i) {
        const Card card = deck.GetNextCard();
        codes.insert(card.GetHashCode());
        jokers += card.IsJoker() ? 1 : 0;
    }
    // 53 draws with 53 different codes leave no room for a duplicate. One of them is the joker, so
    // the rest are the 52 natural cards.
    EXPECT_EQ(codes.size(), 53u);
    EXPECT_EQ(jokers, 1);
    EXPECT_EQ(deck.CardsLeft(), 0);
    try {
        deck.GetNextCard();
        FAIL() << "a 54th card was drawn";
    } catch (const InternalGameException& error) {
        EXPECT_STREQ(error.what(), "Deck is empty!");
    }
}

TEST(Deck, DrawsFromTheEndOfTheShuffledList) {
    // Drawing the lowest index at every step leaves the cards in order, so the joker, listed last, comes first.
    Deck deck(casino::testing::Lowest);
    EXPECT_EQ(deck.GetNextCard(), Card::Joker());
    EXPECT_EQ(deck.GetNextCard(), Card(CardSuit::Spade, CardType::Ace));
    EXPECT_EQ(deck.GetNextCard(), Card(CardSuit::Spade, CardType::King));
}

TEST(Deck, ShufflesEachPositionWithTheRestOfTheList) {
    std::vector<std::pair<int, int>> ranges;
    // The upper bound is exclusive, so max - 1 picks the last position of the list.
    Deck deck([&](int min, int max) {
        ranges.emplace_back(min, max);
        return max - 1;
    });
    // No card has been drawn yet, so all 53 requests came from the constructor. The last position
    // asks too, although its range (52, 53) leaves one choice.
    ASSERT_EQ(ranges.size(), 53u);
    for (int i = 0; i < 53; ++i) EXPECT_EQ(ranges[i], std::pair(i, 53));
    // Swapping each position with the last one carries the joker to the front and leaves the rest in order.
    EXPECT_EQ(deck.GetNextCard(), Card(CardSuit::Spade, CardType::Ace));
    // These 51 draws and the one above use up the 52 natural cards, which leaves the joker at the
    // front of the list for last.
    for (int i = 1; i < 52; ++i) deck.GetNextCard();
    EXPECT_EQ(deck.GetNextCard(), Card::Joker());
}

TEST(Deck, SeedsGiveIndependentOrders) {
    Deck first(casino::testing::Seeded(1));
    Deck second(casino::testing::Seeded(2));
    int same = 0;
    // Two unrelated orders agree at about one position on average, so a limit of 10 is generous.
    for (int i = 0; i < Deck::CardCount; ++i) same += first.GetNextCard() == second.GetNextCard() ? 1 : 0;
    EXPECT_LT(same, 10);
}

TEST(Deck, DrawsFromTheSharedRandomByDefault) {
    yk::Random::Shared().Seed(5);
    Deck first(casino::FromRandom());
    // The first deck has already used up numbers from the shared generator, so the seed must be
    // set again before the second deck is built.
    yk::Random::Shared().Seed(5);
    Deck second(casino::FromRandom());
    for (int i = 0; i < Deck::CardCount; ++i) ASSERT_EQ(first.GetNextCard(), second.GetNextCard());
}

TEST(HandLogic, DealsFiveDifferentCards) {
    HandLogic logic(casino::testing::Seeded(3));
    const StartHandContext hand = logic.Play();
    ASSERT_EQ(hand.FirstCards.size(), 5u);
    std::set<int> codes;
    for (const Card card : hand.FirstCards) codes.insert(card.GetHashCode());
    EXPECT_EQ(codes.size(), 5u);
}

}  // namespace
}  // namespace OrvPoker
