/*
 * Keeps the chosen bet and deals opening hands; the two classes share no state.
 */
#include "casino/betting_logic.h"

#include "casino/casino_log.h"
#include "casino/hand_evaluator.h"

namespace OrvPoker {

std::string_view ToString(BettingLogic::BetType betType) {
    switch (betType) {
        case BettingLogic::BetType::One: return "One";
        case BettingLogic::BetType::Ten: return "Ten";
        case BettingLogic::BetType::Hundred: return "Hundred";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

void BettingLogic::ChangeBetType(BetType betType) {
    _currentBetType = betType;
    casino::DebugLog("BetTypeChanged:{}", ToString(betType));
}

// Nothing here resets the deck, so repeated calls go on drawing from the same one.
StartHandContext HandLogic::Play() {
    StartHandContext context;
    for (int i = 0; i < HandEvaluator::ComparableCards; ++i) context.FirstCards.push_back(_deck.GetNextCard());
    return context;
}

}  // namespace OrvPoker
