/*
 * Builds the fixed list of 53 cards at compile time and lets each deck shuffle its own copy. The
 * constructor does all the random work; drawing then just walks an index down the shuffled list.
 */
#include "casino/deck.h"

#include <utility>

namespace OrvPoker {

namespace {

constexpr std::array<CardType, 13> allCardTypes = {
    CardType::Two,  CardType::Three, CardType::Four, CardType::Five,  CardType::Six,  CardType::Seven, CardType::Eight,
    CardType::Nine, CardType::Ten,   CardType::Jack, CardType::Queen, CardType::King, CardType::Ace,
};

constexpr std::array<CardSuit, 4> allCardSuits = {CardSuit::Club, CardSuit::Diamond, CardSuit::Heart, CardSuit::Spade};

constexpr auto allCards = []<size_t... Code>(std::index_sequence<Code...>) {
    // Codes 0 to 51 map straight to natural cards. Position 52 is not the joker's own code, so the
    // joker is placed there explicitly.
    return std::array<Card, Deck::CardCount>{(Code < 52 ? Card::FromHashCode(Code) : Card::Joker())...};
}(std::make_index_sequence<Deck::CardCount>());

}  // namespace

const std::array<CardType, 13>& Deck::AllCardTypes() {
    return allCardTypes;
}
const std::array<CardSuit, 4>& Deck::AllCardSuits() {
    return allCardSuits;
}
const std::array<Card, Deck::CardCount>& Deck::AllCards() {
    return allCards;
}

Deck::Deck(const casino::RandomInt& random) : _listOfCards(allCards.begin(), allCards.end()) {
    // Forward Fisher-Yates: position i swaps with a uniform choice from [i, n).
    const int count = static_cast<int>(_listOfCards.size());
    for (int i = 0; i < count; ++i) {
        std::swap(_listOfCards[i], _listOfCards[random(i, count)]);
    }
}

// The index is also the number of cards left: the first draw takes it from 53 to 52 and returns
// element 52. At 0 the call throws and changes nothing.
Card Deck::GetNextCard() {
    if (_cardIndex == 0) throw InternalGameException("Deck is empty!");
    // Cards come off the end of the shuffled list.
    return _listOfCards[--_cardIndex];
}

}  // namespace OrvPoker
