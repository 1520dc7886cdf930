/*
 * Plays a clip by sampling its curves at the current time and writing the values to the object.
 * Play prepares the clip, computes its length and applies time 0; Update then advances the time,
 * wraps or clamps it and calls Apply. Events are fired through a cursor, _nextEvent, that moves
 * forward over the sorted list.
 */
#include "story/presentation/story_animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/runtime.h"
#include "story/presentation/graphic_object.h"

namespace story {

namespace {

// Linear between neighbouring keys and held flat outside them; keys must be in rising time order.
// Keys (0, 0) and (2, 10) at time 0.5 give 0 + 10 * 0.5 / 2 = 2.5. Two keys at the same time would
// divide by zero, so the later value is taken.
float Evaluate(const std::vector<AnimationKey>& keys, float time) {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            const float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

}  // namespace

void StoryAnimationPlayer::Play(AnimationClip clip, std::function<void()> onEnd) {
    _clip = std::move(clip);
    _onEnd = std::move(onEnd);
    _time = 0;
    _nextEvent = 0;
    _length = 0;
    for (const auto& curve : _clip.curves) {
        if (!curve.keys.empty()) _length = std::max(_length, curve.keys.back().time);
    }
    // An event after the last key lengthens the clip, so it is still reached.
    for (const auto& event : _clip.events) _length = std::max(_length, event.time);
    // Apply stops at the first event that is not yet due, so the events have to be in time order.
    std::ranges::sort(_clip.events, {}, &AnimationEvent::time);
    _playing = true;
    Apply(0);
}

void StoryAnimationPlayer::Update() {
    if (!_playing) return;
    _time += yk::Runtime::Current().Time().deltaTime;
    const bool loops = _clip.wrapMode == AnimationWrapMode::Loop || _clip.wrapMode == AnimationWrapMode::PingPong;
    if (loops && _length > 0 && _time > _length) {
        // Keeps the overshoot so that the rhythm holds: length 2 and time 2.3 go on at 0.3. The
        // cursor returns to the start so that events fire again on the next pass.
        _time = std::fmod(_time, _length);
        _nextEvent = 0;
    }
    // Clamped so that the last frame lands exactly on the final keys.
    Apply(std::min(_time, _length));
    if (loops || _time < _length) return;
    // The state is settled and the callback taken out before it is called, so the callback may
    // start another clip on this player.
    _playing = false;
    auto onEnd = std::exchange(_onEnd, nullptr);
    if (onEnd) onEnd();
}

void StoryAnimationPlayer::Apply(float time) {
    yk::Transform& transform = GetTransform();
    for (const auto& curve : _clip.curves) {
        const float value = Evaluate(curve.keys, time);
        if (curve.componentType == "Transform") {
            // Position and scale are read whole and written back whole, so axes without a curve
            // keep their present values.
            glm::vec3 position = transform.LocalPosition();
            glm::vec3 scale = transform.LocalScale();
            if (curve.property == "localPosition.x") position.x = value;
            if (curve.property == "localPosition.y") position.y = value;
            if (curve.property == "localPosition.z") position.z = value;
            if (curve.property == "localScale.x") scale.x = value;
            if (curve.property == "localScale.y") scale.y = value;
            if (curve.property == "localScale.z") scale.z = value;
            transform.SetLocalPosition(position);
            transform.SetLocalScale(scale);
        } else if (curve.componentType == "EffectColor") {
            if (auto* color = GetComponent<EffectColor>()) {
                // Only the alpha of the animation colour is driven; red, green and blue stay as
                // they are.
                render::Color c = color->AnimationColor();
                c.a = value;
                color->SetAnimationColor(c);
            }
        }
    }
    while (_nextEvent < _clip.events.size() && _clip.events[_nextEvent].time <= time) {
        const AnimationEvent& event = _clip.events[_nextEvent++];
        // Pattern events are the only ones a story sheet writes.
        if (event.functionName != AnimationData::ChangePatternEvent) continue;
        for (auto* kind : Owner().GetComponentsInChildren<GraphicBase>(false)) kind->ChangePattern(event.argument);
    }
}

YK_COMPONENT(StoryAnimationPlayer)

}  // namespace story
