/*
 * Shows one card on the table and animates it. SetCardData supplies the card and the manager;
 * until then a flip shows only the back, and a tap cannot hold the card. Flips and moves are
 * handed out as observables so that the caller can sequence them, and they keep references to the
 * card instead of pointers. Position and SetPosition hide whether the card is laid out by a UI
 * rectangle or a plain transform.
 */
#include "casino/card_model.h"

#include "casino/casino_log.h"
#include "casino/porker_manager.h"
#include "framework/motion/tween.h"
#include "framework/runtime/stream_routines.h"
#include "platform/objects/runtime.h"
#include "platform/objects/transform.h"

YK_COMPONENT(OrvPoker::CardModel)

namespace OrvPoker {

namespace {

// The face shows once the card has turned edge-on, half way through the flip.
constexpr float kFaceAt = 0.5f;
// The flip runs twice as fast as time, so it lasts about half a second.
constexpr float kFlipRate = 2;

}  // namespace

void CardModel::Describe(yk::Type<CardModel>& type) {
    type.Field("_cardSetting", &CardModel::_cardSetting)
        .Field("_scaleCurve", &CardModel::_scaleCurve)
        .Field("_holdImg", &CardModel::_holdImg);
}

void CardModel::Awake() {
    _spriteRenderer = yk::Ref<yk::ui::Image>(Owner().GetComponent<yk::ui::Image>());
}

void CardModel::SetCardData(Card card, int index, PorkerManager& manager) {
    _cardData = card;
    _index = index;
    _manager = yk::Ref<PorkerManager>(manager);
}

glm::vec3 CardModel::Position() const {
    auto* rect = Owner().GetRectTransform();
    if (!rect) return Owner().GetTransform().LocalPosition();
    return {rect->anchoredPosition, rect->LocalPosition().z};
}

void CardModel::SetPosition(glm::vec3 position) {
    auto* rect = Owner().GetRectTransform();
    if (!rect) {
        Owner().GetTransform().SetLocalPosition(position);
        return;
    }
    // A rectangle takes only x and y, so the target's z is ignored here. The anchored position is
    // written straight to the field, so the anchors have to be applied and the rectangle marked
    // dirty afterwards.
    rect->anchoredPosition = {position.x, position.y};
    rect->ApplyAnchors();
    rect->MarkDirty();
}

yk::Observable<yk::Unit> CardModel::FlipCard() {
    yk::Ref<CardModel> self(*this);
    return yk::FromCoroutine([self] { return self->Flip(); }, false, this);
}

yk::Routine CardModel::Flip() {
    if (_spriteRenderer) _spriteRenderer->SetSprite(_cardSetting.CardBack);
    auto& transform = Owner().GetTransform();
    float t = 0;
    while (true) {
        const glm::vec3 scale = transform.LocalScale();
        // Only the width follows the curve; height and depth are read back each pass and kept. The
        // loop leaves once t passes 1, so the curve is never sampled beyond its end.
        transform.SetLocalScale({CardScale * _scaleCurve.Evaluate(t), scale.y, scale.z});
        // With a frame time of 0.03 s, t grows by 0.06 a pass: the face appears on the ninth pass
        // (0.54) and the loop ends on the seventeenth (1.02).
        t += kFlipRate * yk::Runtime::Current().Time().deltaTime;
        if (t >= kFaceAt && _cardData && _spriteRenderer)
            _spriteRenderer->SetSprite(_cardSetting.Faces.at(_cardData->GetHashCode()));
        co_await yk::WaitForFixedUpdate{};
        if (t > 1) break;
    }
}

yk::Observable<yk::Unit> CardModel::MoveTo(glm::vec3 target) {
    yk::Ref<CardModel> self(*this);
    // The starting point is read when MoveTo is called, so a move built ahead of time starts from
    // where the card stood then.
    return OrvTween::Tween::Play(Position(), target, OrvTween::Motion::Uniform(MoveSpeed))
        .Do([self](const glm::vec3& position) {
            if (self) self->SetPosition(position);
        })
        .AsUnitObservable();
}

yk::Observable<yk::Unit> CardModel::Discard() {
    const glm::vec3 from = Position();
    return MoveTo({from.x, DiscardPosY, from.z});
}

void CardModel::ToggleHold() {
    _isHold = !_isHold;
    ShowHoldMarker(_isHold);
}

void CardModel::DisableHold() {
    _isHold = false;
    ShowHoldMarker(false);
}

void CardModel::OnPointerDown(yk::ui::PointerEventData&) {
    if (_manager && _manager->CanHold()) {
        ToggleHold();
        return;
    }
    // When holding is closed, a tap hides the marker but leaves _isHold alone; DisableHold clears
    // both.
    ShowHoldMarker(false);
    casino::DebugLog("役あり");
}

void CardModel::ShowHoldMarker(bool shown) {
    if (_holdImg) _holdImg->SetActive(shown);
}

}  // namespace OrvPoker
