#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "casino/deck.h"

namespace OrvPoker {

/// Remembers which bet the player has chosen at the table.
class BettingLogic {
public:
    enum class BetType : int32_t { One = 0, Ten = 1, Hundred = 2 };

    BetType CurrentBetType() const { return _currentBetType; }
    void ChangeBetType(BetType betType);

private:
    BetType _currentBetType = BetType::One;
};

std::string_view ToString(BettingLogic::BetType betType);

/// The five cards of a fresh deal.
struct StartHandContext {
    std::vector<Card> FirstCards;
};

/// Deals one five-card hand from a deck of its own.
class HandLogic {
public:
    explicit HandLogic(const casino::RandomInt& random) : _deck(random) {}

    StartHandContext Play();

private:
    Deck _deck;
};

}  // namespace OrvPoker
