#include "engine/world/rig_animation.h"

#include "engine/world/world.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {

void RigAnimation::Describe(yk::Type<RigAnimation>& type) {
    type.Field("_skeletonAnimation", &RigAnimation::_skeletonAnimation);
}

void RigAnimation::Awake() {
    if (!_skeletonAnimation)
        _skeletonAnimation =
            yk::Ref<yk::anim::SkeletonAnimation>(Owner().GetComponentInChildren<yk::anim::SkeletonAnimation>(true));
}

void RigAnimation::Start() {
    Subscribe();
}

void RigAnimation::Subscribe() {
    auto* state = AnimationState();
    if (!state || _startListener) return;
    _startListener = state->start.AddListener([this](const yk::anim::TrackEntry::Handle& entry) {
        if (Track* track = FindTrack(entry->TrackIndex())) track->_currentAnimation = entry->Name();
        _lockBehaviourWithAnimation = true;
    });
    _completeListener = state->complete.AddListener(
        [this](const yk::anim::TrackEntry::Handle&) { _lockBehaviourWithAnimation = false; });
}

void RigAnimation::OnDestroy() {
    if (auto* skeleton = _skeletonAnimation.Get(); skeleton && _startListener) {
        skeleton->State().start.RemoveListener(_startListener);
        skeleton->State().complete.RemoveListener(_completeListener);
    }
    _startListener = _completeListener = 0;
}

yk::anim::AnimationState* RigAnimation::AnimationState() const {
    auto* skeleton = SkeletonAnimation();
    return skeleton && skeleton->Valid() ? &skeleton->State() : nullptr;
}

RigAnimation::Track* RigAnimation::FindTrack(int id) {
    for (auto& track : _animationTracks)
        if (track._ID == id) return &track;
    return nullptr;
}

yk::anim::TrackEntry::Handle RigAnimation::SetAnimation(int id, const std::string& name, bool loop) {
    auto* state = AnimationState();
    Track* track = FindTrack(id);
    if (track && track->_currentAnimation == name) {
        auto current = state ? state->Current(id) : nullptr;
        const bool finished = !current || (current->Name() == name && current->IsComplete());
        if (!(_restartFinishedOneShots && !loop && finished)) return current;
    }
    if (!track) {
        _animationTracks.push_back({id, name});
        track = &_animationTracks.back();
    }
    track->_currentAnimation = name;
    if (AnimationSet.HasHandlers()) {
        AnimationEventArgs args;
        args.Data = {id, name, loop, -1};
        AnimationSet.Invoke(this, args);
    }
    return state ? state->SetAnimation(id, name, loop) : nullptr;
}

yk::anim::TrackEntry::Handle RigAnimation::SetAnimation(int id, const std::string& name, bool loop, float mixDuration) {
    auto entry = SetAnimation(id, name, loop);
    if (entry) entry->SetMixDuration(mixDuration);
    if (AnimationSet.HasHandlers()) {
        AnimationEventArgs args;
        args.Data = {id, name, loop, mixDuration};
        AnimationSet.Invoke(this, args);
    }
    return entry;
}

yk::anim::TrackEntry::Handle RigAnimation::AddAnimation(int id, const std::string& name, bool loop, float delay) {
    auto* state = AnimationState();
    return state ? state->AddAnimation(id, name, loop, delay) : nullptr;
}

yk::anim::TrackEntry::Handle RigAnimation::SetEmptyAnimation(int trackIndex, float mixDuration) {
    auto* state = AnimationState();
    return state ? state->SetEmptyAnimation(trackIndex, mixDuration) : nullptr;
}

yk::anim::TrackEntry::Handle RigAnimation::AddEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    auto* state = AnimationState();
    return state ? state->AddEmptyAnimation(trackIndex, mixDuration, delay) : nullptr;
}

std::string RigAnimation::GetCurrentAnimation(int id) const {
    for (const auto& track : _animationTracks)
        if (track._ID == id) return track._currentAnimation;
    return {};
}

bool RigAnimation::IsAnEmptyAnimation(const yk::anim::TrackEntry::Handle& entry) {
    return entry && entry->Name() == ANIMATION_EMPTY;
}

WaitForAnimationComplete::WaitForAnimationComplete(yk::anim::SkeletonAnimation* skeleton, std::string animationName) {
    Listen(skeleton, std::move(animationName));
}

WaitForAnimationComplete::~WaitForAnimationComplete() {
    Detach();
}

WaitForAnimationComplete& WaitForAnimationComplete::NowWaitFor(yk::anim::SkeletonAnimation* skeleton,
                                                               std::string animationName) {
    Listen(skeleton, std::move(animationName));
    return *this;
}

void WaitForAnimationComplete::Listen(yk::anim::SkeletonAnimation* skeleton, std::string animationName) {
    _shared->name = std::move(animationName);
    if (!skeleton || !skeleton->Valid()) {
        Debug::LogWarning("AnimationState was null. Coroutine will continue immediately.");
        _shared->fired = true;
        return;
    }
    if (_state.Get() == skeleton && _listener) return;
    Detach();
    _state = yk::Ref<yk::anim::SkeletonAnimation>(skeleton);
    std::weak_ptr<Shared> weak = _shared;
    _listener = skeleton->State().complete.AddListener([weak](const yk::anim::TrackEntry::Handle& entry) {
        auto shared = weak.lock();
        if (!shared || entry->Name() != shared->name) return;
        if (!shared->counting) {
            shared->fired = true;
            return;
        }
        if (shared->loopCount > 0 && --shared->loopCount == 0) shared->fired = true;
    });
}

void WaitForAnimationComplete::Detach() {
    if (auto* skeleton = _state.Get(); skeleton && _listener) skeleton->State().complete.RemoveListener(_listener);
    _listener = 0;
    _state = {};
}

bool WaitForAnimationComplete::IsDone() {
    if (!_shared->fired) return false;
    _shared->fired = false;
    return true;
}

WaitForLoopAnimationComplete::WaitForLoopAnimationComplete(yk::anim::SkeletonAnimation* skeleton,
                                                           std::string animationName, int loopCount)
    : WaitForAnimationComplete(skeleton, std::move(animationName)) {
    _shared->loopCount = loopCount;
    _shared->counting = true;
}

WaitForWorldSeconds::WaitForWorldSeconds(float duration) {
    if (duration <= 0) {
        _wasFired = true;
        return;
    }
    _duration = _timer = duration;
}

bool WaitForWorldSeconds::IsDone() {
    auto* time = GameplaySystem::Time();
    _timer -= time ? time->DeltaTime() : 0.0f;
    if (_timer <= 0) _wasFired = true;
    if (!_wasFired) return false;
    Reset();
    return true;
}

YK_COMPONENT(RigAnimation)
YK_COMPONENT(RigRootAnimation)

}  // namespace TorvaneEngine
