// What plays on a skeleton: tracks of animation entries, their queues, mixes and callbacks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/skeleton.h"
#include "platform/objects/event.h"

namespace yk::anim {

class AnimationState;

/// The name of the animation that shows nothing of its own: it fades a track out to what lies below it.
inline constexpr std::string_view kEmptyAnimationName = "<empty>";

/// One animation playing (or queued) on a track. It stays readable after it has been replaced or has ended, so a
/// listener may keep it. Times are in seconds of track time, which runs at the entry's time scale.
class TrackEntry {
public:
    using Handle = std::shared_ptr<TrackEntry>;

    const std::string& Name() const { return _name; }
    const Animation& GetAnimation() const { return *_animation; }
    int TrackIndex() const { return _track; }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    /// Seconds over which this entry fades in over the one it replaced.
    float MixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds) { _mixDuration = seconds; }
    float TrackTime() const { return _trackTime; }
    void SetTrackTime(float seconds) { _trackTime = seconds; }
    /// The part of the animation that plays: from `AnimationStart` to `AnimationEnd` (default: all of it).
    float AnimationStart() const { return _start; }
    void SetAnimationStart(float seconds) { _start = seconds; }
    float AnimationEnd() const { return _end; }
    void SetAnimationEnd(float seconds) { _end = seconds; }
    /// Track time of the previous entry at which a queued entry starts.
    float Delay() const { return _delay; }

    /// Where in the animation the track time falls: looped, or held at the end.
    float AnimationTime() const;
    /// True once the track time has reached the played length, for loops after their first pass and thereafter.
    bool IsComplete() const { return _trackTime >= _end - _start; }
    /// Replaced, cleared or finished into the next entry.
    bool HasEnded() const { return _ended; }

    /// Listeners on this entry alone; they run before the state's own.
    Event<Handle> start, complete, end;
    Event<Handle, const EventKey&> event;

private:
    friend class AnimationState;

    std::string _name;
    std::shared_ptr<const Animation> _animation;
    int _track = 0;
    bool _loop = false;
    float _timeScale = 1;
    float _mixDuration = 0;
    float _mixTime = 0;
    float _trackTime = 0;
    float _eventTime = -1;  // track time up to which events have been raised; -1 before the first update
    float _start = 0;
    float _end = 0;
    float _delay = 0;
    bool _ended = false;
    bool _updated = false;
    std::shared_ptr<TrackEntry> _mixingFrom;
};

/// Plays animations on tracks; higher tracks override the bones and slots their animations key. A new entry on a
/// busy track cross-fades from the old one over its mix duration (the rig's mix table, else the state's default).
///
/// Callbacks: `start` runs inside the call that sets the entry. `complete` runs at the end of every pass of a loop
/// and once for a one-shot, first on the entry and then on the state, and never for an entry that was replaced
/// before it got there. `end` runs when an entry is replaced, cleared or followed by a queued one. Any listener may
/// set or clear animations, or destroy the object; the entry being reported stays valid for the listeners after it.
/// An unknown name is logged and plays as an empty entry of that name, which completes at its first update.
class AnimationState {
public:
    using Handle = TrackEntry::Handle;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    Handle SetAnimation(int track, std::string_view name, bool loop);
    /// Queues after the last entry of the track. A positive delay counts from that entry's start; zero or less
    /// from its end (less the mix duration). On an empty track it starts at once.
    Handle AddAnimation(int track, std::string_view name, bool loop, float delay);
    Handle SetEmptyAnimation(int track, float mixDuration);
    Handle AddEmptyAnimation(int track, float mixDuration, float delay);
    void ClearTrack(int track);
    void ClearTracks();

    /// The entry playing on the track, or none.
    Handle Current(int track) const;
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds; }

    /// Advances every track by `delta` seconds and raises the events, completions and switches that fall in it.
    void Update(float delta);
    /// Poses the skeleton from its base pose and derives the world matrices.
    void Apply(Skeleton& skeleton) const;

    Event<Handle> start, complete, end;
    Event<Handle, const EventKey&> event;

private:
    struct Track {
        Handle current;
        std::vector<Handle> queue;
    };

    Handle MakeEntry(int track, std::string_view name, bool loop);
    Handle Set(int track, std::string_view name, bool loop, std::optional<float> mix);
    void Begin(int track, Handle entry, bool interrupting);
    void Finish(const Handle& entry);
    void UpdateEntry(int track, const Handle& entry, float delta);
    bool StillCurrent(int track, const Handle& entry) const;
    void RaiseEvents(int track, const Handle& entry, float from, float to);
    Track& TrackAt(int track);
    Pose PoseOf(const TrackEntry& entry, const Pose& below, const Skeleton& skeleton) const;

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    float _timeScale = 1;
    float _defaultMix = 0;
};

}  // namespace yk::anim
