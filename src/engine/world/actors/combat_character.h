// The base of everything that fights in a stage: a target, an attacker, a carrier of statuses and a thing with a
// facing; and the skeletal-animation set of a combat character with its red damage flash.
#pragma once

#include <string>
#include <vector>

#include "engine/world/combat/combat_records.h"
#include "engine/world/rig_animation.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/color.h"

namespace TorvaneEngine {

class Hitbox;
class IsolatedObject;
class IIsolatedTime;

/// The common base of the engine's actors.
class Actor : public yk::Component {};

/// A fighting character. Its position is its model's; subclasses supply health, resistances, the controller and how
/// damage is taken. `ReceiverDestroyed` is raised exactly once, when it is destroyed.
class CombatCharacter : public Actor,
                        public ITarget,
                        public IAttacker,
                        public IStatusReciever,
                        public IFacing,
                        public IEnemyTarget {
public:
    static void Describe(yk::Type<CombatCharacter>& type) { type.Field("_model", &CombatCharacter::_model); }

    glm::vec2 Position() const override;
    std::uint64_t GetInstanceID() const override { return InstanceId(); }
    bool CompareTag(std::string_view tag) const override { return Owner().CompareTag(tag); }
    Hitbox* FirstHitbox() const override;
    HorizontalDirection CurrentFacingDirection() const override { return _facing; }
    bool IsAlive() const override = 0;
    virtual void SetFacing(HorizontalDirection direction) = 0;
    void TurnCharacter();
    IIsolatedTime* Time() const;
    virtual float CritDamageModifier() const { return 1; }

    EventAction<CombatConclusionEventArgs>& TargetDamaged() override { return _targetDamaged; }
    EventAction<StatusRecieverEventArgs>& ReceiverDestroyed() override { return _receiverDestroyed; }
    yk::Transform& ReceiverTransform() const override { return GetTransform(); }
    IStatusResistance* StatusResistance() override { return nullptr; }

    virtual void DisableController() = 0;
    virtual void EnableController() = 0;
    virtual void EnableHitboxes();
    virtual void DisableHitboxes();
    const std::vector<yk::Ref<Hitbox>>& Hitboxes() const { return _hitboxes; }

    /// Raises `TargetDamaged` with the record unchanged.
    void CallAttackerAttacked(const CombatConclusionEventArgs& args);
    /// Raises `Damaged` (a blow or tick was taken).
    void CallDamaged();

    /// Offered to listeners; nothing raises it, so a character's own swings and skills do not put it in combat.
    EventAction<EventActionArgs> Attacks;
    EventAction<EventActionArgs> Damaged;

    void OnDestroy() override;

protected:
    yk::Ref<yk::Transform> _model;
    std::vector<yk::Ref<Hitbox>> _hitboxes;
    HorizontalDirection _facing{};
    yk::Ref<IsolatedObject> _objectTime;

private:
    EventAction<CombatConclusionEventArgs> _targetDamaged;
    EventAction<StatusRecieverEventArgs> _receiverDestroyed;
    bool _destroyedRaised = false;
};

/// The animations of a combat character, on track 0, with a red flash on each hit that fades to white over 0.25 s
/// of engine time. It restarts a finished one-shot asked for again.
class CombatCharacterAnimation : public RigRootAnimation {
public:
    static constexpr const char* ANIMATION_IDLE = "Idle";
    static constexpr const char* ANIMATION_DEATH = "_die";
    static constexpr float DAMAGEROUTINE_DURATION = 0.25f;

    static void Describe(yk::Type<CombatCharacterAnimation>& type) { type.Base<RigRootAnimation>(); }

    CombatCharacterAnimation() { SetRestartsFinishedOneShots(true); }
    virtual void DoIdle() { SetAnimation(0, ANIMATION_IDLE, true); }
    virtual void DoDeath() { SetAnimation(0, ANIMATION_DEATH, false); }
    void DoDamage();
    bool IsFlashing() const { return _flashing; }

    void Awake() override;

private:
    yk::Routine DamageFlash();
    void ApplyColor(render::Color color);

    render::Color _damageColor{1, 0, 0, 1};
    render::Color _colorLerpSpeed{0, 4, 4, 0};
    yk::RoutineHandle _damageRoutine;
    render::Color _originalColor{1, 1, 1, 1};
    bool _flashing = false;
};

}  // namespace TorvaneEngine
