/*
 * Each update moves a track's entry forward, raises the events and completions it passes, then
 * starts queued entries whose delay has been reached. Posing is a separate step that changes no
 * playback state: it layers the tracks from the lowest index up over the base pose, each entry
 * blended with the chain it fades from. Listeners run in the middle of an update and may change
 * the tracks, so entries are held by shared handle and checked to be still current after
 * callbacks.
 */
#include "platform/animation/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/os/log.h"

namespace yk::anim {
namespace {

// Finds the key at or before `time` and the eased fraction of the way to the next one; `keys` must
// not be empty. With keys at 0, 1 and 3, time 2 gives index 1 and 0.5 before easing. The ease
// belongs to the key that starts the segment.
template <class K>
std::pair<std::size_t, float> Segment(const std::vector<K>& keys, float time) {
    if (time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    auto next = std::ranges::upper_bound(keys, time, {}, &K::time);
    std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    float f = span > 0 ? (time - keys[i].time) / span : 0.0f;
    return {i, Evaluate(keys[i].ease, f)};
}

template <class K, class V>
V Sample(const std::vector<K>& keys, float time, V K::* value) {
    auto [i, f] = Segment(keys, time);
    // At the last key there is no next one to read, so its value is returned as it is.
    if (f == 0 || i + 1 >= keys.size()) return keys[i].*value;
    return keys[i].*value + (keys[i + 1].*value - keys[i].*value) * f;
}

render::Color SampleColor(const std::vector<ColorKey>& keys, float time) {
    auto [i, f] = Segment(keys, time);
    if (f == 0 || i + 1 >= keys.size()) return keys[i].color;
    auto& a = keys[i].color;
    auto& b = keys[i + 1].color;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Turns the short way round: from 350 to 10 the difference of -340 becomes 20, so halfway is 360,
// not 180. The result is not wrapped back into one turn.
float LerpAngle(float from, float to, float alpha) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * alpha;
}

std::shared_ptr<const Animation> EmptyAnimation(std::string_view name) {
    auto animation = std::make_shared<Animation>();
    animation->name = std::string(name);
    return animation;
}

}  // namespace

// With start 1, end 3 and track time 5, a loop gives 1 + fmod(5, 2) = 2 and a one-shot is held at
// 3.
float TrackEntry::AnimationTime() const {
    const float length = _end - _start;
    if (length <= 0) return _start;
    if (_loop) return _start + std::fmod(_trackTime, length);
    return std::min(_start + _trackTime, _end);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

AnimationState::Track& AnimationState::TrackAt(int track) {
    if (track < 0) throw std::out_of_range("negative track index");
    // Growing may move every track, so a Track reference must not be used after a call that can
    // reach this line, callbacks included.
    if (static_cast<std::size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<std::size_t>(track) + 1);
    return _tracks[static_cast<std::size_t>(track)];
}

AnimationState::Handle AnimationState::Current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<std::size_t>(track)].current;
}

// Builds the entry without touching the track. `_end` is copied from the animation, so changing it
// later affects this entry alone.
AnimationState::Handle AnimationState::MakeEntry(int track, std::string_view name, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->_name = std::string(name);
    entry->_track = track;
    entry->_loop = loop;
    if (name == kEmptyAnimationName) {
        entry->_animation = EmptyAnimation(name);
    } else if (auto animation = _data ? _data->FindAnimation(name) : nullptr) {
        entry->_animation = std::move(animation);
    } else {
        Log::Warning("animation \"{}\" not found in rig \"{}\"", name, _data ? _data->Name() : std::string());
        entry->_animation = EmptyAnimation(name);
    }
    entry->_end = entry->_animation->duration;
    return entry;
}

// Makes `entry` current, then reports the old entry's end before the new one's start. The switch
// comes first so that listeners already find the new entry on the track.
void AnimationState::Begin(int track, Handle entry, bool interrupting) {
    Handle previous = TrackAt(track).current;
    if (previous && entry->_mixDuration > 0) {
        if (previous->_updated) {
            // Fade from what shows now; a chain of quick changes fades from the newest only.
            entry->_mixingFrom = previous;
            // Cutting the chain keeps rapid calls from stacking fades. A queued entry comes in
            // without the cut, so a fade still running in the previous entry goes on beneath the
            // new one.
            if (interrupting) previous->_mixingFrom.reset();
        } else {
            // Replaced before it ever played: fade from what it was fading from.
            entry->_mixingFrom = previous->_mixingFrom;
        }
    }
    TrackAt(track).current = entry;
    if (previous) Finish(previous);
    entry->start.Invoke(entry);
    start.Invoke(entry);
}

void AnimationState::Finish(const Handle& entry) {
    // The flag is set before the listeners run, so `end` is raised at most once, even if a
    // listener clears or replaces again.
    if (entry->_ended) return;
    entry->_ended = true;
    entry->end.Invoke(entry);
    end.Invoke(entry);
}

AnimationState::Handle AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    return Set(track, name, loop, std::nullopt);
}

// The mix is the one given, else the table's when above 0, else the default. On a track with
// nothing playing the last two give 0, as there is nothing to fade from.
AnimationState::Handle AnimationState::Set(int track, std::string_view name, bool loop, std::optional<float> mix) {
    auto& slot = TrackAt(track);
    Handle entry = MakeEntry(track, name, loop);
    if (!mix) {
        float fromTable = slot.current && _data ? _data->MixDuration(slot.current->Name(), name) : 0.0f;
        mix = fromTable > 0 ? fromTable : (slot.current ? _defaultMix : 0.0f);
    }
    entry->_mixDuration = *mix;
    // Cleared before Begin, so that what a `start` or `end` listener queues is kept.
    slot.queue.clear();
    Begin(track, entry, true);
    return entry;
}

AnimationState::Handle AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    auto& slot = TrackAt(track);
    if (!slot.current) return SetAnimation(track, name, loop);
    // This refers into the slot or its queue, and the push below may move the queue's elements, so
    // it is read only before that.
    const Handle& last = slot.queue.empty() ? slot.current : slot.queue.back();
    Handle entry = MakeEntry(track, name, loop);
    float mix = _data ? _data->MixDuration(last->Name(), name) : 0.0f;
    entry->_mixDuration = mix > 0 ? mix : _defaultMix;
    if (delay <= 0) {
        // Delays count in the previous entry's track time, which is animation time.
        delay = std::max(0.0f, last->_end - last->_start - entry->_mixDuration + delay);
    }
    entry->_delay = delay;
    slot.queue.push_back(entry);
    return entry;
}

AnimationState::Handle AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    return Set(track, kEmptyAnimationName, false, mixDuration);
}

AnimationState::Handle AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    Handle entry = AddAnimation(track, kEmptyAnimationName, false, delay);
    entry->_mixDuration = mixDuration;
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= _tracks.size()) return;
    auto& slot = _tracks[static_cast<std::size_t>(track)];
    // The slot is emptied before `end` is raised, so an animation set by a listener stays. Queued
    // entries are dropped without an `end`, since they never started.
    Handle current = std::move(slot.current);
    slot.current.reset();
    slot.queue.clear();
    if (current) Finish(current);
}

void AnimationState::ClearTracks() {
    // The count is read again each turn, because a listener may add tracks.
    for (int i = 0; i < TrackCount(); ++i) ClearTrack(i);
}

bool AnimationState::StillCurrent(int track, const Handle& entry) const {
    return Current(track) == entry;
}

void AnimationState::RaiseEvents(int track, const Handle& entry, float from, float to) {
    // Events whose animation time lies in (from, to]; `from` below 0 takes in those at 0.
    for (auto& key : entry->_animation->events) {
        if (key.time < entry->_start || key.time > entry->_end) continue;
        // Keys are compared in time since `_start`. The half-open range raises a key at 0.5 once
        // when one update ends at 0.5 and the next begins there.
        float local = key.time - entry->_start;
        if (local <= from || local > to) continue;
        // Every listener hears this key, even when one of them replaces the entry; later keys are then dropped.
        entry->event.Invoke(entry, key);
        event.Invoke(entry, key);
        if (!StillCurrent(track, entry)) return;
    }
}

// Moves one entry on and raises what it passed. All its times are stored before the first
// callback, so a listener reads the new ones.
void AnimationState::UpdateEntry(int track, const Handle& entry, float delta) {
    const float length = entry->_end - entry->_start;
    const float before = entry->_trackTime;
    const bool first = !entry->_updated;
    entry->_updated = true;
    entry->_trackTime += delta * entry->_timeScale;
    const float after = entry->_trackTime;
    // Kept apart from the track time: it is still -1 at the first update, which brings in events
    // at 0 and those within any time carried over from a queue switch.
    const float eventsFrom = entry->_eventTime;
    entry->_eventTime = after;

    auto completeNow = [&] {
        // A listener that sets the next animation does not take the completion from the listeners after it.
        entry->complete.Invoke(entry);
        complete.Invoke(entry);
        return StillCurrent(track, entry);
    };

    if (length <= 0) {
        // Nothing to play: it completes at its first update, and a loop at every one.
        if (first || entry->_loop) completeNow();
        return;
    }
    if (!entry->_loop) {
        RaiseEvents(track, entry, eventsFrom, std::min(after, length));
        if (!StillCurrent(track, entry)) return;
        // Only the update that crosses the end completes: with length 1, going from 0.9 to 1.1
        // does, going from 1.1 to 1.3 does not.
        if (before < length && after >= length) completeNow();
        return;
    }
    const float passBefore = std::floor(std::max(before, 0.0f) / length);
    const float passAfter = std::floor(after / length);
    if (passAfter <= passBefore) {
        RaiseEvents(track, entry, eventsFrom < 0 ? -1.0f : eventsFrom - passBefore * length,
                    after - passAfter * length);
        return;
    }
    // Crossing into a new pass goes in three steps. With length 2, from 1.5 to 2.5, events in
    // (1.5, 2] come first, then the completion, then events up to 0.5 of the new pass, where -1
    // lets those at 0 sound again.
    RaiseEvents(track, entry, eventsFrom < 0 ? -1.0f : eventsFrom - passBefore * length, length);
    if (!StillCurrent(track, entry)) return;
    if (!completeNow()) return;
    RaiseEvents(track, entry, -1.0f, after - passAfter * length);
}

void AnimationState::Update(float delta) {
    delta *= _timeScale;
    for (int track = 0; track < TrackCount(); ++track) {
        Handle entry = Current(track);
        if (!entry) continue;

        // Entries being faded out keep moving but raise no events or completions.
        for (auto from = entry->_mixingFrom; from; from = from->_mixingFrom)
            from->_trackTime += delta * from->_timeScale;
        // The fade runs on the state's time, not scaled by the entry's own time scale.
        entry->_mixTime += delta;
        if (entry->_mixingFrom && entry->_mixTime >= entry->_mixDuration) entry->_mixingFrom.reset();

        UpdateEntry(track, entry, delta);

        // Queued entries take over once the current one's track time reaches their delay.
        for (;;) {
            // Fetched anew each turn, since callbacks may have grown the track list. The loop lets
            // several short queued entries be passed in one update.
            auto& slot = _tracks[static_cast<std::size_t>(track)];
            if (slot.current != entry || slot.queue.empty()) break;
            Handle next = slot.queue.front();
            if (entry->_trackTime < next->_delay) break;
            slot.queue.erase(slot.queue.begin());
            float overflow = entry->_trackTime - next->_delay;
            Begin(track, next, false);
            if (!StillCurrent(track, next)) break;
            // Time past the delay carries over, converted between time scales: 0.1 left over at
            // scale 2 becomes 0.05 at scale 1. A stopped entry has no such ratio, so it counts as
            // 1.
            next->_trackTime = overflow * (entry->_timeScale != 0 ? next->_timeScale / entry->_timeScale : 1.0f);
            entry = next;
        }
    }
}

// Lays one entry over `below`; bones and slots it has no keys for keep what the lower tracks gave
// them.
Pose AnimationState::PoseOf(const TrackEntry& entry, const Pose& below, const Skeleton& skeleton) const {
    Pose pose = below;
    // From here on `keyed` tells which slots this entry sets, not those of lower tracks; the fade
    // below depends on it.
    for (auto& slot : pose.slots) slot.keyed = false;
    const Animation& animation = *entry._animation;
    const float time = entry.AnimationTime();
    const auto& setup = skeleton.Data().Bones();
    for (auto& timeline : animation.bones) {
        auto& bone = pose.bones[static_cast<std::size_t>(timeline.bone)];
        auto& rest = setup[static_cast<std::size_t>(timeline.bone)];
        // Keys are offsets from the setup pose: a rest rotation of 30 and a key of 15 give 45,
        // whatever lower tracks set. Scale multiplies instead.
        if (!timeline.rotate.empty()) bone.rotation = rest.rotation + Sample(timeline.rotate, time, &RotateKey::angle);
        if (!timeline.translate.empty())
            bone.position = rest.position + Sample(timeline.translate, time, &VectorKey::value);
        if (!timeline.scale.empty()) bone.scale = rest.scale * Sample(timeline.scale, time, &VectorKey::value);
    }
    for (auto& timeline : animation.slots) {
        auto& slot = pose.slots[static_cast<std::size_t>(timeline.slot)];
        if (!timeline.attachment.empty()) {
            auto next = std::ranges::upper_bound(timeline.attachment, time, {}, &AttachmentKey::time);
            slot.attachment =
                next == timeline.attachment.begin() ? timeline.attachment.front().name : std::prev(next)->name;
            slot.keyed = true;
        }
        if (!timeline.color.empty()) slot.color = SampleColor(timeline.color, time);
    }
    if (!entry._mixingFrom || entry._mixDuration <= 0) return pose;

    // The old entry is posed over the same lower tracks, and through its own `_mixingFrom` if it
    // was still fading.
    const Pose from = PoseOf(*entry._mixingFrom, below, skeleton);
    const float alpha = std::clamp(entry._mixTime / entry._mixDuration, 0.0f, 1.0f);
    for (std::size_t i = 0; i < pose.bones.size(); ++i) {
        auto& to = pose.bones[i];
        auto& was = from.bones[i];
        to.position = was.position + (to.position - was.position) * alpha;
        to.rotation = LerpAngle(was.rotation, to.rotation, alpha);
        to.scale = was.scale + (to.scale - was.scale) * alpha;
    }
    for (std::size_t i = 0; i < pose.slots.size(); ++i) {
        auto& to = pose.slots[i];
        auto& was = from.slots[i];
        // Attachments cannot be blended. One keyed by the new entry shows at once; one keyed only
        // by the old entry stays until the fade ends.
        if (!to.keyed && was.keyed) {
            to.attachment = was.attachment;
            to.keyed = true;
        }
        to.color = {was.color.r + (to.color.r - was.color.r) * alpha, was.color.g + (to.color.g - was.color.g) * alpha,
                    was.color.b + (to.color.b - was.color.b) * alpha, was.color.a + (to.color.a - was.color.a) * alpha};
    }
    return pose;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Starting from the base pose each time keeps the last frame's result from adding up.
    Pose pose = skeleton.BasePose();
    for (auto& track : _tracks)
        if (track.current) pose = PoseOf(*track.current, pose, skeleton);
    skeleton.SetLocal(std::move(pose));
    skeleton.UpdateWorldTransform();
}

}  // namespace yk::anim
