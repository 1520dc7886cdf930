// Placement of an object relative to its parent, and the rectangle of UI objects.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/objects/component.h"

namespace yk {

class Transform;

/// Something that mirrors a transform's world pose elsewhere (a physics body, a collider) and must hear of every
/// change to it or to a parent. It is told inside the change, so it should only take note.
class TransformObserver {
public:
    virtual void OnTransformChanged(Transform& transform) = 0;

protected:
    ~TransformObserver() = default;
};

/// Position, rotation and scale relative to the parent. World values are derived on demand and cached.
class Transform : public Component {
public:
    glm::vec3 LocalPosition() const { return _position; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const { return _rotation; }
    void SetLocalRotation(glm::quat rotation);
    /// Degrees about x, y and z.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalScale() const { return _scale; }
    void SetLocalScale(glm::vec3 scale);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    /// Product of the scales up the chain (no skew).
    glm::vec3 LossyScale() const;

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    /// The object's right, up and forward in world space, from rotation only (never from scale).
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    Transform* Parent() const;
    Transform* Child(int index) const;
    int ChildCount() const;
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();

    /// Set by every change to this transform or a parent; the user clears it.
    bool HasChanged() const { return _changed; }
    void ClearChanged() {
        _changed = false;
        NoLongerStale();
    }

    /// Marks this transform and everything below as moved (their world matrices are stale).
    void Invalidate();

    /// Observers hear of every later change to this transform or a parent, in the order they were added.
    void AddObserver(TransformObserver& observer) { _observers.push_back(&observer); }
    void RemoveObserver(TransformObserver& observer) { std::erase(_observers, &observer); }
    /// While a hush is held, changes tell no observer: for the one observer that writes poses back itself and
    /// would only hear of its own writes. Holds nest.
    static void HoldObservers() { ++s_observersHeld; }
    static void ReleaseObservers() { --s_observersHeld; }

protected:
    virtual void OnLocalChanged() {}

private:
    // Tells the transforms above that one below them is up to date, or unchanged, again.
    void NoLongerStale() const;
    // Moves the object from its parent's children, or its scene's roots, to the new parent's, or to the roots of
    // its scene (the active one for an object that had none).
    void MoveOwner(GameObject* newParent);
    // The local position, rotation and scale that keep the world ones under the present parent.
    void KeepWorldPlacement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
    // Tells the object's components of their new parent, and the old and new parents' components of their children.
    void TellOfMove(GameObject* oldParent, GameObject* newParent);

    // What a change to a parent touches comes first, next to the component's own fields.
    std::vector<TransformObserver*> _observers;
    mutable bool _worldDirty = true;
    bool _changed = true;
    // Every transform below is stale and changed, as this one's change left them: another change while observers
    // are held need not go down again. A new transform has no children but new ones.
    mutable bool _belowStale = true;
    glm::vec3 _position{0};
    glm::quat _rotation{1, 0, 0, 0};
    glm::vec3 _scale{1};
    mutable glm::mat4 _world{1};
    static inline int s_observersHeld = 0;
};

/// A UI rectangle: anchored to the parent's rectangle, with a pivot. Positions are in reference pixels.
class RectTransform : public Transform {
public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100, 100}, anchoredPosition{0};

    /// The rectangle in local space (y up): x, y of the lower left corner, then width and height.
    glm::vec4 Rect() const;
    glm::vec2 Size() const;
    void SetSize(glm::vec2 size);
    /// Recomputes the local position from anchors and pivot within the parent's rectangle.
    void ApplyAnchors();
    /// The four corners in world space, lower left first, counter-clockwise.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// Called when any of the rectangle's values change, so that layouts and meshes know.
    void MarkDirty();
    std::uint32_t Version() const { return _version; }

private:
    std::uint32_t _version = 0;
};

}  // namespace yk
