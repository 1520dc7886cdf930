/*
 * Derives a run's progress from the time since its delayed start at each poll, with no sum of
 * frame steps kept, so uneven frames add no drift.
 */
#include "story/presentation/lib/wait_timer.h"

#include <algorithm>

namespace story {

WaitTimer::WaitTimer(float duration, float delay, float now, Callback onStart, Callback onUpdate, Callback onComplete) {
    Init(duration, delay, now, std::move(onStart), std::move(onUpdate), std::move(onComplete));
}

void WaitTimer::Init(float duration, float delay, float now, Callback onStart, Callback onUpdate, Callback onComplete) {
    _duration = duration;
    _delay = delay;
    _initTime = now;
    _isStarted = false;
    _time = 0;
    _time01 = 0;
    _onStart = std::move(onStart);
    _onUpdate = std::move(onUpdate);
    _onComplete = std::move(onComplete);
}

bool WaitTimer::Update(float now) {
    if (now < StartTimeDelyed()) return true;
    _time = now - StartTimeDelyed();
    // A duration of 0 counts as complete and avoids the division. Made at 10 with delay 1 and
    // duration 2, a poll at 12 gives a fraction of 0.5.
    _time01 = _duration == 0 ? 1.0f : std::clamp(_time / _duration, 0.0f, 1.0f);
    if (!_isStarted) {
        _isStarted = true;
        if (_onStart) _onStart(*this);
    }
    if (_onUpdate) _onUpdate(*this);
    if (now < EndTime()) return true;
    if (_onComplete) _onComplete(*this);
    return false;
}

}  // namespace story
