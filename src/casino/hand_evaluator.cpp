/*
 * Rates a hand in two steps and compares rated hands. Count reduces the cards to type counts, suit
 * counts and a joker count; Rate then tries the ranks in a fixed order and returns the first that
 * fits, as a BestHand of five types. The later tests rely on the earlier ones having failed, so
 * their order matters. CompareTo works from those five types alone, finding the groups again by
 * counting, so the order in which Rate lists them is mostly free.
 */
#include "casino/hand_evaluator.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "casino/casino_log.h"

namespace OrvPoker {

namespace {

constexpr int highestType = static_cast<int>(CardType::Ace);
// Position 1 is not a type of its own: lookups turn it into the ace, so one counter serves both
// ends of a run.
constexpr int aceLowPosition = 1;
// A top of 5 covers positions 5 down to 1; a lower top would run past the ace's low position.
constexpr int lowestStraightTop = 5;

using TypeCounts = std::array<int, highestType + 1>;
using TypeList = std::vector<CardType>;

/// What the rules read from a hand: type and suit counts over the natural cards, and the jokers.
struct HandCounts {
    // Indexed by the numeric value of CardType, hence the size of highestType + 1.
    TypeCounts types{};
    std::array<int, 4> suits{};
    int jokers = 0;
    std::vector<Card> naturals;
};

HandCounts Count(std::span<const Card> cards) {
    HandCounts counts;
    for (const Card card : cards) {
        // Jokers are counted apart and skip the rest, so they never add to a suit, a type or the
        // naturals list.
        if (card.IsJoker()) {
            ++counts.jokers;
            continue;
        }
        ++counts.suits.at(static_cast<int>(card.Suit()));
        ++counts.types.at(static_cast<int>(card.Type()));
        counts.naturals.push_back(card);
    }
    return counts;
}

CardType TypeAt(int position) {
    return static_cast<CardType>(position == aceLowPosition ? highestType : position);
}

/// The types that make a group of n, highest first. With jokers allowed, a smaller group that the jokers left can fill
/// is taken too, and uses them up. A group larger than n is not taken.
TypeList GetTypesWithNCards(const HandCounts& counts, int n, bool useJoker) {
    // A local budget: each group completed here spends from it, while the hand's own joker count
    // stays as it was for the next search.
    int jokers = useJoker ? counts.jokers : 0;
    casino::DebugLog("①ジョーカーの枚数:{}", jokers);
    TypeList taken;
    for (int type = highestType; type >= 0; --type) {
        const int count = counts.types[type];
        // For example, K K K 7 and a joker with n = 4: the king has 3 + 1, so it is taken and the
        // budget drops to 0; the seven, at 1 + 0, is then passed over.
        if (count == n) {
            taken.push_back(static_cast<CardType>(type));
        } else if (jokers > 0 && count < n && count + jokers >= n) {
            taken.push_back(static_cast<CardType>(type));
            // Without this, one joker could complete several groups in the same search.
            jokers -= n - count;
        }
    }
    return taken;
}

/// The highest run of five, an ace also counting low, with the jokers filling gaps. Searching from the top means a
/// joker extends a four-card run at its upper end.
std::optional<TypeList> GetStraightCards(const TypeCounts& types, int jokers) {
    casino::DebugLog("③ジョーカーの枚数{}", jokers);
    // Asks whether a type is present, not how often, so a pair fills just one place in the window.
    const auto holds = [&](int position) { return types[position == aceLowPosition ? highestType : position] > 0; };
    for (int top = highestType; top >= lowestStraightTop; --top) {
        int held = 0;
        for (int position = top; position > top - 5; --position) held += holds(position) ? 1 : 0;
        // The sum must be exactly five. For 5 6 7 8 and a joker, the window topped by 9 holds four
        // cards, 4 + 1 = 5, and the result is 9 8 7 6 5. For A 2 3 4 and a joker the search goes
        // down to top 5 and gives 5 4 3 2 A.
        if (held + jokers != 5) continue;
        casino::DebugLog("⑤ジョーカーの枚数{}", jokers);
        TypeList straight;
        for (int position = top; position > top - 5; --position) straight.push_back(TypeAt(position));
        return straight;
    }
    return std::nullopt;
}

/// Only natural cards of one suit make a straight flush: the joker belongs to no suit.
std::optional<TypeList> GetStraightFlushCards(const HandCounts& counts) {
    for (int suit = 0; suit < 4; ++suit) {
        // Four suited cards with a joker stop here, which is why they end up as a plain flush.
        if (counts.suits[suit] < 5) continue;
        // Counted again from this suit's cards alone, so that a card of another suit cannot fill a
        // place in the run.
        TypeCounts suited{};
        for (const Card card : counts.naturals) {
            if (static_cast<int>(card.Suit()) == suit) ++suited[static_cast<int>(card.Type())];
        }
        if (auto straight = GetStraightCards(suited, counts.jokers)) return straight;
    }
    return std::nullopt;
}

/// The types of the natural cards that pass the filter, highest first.
template <typename Filter>
TypeList SortedTypes(const HandCounts& counts, Filter keep) {
    // Duplicates are kept: a type held twice appears twice, and jokers do not appear because they
    // are not among the naturals.
    TypeList types;
    for (const Card card : counts.naturals) {
        if (keep(card)) types.push_back(card.Type());
    }
    std::ranges::sort(types, std::greater{});
    return types;
}

// Expects a list already sorted from the top. A shorter list comes back whole, since the size is
// never raised.
TypeList Highest(TypeList types, size_t count) {
    types.resize(std::min(types.size(), count));
    return types;
}

void Append(TypeList& list, CardType type, int times) {
    list.insert(list.end(), times, type);
}

BestHand Hand(HandRankType rank, const TypeList& cards) {
    return BestHand(rank, cards);
}

std::optional<BestHand> FlushHand(const HandCounts& counts) {
    // Five suited naturals, or four with a joker. Past this check, a suit of exactly four in a
    // five-card hand means that the joker is the fifth card.
    const bool anyFlush =
        std::ranges::any_of(counts.suits, [&](int count) { return count >= 5 || (count >= 4 && counts.jokers > 0); });
    if (!anyFlush) return std::nullopt;

    if (const auto straight = GetStraightFlushCards(counts)) {
        // Counts over the whole hand are enough here, because in five cards the straight flush
        // already uses all of them.
        const bool royal = std::ranges::all_of(
            std::array{CardType::Ten, CardType::Jack, CardType::Queen, CardType::King, CardType::Ace},
            [&](CardType type) { return counts.types[static_cast<int>(type)] == 1; });
        if (royal) {
            return Hand(HandRankType::RoyalStraightFlush,
                        {CardType::Ace, CardType::King, CardType::Queen, CardType::Jack, CardType::Ten});
        }
        return Hand(HandRankType::StraightFlush, *straight);
    }

    for (int suit = 0; suit < 4; ++suit) {
        if (counts.suits[suit] < 4) continue;
        const TypeList suited = SortedTypes(counts, [&](Card card) { return static_cast<int>(card.Suit()) == suit; });
        if (counts.suits[suit] >= 5) {
            casino::DebugLog("ジョーカー無のフラッシュ");
            return Hand(HandRankType::Flush, Highest(suited, 5));
        }
        casino::DebugLog("ジョーカー有のフラッシュ");
        // With one joker this keeps four suited types and the Joker entry makes five: K 10 7 2
        // becomes K 10 7 2 Joker.
        TypeList cards = Highest(suited, static_cast<size_t>(std::max(0, 5 - counts.jokers)));
        cards.push_back(CardType::Joker);
        return Hand(HandRankType::Flush, cards);
    }
    return std::nullopt;
}

BestHand Rate(const HandCounts& counts) {
    // In a deck with four cards of each type, this takes all four and the joker.
    if (const TypeList fives = GetTypesWithNCards(counts, 5, true); fives.size() == 1) {
        return Hand(HandRankType::FiveOfAKind, TypeList(5, fives[0]));
    }

    // Tested before fours and full houses although it can return the lower rank Flush. Four or
    // five cards of one suit from a single deck all differ in type, so such a hand cannot also
    // hold those groups.
    if (auto flush = FlushHand(counts)) return *flush;

    if (const TypeList fours = GetTypesWithNCards(counts, 4, true); fours.size() == 1) {
        const CardType quad = fours[0];
        TypeList cards(4, quad);
        const TypeList kickers = SortedTypes(counts, [&](Card card) { return card.Type() != quad; });
        // Takes one kicker, or none if no other natural card is left. 9 9 9 K and a joker give 9 9
        // 9 9 K.
        cards.insert(cards.end(), kickers.begin(), kickers.begin() + std::min<ptrdiff_t>(1, kickers.size()));
        return Hand(HandRankType::FourOfAKind, cards);
    }

    if (const auto straight = GetStraightCards(counts.types, counts.jokers)) {
        return Hand(HandRankType::Straight, *straight);
    }

    // Natural groups only, highest first, so that the joker is not spent before the cases below
    // decide where it goes.
    const TypeList threes = GetTypesWithNCards(counts, 3, false);
    const TypeList pairs = GetTypesWithNCards(counts, 2, false);

    // Q Q Q 4 4 puts the queen in threes and the four in pairs, and gives Q Q Q 4 4.
    if ((!pairs.empty() && !threes.empty()) || threes.size() >= 2) {
        TypeList cards(3, threes[0]);
        if (threes.size() >= 2) Append(cards, threes[1], 2);
        if (!pairs.empty()) Append(cards, pairs[0], 2);
        return Hand(HandRankType::FullHouse, cards);
    }

    // K K 7 7 and a joker become K K K 7 7; pairs[0] is the higher pair because the search runs
    // downwards.
    if (pairs.size() >= 2 && counts.jokers > 0) {
        // The joker joins the higher pair.
        TypeList cards(3, pairs[0]);
        Append(cards, pairs[1], 2);
        return Hand(HandRankType::FullHouse, cards);
    }

    // Covers a natural three, and a single pair with the joker: 8 8 K 5 and a joker give K 5 8 8
    // 8. Two pairs with a joker have already returned as a full house.
    if (const TypeList three = GetTypesWithNCards(counts, 3, true); three.size() == 1) {
        TypeList cards = Highest(SortedTypes(counts, [&](Card card) { return card.Type() != three[0]; }), 2);
        Append(cards, three[0], 3);
        return Hand(HandRankType::ThreeOfAKind, cards);
    }

    if (pairs.size() >= 2) {
        TypeList cards;
        Append(cards, pairs[0], 2);
        Append(cards, pairs[1], 2);
        const TypeList kickers =
            SortedTypes(counts, [&](Card card) { return card.Type() != pairs[0] && card.Type() != pairs[1]; });
        cards.insert(cards.end(), kickers.begin(), kickers.begin() + std::min<ptrdiff_t>(1, kickers.size()));
        return Hand(HandRankType::TwoPairs, cards);
    }

    // A joker beside one pair has already made three of a kind, so this pair is natural: 6 6 A 9 3
    // gives A 9 3 6 6.
    if (pairs.size() == 1) {
        TypeList cards = Highest(SortedTypes(counts, [&](Card card) { return card.Type() != pairs[0]; }), 3);
        Append(cards, pairs[0], 2);
        return Hand(HandRankType::Pair, cards);
    }

    TypeList distinct;
    // No groups remain at this point, so a five-card hand has either five different types or four
    // and a joker.
    for (int type = highestType; type >= 0 && distinct.size() < 5; --type) {
        if (counts.types[type] > 0) distinct.push_back(static_cast<CardType>(type));
    }
    if (distinct.size() == 5) return Hand(HandRankType::HighCard, distinct);
    // Four types: the joker made up the fifth card and pairs the highest.
    if (!distinct.empty()) distinct.push_back(distinct.front());
    // A J 7 3 and a joker come out as A J 7 3 A. An empty hand also gets here, and the BestHand
    // constructor throws because the list is empty.
    return Hand(HandRankType::Pair, distinct);
}

int Sign(int difference) {
    return (difference > 0) - (difference < 0);
}

int Compare(CardType a, CardType b) {
    return Sign(static_cast<int>(a) - static_cast<int>(b));
}

/// Both lists sorted descending, compared position by position.
int CompareHighCards(std::array<CardType, 5> a, std::array<CardType, 5> b) {
    // The arrays are copies, so sorting leaves the hands as they were. After a tied group
    // comparison the group's entries match on both sides, so the first difference comes from the
    // kickers: A 9 6 6 4 beats A 9 6 6 3.
    std::ranges::sort(a, std::greater{});
    std::ranges::sort(b, std::greater{});
    for (size_t i = 0; i < a.size(); ++i) {
        if (const int result = Compare(a[i], b[i])) return result;
    }
    return 0;
}

int CountOf(const std::array<CardType, 5>& cards, CardType type) {
    return static_cast<int>(std::ranges::count(cards, type));
}

/// The types whose group has exactly `size` members, in the order of their first appearance.
TypeList GroupsOfSize(const std::array<CardType, 5>& cards, int size) {
    TypeList groups;
    for (const CardType type : cards) {
        // The search through groups keeps a type from being listed once for each of its members.
        if (CountOf(cards, type) == size && std::ranges::find(groups, type) == groups.end()) groups.push_back(type);
    }
    return groups;
}

std::optional<CardType> FirstGroupOfAtLeast(const std::array<CardType, 5>& cards, int size) {
    for (const CardType type : cards) {
        if (CountOf(cards, type) >= size) return type;
    }
    return std::nullopt;
}

std::optional<CardType> HighestGroupOf(const std::array<CardType, 5>& cards, int size) {
    TypeList groups = GroupsOfSize(cards, size);
    if (groups.empty()) return std::nullopt;
    return *std::ranges::max_element(groups);
}

int CompareOptional(std::optional<CardType> a, std::optional<CardType> b) {
    if (a && b) return Compare(*a, *b);
    // A hand that has the group beats one that lacks it; when both lack it the result is 0.
    return Sign(static_cast<int>(a.has_value()) - static_cast<int>(b.has_value()));
}

/// A straight holding both the ace and the five is five-high: its ace plays low.
CardType StraightTop(const std::array<CardType, 5>& cards) {
    // Without this test 5 4 3 2 A would count as ace-high, since the ace is its largest value. The
    // run from ten to ace holds no five and keeps the ace on top.
    const bool wheel = CountOf(cards, CardType::Ace) > 0 && CountOf(cards, CardType::Five) > 0;
    return wheel ? CardType::Five : *std::ranges::max_element(cards);
}

}  // namespace

int OrderIndex(HandRankType rank) {
    // Searches the list because the values are not evenly spaced: 15000 sits at position 10. A
    // value outside the list gives 11, one past the end.
    return static_cast<int>(std::ranges::find(AllHandRankTypes, rank) - AllHandRankTypes.begin());
}

BestHand::BestHand(HandRankType rankType, std::span<const CardType> cards) : _rankType(rankType), _cards{} {
    // Checked before the copy, which would otherwise run past the fixed array or leave part of it
    // at zero.
    if (cards.size() != _cards.size()) {
        casino::DebugLog("カードの枚数{}", cards.size());
        throw std::invalid_argument("Cards collection should contains exactly 5 elements");
    }
    std::ranges::copy(cards, _cards.begin());
}

int BestHand::CompareTo(const BestHand& other) const {
    // Different ranks settle the result at once; the five types matter only between hands of equal
    // rank.
    if (_rankType != other._rankType) return Sign(static_cast<int>(_rankType) - static_cast<int>(other._rankType));

    const auto& a = _cards;
    const auto& b = other._cards;
    switch (_rankType) {
        case HandRankType::HighCard:
        case HandRankType::Flush: return CompareHighCards(a, b);
        case HandRankType::Pair:
            if (const int result = CompareOptional(FirstGroupOfAtLeast(a, 2), FirstGroupOfAtLeast(b, 2))) return result;
            return CompareHighCards(a, b);
        case HandRankType::TwoPairs: {
            TypeList pairsA = GroupsOfSize(a, 2);
            TypeList pairsB = GroupsOfSize(b, 2);
            std::ranges::sort(pairsA, std::greater{});
            std::ranges::sort(pairsB, std::greater{});
            // The higher pairs meet first, then the lower ones, and the kicker last: J J 4 4 9
            // beats J J 3 3 A on the second pair, despite the ace.
            for (size_t i = 0; i < std::min(pairsA.size(), pairsB.size()); ++i) {
                if (const int result = Compare(pairsA[i], pairsB[i])) return result;
            }
            return CompareHighCards(a, b);
        }
        case HandRankType::ThreeOfAKind:
            if (const int result = CompareOptional(HighestGroupOf(a, 3), HighestGroupOf(b, 3))) return result;
            return CompareHighCards(a, b);
        case HandRankType::Straight:
        // The top card fixes the whole run, so equal tops are a tie.
        case HandRankType::StraightFlush: return Compare(StraightTop(a), StraightTop(b));
        case HandRankType::FullHouse: {
            // The three decides before the pair: 5 5 5 2 2 beats 4 4 4 A A.
            if (const int result = CompareOptional(HighestGroupOf(a, 3), HighestGroupOf(b, 3))) return result;
            const TypeList pairsA = GroupsOfSize(a, 2);
            const TypeList pairsB = GroupsOfSize(b, 2);
            return CompareOptional(pairsA.empty() ? std::nullopt : std::optional(pairsA.front()),
                                   pairsB.empty() ? std::nullopt : std::optional(pairsB.front()));
        }
        case HandRankType::FourOfAKind:
            if (const int result = CompareOptional(HighestGroupOf(a, 4), HighestGroupOf(b, 4))) return result;
            return CompareHighCards(a, b);
        // All five entries are the same type, so the first one stands for the hand.
        case HandRankType::FiveOfAKind: return Compare(a.front(), b.front());
        case HandRankType::RoyalStraightFlush: return 0;
    }
    return 0;
}

BestHand HandEvaluator::GetBestHand(std::span<const Card> cards) const {
    return Rate(Count(cards));
}

HandRankType GetHandRank(std::span<const Card> cards) {
    // Created on the first call and shared afterwards, which works because the evaluator holds no
    // state.
    static const HandEvaluator evaluator;
    return evaluator.GetBestHand(cards).RankType();
}

std::string_view ToString(HandRankType rank) {
    // Must stay in the order of AllHandRankTypes, because OrderIndex picks the entry. A rank
    // outside that list makes at() throw std::out_of_range.
    static constexpr std::array<std::string_view, 11> names = {
        "HighCard",  "Pair",        "TwoPairs",      "ThreeOfAKind", "Straight",           "Flush",
        "FullHouse", "FourOfAKind", "StraightFlush", "FiveOfAKind",  "RoyalStraightFlush",
    };
    return names.at(OrderIndex(rank));
}

}  // namespace OrvPoker
