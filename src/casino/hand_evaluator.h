#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "casino/card.h"

namespace OrvPoker {

/// The rank of a five-card hand. Its value is also the table's base payout, so the top value is 15000, not 10000.
enum class HandRankType : int32_t {
    HighCard = 0,
    Pair = 1000,
    TwoPairs = 2000,
    ThreeOfAKind = 3000,
    Straight = 4000,
    Flush = 5000,
    FullHouse = 6000,
    FourOfAKind = 7000,
    StraightFlush = 8000,
    FiveOfAKind = 9000,
    RoyalStraightFlush = 15000,
};

/// Every rank in ascending value order.
inline constexpr std::array<HandRankType, 11> AllHandRankTypes = {
    HandRankType::HighCard,           HandRankType::Pair,
    HandRankType::TwoPairs,           HandRankType::ThreeOfAKind,
    HandRankType::Straight,           HandRankType::Flush,
    HandRankType::FullHouse,          HandRankType::FourOfAKind,
    HandRankType::StraightFlush,      HandRankType::FiveOfAKind,
    HandRankType::RoyalStraightFlush,
};

/// The rank's position in ascending value order (0 to 10), which picks its sprite and highlight at the table.
int OrderIndex(HandRankType rank);
/// The rank's name as the code spells it, for the trace.
std::string_view ToString(HandRankType rank);

/// A rated hand: its rank and five card types that describe it for comparison. The joker appears as type Joker only in
/// a flush that it completes; in every other rank it is folded into the type it stands for.
class BestHand {
public:
    /// Throws std::invalid_argument unless there are exactly five types.
    BestHand(HandRankType rankType, std::span<const CardType> cards);

    HandRankType RankType() const { return _rankType; }
    const std::array<CardType, 5>& Cards() const { return _cards; }

    /// Positive when this hand beats the other, negative when it loses, 0 on a tie.
    int CompareTo(const BestHand& other) const;

private:
    HandRankType _rankType;
    std::array<CardType, 5> _cards;
};

/// Rates five cards, the joker wild, as one of the eleven ranks. The joker completes five of a kind, fours, full
/// houses, threes, straights and flushes, but never a straight flush: four suited cards in sequence with the joker
/// rate Flush. Evaluation keeps no state, so one evaluator may rate any number of hands.
class HandEvaluator {
public:
    static constexpr int ComparableCards = 5;

    BestHand GetBestHand(std::span<const Card> cards) const;
};

/// The rank of the given cards, from one shared evaluator.
HandRankType GetHandRank(std::span<const Card> cards);

}  // namespace OrvPoker
