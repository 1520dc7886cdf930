// Flying attacks: the projectile base with its hit rules, the engine's four kinds, the launcher that reuses parked
// shots or makes new ones, and the shot pool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/pool_item.h"
#include "engine/world/combat/status_effect.h"
#include "platform/assets/template.h"
#include "platform/physics/collision_2d.h"

namespace yk {
class Scene;
class Tilemap;
namespace stage {
class Stage;
}  // namespace stage
}  // namespace yk

namespace TorvaneEngine {

class IsolatedPhysics2D;
class IIsolatedPhysicsTime;

/// A shot with a body and a trigger collider. Its name is the template's address when a launcher made it.
class Projectile : public Actor, public IPoolItem, public IAttacker {
public:
    static void Describe(yk::Type<Projectile>& type);

    const std::string& ProjectileName() const { return m_projectileName; }
    void SetProjectileName(std::string name) { m_projectileName = std::move(name); }
    const std::vector<AttackDamage>& DamageList() const { return m_damage; }
    void SetDamage(std::vector<AttackDamage> damage) { m_damage = std::move(damage); }
    IsolatedPhysics2D* Physics() const { return _physics.Get(); }

    /// Turns so that its right is the direction and flies along it.
    void SetVelocity(glm::vec2 direction, float speed);
    void ChangeTrajectory(glm::vec2 direction);
    void AddForce(glm::vec2 force);
    virtual void SetTarget(yk::Transform*) {}
    void PoolObject();
    void CallAttackerAttacked(const CombatConclusionEventArgs& args);

    EventAction<CombatConclusionEventArgs>& TargetDamaged() override { return _targetDamaged; }
    void DestroyItem() override;
    void SetParent(yk::Transform* parent) override { GetTransform().SetParent(parent, true); }

    static bool CollidedWithEnvironment(const yk::Collider2D& other);
    static bool CollidedWithSensor(const yk::Collider2D& other);
    static bool CollidedWithTarget(const yk::Collider2D& other);

    void Awake() override;

protected:
    void FaceAlong(glm::vec2 direction);

    std::vector<AttackDamage> m_damage;
    std::string m_projectileName;
    yk::Ref<IsolatedPhysics2D> _physics;
    yk::Ref<IIsolatedPhysicsTime> _isolatedPhysicsTime;

private:
    EventAction<CombatConclusionEventArgs> _targetDamaged;
};

/// A shot that deals its damage list to the hit boxes it enters, with its own roll and a 10 % critical per entry,
/// and ends on its first target (unless piercing) or on terrain (unless it passes through).
class AttackProjectile : public Projectile, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<AttackProjectile>& type);

    virtual float AttackMulti() const = 0;
    virtual void Collide() = 0;
    virtual void CollideEnvironment() = 0;
    bool CollidedWithEnvironmentLast() const { return _collidedWithEnvironment; }
    ITarget* LastTarget() const { return _toDamage.Get(); }
    const std::vector<StatusInflictionInfo>& StatusInflictions() const { return _statusInflictionInfos; }

    void OnTriggerEnter2D(yk::Collider2D* other) override;
    void OnCollisionEnter2D(const yk::Collision2D& collision) override;

protected:
    void StrikeAll(Hitbox& hitbox);

    std::vector<StatusInflictionInfo> _statusInflictionInfos;
    bool _canPassThroughEnvironment = false;
    bool _isPiercing = false;
    bool _collidedWithEnvironment = false;
    yk::Ref<ITarget> _toDamage;
    yk::Ref<yk::Tilemap> _tilemap;
    glm::vec3 _collisionPos{0.0f};
};

/// A straight shot that ends itself on anything it strikes. One that strikes nothing goes back to the shot pool, for
/// its launcher to fire again, once it has left the stage or `_lifeTime` seconds (engine time) after it was fired:
/// a layer that meets only the player has no wall to stop it.
class Arrow final : public AttackProjectile {
public:
    static void Describe(yk::Type<Arrow>& type);
    float AttackMulti() const override { return 1; }
    void Collide() override { DestroyItem(); }
    void CollideEnvironment() override { DestroyItem(); }
    void OnEnable() override;
    void Update() override;

private:
    bool OutsideTheStage() const;

    float _lifeTime = 5;
    float _currentTime = 0;
    yk::Ref<yk::stage::Stage> _stage;
};

/// A shot that flies at `_speed` along its heading and ends on anything, or once `_lifeTime` seconds (engine time)
/// are over.
class AimedProjectile : public AttackProjectile {
public:
    static void Describe(yk::Type<AimedProjectile>& type);
    float AttackMulti() const override { return 1; }
    void Collide() override { DestroyItem(); }
    void CollideEnvironment() override { DestroyItem(); }
    void SetTarget(yk::Transform* target) override { _target = yk::Ref<yk::Transform>(target); }

protected:
    /// Counts this frame towards the life time and ends the shot once it is over; false when it has no body to
    /// steer.
    bool Age();

    float _rotSpeed = 10;
    float _speed = 10;
    float _lifeTime = 5;
    float _currentTime = 0;
    yk::Ref<yk::Transform> _target;
    [[maybe_unused]] bool _isLookingAtObject = true;  // nothing reads it
};

/// Turns towards its target by at most `_rotSpeed` degrees a frame, and ends after its life time.
class HomingProjectile final : public AimedProjectile {
public:
    static void Describe(yk::Type<HomingProjectile>& type) { type.Base<AimedProjectile>(); }
    void Update() override;
};

/// Flies straight along the heading it starts with; its life time is tested once, when it starts.
class SimpleEnemyProjectile final : public AimedProjectile {
public:
    static void Describe(yk::Type<SimpleEnemyProjectile>& type) { type.Base<AimedProjectile>(); }
    void Start() override;
};

/// Leaves obstacles where it lands. It ends in every case, after placing what it places.
class ObstaclesSpawnProjectile final : public AttackProjectile {
public:
    enum class SpawnType : std::int32_t { HitPosition = 0, HitTile = 1, OnHitTile = 2 };
    static void Describe(yk::Type<ObstaclesSpawnProjectile>& type);
    float AttackMulti() const override { return 1; }
    void Collide() override { DestroyItem(); }
    void CollideEnvironment() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    void SpawnObstacle(glm::vec3 at);
    static yk::Routine DestroyAfterFrames(yk::Ref<yk::GameObject> object, int frames);

    yk::TemplateRef _spawnObstacles;
    glm::vec3 _spawnObstacleOffsets{0.0f};
    SpawnType _spawnType = SpawnType::HitPosition;
    std::int32_t _lifeTimeFrame = 0;
};

inline std::span<const std::pair<ObstaclesSpawnProjectile::SpawnType, const char*>> EnumNames(
    ObstaclesSpawnProjectile::SpawnType) {
    static constexpr std::pair<ObstaclesSpawnProjectile::SpawnType, const char*> names[] = {
        {ObstaclesSpawnProjectile::SpawnType::HitPosition, "HitPosition"},
        {ObstaclesSpawnProjectile::SpawnType::HitTile, "HitTile"},
        {ObstaclesSpawnProjectile::SpawnType::OnHitTile, "OnHitTile"}};
    return names;
}

/// Parked shots, found by name or by type.
class ProjectilePool final : public TypedPool<Projectile> {
public:
    Projectile* RetrieveFromPool(const std::string& projectileName);
};

/// Takes a parked shot of the template's name from the pool, or makes one, and fires it.
struct ProjectileLauncher {
    template <class T>
    static T* GetOrCreateProjectile(const yk::TemplateRef& source, yk::Scene* scene);
    static AttackProjectile* FireProjectileTo(const yk::TemplateRef& source, yk::Scene* scene, glm::vec2 spawnPoint,
                                              glm::vec2 targetPoint, float speed, yk::Transform* target = nullptr);
    static AttackProjectile* FireProjectile(const yk::TemplateRef& source, yk::Scene* scene, glm::vec2 spawnPoint,
                                            glm::vec2 direction, float speed);

private:
    static Projectile* Obtain(const yk::TemplateRef& source, yk::Scene* scene);
};

template <class T>
T* ProjectileLauncher::GetOrCreateProjectile(const yk::TemplateRef& source, yk::Scene* scene) {
    return dynamic_cast<T*>(Obtain(source, scene));
}

}  // namespace TorvaneEngine
