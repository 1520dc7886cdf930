// A component that drives one timed change of its object: progress as time and as a 0..1 fraction each frame on
// scaled game time, and a callback at the end. Each start replaces the run in progress.
#pragma once

#include <functional>
#include <optional>

#include "platform/animation/ease.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/lib/wait_timer.h"

namespace story {

class Timer;

/// An event that carries the timer.
using TimerEvent = StoryEvent<Timer&>;

class Timer : public yk::Component {
public:
    using Callback = std::function<void(Timer&)>;

    float Duration() const { return _duration; }
    float Delay() const { return _delay; }
    float Time() const { return _time; }
    float Time01() const { return _time01; }
    float Time01Inverse() const { return 1 - _time01; }
    void SetDuration(float value) { _duration = value; }
    void SetDelay(float value) { _delay = value; }
    void SetTime(float value) { _time = value; }
    void SetTime01(float value) { _time01 = value; }
    bool AutoDestroy() const { return _autoDestroy; }
    void SetAutoDestroy(bool value) { _autoDestroy = value; }
    bool IsRunning() const { return _run.has_value(); }

    TimerEvent& OnStart() { return _onStart; }
    TimerEvent& OnUpdate() { return _onUpdate; }
    TimerEvent& OnComplete() { return _onComplete; }

    /// Polls once at once, so a run of 0 s completes inside the call.
    void StartTimer(float duration, Callback onUpdate, Callback onComplete, float delay = 0);
    void StartTimer(float duration, float delay = 0);
    /// Ends the run in progress without callbacks.
    void Stop() { _run.reset(); }

    float GetCurve(float start, float end) const { return start + (end - start) * _time01; }
    float GetCurve(float start, float end, yk::anim::Ease ease) const;

    void Update() override;

private:
    void Poll();

    float _duration = 0;
    float _delay = 0;
    float _time = 0;
    float _time01 = 0;
    bool _autoDestroy = false;
    Callback _callbackUpdate;
    Callback _callbackComplete;
    std::optional<WaitTimer> _run;
    std::int64_t _polledFrame = -1;
    TimerEvent _onStart;
    TimerEvent _onUpdate;
    TimerEvent _onComplete;
};

}  // namespace story
