// The engine's wrapper of one skeleton, which remembers the animation set per track, and the waits that routines use
// for an animation's completion or a span of world time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/world/combat/combat_records.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

struct AnimationData {
    int Id = 0;
    std::string Name;
    bool Loop = false;
    float MixDuration = -1;
};

struct AnimationEventArgs : IEventActionArgs {
    AnimationData Data;
};

/// Remembers per track the name last set, so that asking again for what a track holds restarts nothing, and reports
/// every new animation through `AnimationSet`. A wrapper that restarts finished one-shots (enemies) also plays again a
/// non-looping animation of the same name once its entry has completed; one still playing is left alone.
class RigAnimation : public yk::Component {
public:
    static constexpr const char* ANIMATION_EMPTY = "<empty>";
    static void Describe(yk::Type<RigAnimation>& type);

    virtual yk::anim::SkeletonAnimation* SkeletonAnimation() const { return _skeletonAnimation.Get(); }
    yk::anim::AnimationState* AnimationState() const;
    bool LockBehaviourWithAnimation() const { return _lockBehaviourWithAnimation; }

    yk::anim::TrackEntry::Handle SetAnimation(int id, const std::string& name, bool loop);
    yk::anim::TrackEntry::Handle SetAnimation(int id, const std::string& name, bool loop, float mixDuration);
    yk::anim::TrackEntry::Handle AddAnimation(int id, const std::string& name, bool loop, float delay);
    yk::anim::TrackEntry::Handle SetEmptyAnimation(int trackIndex, float mixDuration);
    yk::anim::TrackEntry::Handle AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
    /// Empty when the track was never used.
    std::string GetCurrentAnimation(int id) const;
    static bool IsAnEmptyAnimation(const yk::anim::TrackEntry::Handle& entry);

    EventAction<AnimationEventArgs> AnimationSet;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void SetRestartsFinishedOneShots(bool restart) { _restartFinishedOneShots = restart; }

private:
    struct Track {
        int _ID = -1;
        std::string _currentAnimation;
    };
    Track* FindTrack(int id);
    void Subscribe();

    std::vector<Track> _animationTracks;
    yk::Ref<yk::anim::SkeletonAnimation> _skeletonAnimation;
    bool _lockBehaviourWithAnimation = false;
    bool _restartFinishedOneShots = false;
    int _startListener = 0, _completeListener = 0;
};

/// Root motion is not used by this engine: both switches do nothing.
class RigRootAnimation : public RigAnimation {
public:
    static void Describe(yk::Type<RigRootAnimation>& type) { type.Base<RigAnimation>(); }
    void EnableRootMotion(bool, bool) {}
    void DisableRootMotion() {}
};

/// Waits for the completion of a named animation on a skeleton. Polled by routines; once it fires it answers done
/// and re-arms. It stops listening when it is destroyed.
class WaitForAnimationComplete {
public:
    WaitForAnimationComplete(yk::anim::SkeletonAnimation* skeleton, std::string animationName);
    WaitForAnimationComplete(const WaitForAnimationComplete&) = delete;
    WaitForAnimationComplete& operator=(const WaitForAnimationComplete&) = delete;
    ~WaitForAnimationComplete();

    WaitForAnimationComplete& NowWaitFor(yk::anim::SkeletonAnimation* skeleton, std::string animationName);
    bool IsDone();
    void Result() const {}
    void Reset() { *_wasFired = false; }

protected:
    struct Shared {
        bool fired = false;
        std::string name;
        int loopCount = 1;
        bool counting = false;
    };
    void Listen(yk::anim::SkeletonAnimation* skeleton, std::string animationName);
    void Detach();

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::shared_ptr<bool> _wasFired{_shared, &_shared->fired};
    yk::Ref<yk::anim::SkeletonAnimation> _state;
    int _listener = 0;
};

/// Fires on the completion that takes its count from 1 to 0; the count is never restored.
class WaitForLoopAnimationComplete final : public WaitForAnimationComplete {
public:
    WaitForLoopAnimationComplete(yk::anim::SkeletonAnimation* skeleton, std::string animationName, int loopCount);
};

/// Waits a span of world time (it stops while the game is paused); each use waits the full span.
class WaitForWorldSeconds {
public:
    explicit WaitForWorldSeconds(float duration);
    bool IsDone();
    void Result() const {}
    void Reset() {
        _wasFired = false;
        _timer = _duration;
    }

private:
    bool _wasFired = false;
    float _duration = 0;
    float _timer = 0;
};

}  // namespace TorvaneEngine
