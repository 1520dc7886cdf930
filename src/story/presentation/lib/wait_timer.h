// A timed run polled once a frame with the scaled game time: nothing before its delay ends, then progress every
// frame, then completion. The component timers of the story screen are built on it.
#pragma once

#include <functional>

namespace story {

class WaitTimer {
public:
    using Callback = std::function<void(WaitTimer&)>;

    /// `now` is the scaled game time at which the run is made; the delay counts from it.
    WaitTimer(float duration, float delay, float now, Callback onStart, Callback onUpdate, Callback onComplete);
    WaitTimer(float duration, float now, Callback onStart, Callback onUpdate, Callback onComplete)
        : WaitTimer(duration, 0, now, std::move(onStart), std::move(onUpdate), std::move(onComplete)) {}

    void Init(float duration, float delay, float now, Callback onStart, Callback onUpdate, Callback onComplete);

    /// One frame's poll: true while the run goes on. Calls start (first active frame), update, then complete.
    bool Update(float now);

    float Time() const { return _time; }
    float Time01() const { return _time01; }
    float StartTimeDelyed() const { return _initTime + _delay; }
    float EndTime() const { return StartTimeDelyed() + _duration; }

private:
    float _duration = 0;
    float _delay = 0;
    float _initTime = 0;
    bool _isStarted = false;
    float _time = 0;
    float _time01 = 0;
    Callback _onStart;
    Callback _onUpdate;
    Callback _onComplete;
};

}  // namespace story
