// The view of one playing card at the poker table.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "casino/card.h"
#include "platform/animation/animation_curve.h"
#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/content_assets.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace OrvPoker {

class PorkerManager;

/// The card pictures: the back, and the faces by card code (0 to 51 the natural cards, 65 the joker; 52 to 64 stay
/// empty), so a face is found by the card's own code.
struct CardSetting {
    static constexpr int FaceCount = 66;

    static void Describe(yk::Type<CardSetting>& type) {
        type.Field("Faces", &CardSetting::Faces).Field("CardBack", &CardSetting::CardBack);
    }

    std::vector<std::shared_ptr<render::Sprite>> Faces;
    std::shared_ptr<render::Sprite> CardBack;
};

/// One card on the table. It appears face down, moves at a constant speed, flips over about half a second of
/// physics steps, and while the table allows holds a tap toggles its hold marker. Positions are in table units
/// (the table's own rectangle is scaled to them).
class CardModel : public yk::Component, public yk::ui::IPointerDownHandler {
public:
    static constexpr float DiscardPosY = 10;
    static constexpr float MoveSpeed = 20;
    static constexpr float CardScale = 0.6f;

    static void Describe(yk::Type<CardModel>& type);
    void Awake() override;

    void SetCardData(Card card, int index, PorkerManager& manager);
    /// Completes when the flip ends, face up.
    yk::Observable<yk::Unit> FlipCard();
    /// Moves from where the card is to the target; completes on arrival.
    yk::Observable<yk::Unit> MoveTo(glm::vec3 target);
    /// Moves straight up off the table.
    yk::Observable<yk::Unit> Discard();
    void ToggleHold();
    void DisableHold();
    void OnPointerDown(yk::ui::PointerEventData& event) override;

    bool IsHold() const { return _isHold; }
    const std::optional<Card>& CardData() const { return _cardData; }
    int Index() const { return _index; }

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);

private:
    yk::Routine Flip();
    void ShowHoldMarker(bool shown);

    CardSetting _cardSetting;
    yk::anim::AnimationCurve _scaleCurve;
    yk::Ref<yk::GameObject> _holdImg;
    yk::Ref<PorkerManager> _manager;
    yk::Ref<yk::ui::Image> _spriteRenderer;
    std::optional<Card> _cardData;
    int _index = 0;
    bool _isHold = false;
};

}  // namespace OrvPoker
