/*
 * Runs the life cycle of pooled objects and effects. FXManager looks for a parked effect under the
 * template's address and instantiates one only if none is found. A finished effect calls
 * ReturnToPool, which parks it under the shared storage object, and PoolManager's Update ages it
 * there until it is reused or its time runs out and it is destroyed. Particle and skeleton effects
 * differ in how they notice the end: one counts stopped systems, the other listens for a completed
 * animation.
 */
#include "engine/world/actors/pools.h"

#include <algorithm>

#include "engine/world/world.h"
#include "platform/animation/particle_system.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {

void PoolManager::Awake() {
    m_poolList.clear();
    auto& storage = yk::Runtime::Current().CreateObject("PooledItems");
    if (auto* scene = Owner().GetScene(); scene && storage.GetScene() != scene)
        yk::Runtime::Current().MoveToScene(storage, *scene);
    storage.SetActive(false);
    _storage = yk::Ref<yk::GameObject>(&storage);
    // Every pool parks its items under this one static transform, so it must be set before
    // anything is added to a pool.
    ObjectPool::SetPoolItemStorage(&storage.GetTransform());
}

void PoolManager::OnDestroy() {
    if (_storage) yk::Destroy(_storage.Get());
}

void PoolManager::Update() {
    auto* time = GameplaySystem::Time();
    // Without a world clock the delta is 0: waiting times stand still, though pools still drop
    // items that no longer exist.
    const float delta = time ? time->DeltaTime() : 0.0f;
    for (auto& [type, pool] : m_poolList) pool->Update(delta);
}

void PoolManager::ClearAll() {
    for (auto& [type, pool] : m_poolList) pool->Clear();
}

IPool* PoolManager::FindPool(std::type_index type) {
    for (auto& [poolType, pool] : m_poolList)
        if (poolType == type) return pool.get();
    return nullptr;
}

IPool& PoolManager::AddPool(std::type_index type, std::unique_ptr<IPool> pool) {
    // Callers keep references to the pools themselves. Growing the list moves only the owning
    // pointers, so those references stay valid.
    m_poolList.emplace_back(type, std::move(pool));
    return *m_poolList.back().second;
}

void PoolableObject::DestroyItem() {
    yk::Destroy(&Owner());
}

void PoolableObject::SpawnAt(glm::vec2 position, float rotation) {
    GetTransform().SetPosition({position, 0.0f});
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rotation});
}

void FX::DestroyItem() {
    yk::Destroy(&Owner());
}

void FX::ReturnToPool() {
    if (!IsAlive()) return;
    if (auto* pool = FXManager::Pool()) pool->AddToPool(*this);
}

// New items are appended, so the first match is the one that has waited longest.
int FXPool::FindIndex(const std::string& request) const {
    const auto& items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->FxName() == request) return static_cast<int>(i);
    return -1;
}

void ParticleFX::Describe(yk::Type<ParticleFX>& type) {
    type.Base<FX>().Field("m_playOnAwake", &ParticleFX::m_playOnAwake);
}

void ParticleFX::Awake() {
    m_particleSystems.clear();
    _stoppedListeners.clear();
    for (auto* system : Owner().GetComponentsInChildren<yk::anim::ParticleSystem>(true)) {
        m_particleSystems.emplace_back(system);
        // Listener ids are stored at the same index as their system; OnDestroy relies on that
        // pairing to remove them.
        _stoppedListeners.push_back(system->stopped.AddListener([this] { OnSystemStopped(); }));
    }
    m_state = m_playOnAwake ? State::Play : State::Stop;
}

void ParticleFX::OnDestroy() {
    for (std::size_t i = 0; i < m_particleSystems.size(); ++i)
        if (auto* system = m_particleSystems[i].Get()) system->stopped.RemoveListener(_stoppedListeners[i]);
}

void ParticleFX::Play() {
    // Stops counted during an earlier, unfinished play must not bring this one to its end too
    // soon.
    _stoppedCount = 0;
    for (auto& system : m_particleSystems)
        if (system) system->Play();
    m_state = State::Play;
}

void ParticleFX::Stop() {
    if (m_state == State::Stop) return;
    for (auto& system : m_particleSystems)
        if (system) system->Stop();
    m_state = State::Stop;
}

void ParticleFX::Pause() {
    if (m_state == State::Pause) return;
    for (auto& system : m_particleSystems)
        if (system) system->Pause();
    m_state = State::Pause;
}

bool ParticleFX::isEmmiting() const {
    return !m_particleSystems.empty() && m_particleSystems.front() && m_particleSystems.front()->IsEmitting();
}

// An index out of range throws, and so does a negative one, which becomes a huge unsigned value. A
// system that is gone gives null.
yk::anim::ParticleSystem* ParticleFX::GetParticle(int index) const {
    return m_particleSystems.at(static_cast<std::size_t>(index)).Get();
}

void ParticleFX::DetachChildren() {
    for (auto& system : m_particleSystems)
        if (system) system->GetTransform().SetParent(nullptr, true);
    yk::Runtime::Current().Destroy(*this);
}

void ParticleFX::OnSystemStopped() {
    // Parked once every system has stopped, so that a short burst does not cut a longer trail.
    if (++_stoppedCount < static_cast<int>(m_particleSystems.size())) return;
    // With three systems, counts 1 and 2 have returned above and only the third stop gets here.
    // The count then starts afresh for the next play.
    _stoppedCount = 0;
    ReturnToPool();
}

void RigFX::Describe(yk::Type<RigFX>& type) {
    type.Base<FX>().Field("_playFX", &RigFX::_playFX);
}

void RigFX::Start() {
    _rig = yk::Ref<yk::anim::SkeletonAnimation>(Owner().GetComponentInChildren<yk::anim::SkeletonAnimation>(true));
    if (_rig && _rig->Valid())
        _completeListener =
            _rig->State().complete.AddListener([this](const yk::anim::TrackEntry::Handle&) { ReturnToPool(); });
}

void RigFX::OnDestroy() {
    // A listener id of 0 means Start found no valid skeleton and attached nothing.
    if (_rig && _completeListener) _rig->State().complete.RemoveListener(_completeListener);
}

void RigFX::OnDisable() {
    _shouldReplay = true;
}

// Does nothing until the effect has been disabled at least once, which is what sets _shouldReplay.
// From then on each call restarts the animation on track 0, without looping, so that it completes
// and parks the effect.
void RigFX::Play() {
    if (!_shouldReplay || !_rig || !_rig->Valid()) return;
    auto entry = _rig->State().SetAnimation(0, _playFX, false);
    // No blending from the pose in which the previous run ended.
    if (entry) entry->SetMixDuration(0);
}

void RigFX::SetFacing(HorizontalDirection direction) {
    if (_rig) _rig->SetFlipX(direction == HorizontalDirection::Left);
}

void FXManager::Initialize() {
    // Creates the pool ahead of the first spawn; Pool() would otherwise make it on demand.
    if (auto* pools = GameplaySystem::PoolManager()) pools->GetOrCreatePool<FXPool>();
}

FXPool* FXManager::Pool() {
    auto* pools = GameplaySystem::PoolManager();
    return pools ? &pools->GetOrCreatePool<FXPool>() : nullptr;
}

FX* FXManager::InstantiateFX(const yk::TemplateRef& source, glm::vec3 position) {
    if (!source) return nullptr;
    auto node = source.Get();
    if (!node) return nullptr;
    const std::string& name = source.address;
    if (auto* pool = Pool())
        if (FX* parked = pool->RetrieveFromPool(name)) {
            parked->GetTransform().SetPosition(position);
            parked->Owner().SetActive(true);
            parked->CountSpawn();
            parked->Play();
            return parked;
        }
    yk::InstantiateOptions options;
    options.position = position;
    yk::GameObject* instance = yk::Instantiate(*node, options);
    if (!instance) return nullptr;
    // The effect component must sit on the template's root object, as children are not searched.
    FX* fx = instance->GetComponent<FX>();
    if (!fx) return nullptr;
    // The address becomes the pool key, so the next request for this template can find the effect
    // once it is parked.
    fx->SetFxName(name);
    fx->CountSpawn();
    fx->Play();
    return fx;
}

YK_COMPONENT(PoolManager)
YK_COMPONENT(ParticleFX)
YK_COMPONENT(RigFX)
YK_COMPONENT(FXManager)

}  // namespace TorvaneEngine
