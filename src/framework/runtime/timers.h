// Timers that their owners step with a delta of their choosing (engine, world or an object's own time).
#pragma once

#include "framework/runtime/event_action.h"

namespace OrvLib::Modules {

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual float Time() const = 0;
    virtual void Reset() = 0;
    virtual void Tick(float deltaTime) = 0;
};

/// Counts a run down from the start time. A new timer has ended (time -1) and does nothing until `Reset`. A run ends
/// once per `Reset`: the time becomes -1 before `CountdownEnd` is raised, so a handler that resets starts the next
/// run at once. The time that overshoots 0 is dropped.
class CountdownTimer final : public ITimer {
public:
    explicit CountdownTimer(float m_startTime) : _startTime(m_startTime) {}

    float Time() const override { return _currentTime; }
    float StartTime() const { return _startTime; }
    /// 1 after `Reset`, towards 0 during the run; -1 / start time once ended.
    float PercentTime() const { return _currentTime / _startTime; }
    bool HasEnded() const { return _currentTime <= -1; }

    void Reset() override { _currentTime = _startTime; }
    /// The new length applies from the next `Reset`.
    void SetStartTime(float value) { _startTime = value; }
    /// Ends the run; raises the event when asked, whatever the state was.
    void EndTime(bool raiseEvent) {
        _currentTime = -1;
        if (raiseEvent) Raise();
    }
    void Tick(float deltaTime) override {
        if (!(_currentTime >= 0)) return;  // ended, never started, or NaN
        _currentTime -= deltaTime;
        if (!(_currentTime <= 0)) return;  // a NaN keeps running
        _currentTime = -1;
        Raise();
    }

    EventSystem::EventAction<EventSystem::EventActionArgs> CountdownEnd;

private:
    void Raise() {
        if (CountdownEnd.HasHandlers()) CountdownEnd.Invoke(this, EventSystem::EventActionArgs::Empty());
    }

    float _startTime = 0.1f;
    float _currentTime = -1;
};

/// Accumulates the deltas it is given, without bound.
class CountupTimer final : public ITimer {
public:
    float Time() const override { return _time; }
    void Reset() override { _time = 0; }
    void Tick(float deltaTime) override { _time += deltaTime; }

private:
    float _time = 0;
};

}  // namespace OrvLib::Modules

/// A speed in units per second.
struct Velocity {
    explicit Velocity(double perSecond) : _perSecond(perSecond) {}
    double PerSecond() const { return _perSecond; }
    static Velocity FromPerSecond(double value) { return Velocity(value); }

private:
    double _perSecond;
};
