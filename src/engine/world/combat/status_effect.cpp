/*
 * Runs the life of a status effect from infliction to removal. The manager restarts an effect the
 * receiver already has, or else takes one from the pool or a template, binds it to the receiver,
 * starts it and registers it with the tracker and the update handler. Each frame the handler ticks
 * the effects, and one whose time runs out stops itself. Its end event is the shared signal: the
 * manager destroys the object, while the tracker and the handler forget it. Inflictors feed this
 * path from an attacker's hits, through the combat manager.
 */
#include "engine/world/combat/status_effect.h"

#include <algorithm>

#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace TorvaneEngine {

// The argument only selects the overload and its value is ignored. The table is static, so the
// returned span stays valid after the call.
std::span<const std::pair<StatusEffectType, const char*>> EnumNames(StatusEffectType) {
    static constexpr std::pair<StatusEffectType, const char*> names[] = {
        {StatusEffectType::Poison, "Poison"},       {StatusEffectType::Curse, "Curse"},
        {StatusEffectType::Stun, "Stun"},           {StatusEffectType::Shock, "Shock"},
        {StatusEffectType::Paralysis, "Paralysis"}, {StatusEffectType::Petrify, "Petrify"},
        {StatusEffectType::Silence, "Silence"},     {StatusEffectType::Bleed, "Bleed"},
        {StatusEffectType::Confuse, "Confuse"},     {StatusEffectType::Frozen, "Frozen"},
        {StatusEffectType::Burn, "Burn"},           {StatusEffectType::Blind, "Blind"},
        {StatusEffectType::Weakness, "Weakness"},   {StatusEffectType::Slow, "Slow"},
        {StatusEffectType::BuildUp, "BuildUp"},     {StatusEffectType::SpeedUp, "SpeedUp"},
        {StatusEffectType::Stealth, "Stealth"},     {StatusEffectType::Barrier, "Barrier"},
        {StatusEffectType::_Count, "_Count"}};
    return names;
}

// The flag is written before the event, so a listener that queries the state sees the new value.
// The event is raised even when the flag does not change, as on a restart. A type outside the list
// makes at() throw.
void StatusEffectState::ChangeStatus(StatusEffectType type, bool isAffected) {
    if (type == StatusEffectType::Poison && isAffected) ++GameplaySystem::PlayerStatusEffectCount;
    stateList.at(static_cast<std::size_t>(type)) = isAffected;
    StatusEffectAfflictionEventArgs args;
    args.Type = type;
    args.IsAffected = isAffected;
    _stateChange.Invoke(this, args);
}

bool StatusEffectState::IsInflictedWith(StatusEffectType type) const {
    const auto index = static_cast<std::size_t>(type);
    // An index outside the list reads as not inflicted instead of throwing; a negative type
    // becomes a huge index and ends here too.
    return index < stateList.size() && stateList[index];
}

void StatusEffect::Describe(yk::Type<StatusEffect>& type) {
    type.Field("_duration", &StatusEffect::_durationSeconds);
}

void StatusEffect::Awake() {
    _duration.SetStartTime(_durationSeconds);
    // StopEffect is virtual, so running out of time also passes through a subclass's own clean-up.
    _duration.CountdownEnd.Add([this](const void*, const EventActionArgs&) { StopEffect(); });
}

void StatusEffect::Raise(EventAction<StatusEffectEventArgs>& event) {
    StatusEffectEventArgs args;
    args.Reciever = _reciever.Get();
    args.Effect = this;
    args.Type = Type();
    event.Invoke(this, args);
}

// Also serves as the restart of a running effect. The receiver must be set first, or no flag is
// raised and listeners get a null receiver.
void StatusEffect::StartEffect() {
    SetEnabled(true);
    _duration.Reset();
    if (auto* receiver = _reciever.Get())
        if (auto* state = receiver->StatusEffectState()) state->ChangeStatus(Type(), true);
    Raise(_effectStart);
}

void StatusEffect::StopEffect() {
    SetEnabled(false);
    _duration.Reset();
    if (auto* receiver = _reciever.Get())
        if (auto* state = receiver->StatusEffectState()) state->ChangeStatus(Type(), false);
    // Raised last, because the manager answers this event by destroying the effect's object; the
    // flag is already off by then.
    Raise(_effectEnd);
}

void StatusEffect::SetReciever(IStatusReciever& receiver) {
    _reciever = yk::Ref<IStatusReciever>(&receiver);
}

void StatusEffect::UpdateEffect(float deltaTime) {
    _duration.Tick(deltaTime);
}

void StatusEffect::DestroyItem() {
    yk::Destroy(&Owner());
}

// Receivers may outlive the tracker, so its handlers are taken off those that still exist.
StatusEffectTracker::~StatusEffectTracker() {
    for (auto& entry : _recieverTracker)
        if (auto* receiver = entry->receiver.Get()) receiver->ReceiverDestroyed().Remove(entry->destroyedHandler);
}

StatusEffectTracker::Entry* StatusEffectTracker::Find(const IStatusReciever& receiver) {
    for (auto& entry : _recieverTracker)
        if (entry->receiver.Get() == &receiver) return entry.get();
    return nullptr;
}

const StatusEffectTracker::Entry* StatusEffectTracker::Find(const IStatusReciever& receiver) const {
    for (const auto& entry : _recieverTracker)
        if (entry->receiver.Get() == &receiver) return entry.get();
    return nullptr;
}

StatusEffect* StatusEffectTracker::GetStatusEffectOf(const IStatusReciever& receiver, StatusEffectType type) const {
    const Entry* entry = Find(receiver);
    if (!entry) return nullptr;
    auto it = entry->effects.find(type);
    return it == entry->effects.end() ? nullptr : it->second.Get();
}

// Each receiver gets one entry and one destruction handler, at its first effect. The entry stays
// when its effects end, so a later effect reuses both.
void StatusEffectTracker::TrackEffect(IStatusReciever& receiver, StatusEffectType type, StatusEffect& instance) {
    Entry* entry = Find(receiver);
    if (!entry) {
        auto fresh = std::make_unique<Entry>();
        fresh->receiver = yk::Ref<IStatusReciever>(&receiver);
        std::weak_ptr<StatusEffectTracker*> self = _self;
        fresh->destroyedHandler =
            receiver.ReceiverDestroyed().Add([self](const void*, const StatusRecieverEventArgs& args) {
                // The tracker may be gone already when a scene is torn down.
                if (auto tracker = self.lock()) (*tracker)->OnReceiverDestroyed(args.Reciever);
            });
        entry = fresh.get();
        _recieverTracker.push_back(std::move(fresh));
    }
    entry->effects[type] = yk::Ref<StatusEffect>(&instance);
    // The effect may outlive the tracker. The shared pointer behind this weak one dies with the
    // tracker, so a late end event finds nothing to lock and is dropped.
    std::weak_ptr<StatusEffectTracker*> self = _self;
    instance.EffectEnd().Add([self](const void*, const StatusEffectEventArgs& args) {
        if (auto tracker = self.lock()) (*tracker)->OnEffectEnd(args);
    });
}

void StatusEffectTracker::OnEffectEnd(const StatusEffectEventArgs& args) {
    for (auto& entry : _recieverTracker) {
        auto it = entry->effects.find(args.Type);
        // The instance is compared as well as the type, so the end of an effect that has been
        // replaced in its slot does not remove its successor.
        if (it != entry->effects.end() && it->second.Get() == args.Effect) entry->effects.erase(it);
    }
}

void StatusEffectTracker::OnReceiverDestroyed(const IStatusReciever* receiver) {
    for (auto& entry : _recieverTracker) {
        // Entries whose receiver reference is already empty are handled along with the one named
        // by the event, since their effects have lost their receiver too.
        if (entry->receiver.Get() != receiver && entry->receiver) continue;
        // Taken out of the table before they are stopped, so that their ends do not change it while it is walked.
        auto effects = std::move(entry->effects);
        // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
        // The end events raised below then find nothing here to erase.
        entry->effects.clear();
        for (auto& [type, effect] : effects)
            if (effect) effect->StopEffect();
    }
}

void StatusEffectUpdateHandler::Add(StatusEffect& effect) {
    m_list.emplace_back(&effect);
    std::weak_ptr<StatusEffectUpdateHandler*> self = _self;
    yk::Ref<StatusEffect> ref(&effect);
    effect.EffectEnd().Add([self, ref](const void*, const StatusEffectEventArgs&) {
        if (auto handler = self.lock())
            std::erase_if((*handler)->m_list, [&](const yk::Ref<StatusEffect>& e) { return e == ref || !e; });
    });
}

// An update can end effects, and their end handlers shrink this list at once, hence the backward
// walk and the second bounds check. With three effects, if updating index 2 removes two of them,
// one is left: index 1 is skipped and index 0 is still updated.
void StatusEffectUpdateHandler::Update(float deltaTime) {
    for (std::size_t i = m_list.size(); i-- > 0;) {
        if (i >= m_list.size()) continue;
        if (StatusEffect* effect = m_list[i].Get())
            effect->UpdateEffect(deltaTime);
        else
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// An effect that is gone or already parked is refused, so one instance cannot be handed out twice
// from two places in the list.
void StatusEffectPool::AddToPool(StatusEffect& effect) {
    if (!effect.IsAlive()) return;
    if (std::ranges::any_of(_items, [&](const Parked& p) { return p.effect.Get() == &effect; })) return;
    effect.SetParent(PoolItemStorage());
    _items.push_back({yk::Ref<StatusEffect>(&effect), effect.Type(), _poolDuration});
    ++_poolCount;
}

StatusEffect* StatusEffectPool::RetrieveFromPool(StatusEffectType type) {
    // The search runs from the front, so the effect parked longest is reused first; entries whose
    // effect has been destroyed are passed over and left for Update to drop.
    auto it = std::ranges::find_if(_items, [&](const Parked& p) { return p.type == type && p.effect; });
    if (it == _items.end()) return nullptr;
    StatusEffect* effect = it->effect.Get();
    _items.erase(it);
    --_poolCount;
    effect->SetParent(nullptr);
    return effect;
}

void StatusEffectPool::Update(float deltaTime) {
    // Walking backward lets an entry be erased without shifting those still to be visited.
    for (std::size_t i = _items.size(); i-- > 0;) {
        if (!_items[i].effect) {
            _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
            --_poolCount;
            continue;
        }
        _items[i].timer -= deltaTime;
        // With the 5 second limit and steps of 0.5, the tenth update brings the timer to 0 and the
        // effect is destroyed.
        if (_items[i].timer > 0) continue;
        StatusEffect* effect = _items[i].effect.Get();
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
        --_poolCount;
        effect->SetParent(nullptr);
        effect->DestroyItem();
    }
}

void StatusEffectPool::Clear() {
    for (auto& parked : _items)
        if (parked.effect) parked.effect->DestroyItem();
    _items.clear();
    _poolCount = 0;
}

void StatusEffectManager::Describe(yk::Type<StatusEffectManager>& type) {
    type.Field("m_statusEffects", &StatusEffectManager::m_statusEffects);
}

// Runs by itself at the first infliction if nobody has called it. Calling it again replaces the
// tracker and the update list, so effects already running would no longer be found or ticked. The
// pool belongs to the pool manager and is only borrowed here.
void StatusEffectManager::Initialize() {
    _tracker = std::make_unique<StatusEffectTracker>();
    m_updateHandler = std::make_unique<StatusEffectUpdateHandler>();
    m_pool = nullptr;
    if (auto* pools = GameplaySystem::PoolManager()) m_pool = &pools->GetOrCreatePool<StatusEffectPool>();
}

void StatusEffectManager::Update() {
    // There is nothing to tick before initialization. Without a clock the effects are updated with
    // a step of 0, so their time stands still.
    if (!m_updateHandler) return;
    auto* time = GameplaySystem::Time();
    m_updateHandler->Update(time ? time->DeltaTime() : 0.0f);
}

bool StatusEffectManager::AtGoal(IStatusReciever& receiver) {
    auto* player = dynamic_cast<IPlayerCharacter*>(&receiver);
    return player && player->IsGoal();
}

StatusEffect* StatusEffectManager::ActiveEffect(const IStatusReciever& receiver, StatusEffectType type) const {
    return _tracker ? _tracker->GetStatusEffectOf(receiver, type) : nullptr;
}

void StatusEffectManager::InflictStatusTo(IStatusReciever& receiver, StatusEffectType type) {
    if (!_tracker) Initialize();
    if (AtGoal(receiver)) return;
    // Restarting in place keeps one object per receiver and kind, and adds no second set of end
    // handlers.
    if (StatusEffect* active = _tracker->GetStatusEffectOf(receiver, type)) {
        active->StartEffect();
        return;
    }
    StatusEffect* effect = m_pool ? m_pool->RetrieveFromPool(type) : nullptr;
    if (!effect) {
        const auto index = static_cast<std::size_t>(type);
        if (index >= m_statusEffects.size() || !m_statusEffects[index]) {
            Debug::LogWarningFormat("no template for the status effect {}", static_cast<int>(type));
            return;
        }
        yk::GameObject* instance = m_statusEffects[index].Instantiate();
        // The effect may sit on a child of the template, even an inactive one. If there is none,
        // the new object is destroyed again so that it does not linger in the scene.
        effect = instance ? instance->GetComponentInChildren<StatusEffect>(true) : nullptr;
        if (!effect) {
            if (instance) yk::Destroy(instance);
            Debug::LogWarningFormat("the template of the status effect {} has no effect", static_cast<int>(type));
            return;
        }
    }
    effect->GetTransform().SetParent(&receiver.ReceiverTransform(), true);
    const glm::vec3 at = receiver.ReceiverTransform().Position();
    effect->GetTransform().SetPosition({at.x, at.y, 0.0f});
    // The quaternion takes w first, so this is the identity: the effect stays upright in the world
    // however the receiver is turned.
    effect->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    effect->SetReciever(receiver);
    effect->StartEffect();
    yk::Ref<StatusEffectManager> self(this);
    effect->EffectEnd().Add([self](const void*, const StatusEffectEventArgs& args) {
        if (self) self->OnEffectEnd(args);
    });
    _tracker->TrackEffect(receiver, type, *effect);
    m_updateHandler->Add(*effect);
}

void StatusEffectManager::OnEffectEnd(const StatusEffectEventArgs& args) {
    if (args.Effect) yk::Destroy(&args.Effect->Owner());
}

// Each entry is rolled on its own, so one hit can inflict several statuses. Immunity is checked
// only here; the overload that takes a single type applies it regardless.
void StatusEffectManager::InflictStatusTo(IStatusReciever& receiver, std::span<const StatusInflictionInfo> infos) {
    if (AtGoal(receiver)) return;
    const IStatusResistance* resistance = receiver.StatusResistance();
    for (const auto& info : infos) {
        if (resistance && resistance->GetResistance(info.Effect()) == StatusResistanceType::Immune) continue;
        // A chance of 100 needs no roll. With a chance of 30, a roll of 29 inflicts the status and
        // a roll of 30 does not.
        if (info.Chance() == 100 || static_cast<float>(yk::Random::Shared().Range(0, 100)) < info.Chance())
            InflictStatusTo(receiver, info.Effect());
    }
}

void StatusEffectManager::CureStatusOf(IStatusReciever& receiver, StatusEffectType type) {
    auto* state = receiver.StatusEffectState();
    if (!state || !state->IsInflictedWith(type)) return;
    // Stopping the effect is enough: its end event clears the tracker and the update list and
    // destroys the object.
    if (StatusEffect* effect = ActiveEffect(receiver, type)) effect->StopEffect();
}

void StatusInflictor::OnEnable() {
    _source = yk::Ref<IAttacker>(Owner().GetComponentInParent<IAttacker>(true));
    if (!_source) return;
    yk::Ref<StatusInflictor> self(this);
    _handler = _source->TargetDamaged().Add([self](const void*, const CombatConclusionEventArgs& args) {
        if (!self) return;
        // Targets that cannot carry a status are passed over without notice.
        if (auto* receiver = dynamic_cast<IStatusReciever*>(args.Target)) self->InflictStatusTo(*receiver);
    });
}

void StatusInflictor::OnDisable() {
    if (_source && _handler) _source->TargetDamaged().Remove(_handler);
    // Zero means not subscribed, so a second disable removes nothing.
    _handler = 0;
}

void StatusInflictor::InflictStatusTo(IStatusReciever& receiver) {
    if (auto* combat = GameplaySystem::CombatManager()) combat->InflictStatusTo(receiver, _statusToInflict);
}

YK_COMPONENT(StatusEffectManager)
YK_COMPONENT(StatusInflictor)

}  // namespace TorvaneEngine
