#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "casino/card.h"
#include "casino/random_int.h"

namespace OrvPoker {

/// A fault of the card game's own logic, such as drawing from an empty deck.
class InternalGameException : public std::runtime_error {
public:
    explicit InternalGameException(const std::string& message) : std::runtime_error(message) {}
};

/// Where the table takes its cards from.
class IDeck {
public:
    virtual ~IDeck() = default;
    /// The next card; throws InternalGameException "Deck is empty!" once all are drawn.
    virtual Card GetNextCard() = 0;
};

/// The 52 natural cards and the joker in an order of their own, drawn one by one. Each deck is an independent
/// shuffle of the same 53 cards.
class Deck : public IDeck {
public:
    static constexpr int CardCount = 53;

    static const std::array<CardType, 13>& AllCardTypes();
    static const std::array<CardSuit, 4>& AllCardSuits();
    /// Club to spade, each from two to ace, then the joker.
    static const std::array<Card, CardCount>& AllCards();

    explicit Deck(const casino::RandomInt& random);

    Card GetNextCard() override;

    int CardsLeft() const { return _cardIndex; }

private:
    std::vector<Card> _listOfCards;
    int _cardIndex = CardCount;
};

}  // namespace OrvPoker
