// The video poker table: the bet, the deal, holds and the one draw, the payout, the high-low double-up and the
// collected credit.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "casino/betting_logic.h"
#include "casino/card_model.h"
#include "casino/deck.h"
#include "casino/hand_evaluator.h"
#include "platform/assets/template.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace OrvPoker {

class PokerDoubleUpPopup;

/// Runs one table of joker video poker for the length of a visit: nothing is staked, saved or sent, and the credit
/// counts the winnings collected since the scene opened. Each phase hides its controls, runs its card moves and flips
/// together and shows the next controls once all have ended, so only one phase runs at a time. The credit never goes
/// past the largest 32-bit value.
class PorkerManager : public yk::Component {
public:
    static constexpr glm::vec3 OUT_OF_SCREEN{-11, -0.8f, 0};
    static constexpr glm::vec3 BACK_CARD{1.5f, -0.8f, 0};
    static constexpr glm::vec3 FRONT_CARD{-1.5f, -0.8f, 0};
    static constexpr int MAX_DOUBLEUP = 10;
    static constexpr std::uint8_t TUTORIAL_TYPE = 5;
    /// How long a count-up of the credit or the win takes, in seconds.
    static constexpr float CountUpSeconds = 2;

    using DeckSource = std::function<std::unique_ptr<IDeck>()>;

    static void Describe(yk::Type<PorkerManager>& type);
    void Awake() override;
    void Start() override;

    void OnChangeBet();
    void PlayGame();
    void ChangeCard();
    void DoubleUp();
    void SelectDoubleupHigh();
    void SelectDoubleupLow();
    /// Collects the win and brings the table back to its idle state.
    void ReStart();

    int GetDoubleupCounts() const { return _doubleupCounts; }
    const yk::Ref<yk::ui::Text>& TxtHand() const { return _txtHand; }
    bool CanHold() const { return _canHold; }
    std::int32_t Score() const { return _score; }
    std::int32_t Credit() const { return _credit; }
    int BetType() const { return _betType; }
    const std::vector<yk::Ref<CardModel>>& CurrentCards() const { return _currentCards; }

    /// Where every game and double-up try takes a fresh deck from; by default a shuffle of the game's random.
    void SetDeckSource(DeckSource source) { _deckSource = std::move(source); }

    /// Adds a win to a credit, stopping at the largest 32-bit value.
    static std::int32_t AddCredit(std::int32_t credit, std::int32_t win);

private:
    yk::Routine Deal();
    yk::Routine Draw();
    yk::Routine DoubleUpDeal();
    yk::Routine CheckDoubleUp();
    yk::Routine Popup(int type);
    yk::Routine CountUpSteps(yk::Ref<yk::ui::Text> text, std::int64_t from, std::int64_t to);

    void Rate();
    void CountUp(yk::Ref<yk::ui::Text>& text, yk::RoutineHandle& running, std::int64_t from, std::int64_t to);
    yk::Ref<CardModel> MakeCard(glm::vec3 at, int index, Card card, std::string name);
    void DestroyCards(std::vector<yk::Ref<CardModel>>& cards);
    void DestroyCard(yk::Ref<CardModel>& card);
    void SetTogglesInteractable(bool interactable);
    void ShowImage(yk::Ref<yk::ui::Image>& image, const std::shared_ptr<render::Sprite>& sprite);

    // Scene references.
    yk::Ref<yk::ui::ToggleGroup> _toggleGroup;
    yk::Ref<yk::ui::Toggle> _tgl1, _tgl10, _tgl100;
    yk::TemplateRef _cardTemplate;
    yk::Ref<yk::GameObject> _table;
    yk::Ref<yk::GameObject> _btnBack, _btnDiscard, _btnStart, _btnReStart, _doubleupHigh, _doubleupLow;
    yk::Ref<yk::GameObject> _txtSelectHoldCard;
    yk::Ref<yk::GameObject> _popupCanvas;
    yk::Ref<yk::GameObject> _doubleupChallenge;
    yk::Ref<yk::GameObject> _tutorialPanel;
    yk::Ref<yk::ui::Text> _txtHand, _cresitTxt, _winTxt;
    std::vector<yk::Ref<yk::ui::Text>> _handRankTypeTxt;
    std::vector<std::shared_ptr<render::Sprite>> _handRankTypeSprite;
    std::vector<std::shared_ptr<render::Sprite>> _doubleupResultTypeSprite;
    std::vector<yk::Ref<yk::GameObject>> _focusImg;
    yk::Ref<yk::ui::Image> _handRankTypeImg, _doubleupResultImg;
    yk::Ref<yk::GameObject> _doubleupText;

    // Game state.
    BettingLogic _bettingLogic;
    int _betType = 1;
    std::vector<std::int32_t> _handRankTypeInt;
    DeckSource _deckSource;
    std::unique_ptr<IDeck> _deck;
    std::vector<yk::Ref<CardModel>> _currentCards;
    std::vector<yk::Ref<CardModel>> _discardCards;
    bool _canHold = false;
    std::optional<Card> _card1, _card2;
    yk::Ref<CardModel> _cardModel1, _cardModel2;
    bool _win = false, _lose = false, _draw = false, _jokerWin = false;
    bool _canHighOrLow = false;
    bool _selectHigh = false, _selectLow = false;
    std::int32_t _score = 0;
    std::int32_t _credit = 0;
    int _doubleupCounts = 0;
    int _resultType = 0;
    std::string _resultDebug;
    int _focusNum = 0;
    yk::RoutineHandle _winCountUp, _creditCountUp;
};

}  // namespace OrvPoker
