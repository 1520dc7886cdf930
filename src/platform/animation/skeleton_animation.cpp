/*
 * Binds a rig to a scene object by building a skeleton and an animation state on demand, advancing
 * them each frame and handing the result to the draw list. The stored fields are only starting
 * values: EnsureBuilt copies them into the live pair, which then holds the current flip, tint,
 * skin and time scale. Update advances the state before applying it to the skeleton, and Draw
 * reads the pose left by that. Sprites are cached by address and shared by successive draws.
 */
#include "platform/animation/skeleton_animation.h"

#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "platform/render/content_assets.h"

namespace yk::anim {
void SkeletonAnimation::Describe(Type<SkeletonAnimation>& type) {
    type.Field("_rig", &SkeletonAnimation::_rig);
    type.Field("_animationName", &SkeletonAnimation::_animationName);
    type.Field("_loop", &SkeletonAnimation::_loop);
    type.Field("_skin", &SkeletonAnimation::_skin);
    type.Field("_timeScale", &SkeletonAnimation::_timeScale);
    type.Field("_flipX", &SkeletonAnimation::_flipX);
    type.Field("_color", &SkeletonAnimation::_color);
    type.Field("_unscaledTime", &SkeletonAnimation::_unscaledTime);
    type.Field("_sortingLayer", &SkeletonAnimation::_sortingLayer);
    type.Field("_sortingOrder", &SkeletonAnimation::_sortingOrder);
}

// Only the old pair is dropped here; the next use builds another from the stored fields, so a
// flip, tint or skin set on the old skeleton does not carry over.
void SkeletonAnimation::SetRig(std::shared_ptr<SkeletonData> rig) {
    _rig = std::move(rig);
    _skeleton.reset();
    _state.reset();
    _sprites.clear();
}

// Does nothing once built, so callers may call it freely. Without a rig it throws, which is why
// Awake, Update and Draw test the rig first.
void SkeletonAnimation::EnsureBuilt() {
    if (_skeleton) return;
    if (!_rig) throw std::logic_error("the skeleton has no rig");
    _skeleton = std::make_unique<Skeleton>(_rig);
    _state = std::make_unique<AnimationState>(_rig);
    _state->SetTimeScale(_timeScale);
    _skeleton->SetFlipX(_flipX);
    _skeleton->SetColor({_color.r, _color.g, _color.b, _color.a});
    if (!_skin.empty() && !_skeleton->SetSkin(_skin))
        Log::Warning("rig \"{}\" has no skin \"{}\"", _rig->Name(), _skin);
    if (!_animationName.empty()) _state->SetAnimation(0, _animationName, _loop);
    // Posing at once lets bone positions be read before the first Update.
    _state->Apply(*_skeleton);
}

AnimationState& SkeletonAnimation::State() {
    EnsureBuilt();
    return *_state;
}

Skeleton& SkeletonAnimation::GetSkeleton() {
    EnsureBuilt();
    return *_skeleton;
}

std::string SkeletonAnimation::CurrentAnimationName() {
    auto current = State().Current(0);
    return current ? current->Name() : std::string();
}

void SkeletonAnimation::ApplyNow() {
    EnsureBuilt();
    _state->Apply(*_skeleton);
}

void SkeletonAnimation::Awake() {
    if (_rig) EnsureBuilt();
}

void SkeletonAnimation::OnEnable() {
    stage::WorldView::Current().Add(*this);
}

void SkeletonAnimation::OnDisable() {
    // Asks for the view with Find, which may give none; there is then no list to leave.
    if (auto* view = stage::WorldView::Find()) view->Remove(*this);
}

void SkeletonAnimation::Update() {
    if (!_rig) return;
    EnsureBuilt();
    const auto& time = Runtime::Current().Time();
    // The handle has to be made before the state runs its listeners: afterwards it is tested
    // first, and members are read only if the component still exists.
    const Ref<SkeletonAnimation> self(this);
    _state->Update(_unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    // A listener may have destroyed this component, or swapped the rig.
    if (!self || !_skeleton) return;
    _state->Apply(*_skeleton);
}

std::optional<glm::vec3> SkeletonAnimation::BoneWorldPosition(std::string_view bone) {
    auto local = GetSkeleton().BonePosition(bone);
    if (!local) return std::nullopt;
    return GetTransform().TransformPoint(glm::vec3(*local, 0));
}

const render::Sprite* SkeletonAnimation::SpriteAt(const std::string& address) {
    auto it = _sprites.find(address);
    if (it == _sprites.end()) {
        // The result is stored even when it is null, so an address is looked up once until SetRig
        // or OnReleasePictures empties the cache. The cache also keeps the sprite alive behind the
        // raw pointer returned.
        it = _sprites.emplace(address, Content::Mounted() ? Resources::Load<render::Sprite>(address) : nullptr).first;
    }
    return it->second.get();
}

void SkeletonAnimation::Draw(render::DrawList& list) {
    if (!_rig) return;
    render::DrawSettings settings;
    settings.sortingLayer = _sortingLayer;
    settings.order = _sortingOrder;
    settings.layer = Owner().Layer();
    GetSkeleton().Draw(list, GetTransform().LocalToWorld(), settings,
                       [this](const std::string& address) { return SpriteAt(address); });
}

YK_COMPONENT(SkeletonAnimation)

}  // namespace yk::anim
