/*
 * Turns polled game time into progress for one run at a time. A start stores the callbacks, builds
 * a WaitTimer that copies its time and fraction into the component before listeners hear of them,
 * and polls it at once; later polls come from the frame update.
 */
#include "story/presentation/lib/timer.h"

#include "platform/objects/runtime.h"

namespace story {

namespace {

float Now() {
    return static_cast<float>(yk::Runtime::Current().Time().time);
}

}  // namespace

void Timer::StartTimer(float duration, Callback onUpdate, Callback onComplete, float delay) {
    _callbackUpdate = std::move(onUpdate);
    _callbackComplete = std::move(onComplete);
    StartTimer(duration, delay);
}

void Timer::StartTimer(float duration, float delay) {
    _duration = duration;
    _delay = delay;
    _time = 0;
    _time01 = 0;
    _run.emplace(
        duration, delay, Now(), [this](WaitTimer&) { _onStart.Invoke(*this); },
        [this](WaitTimer& wait) {
            _time = wait.Time();
            _time01 = wait.Time01();
            _onUpdate.Invoke(*this);
            if (_callbackUpdate) _callbackUpdate(*this);
        },
        [this](WaitTimer&) {
            _onComplete.Invoke(*this);
            // Emptied before the call, so a completion that starts a new run can store its own
            // callback here.
            auto complete = std::exchange(_callbackComplete, nullptr);
            if (complete) complete(*this);
        });
    Poll();
}

float Timer::GetCurve(float start, float end, yk::anim::Ease ease) const {
    return start + (end - start) * yk::anim::Evaluate(ease, _time01);
}

void Timer::Update() {
    // A run started in this frame has had its poll already.
    if (_polledFrame == yk::Runtime::Current().Time().frameCount) return;
    Poll();
}

void Timer::Poll() {
    if (!_run) return;
    _polledFrame = yk::Runtime::Current().Time().frameCount;
    // A callback may start a new run or destroy this component: keep the run alive while it is polled.
    std::optional<WaitTimer> run = std::move(_run);
    _run.reset();
    const bool goesOn = run->Update(Now());
    if (goesOn) {
        // A run that a callback started fills _run by now and takes precedence over the one just
        // polled.
        if (!_run) _run = std::move(run);
        return;
    }
    // A new run begun in the completion keeps the component alive.
    if (_autoDestroy && !_run) yk::Runtime::Current().Destroy(*this);
}

YK_COMPONENT(Timer)

}  // namespace story
