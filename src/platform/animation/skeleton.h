// One posed instance of a rig: where each bone is, what each slot shows, in which skin and tint.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/skeleton_data.h"
#include "platform/render/draw_list.h"

namespace yk::anim {

struct BonePose {
    glm::vec2 position{0};
    float rotation = 0;  // degrees
    glm::vec2 scale{1};
};

struct SlotPose {
    std::string attachment;  // empty: nothing shown
    render::Color color = render::Color::White();
    bool keyed = false;  // an animation set the attachment in this pass (decides which side of a mix wins)
};

/// The local values that animations write, before world matrices are worked out.
struct Pose {
    std::vector<BonePose> bones;
    std::vector<SlotPose> slots;
};

/// An outline attachment where it stands now, in skeleton space.
struct ShownShape {
    int slot;
    std::string attachment;
    std::vector<glm::vec2> polygon;
};

/// Finds the sprite of an attachment by address; none draws the attachment as a plain quad of its size.
using SpriteSource = std::function<const render::Sprite*(const std::string& address)>;

/// Poses a rig. Animations write `Local()` (see AnimationState::Apply); `UpdateWorldTransform` then derives each
/// bone's matrix in skeleton space, mirrored on x when `FlipX` is set. Attachments are looked up in the current skin
/// first and then in the rig's default skin. Code that sets an attachment or a slot colour changes the slot's base,
/// which every later pose starts from until `SetSlotsToSetupPose`.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return _data; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    /// The pose that animations start from each pass: set-up bones, and the slots' bases.
    Pose BasePose() const;
    const Pose& Local() const { return _pose; }
    void SetLocal(Pose pose) { _pose = std::move(pose); }

    void UpdateWorldTransform();
    /// A bone's matrix in skeleton space (mirroring included).
    const glm::mat3& BoneWorld(int bone) const { return _world.at(static_cast<std::size_t>(bone)); }
    /// The bone's origin in skeleton space; none for an unknown bone.
    std::optional<glm::vec2> BonePosition(std::string_view bone) const;
    /// The bone's world rotation in degrees, as drawn.
    float BoneRotation(int bone) const;

    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    render::Color Color() const { return _color; }
    void SetColor(render::Color color) { _color = color; }

    const std::shared_ptr<const Skin>& CurrentSkin() const { return _skin; }
    /// None falls back to the default skin alone. Slots keep their attachment names.
    void SetSkin(std::shared_ptr<const Skin> skin) { _skin = std::move(skin); }
    /// False (and nothing changes) when the rig has no skin of that name.
    bool SetSkin(std::string_view name);

    const Attachment* FindAttachment(int slot, std::string_view name) const;
    /// The attachment a slot shows now; none when it is empty or its name is in no skin.
    const Attachment* ShownAttachment(int slot) const;
    /// Sets what the slot shows from now on ("" for nothing). False for an unknown slot.
    bool SetAttachment(std::string_view slot, std::string attachment);
    bool SetSlotColor(std::string_view slot, render::Color color);

    /// The outline attachments that are shown now, in skeleton space.
    std::vector<ShownShape> ShownShapes() const;

    /// Adds the shown regions in draw order, placed by `transform` (skeleton space to world). Regions whose sprite
    /// the source cannot find are drawn as plain quads of their size.
    void Draw(render::DrawList& list, const glm::mat4& transform, const render::DrawSettings& settings,
              const SpriteSource& sprites) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<const Skin> _skin;
    std::vector<SlotPose> _slotBase;
    Pose _pose;
    std::vector<glm::mat3> _world;
    bool _flipX = false;
    render::Color _color = render::Color::White();
};

}  // namespace yk::anim
