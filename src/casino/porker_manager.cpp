/*
 * Drives the table as a chain of routines. PlayGame starts Deal and ChangeCard starts Draw, which
 * ends in Rate; Rate sets _score and raises the popup. DoubleUp starts DoubleUpDeal, a high or low
 * choice starts CheckDoubleUp, and that changes _score and raises the popup again. ReStart moves
 * _score into _credit and clears the cards. The steps share the deck, the card lists and the win,
 * lose and draw flags, so their order matters; a draw in particular carries the face-up card into
 * the next try.
 */
#include "casino/porker_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "casino/casino_log.h"
#include "casino/poker_double_up_popup.h"
#include "casino/random_int.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"
#include "platform/ui/ui_system.h"
#include "shell/core/app_popups.h"
#include "shell/core/tutorial_popup.h"

YK_COMPONENT(OrvPoker::PorkerManager)

namespace OrvPoker {

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr int kHandSize = 5;
constexpr int kPayoutTexts = 10;
// Hand cards sit 3 units apart, centred on the table.
constexpr float kSlotSpacing = 3;
// Slots 0 to 4 land at x = -6, -3, 0, 3 and 6.
constexpr float kFirstSlotX = -6;
constexpr float kCountUpStep = 0.01f;
// The double-up's pair of cards shares one slot index.
constexpr int kDoubleUpSlot = 1;
// These three index _doubleupResultTypeSprite, so the scene's sprite list must keep the order win,
// lose, draw.
constexpr int kResultWin = 0;
constexpr int kResultLose = 1;
constexpr int kResultDraw = 2;

// An unset reference is skipped, so a view missing from the scene does not stop the game.
void SetShown(const yk::Ref<yk::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Components are shown and hidden through the object that owns them, which affects everything else
// on that object too.
template <class C>
void SetShown(const yk::Ref<C>& component, bool shown) {
    if (component) component->Owner().SetActive(shown);
}

// Views are named by their place, so that a player's tap (or a script's) can name them.
std::string HandCardName(int slot) {
    return fmt::format("Card{}", slot);
}

yk::Observable<yk::Unit> All(std::vector<yk::Observable<yk::Unit>> streams) {
    return yk::WhenAll(std::move(streams));
}

}  // namespace

void PorkerManager::Describe(yk::Type<PorkerManager>& type) {
    type.Field("_toggleGroup", &PorkerManager::_toggleGroup)
        .Field("_tgl1", &PorkerManager::_tgl1)
        .Field("_tgl10", &PorkerManager::_tgl10)
        .Field("_tgl100", &PorkerManager::_tgl100)
        .Field("_cardTemplate", &PorkerManager::_cardTemplate)
        .Field("_table", &PorkerManager::_table)
        .Field("_btnBack", &PorkerManager::_btnBack)
        .Field("_btnDiscard", &PorkerManager::_btnDiscard)
        .Field("_btnStart", &PorkerManager::_btnStart)
        .Field("_btnReStart", &PorkerManager::_btnReStart)
        .Field("_doubleupHigh", &PorkerManager::_doubleupHigh)
        .Field("_doubleupLow", &PorkerManager::_doubleupLow)
        .Field("_txtSelectHoldCard", &PorkerManager::_txtSelectHoldCard)
        .Field("_popupCanvas", &PorkerManager::_popupCanvas)
        .Field("_doubleupChallenge", &PorkerManager::_doubleupChallenge)
        .Field("_tutorialPanel", &PorkerManager::_tutorialPanel)
        .Field("_txtHand", &PorkerManager::_txtHand)
        .Field("_cresitTxt", &PorkerManager::_cresitTxt)
        .Field("_winTxt", &PorkerManager::_winTxt)
        .Field("_handRankTypeTxt", &PorkerManager::_handRankTypeTxt)
        .Field("_handRankTypeSprite", &PorkerManager::_handRankTypeSprite)
        .Field("_doubleupResultTypeSprite", &PorkerManager::_doubleupResultTypeSprite)
        .Field("_focusImg", &PorkerManager::_focusImg)
        .Field("_handRankTypeImg", &PorkerManager::_handRankTypeImg)
        .Field("_doubleupResultImg", &PorkerManager::_doubleupResultImg)
        .Field("_doubleupText", &PorkerManager::_doubleupText)
        .Method("OnChangeBet", &PorkerManager::OnChangeBet)
        .Method("PlayGame", &PorkerManager::PlayGame)
        .Method("ChangeCard", &PorkerManager::ChangeCard)
        .Method("SelectDoubleupHigh", &PorkerManager::SelectDoubleupHigh)
        .Method("SelectDoubleupLow", &PorkerManager::SelectDoubleupLow)
        .Method("DoubleUp", &PorkerManager::DoubleUp)
        .Method("ReStart", &PorkerManager::ReStart);
}

// A source given through SetDeckSource before this point is kept, so a scripted deck survives the
// default.
void PorkerManager::Awake() {
    if (!_deckSource) _deckSource = [] { return std::make_unique<Deck>(casino::FromRandom()); };
}

void PorkerManager::Start() {
    if (auto* popups = PopupManager::Instance(); popups && _popupCanvas) popups->CreateInSceneParent(*_popupCanvas);
    if (_tutorialPanel)
        if (auto* tutorial = _tutorialPanel->GetComponent<TutorialPopup>()) tutorial->Initialize(TUTORIAL_TYPE);
}

// The sum is taken in 64 bits because a 32-bit one could overflow before it was capped: 2147483600
// + 100 gives 2147483700, which comes back as 2147483647. Only the upper end is capped.
std::int32_t PorkerManager::AddCredit(std::int32_t credit, std::int32_t win) {
    const std::int64_t sum = std::int64_t{credit} + win;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Reads the bet from the object name of the first active toggle, so renaming a toggle in the scene
// breaks its bet. With no active toggle or an unknown name the previous bet stays, but the payout
// list has already been emptied.
void PorkerManager::OnChangeBet() {
    _handRankTypeInt.clear();
    if (!_toggleGroup) return;
    const auto active = _toggleGroup->ActiveToggles();
    if (active.empty()) return;
    const std::string& name = active.front()->Owner().Name();
    if (name == "Tgl1") {
        _betType = 1;
        _bettingLogic.ChangeBetType(BettingLogic::BetType::One);
    } else if (name == "Tgl10") {
        _betType = 10;
        _bettingLogic.ChangeBetType(BettingLogic::BetType::Ten);
    } else if (name == "Tgl100") {
        _betType = 100;
        _bettingLogic.ChangeBetType(BettingLogic::BetType::Hundred);
    } else {
        return;
    }
    // A rank's numeric value is its payout for a bet of 1, so a rank of value 3 reads 30 at a bet
    // of 10. The texts skip the list's first entry: text 0 shows entry 1, and ten texts need
    // eleven ranks.
    for (HandRankType rank : AllHandRankTypes) _handRankTypeInt.push_back(static_cast<std::int32_t>(rank) * _betType);
    for (int i = 0; i < kPayoutTexts && i < static_cast<int>(_handRankTypeTxt.size()); ++i)
        if (_handRankTypeTxt[i]) _handRankTypeTxt[i]->SetText(fmt::format("{}", _handRankTypeInt.at(i + 1)));
}

void PorkerManager::PlayGame() {
    if (_txtHand) _txtHand->SetText("");
    SetShown(_handRankTypeImg, false);
    // _focusNum still names the highlight of the last rated hand; the bounds check covers a scene
    // with no highlights.
    if (_focusNum < static_cast<int>(_focusImg.size())) SetShown(_focusImg[_focusNum], false);
    SetShown(_btnReStart, false);
    // The last game's discards were only moved away, not destroyed, so both lists are cleared
    // here.
    DestroyCards(_currentCards);
    DestroyCards(_discardCards);
    // The deck must be in place before Deal starts, because Deal takes its cards from it.
    _deck = _deckSource();
    StartRoutine(Deal());
    SetShown(_btnBack, false);
    SetShown(_btnStart, false);
    SetTogglesInteractable(false);
    if (const auto* ui = yk::ui::UiSystem::Find()) {
        casino::DebugLog("画面縦{}", ui->ScreenSize().x);
        casino::DebugLog("画面横{}", ui->ScreenSize().y);
    }
}

// Creates the five cards at the off-screen point, slides them in together, then flips them
// together. Waiting for all the moves first keeps any card from turning over on its way.
yk::Routine PorkerManager::Deal() {
    for (int slot = 0; slot < kHandSize; ++slot)
        _currentCards.push_back(MakeCard(OUT_OF_SCREEN, slot, _deck->GetNextCard(), HandCardName(slot)));
    std::vector<yk::Observable<yk::Unit>> moves;
    for (auto& card : _currentCards) {
        // Only x changes with the slot; the height comes from where the card was created.
        const glm::vec3 from = card->Position();
        moves.push_back(card->MoveTo({kSlotSpacing * static_cast<float>(card->Index()) + kFirstSlotX, from.y, 0}));
    }
    co_await yk::Await(All(std::move(moves)));
    casino::DebugLog("End");
    std::vector<yk::Observable<yk::Unit>> flips;
    for (auto& card : _currentCards) flips.push_back(card->FlipCard());
    co_await yk::Await(All(std::move(flips)));
    casino::DebugLog("End2");
    SetShown(_btnDiscard, true);
    SetShown(_txtSelectHoldCard, true);
    // Set last, so CanHold turns true only once all five cards lie face up.
    _canHold = true;
}

void PorkerManager::ChangeCard() {
    StartRoutine(Draw());
}

// Replaces the cards that are not held with the next ones from the deck that dealt the hand, then
// rates the result.
yk::Routine PorkerManager::Draw() {
    SetShown(_btnDiscard, false);
    SetShown(_txtSelectHoldCard, false);
    // Holding is closed before the hold marks are read, so that the choice is settled for the rest
    // of the draw.
    _canHold = false;

    std::vector<yk::Ref<CardModel>> discarded;
    std::ranges::copy_if(_currentCards, std::back_inserter(discarded),
                         [](const auto& card) { return !card->IsHold(); });
    // The old cards stay referenced here after leaving the hand, so that the next PlayGame can
    // destroy them.
    _discardCards.insert(_discardCards.end(), discarded.begin(), discarded.end());

    std::vector<yk::Ref<CardModel>> fresh;
    std::vector<yk::Observable<yk::Unit>> moves;
    // The loop runs over the copy, which makes it possible to erase from _currentCards inside it.
    // New cards go to the end of the hand, so its order no longer follows the slots: holding 0 and
    // 2 leaves 0, 2, 1, 3, 4. Use Index() for a card's place, not its position in the list.
    for (auto& old : discarded) {
        std::erase(_currentCards, old);
        auto card = MakeCard(OUT_OF_SCREEN, old->Index(), _deck->GetNextCard(), HandCardName(old->Index()));
        _currentCards.push_back(card);
        fresh.push_back(card);
        moves.push_back(old->Discard());
    }
    co_await yk::Await(All(std::move(moves)));
    for (auto& card : _currentCards) card->DisableHold();

    // With all five cards held there is nothing to bring in, and the hand is rated as dealt.
    if (!fresh.empty()) {
        std::vector<yk::Observable<yk::Unit>> entries;
        for (auto& card : fresh) {
            const glm::vec3 from = card->Position();
            entries.push_back(
                card->MoveTo({kSlotSpacing * static_cast<float>(card->Index()) + kFirstSlotX, from.y, 0}));
        }
        co_await yk::Await(All(std::move(entries)));
        std::vector<yk::Observable<yk::Unit>> flips;
        for (auto& card : fresh) flips.push_back(card->FlipCard());
        co_await yk::Await(All(std::move(flips)));
    }
    Rate();
}

// Turns the final hand into a rank and uses it twice: its numeric value gives the payout, and
// OrderIndex gives the place in the sprite and highlight lists. Both lists are read with at(), so
// a scene with too few entries throws here.
void PorkerManager::Rate() {
    std::vector<Card> hand;
    for (const auto& card : _currentCards) hand.push_back(*card->CardData());
    const HandRankType rank = GetHandRank(hand);
    const int index = OrderIndex(rank);
    if (_handRankTypeImg) {
        _handRankTypeImg->SetColor({1, 1, 1, 1});
        _handRankTypeImg->SetPreserveAspect(true);
    }
    _score = static_cast<std::int32_t>(rank);
    ShowImage(_handRankTypeImg, _handRankTypeSprite.at(index));
    SetShown(_focusImg.at(index), true);
    // Remembered so that PlayGame and ReStart can switch off this same highlight.
    _focusNum = index;
    if (rank != HandRankType::HighCard) {
        // A rank of value 3 at a bet of 100 scores 300. This is the sum that the double-up then
        // plays for.
        _score *= _betType;
        if (_winTxt) _winTxt->SetText(fmt::format("{}", _score));
        StartRoutine(Popup(PokerDoubleUpPopup::TypeWinningHand));
    } else {
        StartRoutine(Popup(PokerDoubleUpPopup::TypeLost));
    }
    casino::DebugLog("{}", ToString(rank));
}

// Fills in the popup before activating it, so it never appears with the text of an earlier result.
// Without a popup object or its component, nothing is shown.
yk::Routine PorkerManager::Popup(int type) {
    auto* popup = _doubleupChallenge ? _doubleupChallenge->GetComponent<PokerDoubleUpPopup>() : nullptr;
    if (!popup) co_return;
    popup->SetManager(*this);
    popup->SetPopupTxt(type, _lose);
    _doubleupChallenge->SetActive(true);
    co_await yk::NextFrame{};
}

// Starts one high-low try with a fresh deck. The first try clears the poker hand; later ones find
// that list empty and clear the previous pair instead.
void PorkerManager::DoubleUp() {
    _deck = _deckSource();
    ++_doubleupCounts;
    casino::DebugLog("挑戦回数{}", _doubleupCounts);
    DestroyCards(_currentCards);
    // Unset on the first try, since ReStart empties both double-up cards.
    if (_cardModel1) {
        DestroyCard(_cardModel1);
        _card1.reset();
        // After a draw the face-up card stays for the next try.
        if (!_draw) {
            DestroyCard(_cardModel2);
            _card2.reset();
        }
    }
    SetShown(_btnBack, false);
    SetShown(_handRankTypeImg, false);
    SetShown(_doubleupResultImg, false);
    // Must come after the _draw test above, which needs the last try's result, and before
    // DoubleUpDeal, which may set _jokerWin for this one.
    _selectHigh = _selectLow = _win = _lose = _draw = _jokerWin = false;
    StartRoutine(DoubleUpDeal());
}

// Deals the hidden card first, then a face-up card unless one was kept from a draw. The hidden
// card may be a joker, which decides the try at once; the face-up card may not, since it is what
// the player compares against.
yk::Routine PorkerManager::DoubleUpDeal() {
    _canHighOrLow = true;
    _card1 = _deck->GetNextCard();
    if (_card1->IsJoker()) _jokerWin = true;
    _cardModel1 = MakeCard(BACK_CARD, kDoubleUpSlot, *_card1, "HiddenCard");
    // An empty _card2 means a new pair. After a draw it still holds the old card, whose model is
    // already face up and needs no flip.
    if (!_card2) {
        Card faceUp = _deck->GetNextCard();
        // Jokers are passed over until another card comes, so the deck source must supply one.
        while (faceUp.IsJoker()) {
            casino::DebugLog("ジョーカーでた！");
            faceUp = _deck->GetNextCard();
        }
        _card2 = faceUp;
        _cardModel2 = MakeCard(FRONT_CARD, kDoubleUpSlot, faceUp, "ShownCard");
        co_await yk::Await(_cardModel2->FlipCard());
    }
    SetShown(_doubleupHigh, true);
    SetShown(_doubleupLow, true);
    SetShown(_doubleupText, true);
}

void PorkerManager::SelectDoubleupHigh() {
    SetShown(_doubleupText, false);
    _selectHigh = true;
    // Reads and clears the flag in one step, so only the first choice of a try starts a check and
    // a second tap cannot score it twice.
    if (!std::exchange(_canHighOrLow, false)) return;
    SetShown(_doubleupHigh, false);
    SetShown(_doubleupLow, false);
    StartRoutine(CheckDoubleUp());
}

void PorkerManager::SelectDoubleupLow() {
    SetShown(_doubleupText, false);
    _selectLow = true;
    // The same guard as for high; both choices share the flag, so whichever comes first closes the
    // other.
    if (!std::exchange(_canHighOrLow, false)) return;
    SetShown(_doubleupHigh, false);
    SetShown(_doubleupLow, false);
    StartRoutine(CheckDoubleUp());
}

// Settles the try before the hidden card turns, then shows the outcome and changes the score after
// the flip.
yk::Routine PorkerManager::CheckDoubleUp() {
    // A face-down joker wins whatever was chosen, without a comparison.
    int order = 1;
    if (!_jokerWin) {
        const int hidden = static_cast<int>(_card1->Type());
        const int shown = static_cast<int>(_card2->Type());
        // The sign is from the player's side. With hidden 9 and shown 6, high gives 3 and wins,
        // low gives -3 and loses; equal cards give 0, a draw, for either choice.
        order = _selectHigh ? hidden - shown : shown - hidden;
    }
    if (order > 0) {
        _win = true;
        _resultType = PokerDoubleUpPopup::TypeDoubleUpWon;
        _resultDebug = "WIN";
    } else if (order < 0) {
        _lose = true;
        _resultType = PokerDoubleUpPopup::TypeLost;
        _resultDebug = "LOSE";
    } else {
        _draw = true;
        _resultType = PokerDoubleUpPopup::TypeDoubleUpDraw;
        _resultDebug = "DRAW";
    }

    co_await yk::Await(_cardModel1->FlipCard());

    if (_win) {
        ShowImage(_doubleupResultImg, _doubleupResultTypeSprite.at(kResultWin));
        casino::DebugLog("スコア:{}", _score);
        const std::int32_t before = _score;
        // _score takes its new value at once and only the text counts up, so collecting early
        // still pays in full. A win of 300 becomes 600, then 1200.
        _score *= 2;
        CountUp(_winTxt, _winCountUp, before, _score);
    } else if (_lose) {
        ShowImage(_doubleupResultImg, _doubleupResultTypeSprite.at(kResultLose));
        _score = 0;
    } else {
        // A draw leaves _score as it was.
        ShowImage(_doubleupResultImg, _doubleupResultTypeSprite.at(kResultDraw));
    }
    // The count was raised when the try began, so it reads 10 during the tenth. That try ends the
    // series whatever its outcome: the popup type is replaced, and clearing _draw stops the
    // face-up card from being kept.
    if (_doubleupCounts > MAX_DOUBLEUP - 1) {
        _draw = false;
        _resultType = PokerDoubleUpPopup::TypeTenthTry;
    }
    StartRoutine(Popup(_resultType));
    casino::DebugLog("ゲーム結果:{}", _resultDebug);
}

void PorkerManager::ReStart() {
    _draw = false;
    DestroyCards(_currentCards);
    // Both are already empty when the win is collected without a double-up, and DestroyCard
    // accepts that.
    DestroyCard(_cardModel1);
    DestroyCard(_cardModel2);
    _card1.reset();
    // Without this reset the next double-up would take the old card for one kept from a draw.
    _card2.reset();
    SetShown(_handRankTypeImg, false);
    SetShown(_doubleupResultImg, false);
    SetShown(_btnBack, true);
    SetShown(_doubleupHigh, false);
    SetShown(_doubleupLow, false);

    casino::DebugLog("クレジット:{}", _credit);
    // A win still counting up would overwrite the "0" below.
    StopRoutine(_winCountUp);
    // Emptied so that CountUp does not stop the same routine a second time.
    _winCountUp = {};
    const std::int32_t before = _credit;
    // Must run before _score is cleared below; after a lost try it adds 0.
    _credit = AddCredit(_credit, _score);
    CountUp(_cresitTxt, _creditCountUp, before, _credit);
    _score = 0;
    if (_winTxt) _winTxt->SetText("0");
    _doubleupCounts = 0;

    SetShown(_btnStart, true);
    SetShown(_btnReStart, false);
    if (_focusNum < static_cast<int>(_focusImg.size())) SetShown(_focusImg[_focusNum], false);
    SetTogglesInteractable(true);
}

// Takes the handle by reference, so each text keeps one running count and a new one replaces it.
// Two at once would overwrite each other's numbers.
void PorkerManager::CountUp(yk::Ref<yk::ui::Text>& text, yk::RoutineHandle& running, std::int64_t from,
                            std::int64_t to) {
    if (running) StopRoutine(running);
    running = StartRoutine(CountUpSteps(text, from, to));
}

// Moves the text evenly from one value to the other: from 300 to 600 over 2 seconds, it reads 375
// after half a second.
yk::Routine PorkerManager::CountUpSteps(yk::Ref<yk::ui::Text> text, std::int64_t from, std::int64_t to) {
    float elapsed = 0;
    while (elapsed < CountUpSeconds) {
        const double shown = static_cast<double>(from) + (elapsed / CountUpSeconds) * static_cast<double>(to - from);
        if (text) text->SetText(fmt::format("{}", std::llround(shown)));
        co_await yk::WaitForSeconds{kCountUpStep};
        elapsed += yk::Runtime::Current().Time().deltaTime;
    }
    // The loop stops short of the end value, so the exact one is written last.
    if (text) text->SetText(fmt::format("{}", to));
}

// Creates a card under the table object and gives it its name, place and data. The index is the
// slot that Deal and Draw later turn into an x position. A template without a CardModel throws,
// since no game can go on without cards.
yk::Ref<CardModel> PorkerManager::MakeCard(glm::vec3 at, int index, Card card, std::string name) {
    auto* model = EngineUtility::Instantiate<CardModel>(_table.Get(), _cardTemplate);
    if (!model) throw std::runtime_error("the card template has no CardModel");
    model->Owner().SetName(std::move(name));
    model->SetPosition(at);
    model->SetCardData(card, index, *this);
    return yk::Ref<CardModel>(*model);
}

void PorkerManager::DestroyCards(std::vector<yk::Ref<CardModel>>& cards) {
    for (auto& card : cards) DestroyCard(card);
    cards.clear();
}

void PorkerManager::DestroyCard(yk::Ref<CardModel>& card) {
    if (card) yk::Runtime::Current().Destroy(card->Owner());
    // Emptying the reference makes a repeated call harmless and lets DoubleUp test whether a card
    // is there.
    card = {};
}

void PorkerManager::SetTogglesInteractable(bool interactable) {
    for (auto* toggle : {&_tgl1, &_tgl10, &_tgl100})
        if (*toggle) (*toggle)->SetInteractable(interactable);
}

// Sets the sprite before the object appears, so the previous result does not flash up.
void PorkerManager::ShowImage(yk::Ref<yk::ui::Image>& image, const std::shared_ptr<render::Sprite>& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->Owner().SetActive(true);
}

}  // namespace OrvPoker
