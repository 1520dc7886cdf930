// A physics body on a scene object.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/objects/type.h"
#include "platform/physics/physics_system.h"

namespace yk {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

inline std::span<const std::pair<RigidbodyType2D, const char*>> EnumNames(RigidbodyType2D) {
    static constexpr std::pair<RigidbodyType2D, const char*> names[] = {{RigidbodyType2D::Dynamic, "Dynamic"},
                                                                        {RigidbodyType2D::Kinematic, "Kinematic"},
                                                                        {RigidbodyType2D::Static, "Static"}};
    return names;
}

enum class ForceMode2D { Force, Impulse };

/// Makes its object a body that the colliders on it and below it join (down to the next body). Its mass is what was
/// set (1 by default), never what the shapes give. Writing the object's transform teleports the body before the next
/// step or query, keeping its velocity and contacts; after each step the body writes its pose back. Velocities are
/// in units per second, angles in degrees.
///
/// Deactivating the object or disabling the component takes the body out of the simulation, with exits for what it
/// touched; the body keeps its velocity for when it comes back.
class Rigidbody2D final : public PhysicsComponent {
public:
    static void Describe(Type<Rigidbody2D>& type);

    RigidbodyType2D BodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    bool FreezeX() const { return _freezeX; }
    bool FreezeY() const { return _freezeY; }
    void SetFreeze(bool x, bool y);
    /// Swept against other moving bodies too, so that it cannot pass through them.
    bool Bullet() const { return _bullet; }
    void SetBullet(bool bullet);
    bool NeverSleep() const { return _neverSleep; }
    void SetNeverSleep(bool never);
    /// Drawn between its last two stepped poses.
    bool Interpolate() const { return _interpolate; }
    void SetInterpolate(bool interpolate) { _interpolate = interpolate; }

    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// The body's own pose, as of the last step or teleport.
    glm::vec2 Position() const;
    float Rotation() const;
    /// Teleports the body and its object, keeping velocity and contacts.
    void SetPosition(glm::vec2 position);
    void SetRotation(float degrees);
    /// Moves the body to the point over the next step, pushing or carrying what is in the way.
    void MovePosition(glm::vec2 position);

    /// A force acts during the next step only; an impulse changes the velocity at once.
    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddImpulse(glm::vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }

    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    /// Whether any of its colliders touches the other collider, as of the last step.
    bool IsTouching(const Collider2D& other) const;
    /// The colliders that belong to the body now.
    std::vector<Collider2D*> AttachedColliders() const;

    /// The low-level body; none before the component woke.
    physics::Body* Body() const { return _body.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Collider2D;

    physics::Body& EnsureBody() const;
    void SyncPose() override;
    /// Re-attaches every collider below, as a body appeared, went or changed state.
    void ReattachColliders();
    void TookStep();
    /// Whether the last step moved the body from where it was written last.
    bool Moved() const;
    void ShowInterpolated(float alpha);
    void ShowStepped();
    void MoveTransformTo(glm::vec2 position, float angle);

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _mass = 1.0f;
    float _gravityScale = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    bool _freezeX = false;
    bool _freezeY = false;
    bool _bullet = false;
    bool _neverSleep = false;
    bool _interpolate = true;

    mutable std::unique_ptr<physics::Body> _body;
    // The poses of the last two steps, for drawing in between; equal after a teleport.
    glm::vec2 _previousPosition{0.0f, 0.0f};
    float _previousAngle = 0.0f;
    glm::vec2 _steppedPosition{0.0f, 0.0f};
    float _steppedAngle = 0.0f;
    bool _showingInterpolated = false;
};

}  // namespace yk
