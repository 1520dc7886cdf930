// The pools of a stage and the effects that live in them: the pool manager, poolable spawnables, effects reused by
// name, particle and skeleton effects that park themselves when done, and the spawner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/pool_item.h"
#include "engine/world/gameplay_system.h"
#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk::anim {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace yk::anim

namespace TorvaneEngine {

/// Owns every pool of the stage, in creation order, and ages them each frame on world time. It makes the hidden,
/// inactive "PooledItems" object under which pooled items wait.
class PoolManager final : public yk::Component, public IPoolManager, public IGameplaySystemModule {
public:
    void ClearAll() override;
    std::size_t PoolCount() const { return m_poolList.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    IPool* FindPool(std::type_index type) override;
    IPool& AddPool(std::type_index type, std::unique_ptr<IPool> pool) override;

private:
    std::vector<std::pair<std::type_index, std::unique_ptr<IPool>>> m_poolList;
    yk::Ref<yk::GameObject> _storage;
};

/// A poolable actor placed by `SpawnAt`.
class PoolableObject : public Actor, public ISpawnable {
public:
    void DestroyItem() override;
    void SetParent(yk::Transform* parent) override { GetTransform().SetParent(parent, true); }
    void SpawnAt(glm::vec2 position, float rotation) override;
};

class PoolableObjectPool final : public TypedPool<PoolableObject> {};

/// An effect, pooled under its name (the template's address when it was spawned from one). Each spawn counts, so
/// that whoever kept an effect can tell whether it is still the one it spawned.
class FX : public yk::Component, public IPoolItem {
public:
    static void Describe(yk::Type<FX>& type) { type.Field("_fxName", &FX::_fxName); }

    const std::string& FxName() const { return _fxName; }
    void SetFxName(std::string name) { _fxName = std::move(name); }
    std::uint32_t SpawnCount() const { return _spawnCount; }
    void CountSpawn() { ++_spawnCount; }

    void DestroyItem() override;
    void SetParent(yk::Transform* parent) override { GetTransform().SetParent(parent, true); }
    virtual void Play() = 0;
    /// Parks the effect in the effect pool (nothing when it is already parked or gone).
    void ReturnToPool();

protected:
    std::string _fxName;

private:
    std::uint32_t _spawnCount = 0;
};

class FXPool final : public ObjectPoolOf<FX, std::string> {
protected:
    int FindIndex(const std::string& request) const override;
};

/// Plays its particle systems and parks itself when they have all stopped.
class ParticleFX final : public FX {
public:
    enum class State : std::int32_t { Play = 0, Pause = 1, Stop = 2 };
    static void Describe(yk::Type<ParticleFX>& type);

    void Play() override;
    void Stop();
    void Pause();
    State CurrentState() const { return m_state; }
    int count() const { return static_cast<int>(m_particleSystems.size()); }
    bool isEmmiting() const;
    yk::anim::ParticleSystem* GetParticle(int index) const;
    void DetachChildren();

    EventAction<EventActionArgs> FXDisabled;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSystemStopped();

    std::vector<yk::Ref<yk::anim::ParticleSystem>> m_particleSystems;
    std::vector<int> _stoppedListeners;
    bool m_playOnAwake = true;
    State m_state = State::Stop;
    int _stoppedCount = 0;
};

/// Plays one skeleton animation and parks itself when any animation of its skeleton completes.
class RigFX final : public FX {
public:
    static void Describe(yk::Type<RigFX>& type);
    void Play() override;
    void SetFacing(HorizontalDirection direction);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string _playFX;
    yk::Ref<yk::anim::SkeletonAnimation> _rig;
    bool _shouldReplay = false;
    int _completeListener = 0;
};

class IFXManager {
public:
    virtual ~IFXManager() = default;
    /// A parked effect of the template's name, taken back and played at the position; else a new instance.
    virtual FX* InstantiateFX(const yk::TemplateRef& source, glm::vec3 position) = 0;
    template <class T>
    T* InstantiateFX(const yk::TemplateRef& source, glm::vec3 position) {
        FX* fx = InstantiateFX(source, position);
        if (!fx) return nullptr;
        T* typed = dynamic_cast<T*>(fx);
        if (!typed) throw std::bad_cast();
        return typed;
    }
};

class FXManager final : public yk::Component,
                        public IFXManager,
                        public IGameplaySystemModule,
                        public IGameplayInitializable {
public:
    void Initialize() override;
    FX* InstantiateFX(const yk::TemplateRef& source, glm::vec3 position) override;
    using IFXManager::InstantiateFX;
    /// The effect pool of the stage's pool manager, reached through the hub each time; none without one.
    static FXPool* Pool();
};

}  // namespace TorvaneEngine
