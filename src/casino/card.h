#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvPoker {

enum class CardSuit : int32_t { Club = 0, Diamond = 1, Heart = 2, Spade = 3, Joker = 4 };

/// Ranks compare by value, so the ace is high. Values 0 and 1 name no type; 1 stands for the ace played low in a
/// straight search.
enum class CardType : int32_t {
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
    Jack = 11,
    Queen = 12,
    King = 13,
    Ace = 14,
    Joker = 15,
};

/// One playing card: a natural card of a suit from club to spade and a type from two to ace, or the joker. A card
/// never changes after it is made.
class Card {
public:
    constexpr Card(CardSuit suit, CardType type) : _suit(suit), _type(type) {}

    static constexpr Card Joker() { return {CardSuit::Joker, CardType::Joker}; }

    /// Rebuilds a natural card from its code (0 to 51).
    static constexpr Card FromHashCode(int code) {
        return {static_cast<CardSuit>(code / 13), static_cast<CardType>(code % 13 + 2)};
    }

    constexpr CardSuit Suit() const { return _suit; }
    constexpr CardType Type() const { return _type; }
    constexpr bool IsJoker() const { return _suit == CardSuit::Joker && _type == CardType::Joker; }

    /// 0 (two of clubs) to 51 (ace of spades) suit by suit, and 65 for the joker; 52 to 64 belong to no card. The
    /// table uses it as the index of the card's face picture.
    constexpr int GetHashCode() const { return static_cast<int>(_type) + 13 * static_cast<int>(_suit) - 2; }

    /// The type's text followed by the suit's, for example "10♥". The joker has no text and throws.
    std::string ToString() const;

    friend constexpr bool operator==(Card, Card) = default;

private:
    CardSuit _suit;
    CardType _type;
};

/// "2" to "10", "J", "Q", "K", "A"; any other value, the joker's included, throws std::invalid_argument "cardType".
std::string_view ToFriendlyString(CardType type);
/// "♣", "♦", "♥", "♠"; any other value, the joker's included, throws std::invalid_argument "cardSuit".
std::string_view ToFriendlyString(CardSuit suit);

}  // namespace OrvPoker
