/*
 * Three components turn an enemy's events into particles and sounds: one for its hits, two for its
 * death. Each finds its enemy in Awake, subscribes, and unsubscribes in OnDestroy with the id it
 * was given. Without an enemy they subscribe to nothing.
 */
#include "engine/world/actors/enemy_fx.h"

#include "engine/world/actors/loot.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/collider_damage.h"
#include "framework/debug.h"
#include "platform/assets/content.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {

void EnemyHitFX::Awake() {
    auto enemy = FindEnemy();
    if (!enemy) return;
    _spawnPosition = yk::Ref<yk::Transform>(&enemy->GetTransform());
    // The listeners live in the colliders' events, so they hold a checked reference to this
    // component.
    yk::Ref<EnemyHitFX> self(this);
    for (auto* collider : enemy->Owner().GetComponentsInChildren<ColliderDamage>(true)) {
        const int id = collider->OnHit.Add([self](const void*, const EventActionArgsOf<glm::vec3>& args) {
            if (!self) return;
            if (auto* effects = GameplaySystem::FXManager())
                effects->InstantiateFX<ParticleFX>(self->_fxPrefab, args.Info);
            PlaySe(self->_attackHitSE);
        });
        // Collider and id are kept together, because an id is only used with the event that issued
        // it.
        _listened.emplace_back(yk::Ref<ColliderDamage>(collider), id);
    }
}

void EnemyHitFX::OnDestroy() {
    // A collider may be destroyed before this component, hence the check.
    for (auto& [collider, id] : _listened)
        if (collider) collider->OnHit.Remove(id);
}

void EnemyDeathFX::Awake() {
    _enemy = FindEnemy();
    if (!_enemy) return;
    yk::Ref<EnemyDeathFX> self(this);
    _listener = _enemy->OnDeathFX.Add([self](const void*, const EventActionArgs&) {
        if (!self) return;
        const glm::vec3 at =
            self->_fxSpawnPos ? self->_fxSpawnPos->GetTransform().Position() : self->GetTransform().Position();
        // The position is read at the moment of death, from the spawn point if set, otherwise from
        // this component.
        if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX<ParticleFX>(self->_fxPrefab, at);
    });
}

void EnemyDeathFX::OnDestroy() {
    if (_enemy) _enemy->OnDeathFX.Remove(_listener);
}

void EnemyDeathSE::Awake() {
    // Loading is started but not awaited, so the listener is registered without waiting for the
    // clip.
    Load();
    _enemy = yk::Ref<Enemy>(Owner().GetComponentInParent<Enemy>(true));
    if (!_enemy) return;
    yk::Ref<EnemyDeathSE> self(this);
    _listener = _enemy->OnDeathSE.Add([self](const void*, const EventActionArgs&) {
        if (!self) return;
        // A death that comes before the clip has loaded, or after a load that gave none, logs a
        // warning and stays silent.
        if (!self->_clip) {
            Debug::LogWarning("DeathSE.OnDeath::_clip==null");
            return;
        }
        PlaySe(self->_clip);
    });
}

yk::Task<> EnemyDeathSE::Load() {
    _clip = co_await yk::Resources::LoadAsync<audio::AudioClip>(kAddress);
}

void EnemyDeathSE::OnDestroy() {
    if (_enemy) _enemy->OnDeathSE.Remove(_listener);
}

YK_COMPONENT(EnemyHitFX)
YK_COMPONENT(EnemyDeathFX)
YK_COMPONENT(EnemyDeathSE)

}  // namespace TorvaneEngine
