// A trigger that takes the outline of a rig's attachment (an attack or a hit shape) while the attachment shows.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/skeleton_animation.h"
#include "platform/physics/collider_2d.h"

namespace yk::anim {

/// On an object below a SkeletonAnimation: keeps a PolygonCollider2D on its own object shaped like the outline
/// attachment shown in `_slot` (of name `_attachment`, or any), in step with the pose after every update. The
/// collider is enabled only while such an outline shows and this component is enabled, so switching this off
/// removes the shape (and raises exit for what it touched). Other components on the object (damage, tags) see it
/// as an ordinary collider.
class AttachmentCollider final : public Component {
public:
    static void Describe(Type<AttachmentCollider>& type);

    const std::string& SlotName() const { return _slot; }
    void SetSlotName(std::string slot) { _slot = std::move(slot); }
    /// The polygon now, in this object's space; empty when nothing shows.
    const std::vector<glm::vec2>& Points() const { return _points; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Follows the pose at once (the frame does it in the late update).
    void Follow();

private:
    std::string _slot;
    std::string _attachment;
    bool _isTrigger = true;
    Ref<SkeletonAnimation> _skeleton;
    Ref<PolygonCollider2D> _collider;
    std::vector<glm::vec2> _points;
};

}  // namespace yk::anim
