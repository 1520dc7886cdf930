// Plays one clip of the Animation sheet on an object: its curves move the transform and the object's colour, its
// events are called by name, and its end is reported once.
#pragma once

#include <functional>

#include "platform/objects/component.h"
#include "story/scenario/animation_setting.h"

namespace story {

class StoryAnimationPlayer : public yk::Component {
public:
    /// Starts the clip at once; `onEnd` runs when a clip that does not loop has played through.
    void Play(AnimationClip clip, std::function<void()> onEnd);
    bool IsPlaying() const { return _playing; }
    void Update() override;

private:
    void Apply(float time);

    AnimationClip _clip;
    std::function<void()> _onEnd;
    float _time = 0;
    float _length = 0;
    std::size_t _nextEvent = 0;
    bool _playing = false;
};

}  // namespace story
