// The effects and sounds an enemy plays when its attacks land and when it dies.
#pragma once

#include <memory>
#include <vector>

#include "engine/world/actors/enemy.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"

namespace TorvaneEngine {

class ColliderDamage;

class EnemyFXCaller : public yk::Component {
protected:
    yk::Ref<Enemy> FindEnemy() const { return yk::Ref<Enemy>(Owner().GetComponentInParent<Enemy>(true)); }

    yk::TemplateRef _fxPrefab;
    yk::Ref<yk::Transform> _spawnPosition;
};

/// A hit effect and sound wherever one of the enemy's attack colliders lands.
class EnemyHitFX final : public EnemyFXCaller {
public:
    static void Describe(yk::Type<EnemyHitFX>& type) {
        type.Field("_fxPrefab", &EnemyHitFX::_fxPrefab).Field("_attackHitSE", &EnemyHitFX::_attackHitSE);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<audio::AudioClip> _attackHitSE;
    std::vector<std::pair<yk::Ref<ColliderDamage>, int>> _listened;
};

/// The death effect, shown at its spawn point.
class EnemyDeathFX final : public EnemyFXCaller {
public:
    static void Describe(yk::Type<EnemyDeathFX>& type) {
        type.Field("_fxPrefab", &EnemyDeathFX::_fxPrefab).Field("_fxSpawnPos", &EnemyDeathFX::_fxSpawnPos);
    }
    void Awake() override;
    void OnDestroy() override;

private:
    yk::Ref<yk::GameObject> _fxSpawnPos;
    yk::Ref<Enemy> _enemy;
    int _listener = 0;
};

/// The death sound "Sound/SE/se_death.wav", loaded when the enemy is made.
class EnemyDeathSE final : public yk::Component {
public:
    static constexpr const char* kAddress = "Sound/SE/se_death.wav";
    bool HasClip() const { return _clip != nullptr; }
    void Awake() override;
    void OnDestroy() override;

private:
    yk::Task<> Load();
    std::shared_ptr<audio::AudioClip> _clip;
    yk::Ref<Enemy> _enemy;
    int _listener = 0;
};

}  // namespace TorvaneEngine
