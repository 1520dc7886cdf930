// Timed conditions on a character: the kinds and their per-character flags, the effect component, and the manager
// that makes, restarts, ticks and ends them, with the inflictor that adds statuses to an attacker's hits.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/world/actors/pool_item.h"
#include "engine/world/combat/combat_records.h"
#include "framework/runtime/timers.h"
#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

enum class StatusEffectType : std::int32_t {
    Poison = 0,
    Curse = 1,
    Stun = 2,
    Shock = 3,
    Paralysis = 4,
    Petrify = 5,
    Silence = 6,
    Bleed = 7,
    Confuse = 8,
    Frozen = 9,
    Burn = 10,
    Blind = 11,
    Weakness = 12,
    Slow = 13,
    BuildUp = 14,
    SpeedUp = 15,
    Stealth = 16,
    Barrier = 17,
    _Count = 18,
};

std::span<const std::pair<StatusEffectType, const char*>> EnumNames(StatusEffectType);

/// A status a hit may inflict, with its chance in percent (0 to 100).
struct StatusInflictionInfo {
    StatusEffectType _effect = StatusEffectType::Poison;
    float _chance = 0;

    static void Describe(yk::Type<StatusInflictionInfo>& type) {
        type.Field("_effect", &StatusInflictionInfo::_effect).Field("_chance", &StatusInflictionInfo::_chance);
    }
    StatusEffectType Effect() const { return _effect; }
    float Chance() const { return _chance; }
    void SetChance(float chance) { _chance = std::clamp(chance, 0.0f, 100.0f); }
};

class StatusEffect;

struct StatusEffectEventArgs : IEventActionArgs {
    IStatusReciever* Reciever = nullptr;
    StatusEffect* Effect = nullptr;
    StatusEffectType Type{};
};

struct StatusEffectAfflictionEventArgs : IEventActionArgs {
    StatusEffectType Type{};
    bool IsAffected = false;
};

class IStatusEffectState {
public:
    virtual ~IStatusEffectState() = default;
    virtual EventAction<StatusEffectAfflictionEventArgs>& StateChange() = 0;
    virtual void ChangeStatus(StatusEffectType type, bool isAffected) = 0;
    virtual bool IsInflictedWith(StatusEffectType type) const = 0;
};

/// A flag per kind. Every switch of Poison to on counts in the stage's poisoning counter, restarts included.
class StatusEffectState final : public IStatusEffectState {
public:
    EventAction<StatusEffectAfflictionEventArgs>& StateChange() override { return _stateChange; }
    void ChangeStatus(StatusEffectType type, bool isAffected) override;
    bool IsInflictedWith(StatusEffectType type) const override;

private:
    std::array<bool, static_cast<std::size_t>(StatusEffectType::_Count)> stateList{};
    EventAction<StatusEffectAfflictionEventArgs> _stateChange;
};

class IStatusEffectEvents {
public:
    virtual ~IStatusEffectEvents() = default;
    virtual EventAction<StatusEffectEventArgs>& EffectStart() = 0;
    virtual EventAction<StatusEffectEventArgs>& EffectEnd() = 0;
};

/// One active condition, on its own object under the afflicted character. Starting it (again) runs its duration
/// from the start; it stops when the duration runs out.
class StatusEffect : public yk::Component, public IStatusEffectEvents, public IPoolItem {
public:
    static void Describe(yk::Type<StatusEffect>& type);

    EventAction<StatusEffectEventArgs>& EffectStart() override { return _effectStart; }
    EventAction<StatusEffectEventArgs>& EffectEnd() override { return _effectEnd; }
    virtual StatusEffectType Type() const = 0;
    virtual void StopEffect();
    virtual void StartEffect();
    virtual void SetReciever(IStatusReciever& receiver);
    virtual void UpdateEffect(float deltaTime);
    void SetDuration(float seconds) { _duration.SetStartTime(seconds); }
    IStatusReciever* Reciever() const { return _reciever.Get(); }
    const OrvLib::Modules::CountdownTimer& Duration() const { return _duration; }

    void DestroyItem() override;
    void SetParent(yk::Transform* parent) override { GetTransform().SetParent(parent, true); }

    void Awake() override;

protected:
    void Raise(EventAction<StatusEffectEventArgs>& event);

    float _durationSeconds = 5;
    OrvLib::Modules::CountdownTimer _duration{5};
    yk::Ref<IStatusReciever> _reciever;

private:
    EventAction<StatusEffectEventArgs> _effectStart, _effectEnd;
};

/// At most one active effect per receiver and kind.
class StatusEffectTracker {
public:
    StatusEffect* GetStatusEffectOf(const IStatusReciever& receiver, StatusEffectType type) const;
    void TrackEffect(IStatusReciever& receiver, StatusEffectType type, StatusEffect& instance);
    ~StatusEffectTracker();

private:
    struct Entry {
        yk::Ref<IStatusReciever> receiver;
        int destroyedHandler = 0;
        std::map<StatusEffectType, yk::Ref<StatusEffect>> effects;
    };
    void OnReceiverDestroyed(const IStatusReciever* receiver);
    void OnEffectEnd(const StatusEffectEventArgs& args);
    Entry* Find(const IStatusReciever& receiver);
    const Entry* Find(const IStatusReciever& receiver) const;

    std::vector<std::unique_ptr<Entry>> _recieverTracker;
    std::shared_ptr<StatusEffectTracker*> _self = std::make_shared<StatusEffectTracker*>(this);
};

/// The active effects, in the order they were added; each frame every one is updated, last first, so an effect that
/// ends during its update leaves safely.
class StatusEffectUpdateHandler {
public:
    void Add(StatusEffect& effect);
    void Update(float deltaTime);
    std::size_t Count() const { return m_list.size(); }

private:
    std::vector<yk::Ref<StatusEffect>> m_list;
    std::shared_ptr<StatusEffectUpdateHandler*> _self = std::make_shared<StatusEffectUpdateHandler*>(this);
};

/// Parked effects by kind, each for at most 5 seconds. The manager never parks an ended effect, so it stays empty
/// unless another owner fills it.
class StatusEffectPool final : public ObjectPool {
public:
    void AddToPool(StatusEffect& effect);
    StatusEffect* RetrieveFromPool(StatusEffectType type);
    void Update(float deltaTime) override;
    void Clear() override;
    int Count() const { return _poolCount; }

private:
    struct Parked {
        yk::Ref<StatusEffect> effect;
        StatusEffectType type;
        float timer;
    };
    float _poolDuration = 5;
    std::vector<Parked> _items;  // in pooling order
    int _poolCount = 0;
};

/// Makes, restarts and cures conditions. A kind with no template is logged and ignored.
class StatusEffectManager final : public yk::Component {
public:
    static void Describe(yk::Type<StatusEffectManager>& type);

    void Initialize();
    void InflictStatusTo(IStatusReciever& receiver, StatusEffectType type);
    void InflictStatusTo(IStatusReciever& receiver, std::span<const StatusInflictionInfo> infos);
    void CureStatusOf(IStatusReciever& receiver, StatusEffectType type);
    StatusEffect* ActiveEffect(const IStatusReciever& receiver, StatusEffectType type) const;
    std::size_t ActiveCount() const { return m_updateHandler ? m_updateHandler->Count() : 0; }

    void Update() override;

private:
    static bool AtGoal(IStatusReciever& receiver);
    void OnEffectEnd(const StatusEffectEventArgs& args);

    std::vector<yk::TemplateRef> m_statusEffects;  // by kind
    std::unique_ptr<StatusEffectTracker> _tracker;
    std::unique_ptr<StatusEffectUpdateHandler> m_updateHandler;
    StatusEffectPool* m_pool = nullptr;
};

/// Adds its statuses to every hit that the attacker above it lands on a receiver.
class StatusInflictor final : public yk::Component {
public:
    static void Describe(yk::Type<StatusInflictor>& type) {
        type.Field("_statusToInflict", &StatusInflictor::_statusToInflict);
    }
    void InflictStatusTo(IStatusReciever& receiver);
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<StatusInflictionInfo> _statusToInflict;
    yk::Ref<IAttacker> _source;
    int _handler = 0;
};

}  // namespace TorvaneEngine
