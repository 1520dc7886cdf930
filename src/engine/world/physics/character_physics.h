// Character bodies: ground contact from the leg collider, the ground's angle and direction, a grace period after
// leaving the ground, bodies whose up can face any side, and the switches of a character's colliders.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world/physics/isolated_physics.h"
#include "engine/world/range_codec.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/layers.h"

namespace yk {
class Collider2D;
}

namespace TorvaneEngine {

/// A short grace period in which a character that left the ground still counts as on it.
class CoyoteTimeModule {
public:
    static void Describe(yk::Type<CoyoteTimeModule>& type) { type.Field("_duration", &CoyoteTimeModule::_duration); }
    bool IsAvailable() const { return !_isOver; }
    bool IsActive() const { return _isActive; }
    void Begin();
    void CountDown(float duration);
    void Reset() { _isActive = _isOver = false; }
    void Stop() {
        _isActive = false;
        _isOver = true;
    }

private:
    float _duration = 0.1f;
    float _timer = 0;
    bool _isActive = false;
    bool _isOver = false;
};

/// Keeps the current collisions of the collider on its object with the layers of its mask, one record per touching
/// object, with contact normals kept current by the stays. A stay with no stored record stores one unless the body
/// rises, so that a contact dropped at a take-off that never happened comes back.
class CollisionDetector final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<CollisionDetector>& type);

    int ColliderCount() const { return static_cast<int>(_otherColliders.size()); }
    int CollisionCount() const { return static_cast<int>(_collisions.size()); }
    int ContactPointCount() const { return _recordsContactPoints ? static_cast<int>(_contacts.size()) : -1; }
    bool RecordContactPoints() const { return _recordsContactPoints; }
    yk::LayerMask CollisionMask() const { return _collisionMask; }
    void SetCollisionMask(yk::LayerMask mask) { _collisionMask = mask; }
    /// None when the list is empty; an index past the end throws.
    const yk::Collision2D* GetCollision(int index) const;
    void ClearCollisions();
    /// Drops the records of colliders that are gone or switched off (their exits may carry no object).
    void Prune();
    glm::vec2 GetContactPoint(int index) const { return _contacts.at(static_cast<std::size_t>(index)); }
    void ClearContactPoints() { _contacts.clear(); }
    void Enable();
    void Disable();
    yk::Collider2D* Collider() const { return _collider.Get(); }

    void Awake() override;
    void OnCollisionEnter2D(const yk::Collision2D& collision) override;
    void OnCollisionStay2D(const yk::Collision2D& collision) override;
    void OnCollisionExit2D(const yk::Collision2D& collision) override;

private:
    bool Counts(const yk::Collision2D& collision) const;
    void Store(const yk::Collision2D& collision);
    void Record(const yk::Collision2D& collision);

    yk::LayerMask _collisionMask{0xffffffffu};
    bool _recordsContactPoints = false;
    yk::Ref<yk::Collider2D> _collider;
    std::vector<yk::Ref<yk::Collider2D>> _otherColliders;
    std::vector<yk::Collision2D> _collisions;
    std::vector<glm::vec2> _contacts;
};

class ColliderIntersectDetector : public yk::Component {
public:
    int IntersectingColliderCount() const { return static_cast<int>(_intersectingColliders.size()); }
    yk::Collider2D* GetIntersectingCollider(int index) const {
        return _intersectingColliders.at(static_cast<std::size_t>(index)).Get();
    }
    virtual bool IsIntersecting() = 0;
    virtual bool IsIntersecting(const yk::Collider2D& collider) = 0;

protected:
    std::vector<yk::Ref<yk::Collider2D>> _intersectingColliders;
};

/// Tests a capsule the size of a collider's bounds against the layers of its mask.
class CapsuleColliderDetector final : public ColliderIntersectDetector {
public:
    static void Describe(yk::Type<CapsuleColliderDetector>& type) {
        type.Field("_mask", &CapsuleColliderDetector::_mask);
    }
    [[noreturn]] bool IsIntersecting() override;
    bool IsIntersecting(const yk::Collider2D& collider) override;

private:
    yk::LayerMask _mask{0xffffffffu};
};

/// The body of a character: before each step's added velocity, gravity and drag, it works out whether the character
/// stands on walkable ground, the ground's angle and the direction along it. Ground steeper than the walkable range
/// counts as walkable while touched but gives no grace period when left.
class CharacterPhysics2D : public IsolatedPhysics2D {
public:
    static constexpr float kFallingSpeed = -15.0f;
    static void Describe(yk::Type<CharacterPhysics2D>& type);

    glm::vec2 MoveAlongGround() const { return _moveAlongGround; }
    bool OnWalkableGround() const { return _onWalkableGround; }
    bool InContactWithGround() const { return _inContactWithGround; }
    float GroundAngle() const { return _groundAngle; }
    const OrvLib::Modules::RangeFloat& AcceptableAngle() const { return _acceptableWalkableAngle; }
    bool IsFalling() const { return !_onWalkableGround && Velocity().y < kFallingSpeed; }
    CollisionDetector* LegCollision() const { return _legCollision.Get(); }

    /// Ends the grace period for good and forgets the ground (a take-off).
    void StopCoyoteTime();

    void UpdatePhysics() override;
    void Awake() override;
    void Update() override;

private:
    void UpdateGroundAngle();
    void UpdateGroundedness();

    CoyoteTimeModule _coyoteTime;
    OrvLib::Modules::RangeFloat _acceptableWalkableAngle{0, 50};
    yk::Ref<CollisionDetector> _legCollision;
    yk::Ref<yk::Collider2D> _legCollider;
    yk::Ref<ColliderIntersectDetector> _legColliderDetector;
    float _groundAngle = 0;
    bool _onWalkableGround = false;
    bool _inContactWithGround = false;
    glm::vec2 _moveAlongGround{1.0f, 0.0f};
};

/// An upright character.
class IsolatedCharacterPhysics2D final : public CharacterPhysics2D {
public:
    static void Describe(yk::Type<IsolatedCharacterPhysics2D>& type) { type.Base<CharacterPhysics2D>(); }
    glm::vec2 Velocity() const override { return _rigidbody ? _rigidbody->Velocity() : glm::vec2(0.0f); }
    void SetRawVelocity(glm::vec2 velocity) override {
        if (_rigidbody) _rigidbody->SetVelocity(velocity);
    }
    glm::vec2 Up() const override { return {0.0f, 1.0f}; }
    void Awake() override;
};

enum class WorldOrientation : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

inline std::span<const std::pair<WorldOrientation, const char*>> EnumNames(WorldOrientation) {
    static constexpr std::pair<WorldOrientation, const char*> names[] = {{WorldOrientation::Up, "Up"},
                                                                         {WorldOrientation::Down, "Down"},
                                                                         {WorldOrientation::Left, "Left"},
                                                                         {WorldOrientation::Right, "Right"}};
    return names;
}

/// Turns a character's up to any of the four sides; a disabled shifter changes nothing.
class WorldShifter {
public:
    static void Describe(yk::Type<WorldShifter>& type) {
        type.Field("_orientation", &WorldShifter::_orientation).Field("_enable", &WorldShifter::_enable);
    }
    void Bind(yk::Rigidbody2D* body, IGravity2D* gravity) {
        _rigidbody = body;
        _gravity = gravity;
    }
    WorldOrientation Orientation() const { return _orientation; }
    glm::vec2 Up() const;
    glm::vec2 Convert(glm::vec2 v, WorldOrientation from, WorldOrientation to) const;
    void SetOrientation(WorldOrientation orientation);

private:
    WorldOrientation _orientation = WorldOrientation::Up;
    bool _enable = false;
    yk::Rigidbody2D* _rigidbody = nullptr;
    IGravity2D* _gravity = nullptr;
};

class IWorldShifter {
public:
    virtual ~IWorldShifter() = default;
    virtual void SetOrientation(WorldOrientation orientation) = 0;
};

/// A character whose velocity and forces are seen from its own up.
class ShiftingCharacterPhysics2D final : public CharacterPhysics2D, public IWorldShifter {
public:
    static void Describe(yk::Type<ShiftingCharacterPhysics2D>& type);
    glm::vec2 Velocity() const override;
    void SetRawVelocity(glm::vec2 velocity) override;
    glm::vec2 Up() const override { return _worldShifter.Up(); }
    void AddForce(glm::vec2 force, yk::ForceMode2D mode) override;
    void SetOrientation(WorldOrientation orientation) override;
    void Awake() override;

protected:
    glm::vec2 ExplosionPoint(glm::vec2 point) const override;

private:
    WorldShifter _worldShifter;
};

/// The colliders of a character, switched or made to ignore something together.
class CharacterColliders final : public yk::Component {
public:
    const std::vector<yk::Ref<yk::Collider2D>>& Colliders() const { return _colliders; }
    const std::vector<yk::Ref<ColliderIntersectDetector>>& Detectors() const { return _detectors; }
    void IgnoreCollider(const yk::Collider2D& collider);
    void ClearIgnoredCollider(const yk::Collider2D& collider);
    /// For the whole game: the layer "Player" and this layer stop meeting, or meet again.
    static void IgnoreLayer(int layer);
    static void ClearIgnoreLayer(int layer);
    bool AreCollidersIntersecting();
    void Enable();
    void Disable();

    void Awake() override;

private:
    std::vector<yk::Ref<yk::Collider2D>> _colliders;
    std::vector<yk::Ref<ColliderIntersectDetector>> _detectors;
    std::vector<yk::Ref<yk::Collider2D>> _ignoredCollisions;
};

}  // namespace TorvaneEngine
