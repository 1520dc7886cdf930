// A rig on a scene object: plays its animation state each frame and draws its skeleton.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/animation/animation_state.h"
#include "platform/animation/skeleton.h"
#include "platform/assets/content.h"
#include "platform/render/color.h"
#include "platform/stage/world_view.h"

namespace yk::anim {

/// Drawn in the world while active. The skeleton and state are made on first use, so animations may be set before the
/// object is active or has started. Each frame (scaled time, or unscaled when asked) the state advances and poses the
/// skeleton; callbacks run inside that update. Bone positions read afterwards are those of this frame.
class SkeletonAnimation : public Component, public stage::IWorldRenderer {
public:
    static void Describe(Type<SkeletonAnimation>& type);

    /// The rig; replacing it makes a fresh skeleton and state.
    const std::shared_ptr<SkeletonData>& Rig() const { return _rig; }
    void SetRig(std::shared_ptr<SkeletonData> rig);
    bool Valid() const { return _rig != nullptr; }

    AnimationState& State();
    Skeleton& GetSkeleton();

    /// Track 0 by name. An unknown name is logged and plays an empty entry that completes.
    TrackEntry::Handle SetAnimation(std::string_view name, bool loop) { return State().SetAnimation(0, name, loop); }
    /// The name of what plays on track 0, empty when nothing does.
    std::string CurrentAnimationName();

    float TimeScale() { return State().TimeScale(); }
    void SetTimeScale(float scale) { State().SetTimeScale(scale); }
    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    bool FlipX() { return GetSkeleton().FlipX(); }
    void SetFlipX(bool flip) { GetSkeleton().SetFlipX(flip); }
    render::Color Color() { return GetSkeleton().Color(); }
    void SetColor(render::Color color) { GetSkeleton().SetColor(color); }
    /// False when the rig has no skin of that name.
    bool SetSkin(std::string_view name) { return GetSkeleton().SetSkin(name); }
    void SetSkin(std::shared_ptr<const Skin> skin) { GetSkeleton().SetSkin(std::move(skin)); }
    /// Poses the skeleton from the state at once (after a skin or set-up change), without advancing time.
    void ApplyNow();

    /// A bone's origin in world space; none for an unknown bone.
    std::optional<glm::vec3> BoneWorldPosition(std::string_view bone);

    int SortingLayer() const override { return _sortingLayer; }
    void SetSortingLayer(int layer) override { _sortingLayer = layer; }
    int SortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) override { _sortingOrder = order; }
    /// Adds the skeleton to the picture; attachment sprites load by address on first use.
    void Draw(render::DrawList& list) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// The attachments' sprites; they load again if it is drawn again.
    void OnReleasePictures() override { _sprites.clear(); }

private:
    void EnsureBuilt();
    const render::Sprite* SpriteAt(const std::string& address);

    std::shared_ptr<SkeletonData> _rig;
    std::string _animationName;
    bool _loop = true;
    std::string _skin;
    float _timeScale = 1;
    bool _flipX = false;
    glm::vec4 _color{1};  // tint from data; the skeleton holds the live one
    bool _unscaledTime = false;
    int _sortingLayer = 0;
    int _sortingOrder = 0;

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    std::map<std::string, std::shared_ptr<const render::Sprite>, std::less<>> _sprites;
};

}  // namespace yk::anim
