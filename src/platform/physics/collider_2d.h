// Colliders on scene objects: each is one identity in the physics world, whatever its shapes are cut into.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/objects/type.h"
#include "platform/physics/physics_system.h"

namespace yk {

class Rigidbody2D;
class CompositeCollider2D;

/// Shapes placed by the object's transform (scale and mirroring included), joined to the nearest body on the object
/// or above it, or standing in the world when there is none. It takes the object's layer, its tag is the object's,
/// and it takes part while the component is enabled and the object active: switching it off raises exit for what it
/// touched, switching it on inside something raises enter after the next step. Moving the transform, or the body's,
/// moves the collider before the next step or query with no new enter.
///
/// A one-way collider stops only what comes down onto its local up side; anything else passes through unreported.
/// A collider used by a composite has no identity of its own: its shapes become part of the composite's.
class Collider2D : public PhysicsComponent {
public:
    static void Describe(Type<Collider2D>& type);

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset);
    /// Two colliders combine as the square root of the product.
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    bool OneWay() const { return _oneWay; }
    void SetOneWay(bool oneWay);
    bool UsedByComposite() const { return _usedByComposite; }
    void SetUsedByComposite(bool used);

    /// The body it belongs to, or none.
    Rigidbody2D* AttachedRigidbody() const;
    /// The world box around its shapes.
    physics::Bounds Bounds() const;
    bool IsTouching(const Collider2D& other) const;
    bool OverlapPoint(glm::vec2 point) const;

    /// The low-level collider; none while it has no identity of its own (before waking, or inside a composite).
    physics::Collider* Handle() const { return _collider.get(); }
    /// Its shapes in the object's local space.
    virtual std::vector<physics::Shape> Shapes() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged(Transform& transform) override;

protected:
    /// Rebuilds the shapes after a field changed.
    void Refresh();

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;
    friend class CompositeCollider2D;

    void SyncPose() override;
    void Build();
    bool Takes() const { return IsActiveAndEnabled(); }
    CompositeCollider2D* Composite() const;
    physics::ColliderDef Definition(Rigidbody2D* body) const;
    physics::Pose PoseOn(Rigidbody2D* body) const;

    bool _isTrigger = false;
    glm::vec2 _offset{0.0f, 0.0f};
    float _friction = 0.4f;
    float _bounciness = 0.0f;
    bool _oneWay = false;
    bool _usedByComposite = false;

    std::unique_ptr<physics::Collider> _collider;
    Rigidbody2D* _attached = nullptr;
    std::uint32_t _systemIndex = 0;  // its place in the physics system's list
    // Set by a sync that left it on the body of its own object, a root turned about z only, which was then of this
    // scale: it lies at the body's origin, and only a new scale or another kind of turn moves it there.
    bool _atBodyOrigin = false;
    glm::vec3 _syncedScale{1.0f};
};

class BoxCollider2D final : public Collider2D {
public:
    static void Describe(Type<BoxCollider2D>& type);
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size);
    std::vector<physics::Shape> Shapes() const override;

private:
    glm::vec2 _size{1.0f, 1.0f};
};

class CircleCollider2D final : public Collider2D {
public:
    static void Describe(Type<CircleCollider2D>& type);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    std::vector<physics::Shape> Shapes() const override;

private:
    float _radius = 0.5f;
};

inline std::span<const std::pair<physics::CapsuleDirection, const char*>> EnumNames(physics::CapsuleDirection) {
    static constexpr std::pair<physics::CapsuleDirection, const char*> names[] = {
        {physics::CapsuleDirection::Vertical, "Vertical"}, {physics::CapsuleDirection::Horizontal, "Horizontal"}};
    return names;
}

/// A box with half circles on its ends, inside `size`.
class CapsuleCollider2D final : public Collider2D {
public:
    static void Describe(Type<CapsuleCollider2D>& type);
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size);
    physics::CapsuleDirection Direction() const { return _direction; }
    void SetDirection(physics::CapsuleDirection direction);
    std::vector<physics::Shape> Shapes() const override;

private:
    glm::vec2 _size{0.5f, 1.0f};
    physics::CapsuleDirection _direction = physics::CapsuleDirection::Vertical;
};

/// A simple polygon of any winding, convex or not.
class PolygonCollider2D final : public Collider2D {
public:
    static void Describe(Type<PolygonCollider2D>& type);
    const std::vector<glm::vec2>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec2> points);
    std::vector<physics::Shape> Shapes() const override;

private:
    std::vector<glm::vec2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// A hollow line (a loop when `loop` is set) that collides on its right-hand side going from point to point: the
/// solid side is on the left, so a counter-clockwise loop is solid inside and a line drawn from right to left is
/// stood on from above. Its joints never catch a sliding shape.
class EdgeCollider2D final : public Collider2D {
public:
    static void Describe(Type<EdgeCollider2D>& type);
    const std::vector<glm::vec2>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec2> points);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    std::vector<physics::Shape> Shapes() const override;

private:
    std::vector<glm::vec2> _points{{0.5f, 0.0f}, {-0.5f, 0.0f}};
    bool _loop = false;
};

/// One identity for the shapes of every collider on its object and below it that is used by a composite.
class CompositeCollider2D final : public Collider2D {
public:
    static void Describe(Type<CompositeCollider2D>& type);
    std::vector<physics::Shape> Shapes() const override;
    /// Gathers its members' shapes again (a member changed, came or went).
    void Regenerate() { Refresh(); }
};

}  // namespace yk
