/*
 * Gives the status effects their concrete behaviour, and shows them through visual effects and
 * icons. Damaging kinds run a second timer beside the duration, and each time it ends it deals
 * damage through the combat manager and is wound up again. Immobilizing kinds look up the
 * receiver's body and character, and Paralysis switches off that character's controller. Visual
 * effects follow the start and end events of the effect above them, whereas the icons follow the
 * flags in a character's status state. Overrides call their base method first, since the base
 * handles the timers, the flag and the events.
 */
#include "engine/world/combat/status_effect_kinds.h"

#include <cmath>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/image.h"

namespace TorvaneEngine {
namespace {

IPlayerCharacter* CurrentPlayer() {
    auto* players = GameplaySystem::PlayerManager();
    return players ? players->Player() : nullptr;
}

bool CurrentPlayerInCannon() {
    auto* player = CurrentPlayer();
    return player && player->IsInBambooCannon();
}

}  // namespace

void DamagingStatusEffect::Describe(yk::Type<DamagingStatusEffect>& type) {
    type.Base<StatusEffect>()
        .Field("_damageInterval", &DamagingStatusEffect::_intervalSeconds)
        .Field("_dagameSE", &DamagingStatusEffect::_dagameSE);
}

// The damage type and percentage are read at every pulse, not fixed when the effect awakes.
void DamagingStatusEffect::Awake() {
    StatusEffect::Awake();
    _damageInterval.SetStartTime(_intervalSeconds);
    _damageInterval.CountdownEnd.Add(
        [this](const void*, const EventActionArgs&) { ApplyDamage(Damage(), DamagePercentage()); });
}

// The receiver itself is preferred as the target; otherwise one is sought on its object and below.
// If none is found, the effect still runs its time but deals no damage.
void DamagingStatusEffect::SetReciever(IStatusReciever& receiver) {
    StatusEffect::SetReciever(receiver);
    auto* target = dynamic_cast<ITarget*>(&receiver);
    if (!target)
        if (auto* object = dynamic_cast<yk::Component*>(&receiver))
            target = object->Owner().GetComponentInChildren<ITarget>(true);
    _damageable = yk::Ref<ITarget>(target);
}

void DamagingStatusEffect::StartEffect() {
    StatusEffect::StartEffect();
    // A restart renews the duration but not a pulse under way: with 0.3 seconds left before the
    // next damage, 0.3 seconds remain. Only a timer that has run out is wound up again.
    if (_damageInterval.HasEnded()) _damageInterval.Reset();
}

// True for a player character other than the one in play, and for any player character while there
// is none in play. Receivers that are not player characters are never off the field.
bool DamagingStatusEffect::ReceiverOffField() const {
    auto* member = dynamic_cast<IPlayerCharacter*>(Reciever());
    return member && member != CurrentPlayer();
}

void DamagingStatusEffect::UpdateEffect(float deltaTime) {
    // This looks at the character in play, not at the receiver, so effects on enemies pause as
    // well. Neither timer moves meanwhile.
    if (CurrentPlayerInCannon()) return;
    StatusEffect::UpdateEffect(deltaTime);
    // The tick above may have ended the effect, and an ended effect must not deal one more pulse.
    if (!IsAlive() || !Enabled()) return;
    _damageInterval.Tick(deltaTime);
}

void DamagingStatusEffect::Deal(AttackType kind, std::int32_t amount) {
    auto* combat = GameplaySystem::CombatManager();
    ITarget* target = _damageable.Get();
    if (!combat || !target) return;
    combat->Damage(*target, {kind, amount});
    PlaySe(_dagameSE);
    // The target is looked at again because the damage may have killed or destroyed it. Without
    // this reset the timer stays ended and the pulses cease until the effect is restarted.
    if (_damageable && _damageable->IsAlive()) _damageInterval.Reset();
}

// The percentage is taken of the maximum health of the character in play, whoever is afflicted,
// and the fraction is cut off: 5 percent of 150 is 7.5, so 7 is dealt. With no player the amount
// is 0.
void DamagingStatusEffect::ApplyDamage(AttackType damage, std::int32_t damagePercentage) {
    auto* player = CurrentPlayer();
    const float max = player ? static_cast<float>(player->MaxHealth()) : 0.0f;
    Deal(damage, static_cast<std::int32_t>(static_cast<float>(damagePercentage) / 100.0f * max));
}

void DamagingStatusEffect::ApplyFixedDamage(AttackType damage, std::int32_t amount) {
    Deal(damage, amount);
}

void Poison::Describe(yk::Type<Poison>& type) {
    type.Base<DamagingStatusEffect>()
        .Field("_damage", &Poison::_damage)
        .Field("_attackPercentage", &Poison::_attackPercentage);
}

void Poison::StartEffect() {
    DamagingStatusEffect::StartEffect();
    // Every start costs 1 point at once, restarts included. When the target survives, dealing it
    // also winds up the pulse timer, so for poison a restart does delay the next pulse.
    ApplyFixedDamage(AttackType::Poison, 1);
}

// While its receiver is off the field, poison is paused: its timers stand still and its flag is
// off. The pause marker makes each change happen once, instead of raising a state event every
// frame.
void Poison::UpdateEffect(float deltaTime) {
    auto* receiver = Reciever();
    if (ReceiverOffField()) {
        if (!_isPause) {
            // The receiver cannot be null here, since being off the field requires one.
            if (auto* state = receiver->StatusEffectState()) state->ChangeStatus(StatusEffectType::Poison, false);
            _isPause = true;
        }
        return;
    }
    if (_isPause) {
        if (auto* state = receiver ? receiver->StatusEffectState() : nullptr)
            state->ChangeStatus(StatusEffectType::Poison, true);
        _isPause = false;
    }
    DamagingStatusEffect::UpdateEffect(deltaTime);
}

void Burn::Describe(yk::Type<Burn>& type) {
    type.Base<DamagingStatusEffect>().Field("_damagePercentage", &Burn::_damagePercentage);
}

void Burn::UpdateEffect(float deltaTime) {
    // Time stands still off the field as it does for poison, but the flag stays on.
    if (ReceiverOffField()) return;
    DamagingStatusEffect::UpdateEffect(deltaTime);
}

void ImmobolizingStatusEffect::Describe(yk::Type<ImmobolizingStatusEffect>& type) {
    type.Base<StatusEffect>()
        .Field("_damageInterval", &ImmobolizingStatusEffect::_intervalSeconds)
        .Field("_dagameSE", &ImmobolizingStatusEffect::_dagameSE);
}

void ImmobolizingStatusEffect::Awake() {
    StatusEffect::Awake();
    _damageInterval.SetStartTime(_intervalSeconds);
}

// Both are searched for from the receiver's transform downward, and either may be missing, so
// users must check before use.
void ImmobolizingStatusEffect::SetReciever(IStatusReciever& receiver) {
    StatusEffect::SetReciever(receiver);
    const yk::GameObject& root = receiver.ReceiverTransform().Owner();
    _rigidbody = yk::Ref<yk::Rigidbody2D>(root.GetComponentInChildren<yk::Rigidbody2D>(true));
    _character = yk::Ref<CombatCharacter>(root.GetComponentInChildren<CombatCharacter>(true));
}

void ImmobolizingStatusEffect::UpdateEffect(float deltaTime) {
    StatusEffect::UpdateEffect(deltaTime);
    _damageInterval.Tick(deltaTime);
}

void Paralysis::StartEffect() {
    ImmobolizingStatusEffect::StartEffect();
    if (_character) _character->DisableController();
}

void Paralysis::StopEffect() {
    ImmobolizingStatusEffect::StopEffect();
    // A character that died while paralysed does not get its controller back.
    if (_character && _character->IsAlive()) _character->EnableController();
}

// Blindness is a single switch on the combat manager, not a property of the receiver. If the
// manager is absent or of another class, only the ordinary effect runs.
void Blind::StartEffect() {
    StatusEffect::StartEffect();
    if (auto* combat = dynamic_cast<CombatManager*>(GameplaySystem::CombatManager())) combat->SetBlind(true);
}

void Blind::StopEffect() {
    StatusEffect::StopEffect();
    if (auto* combat = dynamic_cast<CombatManager*>(GameplaySystem::CombatManager())) combat->SetBlind(false);
}

void StatusEffectComponent::Awake() {
    _effect = yk::Ref<IStatusEffectEvents>(Owner().GetComponentInParent<IStatusEffectEvents>(true));
}

// The handlers hold a reference that is checked before use, so an event arriving after this
// component is gone does nothing.
void StatusEffectComponent::OnEnable() {
    if (!_effect) return;
    yk::Ref<StatusEffectComponent> self(this);
    _startHandler = _effect->EffectStart().Add([self](const void*, const StatusEffectEventArgs& args) {
        if (self) self->OnEffectStart(args);
    });
    _endHandler = _effect->EffectEnd().Add([self](const void*, const StatusEffectEventArgs& args) {
        if (self) self->OnEffectEnd(args);
    });
}

void StatusEffectComponent::OnDisable() {
    if (!_effect) return;
    _effect->EffectStart().Remove(_startHandler);
    _effect->EffectEnd().Remove(_endHandler);
}

FX* StatusEffectsFXHandler::Instance() const {
    return _instance.Get();
}

void StatusEffectsFXHandler::ReturnInstance() {
    FX* fx = _instance.Get();
    _instance = {};
    // Visual effects are pooled, so the same object may since have been spawned for someone else.
    // If it was taken at spawn count 3 and now shows 4, it is no longer ours and is left alone, as
    // is one already parked.
    if (!fx || fx->SpawnCount() != _instanceSpawn || ObjectPool::IsParked(*fx)) return;
    fx->ReturnToPool();
}

void StatusEffectsFXHandler::OnEffectStart(const StatusEffectEventArgs& args) {
    // A restart raises the start event with no end before it, so the earlier visual effect is
    // given back first.
    ReturnInstance();
    auto* effects = GameplaySystem::FXManager();
    if (!effects || !args.Reciever) return;
    FX* fx = effects->InstantiateFX(_fx, args.Reciever->ReceiverTransform().Position());
    _instance = yk::Ref<FX>(fx);
    _instanceSpawn = fx ? fx->SpawnCount() : 0;
}

void StatusEffectsFXHandler::OnEffectEnd(const StatusEffectEventArgs&) {
    ReturnInstance();
}

void StatusEffectUI::Describe(yk::Type<StatusEffectUI>& type) {
    type.Field("_statusEffectIconPrefab", &StatusEffectUI::_statusEffectIconPrefab)
        .Field("_statusEffectAtlas", &StatusEffectUI::_statusEffectAtlas);
}

// The names are keys into the icon atlas and must match it exactly. Shock shares the sprite of
// Blind, Petrify has none and keeps the prefab's own image, and every type not listed falls back
// to the default sprite.
const char* StatusEffectUI::SpriteNameOf(StatusEffectType type) {
    switch (type) {
        case StatusEffectType::Paralysis: return "302_麻痺";
        case StatusEffectType::Shock:
        case StatusEffectType::Blind: return "303_暗闇";
        case StatusEffectType::Silence: return "304_沈黙";
        case StatusEffectType::Confuse: return "305_混乱";
        case StatusEffectType::Slow: return "306_鈍足";
        case StatusEffectType::Burn: return "307_燃焼";
        case StatusEffectType::Petrify: return nullptr;
        default: return "301_毒";
    }
}

void StatusEffectUI::Detach() {
    // The state is a plain pointer, so it is touched only while its owner still exists.
    if (_state && _stateOwner && _handler) _state->StateChange().Remove(_handler);
    _state = nullptr;
    _stateOwner = {};
    _handler = 0;
}

// Changes subscribing from one state to another, or just clears the icons when given null. Without
// an owner this component stands in for it, so the caller must then keep the state alive as long
// as this component watches it.
void StatusEffectUI::MonitorInfoOf(IStatusEffectState* state, const yk::Object* owner) {
    Detach();
    for (std::size_t i = 0; i < _stateObjList.size(); ++i) OnStateChange(static_cast<StatusEffectType>(i), false);
    if (!state) return;
    _state = state;
    _stateOwner = yk::Ref<yk::Object>(const_cast<yk::Object*>(owner ? owner : static_cast<const yk::Object*>(this)));
    yk::Ref<StatusEffectUI> self(this);
    _handler = state->StateChange().Add([self](const void*, const StatusEffectAfflictionEventArgs& args) {
        if (self) self->OnStateChange(args.Type, args.IsAffected);
    });
    // Events report only later changes, so flags that are already on are shown here.
    for (std::size_t i = 0; i < _stateObjList.size(); ++i) {
        const auto type = static_cast<StatusEffectType>(i);
        if (state->IsInflictedWith(type)) OnStateChange(type, true);
    }
}

void StatusEffectUI::OnDestroy() {
    Detach();
}

void StatusEffectUI::OnStateChange(StatusEffectType type, bool affected) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= _stateObjList.size()) return;
    auto& slot = _stateObjList[index];
    if (!affected) {
        if (slot) yk::Destroy(slot.Get());
        slot = {};
        return;
    }
    // A restarted effect reports its flag again; the icon already in the slot is kept.
    if (slot || !_statusEffectIconPrefab) return;
    yk::GameObject* icon = _statusEffectIconPrefab.Instantiate(&Owner());
    if (!icon) return;
    // Stored before the sprite is looked up, so an icon with no matching sprite can still be
    // removed later.
    slot = yk::Ref<yk::GameObject>(icon);
    const char* name = SpriteNameOf(type);
    if (!name || !_statusEffectAtlas || icon->GetTransform().ChildCount() == 0) return;
    auto* image = icon->GetTransform().Child(0)->Owner().GetComponent<yk::ui::Image>();
    // The pointer given to the image shares ownership of the atlas while pointing at the sprite
    // inside it, so the atlas lives as long as the image uses it.
    if (const render::Sprite* sprite = _statusEffectAtlas->Find(name); sprite && image)
        image->SetSprite(std::shared_ptr<render::Sprite>(_statusEffectAtlas, const_cast<render::Sprite*>(sprite)));
}

// Throws for a type outside the list, unlike OnStateChange, which ignores one.
yk::GameObject* StatusEffectUI::IconOf(StatusEffectType type) const {
    return _stateObjList.at(static_cast<std::size_t>(type)).Get();
}

int StatusEffectUI::IconCount() const {
    return static_cast<int>(
        std::ranges::count_if(_stateObjList, [](const auto& slot) { return static_cast<bool>(slot); }));
}

YK_COMPONENT(Poison)
YK_COMPONENT(Burn)
YK_COMPONENT(Paralysis)
YK_COMPONENT(Blind)
YK_COMPONENT(Silence)
YK_COMPONENT(Confuse)
YK_COMPONENT(Weakness)
YK_COMPONENT(Slow)
YK_COMPONENT(BuildUp)
YK_COMPONENT(SpeedUp)
YK_COMPONENT(Stealth)
YK_COMPONENT(Barrier)
YK_COMPONENT(StatusEffectsFXHandler)
YK_COMPONENT(StatusEffectUI)

}  // namespace TorvaneEngine
