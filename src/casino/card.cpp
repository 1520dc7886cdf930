/*
 * Turns cards into short display text, checking each value's range before it indexes a table.
 */
#include "casino/card.h"

#include <array>
#include <stdexcept>

namespace OrvPoker {

namespace {
// Ordered by rank from two, so the index is the value minus 2: Ten (10) reads entry 8, Ace (14)
// entry 12.
constexpr std::array<std::string_view, 13> typeTexts = {"2", "3",  "4", "5", "6", "7", "8",
                                                        "9", "10", "J", "Q", "K", "A"};
constexpr std::array<std::string_view, 4> suitTexts = {"♣", "♦", "♥", "♠"};
}  // namespace

std::string_view ToFriendlyString(CardType type) {
    const auto value = static_cast<int>(type);
    if (value < 2 || value > 14) throw std::invalid_argument("cardType");
    return typeTexts[value - 2];
}

std::string_view ToFriendlyString(CardSuit suit) {
    const auto value = static_cast<int>(suit);
    if (value < 0 || value > 3) throw std::invalid_argument("cardSuit");
    return suitTexts[value];
}

// The type is converted first, so a joker fails with "cardType".
std::string Card::ToString() const {
    std::string text(ToFriendlyString(_type));
    text += ToFriendlyString(_suit);
    return text;
}

}  // namespace OrvPoker
