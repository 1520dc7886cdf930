/*
 * Carries shots from launch through impact to reuse. The launcher takes a parked shot whose stored
 * name equals the template's address, or instantiates a new one, then places it and gives it a
 * velocity. The contact callbacks of AttackProjectile tell terrain from hit boxes, strike through
 * the combat manager and hand the ending to Collide or CollideEnvironment, which the concrete
 * kinds override. The tile map and hit position are stored before that hand-over, because the
 * obstacle-leaving kind picks its cells from them. An arrow that strikes nothing goes back to the
 * pool, where the launcher can find it by name.
 */
#include "engine/world/actors/projectile.h"

#include <cmath>

#include "engine/world/actors/enemy.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/tilemap.h"
#include "platform/stage/stage.h"

namespace TorvaneEngine {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr int kCriticalChance = 10;

// A negative index stands for a name that has no layer, so such a name matches no object.
bool OnLayer(const yk::GameObject& object, std::string_view name) {
    const int layer = yk::Layers::NameToLayer(name);
    return layer >= 0 && object.Layer() == layer;
}

// fmod keeps the sign of the difference and leaves it within 360 either way, so one correction is
// enough to reach -180 to 180. From 170 to -170 the difference is -340, which becomes 20: the
// short way round.
float SignedAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void Projectile::Describe(yk::Type<Projectile>& type) {
    type.Field("m_damage", &Projectile::m_damage).Field("m_projectileName", &Projectile::m_projectileName);
}

// Both references may stay empty when the object lacks the component, so the methods that steer
// test _physics first.
void Projectile::Awake() {
    _physics = yk::Ref<IsolatedPhysics2D>(Owner().GetComponent<IsolatedPhysics2D>());
    _isolatedPhysicsTime = yk::Ref<IIsolatedPhysicsTime>(Owner().GetComponent<IIsolatedPhysicsTime>());
}

void Projectile::FaceAlong(glm::vec2 direction) {
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, std::atan2(direction.y, direction.x) * kDegrees});
}

// The direction should have length 1, since its length multiplies the speed; the launcher
// normalizes before it calls this.
void Projectile::SetVelocity(glm::vec2 direction, float speed) {
    FaceAlong(direction);
    if (_physics) _physics->SetVelocity(direction * speed);
}

void Projectile::ChangeTrajectory(glm::vec2 direction) {
    FaceAlong(direction);
}

void Projectile::AddForce(glm::vec2 force) {
    if (!_physics) return;
    _physics->AddForce(force, yk::ForceMode2D::Force);
    const glm::vec2 v = _physics->Velocity();
    // The facing follows the velocity read back after the push, not the push itself. A shot at
    // rest keeps its facing, because normalizing a zero vector would divide by zero.
    if (glm::length(v) > 0) FaceAlong(glm::normalize(v));
}

// Without a pool manager this does nothing and the shot stays in play, so a caller that needs the
// shot gone must test for the manager first, as Arrow::Update does.
void Projectile::PoolObject() {
    if (auto* pools = GameSystem::PoolManager()) pools->GetOrCreatePool<ProjectilePool>().AddToPool(*this);
}

void Projectile::DestroyItem() {
    yk::Destroy(&Owner());
}

void Projectile::CallAttackerAttacked(const CombatConclusionEventArgs& args) {
    if (_targetDamaged.HasHandlers()) _targetDamaged.Invoke(this, args);
}

bool Projectile::CollidedWithEnvironment(const yk::Collider2D& other) {
    return !other.IsTrigger() && OnLayer(other.Owner(), "Environment");
}

bool Projectile::CollidedWithSensor(const yk::Collider2D& other) {
    return other.Owner().CompareTag("Sensor");
}

// The search includes the parents, so a solid collider on a child of the hit box's object counts
// as the target too.
bool Projectile::CollidedWithTarget(const yk::Collider2D& other) {
    return !other.IsTrigger() && other.Owner().GetComponentInParent<Hitbox>() != nullptr;
}

void AttackProjectile::Describe(yk::Type<AttackProjectile>& type) {
    type.Base<Projectile>()
        .Field("_statusInflictionInfos", &AttackProjectile::_statusInflictionInfos)
        .Field("_canPassThroughEnvironment", &AttackProjectile::_canPassThroughEnvironment)
        .Field("_isPiercing", &AttackProjectile::_isPiercing);
}

// Resolves one separate attack for each damage entry, each with its own spread and critical roll,
// and inflicts the status effects once after the last entry.
void AttackProjectile::StrikeAll(Hitbox& hitbox) {
    auto* combat = GameplaySystem::CombatManager();
    ITarget* target = hitbox.Damageable();
    if (!combat || !target) return;
    // Resolving an attack or running a handler may remove the target, so it is held by a reference
    // that is tested again before each entry and before the status effects.
    yk::Ref<ITarget> struck(target);
    for (const auto& entry : m_damage) {
        if (!struck) return;
        // Both casts drop the fraction, so an entry of 10 with a factor of 1 ends up as 9 or 10
        // after the spread of 5 percent either way.
        auto amount = static_cast<std::int32_t>(AttackMulti() * static_cast<float>(entry.damage));
        amount = static_cast<std::int32_t>(static_cast<float>(amount) * yk::Random::Shared().Range(0.95f, 1.05f));
        float critChance = 0;
        // The doubling comes after the spread, so a rolled 9 becomes 18. critChance then carries
        // the outcome, 100 or 0, and not the odds of the roll.
        if (yk::Random::Shared().Range(0, 100) < kCriticalChance) {
            amount *= 2;
            critChance = 100;
        }
        const AttackInfo attack{glm::vec2(GetTransform().Position()), critChance, 1, {entry.type, amount}};
        const DamageInfo result = combat->ResolveConflict(attack, {struck.Get(), hitbox.Defense().DamageReduction});
        // Stored before the event goes out, so a handler that asks LastTarget gets the target of
        // this very attack.
        _toDamage = struck;
        CallAttackerAttacked(CombatConclusionEventArgs(attack, struck.Get(), result));
    }
    // Status effects reach a target only if it is an Enemy; with another kind of target the cast
    // gives null and only the damage counts.
    if (!_statusInflictionInfos.empty() && struck)
        if (auto* enemy = dynamic_cast<Enemy*>(struck.Get())) combat->InflictStatusTo(*enemy, _statusInflictionInfos);
}

void AttackProjectile::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other) return;
    const yk::GameObject& object = other->Owner();
    if (OnLayer(object, "Platforms") || OnLayer(object, "BoneFloor")) {
        // A shot that passes through leaves here before anything is recorded, so its tile map and
        // terrain flag keep their earlier values.
        if (_canPassThroughEnvironment) return;
        _tilemap = yk::Ref<yk::Tilemap>(object.GetComponent<yk::Tilemap>());
        if (_tilemap) _collisionPos = GetTransform().Position();
        _collidedWithEnvironment = true;
        CollideEnvironment();
        return;
    }
    if (!object.CompareTag("Hitbox")) return;
    // The strike runs outside handlers that may destroy this shot. The reference shows whether it
    // still exists, and it must be tested before _isPiercing or any other member is read.
    yk::Ref<AttackProjectile> self(this);
    if (auto* hitbox = object.GetComponent<Hitbox>()) StrikeAll(*hitbox);
    if (!self || _isPiercing) return;
    // Set before Collide, so code that runs from there can learn from CollidedWithEnvironmentLast
    // that a target and not terrain ended the shot.
    _collidedWithEnvironment = false;
    Collide();
}

// Handles solid contacts, for which Props count as terrain while BoneFloor does not. Unlike the
// trigger path, it records the tile map even for a shot that passes through.
void AttackProjectile::OnCollisionEnter2D(const yk::Collision2D& collision) {
    if (!collision.gameObject) return;
    const yk::GameObject& object = *collision.gameObject;
    if (!OnLayer(object, "Platforms") && !OnLayer(object, "Props")) return;
    _tilemap = yk::Ref<yk::Tilemap>(object.GetComponent<yk::Tilemap>());
    if (_tilemap && collision.rigidbody) _collisionPos = glm::vec3(collision.rigidbody->Position(), 0.0f);
    if (_canPassThroughEnvironment) return;
    _collidedWithEnvironment = true;
    CollideEnvironment();
}

void Arrow::Describe(yk::Type<Arrow>& type) {
    type.Base<AttackProjectile>().Field("_lifeTime", &Arrow::_lifeTime);
}

void Arrow::OnEnable() {
    // Enabled when fired, whether made new or taken back from the pool.
    _currentTime = 0;
    // The search runs again only when the held stage is gone. If none is found, OutsideTheStage
    // answers false and the life time alone ends the flight.
    if (!_stage) {
        auto stages = yk::Runtime::Current().FindObjectsOfType<yk::stage::Stage>();
        if (!stages.empty()) _stage = yk::Ref<yk::stage::Stage>(stages.front());
    }
}

// Takes the stage's position as its lower left corner, with the edges counted as inside. For a
// stage at x 10 that is 50 wide, an arrow at x 61 lies at 51 and is outside.
bool Arrow::OutsideTheStage() const {
    if (!_stage) return false;
    const glm::vec2 corner(_stage->GetTransform().Position());
    const glm::vec2 at = glm::vec2(GetTransform().Position()) - corner;
    const glm::vec2 size = _stage->Size();
    return at.x < 0 || at.y < 0 || at.x > size.x || at.y > size.y;
}

void Arrow::Update() {
    _currentTime += yk::Runtime::Current().Time().deltaTime;
    if (_currentTime < _lifeTime && !OutsideTheStage()) return;
    if (GameSystem::PoolManager())
        PoolObject();
    else
        DestroyItem();
}

void AimedProjectile::Describe(yk::Type<AimedProjectile>& type) {
    type.Base<AttackProjectile>()
        .Field("_rotSpeed", &AimedProjectile::_rotSpeed)
        .Field("_speed", &AimedProjectile::_speed)
        .Field("_lifeTime", &AimedProjectile::_lifeTime);
}

// The result tells only whether there is a body. It can be true in the same call that ends the
// shot, so the caller may still steer once more.
bool AimedProjectile::Age() {
    _currentTime += yk::Runtime::Current().Time().deltaTime;
    if (_currentTime >= _lifeTime) DestroyItem();
    return static_cast<bool>(_physics);
}

// Takes the heading from the current velocity, turns it one step and writes the velocity back.
// With _rotSpeed 10 and a target 90 degrees to the left, heading 0 becomes 10.
void HomingProjectile::Update() {
    if (!Age()) return;
    const glm::vec2 v = _physics->Velocity();
    float heading = std::atan2(v.y, v.x) * kDegrees;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, heading});
    if (_target) {
        const glm::vec2 to = glm::vec2(_target->Position()) - glm::vec2(GetTransform().Position());
        const float difference = SignedAngle(heading, std::atan2(to.y, to.x) * kDegrees);
        // A difference smaller than one step is left as it is; a full step would overshoot and
        // make the shot swing about the line to its target.
        if (std::fabs(difference) >= _rotSpeed) heading += difference > 0 ? _rotSpeed : -_rotSpeed;
    }
    const float radians = heading / kDegrees;
    _physics->SetRawVelocity(glm::vec2(std::cos(radians), std::sin(radians)) * _speed);
}

void SimpleEnemyProjectile::Start() {
    if (!Age()) return;
    const glm::vec2 v = _physics->Velocity();
    const float heading = std::atan2(v.y, v.x);
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, heading * kDegrees});
    // The launch velocity supplies only the heading; its length is replaced by _speed.
    _physics->SetRawVelocity(glm::vec2(std::cos(heading), std::sin(heading)) * _speed);
}

void ObstaclesSpawnProjectile::Describe(yk::Type<ObstaclesSpawnProjectile>& type) {
    type.Base<AttackProjectile>()
        .Field("_spawnObstacles", &ObstaclesSpawnProjectile::_spawnObstacles)
        .Field("_spawnObstacleOffsets", &ObstaclesSpawnProjectile::_spawnObstacleOffsets)
        .Field("_spawnType", &ObstaclesSpawnProjectile::_spawnType)
        .Field("_lifeTimeFrame", &ObstaclesSpawnProjectile::_lifeTimeFrame);
}

void ObstaclesSpawnProjectile::OnTriggerEnter2D(yk::Collider2D* other) {
    if (other && OnLayer(other->Owner(), "EnemyBlock")) DestroyItem();
    AttackProjectile::OnTriggerEnter2D(other);
}

// Static and given its own reference, so the wait needs nothing from the shot, which ends right
// after spawning. The obstacle may vanish during the wait, hence the test afterwards.
yk::Routine ObstaclesSpawnProjectile::DestroyAfterFrames(yk::Ref<yk::GameObject> object, int frames) {
    co_await yk::WaitFrames{frames};
    if (object) yk::Destroy(object.Get());
}

void ObstaclesSpawnProjectile::SpawnObstacle(glm::vec3 at) {
    auto node = _spawnObstacles ? _spawnObstacles.Get() : nullptr;
    if (!node) return;
    yk::InstantiateOptions options;
    options.position = at + _spawnObstacleOffsets;
    yk::GameObject* obstacle = yk::Instantiate(*node, options);
    // A life time of 0 frames starts no timer, so the obstacle is left standing.
    if (obstacle && _lifeTimeFrame != 0)
        yk::Runtime::Current().Routines().Start(DestroyAfterFrames(yk::Ref<yk::GameObject>(obstacle), _lifeTimeFrame),
                                                nullptr);
}

void ObstaclesSpawnProjectile::CollideEnvironment() {
    // Stays null when the terrain had no tile map; the two tile modes then place nothing, and the
    // shot still ends below.
    auto* tiles = _tilemap.Get();
    switch (_spawnType) {
        case SpawnType::HitPosition: SpawnObstacle(GetTransform().Position()); break;
        case SpawnType::HitTile:
            if (tiles) {
                const glm::ivec2 c = tiles->WorldToCell(_collisionPos);
                // Tests three cells in the row beneath the hit cell and fills each that has a
                // tile. A hit in (5, 3) looks at (4, 2), (5, 2) and (6, 2).
                for (int dx = -1; dx <= 1; ++dx)
                    if (tiles->HasTile({c.x + dx, c.y - 1}))
                        SpawnObstacle(tiles->GetCellCenterWorld({c.x + dx, c.y - 1}));
            }
            break;
        case SpawnType::OnHitTile:
            if (tiles) {
                const glm::ivec2 c = tiles->WorldToCell(_collisionPos);
                if (tiles->HasTile(c)) SpawnObstacle(tiles->GetCellCenterWorld({c.x, c.y + 1}));
                bool placed = false;
                // Searches up to nine cells leftwards, then a row down, and stops at the first
                // tile. From (5, 3) the order is (5, 3), (4, 3), (3, 3), (5, 2) and so on; a tile
                // found at (4, 3) puts the obstacle at (4, 4).
                for (int row = 0; row < 3 && !placed; ++row)
                    for (int column = 0; column < 3 && !placed; ++column) {
                        const glm::ivec2 cell{c.x - column, c.y - row};
                        if (!tiles->HasTile(cell)) continue;
                        SpawnObstacle(tiles->GetCellCenterWorld({cell.x, cell.y + 1}));
                        placed = true;
                    }
            }
            break;
    }
    DestroyItem();
}

Projectile* ProjectilePool::RetrieveFromPool(const std::string& projectileName) {
    if (Count() == 0) return nullptr;
    const auto& items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->ProjectileName() == projectileName) return RemoveFromPool(static_cast<int>(i));
    return nullptr;
}

Projectile* ProjectileLauncher::Obtain(const yk::TemplateRef& source, yk::Scene* scene) {
    auto node = source ? source.Get() : nullptr;
    if (!node) return nullptr;
    const std::string& name = source.address;
    if (auto* pools = GameSystem::PoolManager())
        if (Projectile* parked = pools->GetOrCreatePool<ProjectilePool>().RetrieveFromPool(name)) {
            parked->SetParent(nullptr);
            if (scene && parked->Owner().GetScene() != scene)
                yk::Runtime::Current().MoveToScene(parked->Owner(), *scene);
            // Activated last, so that Arrow::OnEnable restarts its clock with the shot already
            // detached and in the requested scene.
            parked->Owner().SetActive(true);
            return parked;
        }
    yk::InstantiateOptions options;
    options.scene = scene;
    yk::GameObject* instance = yk::Instantiate(*node, options);
    auto* projectile = instance ? instance->GetComponent<Projectile>() : nullptr;
    // Marks the new shot with the template's address, the key by which RetrieveFromPool finds it
    // once it has been parked.
    if (projectile) projectile->SetProjectileName(name);
    return projectile;
}

AttackProjectile* ProjectileLauncher::FireProjectileTo(const yk::TemplateRef& source, yk::Scene* scene,
                                                       glm::vec2 spawnPoint, glm::vec2 targetPoint, float speed,
                                                       yk::Transform* target) {
    auto* projectile = GetOrCreateProjectile<AttackProjectile>(source, scene);
    if (!projectile) return nullptr;
    projectile->GetTransform().SetPosition({spawnPoint, 0.0f});
    if (target) projectile->SetTarget(target);
    // From (0, 0) to (3, 4) the direction is (0.6, 0.8), so speed 10 gives velocity (6, 8). If
    // both points coincide there is nothing to normalize, and the shot flies to the right.
    const glm::vec2 d = targetPoint - spawnPoint;
    projectile->SetVelocity(glm::length(d) > 0 ? glm::normalize(d) : glm::vec2(1.0f, 0.0f), speed);
    return projectile;
}

AttackProjectile* ProjectileLauncher::FireProjectile(const yk::TemplateRef& source, yk::Scene* scene,
                                                     glm::vec2 spawnPoint, glm::vec2 direction, float speed) {
    auto* projectile = GetOrCreateProjectile<AttackProjectile>(source, scene);
    // Null covers a template that gives no object and one whose projectile is not an
    // AttackProjectile.
    if (!projectile) return nullptr;
    projectile->GetTransform().SetPosition({spawnPoint, 0.0f});
    projectile->SetVelocity(glm::length(direction) > 0 ? glm::normalize(direction) : glm::vec2(1.0f, 0.0f), speed);
    return projectile;
}

YK_COMPONENT(Arrow)
YK_COMPONENT(HomingProjectile)
YK_COMPONENT(SimpleEnemyProjectile)
YK_COMPONENT(ObstaclesSpawnProjectile)

}  // namespace TorvaneEngine
