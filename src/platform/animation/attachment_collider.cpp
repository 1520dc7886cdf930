/*
 * Copies the outline a skeleton shows in one slot onto a polygon collider. `Awake` looks up the
 * skeleton and finds or adds the collider; each `LateUpdate` then runs `Follow`, which carries the
 * points from the skeleton's space into this object's, or disables the collider when there are
 * none.
 */
#include "platform/animation/attachment_collider.h"

namespace yk::anim {

void AttachmentCollider::Describe(Type<AttachmentCollider>& type) {
    type.Field("_slot", &AttachmentCollider::_slot);
    type.Field("_attachment", &AttachmentCollider::_attachment);
    type.Field("_isTrigger", &AttachmentCollider::_isTrigger);
}

void AttachmentCollider::Awake() {
    _skeleton = Owner().GetComponentInParent<SkeletonAnimation>(true);
    auto* collider = Owner().GetComponent<PolygonCollider2D>();
    if (!collider) collider = &Owner().AddComponent<PolygonCollider2D>();
    collider->SetTrigger(_isTrigger);
    // Stays off until `Follow` has points to give it.
    collider->SetEnabled(false);
    _collider = Ref<PolygonCollider2D>(collider);
}

void AttachmentCollider::OnDisable() {
    if (_collider) _collider->SetEnabled(false);
    // With the copy gone, the next outline is handed to the collider again even if it is the same.
    _points.clear();
}

void AttachmentCollider::LateUpdate() {
    Follow();
}

void AttachmentCollider::Follow() {
    if (!_collider || !_skeleton || !_skeleton->Valid()) return;
    const Skeleton& skeleton = _skeleton->GetSkeleton();
    const int slot = skeleton.Data().FindSlot(_slot);
    std::vector<glm::vec2> points;
    if (slot >= 0 && IsActiveAndEnabled())
        for (auto& shape : skeleton.ShownShapes())
            if (shape.slot == slot && (_attachment.empty() || shape.attachment == _attachment)) {
                const Transform& from = _skeleton->GetTransform();
                const Transform& to = GetTransform();
                for (auto p : shape.polygon)
                    points.push_back(glm::vec2(to.InverseTransformPoint(from.TransformPoint(glm::vec3(p, 0)))));
                break;
            }
    if (points.empty()) {
        _collider->SetEnabled(false);
        _points.clear();
        return;
    }
    // `_points` mirrors what the collider last got, so an unchanged outline isn't sent again; it
    // must be assigned before `points` is moved from.
    if (points != _points) {
        _points = points;
        _collider->SetPoints(std::move(points));
    }
    _collider->SetEnabled(true);
}

YK_COMPONENT(AttachmentCollider)

}  // namespace yk::anim
