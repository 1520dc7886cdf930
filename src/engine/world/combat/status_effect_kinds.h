// What each status kind does while it lasts, the visuals an effect carries, and the row of status icons.
#pragma once

#include <array>
#include <memory>

#include "engine/world/combat/status_effect.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/content_assets.h"

namespace yk {
class Rigidbody2D;
}

namespace TorvaneEngine {

class CombatCharacter;
class FX;

/// A kind that only sets its flag while it lasts; movement, combat and the brains read the flag.
template <StatusEffectType K>
class FlagStatusEffect : public StatusEffect {
public:
    StatusEffectType Type() const override { return K; }
};

/// Ticks a share of the current player's maximum health (whoever suffers it) at every interval. Nothing ticks or
/// counts down while the current player is inside a bamboo cannon, and the interval stops for good when its
/// receiver has died.
class DamagingStatusEffect : public StatusEffect {
public:
    static void Describe(yk::Type<DamagingStatusEffect>& type);

    virtual AttackType Damage() const = 0;
    virtual std::int32_t DamagePercentage() const = 0;
    virtual void ApplyDamage(AttackType damage, std::int32_t damagePercentage);
    virtual void ApplyFixedDamage(AttackType damage, std::int32_t amount);
    void SetReciever(IStatusReciever& receiver) override;
    void StartEffect() override;
    void UpdateEffect(float deltaTime) override;
    const OrvLib::Modules::CountdownTimer& Interval() const { return _damageInterval; }

    void Awake() override;

protected:
    /// The receiver is a party member who is not on the field.
    bool ReceiverOffField() const;
    void Deal(AttackType kind, std::int32_t amount);

    float _intervalSeconds = 1;
    OrvLib::Modules::CountdownTimer _damageInterval{1};
    std::shared_ptr<audio::AudioClip> _dagameSE;
    yk::Ref<ITarget> _damageable;
};

/// Poison: one point at once, then its share at every interval. It pauses, flag and all, on a party member who is
/// off the field, and resumes where it stood (setting the flag again) when the member comes back.
class Poison final : public DamagingStatusEffect {
public:
    static void Describe(yk::Type<Poison>& type);
    StatusEffectType Type() const override { return StatusEffectType::Poison; }
    AttackType Damage() const override { return _damage; }
    std::int32_t DamagePercentage() const override { return _attackPercentage; }
    void StartEffect() override;
    void UpdateEffect(float deltaTime) override;
    bool IsPaused() const { return _isPause; }

private:
    AttackType _damage = AttackType::Poison;
    std::int32_t _attackPercentage = 3;
    bool _isPause = false;
};

/// Burn: its share of fire at every interval; it neither ticks nor counts down on a member who is off the field.
class Burn final : public DamagingStatusEffect {
public:
    static void Describe(yk::Type<Burn>& type);
    StatusEffectType Type() const override { return StatusEffectType::Burn; }
    AttackType Damage() const override { return AttackType::Fire; }
    std::int32_t DamagePercentage() const override { return _damagePercentage; }
    void UpdateEffect(float deltaTime) override;

private:
    std::int32_t _damagePercentage = 3;
};

/// Holds a character's controller off while it lasts.
class ImmobolizingStatusEffect : public StatusEffect {
public:
    static void Describe(yk::Type<ImmobolizingStatusEffect>& type);
    void SetReciever(IStatusReciever& receiver) override;
    void UpdateEffect(float deltaTime) override;
    void Awake() override;

protected:
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    yk::Ref<CombatCharacter> _character;
    float _intervalSeconds = 1;
    OrvLib::Modules::CountdownTimer _damageInterval{1};
    std::shared_ptr<audio::AudioClip> _dagameSE;
};

class Paralysis final : public ImmobolizingStatusEffect {
public:
    static void Describe(yk::Type<Paralysis>& type) { type.Base<ImmobolizingStatusEffect>(); }
    StatusEffectType Type() const override { return StatusEffectType::Paralysis; }
    void StartEffect() override;
    void StopEffect() override;
};

/// Shows the combat manager's blindness overlay while it lasts.
class Blind final : public FlagStatusEffect<StatusEffectType::Blind> {
public:
    static void Describe(yk::Type<Blind>& type) { type.Base<StatusEffect>(); }
    void StartEffect() override;
    void StopEffect() override;
};

#define TORVANE_FLAG_EFFECT(Name)                                        \
    class Name final : public FlagStatusEffect<StatusEffectType::Name> { \
    public:                                                              \
        static void Describe(yk::Type<Name>& type) {                     \
            type.Base<StatusEffect>();                                   \
        }                                                                \
    };
TORVANE_FLAG_EFFECT(Silence)
TORVANE_FLAG_EFFECT(Confuse)
TORVANE_FLAG_EFFECT(Weakness)
TORVANE_FLAG_EFFECT(Slow)
TORVANE_FLAG_EFFECT(BuildUp)
TORVANE_FLAG_EFFECT(SpeedUp)
TORVANE_FLAG_EFFECT(Stealth)
TORVANE_FLAG_EFFECT(Barrier)
#undef TORVANE_FLAG_EFFECT

/// A part of an effect template that reacts to the effect starting and ending.
class StatusEffectComponent : public yk::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnEffectEnd(const StatusEffectEventArgs& args) = 0;
    virtual void OnEffectStart(const StatusEffectEventArgs& args) = 0;

    yk::Ref<IStatusEffectEvents> _effect;

private:
    int _startHandler = 0, _endHandler = 0;
};

/// Spawns the effect's visual where the receiver stands. On a restart and at the end it hands back the visual it
/// spawned, but only while that one is still out and still its own (not parked, reused or destroyed meanwhile).
class StatusEffectsFXHandler final : public StatusEffectComponent {
public:
    static void Describe(yk::Type<StatusEffectsFXHandler>& type) { type.Field("_fx", &StatusEffectsFXHandler::_fx); }
    FX* Instance() const;

protected:
    void OnEffectEnd(const StatusEffectEventArgs& args) override;
    void OnEffectStart(const StatusEffectEventArgs& args) override;

private:
    void ReturnInstance();

    yk::TemplateRef _fx;
    yk::Ref<FX> _instance;
    std::uint32_t _instanceSpawn = 0;
};

/// The row of status icons of a character. Following another state lets go of the previous one and rebuilds the
/// icons from the new state's flags; icons keep the order in which their kinds came.
class StatusEffectUI final : public yk::Component {
public:
    static void Describe(yk::Type<StatusEffectUI>& type);
    static const char* SpriteNameOf(StatusEffectType type);

    void MonitorInfoOf(IStatusEffectState* state, const yk::Object* owner = nullptr);
    yk::GameObject* IconOf(StatusEffectType type) const;
    int IconCount() const;

    void OnDestroy() override;

private:
    void OnStateChange(StatusEffectType type, bool affected);
    void Detach();

    yk::TemplateRef _statusEffectIconPrefab;
    std::shared_ptr<render::SpriteAtlas> _statusEffectAtlas;
    std::array<yk::Ref<yk::GameObject>, static_cast<std::size_t>(StatusEffectType::_Count)> _stateObjList;
    IStatusEffectState* _state = nullptr;
    yk::Ref<yk::Object> _stateOwner;
    int _handler = 0;
};

}  // namespace TorvaneEngine
