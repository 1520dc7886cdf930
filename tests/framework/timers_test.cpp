/*
 * Drives countdown and countup timers, the event a countdown raises, and a few small value types
 * with hand-picked deltas, so no frame loop or clock is involved. A countdown run follows one
 * path: Reset loads the start time, Tick spends it, and reaching zero stores -1 and then calls the
 * CountdownEnd handlers. Because -1 marks the ended state, a fresh timer counts as ended until its
 * first Reset, and ticking it raises nothing.
 */
#include <gtest/gtest.h>

#include "framework/runtime/timers.h"

namespace OrvLib::Modules {
namespace {

using EventSystem::EventActionArgs;

// A subscription made with an object and a method is removed by naming the same pair; one made
// with a lambda is removed by the number that Add returned.
struct EndCounter {
    int ends = 0;
    void OnEnd(const void*, const EventActionArgs&) { ++ends; }
};

TEST(CountdownTimerTest, NewTimerHasEndedAndTicksDoNothing) {
    CountdownTimer timer(2);
    int ends = 0;
    timer.CountdownEnd.Add([&](const void*, const EventActionArgs&) { ++ends; });
    EXPECT_EQ(timer.Time(), -1);
    EXPECT_TRUE(timer.HasEnded());
    // The fraction is time over start time without a clamp: -1 / 2 = -0.5 on an ended timer.
    EXPECT_FLOAT_EQ(timer.PercentTime(), -0.5f);
    timer.Tick(1);
    EXPECT_EQ(timer.Time(), -1);
    EXPECT_EQ(ends, 0);
}

TEST(CountdownTimerTest, RunEndsOnceAndDropsTheOvershoot) {
    CountdownTimer timer(2);
    int ends = 0;
    const void* sender = nullptr;
    timer.CountdownEnd.Add([&](const void* from, const EventActionArgs& args) {
        ++ends;
        sender = from;
        EXPECT_EQ(&args, &EventActionArgs::Empty());
        EXPECT_EQ(timer.Time(), -1);  // already ended when the handlers run
    });
    timer.Reset();
    timer.Tick(1.5f);
    EXPECT_FLOAT_EQ(timer.Time(), 0.5f);
    EXPECT_FLOAT_EQ(timer.PercentTime(), 0.25f);
    EXPECT_EQ(ends, 0);
    // Spends exactly what is left: 0.5 - 0.5 = 0, and reaching zero is enough to end the run.
    timer.Tick(0.5f);
    EXPECT_EQ(timer.Time(), -1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sender, &timer);
    timer.Tick(1);
    EXPECT_EQ(ends, 1);

    timer.SetStartTime(1);
    timer.Reset();
    // 1 - 5 would leave -4, but the stored time is still -1, so nothing of the overshoot carries
    // into a later run.
    timer.Tick(5);
    EXPECT_EQ(timer.Time(), -1);
    EXPECT_EQ(ends, 2);
}

TEST(CountdownTimerTest, HandlerThatResetsStartsTheNextRun) {
    CountdownTimer timer(1);
    timer.CountdownEnd.Add([&](const void*, const EventActionArgs&) { timer.Reset(); });
    timer.Reset();
    // The time goes 1, -1, then 1 again from the handler. Storing -1 after the handlers had run
    // would wipe out this new run.
    timer.Tick(1);
    EXPECT_FALSE(timer.HasEnded());
    EXPECT_EQ(timer.Time(), 1);
}

TEST(CountdownTimerTest, ZeroStartTimeEndsOnTheFirstTickEvenWithZeroDelta) {
    CountdownTimer timer(0);
    EndCounter counter;
    timer.CountdownEnd.Add(&counter, &EndCounter::OnEnd);
    timer.Reset();
    EXPECT_FALSE(timer.HasEnded());
    // Reset leaves the time at 0, which is not the ended mark, so a tick is still needed; 0 - 0 is
    // already low enough for it to end the run.
    timer.Tick(0);
    EXPECT_EQ(counter.ends, 1);
}

TEST(CountdownTimerTest, EndTimeRaisesOnlyWhenAskedAndEvenWhenEnded) {
    CountdownTimer timer(3);
    EndCounter counter;
    timer.CountdownEnd.Add(&counter, &EndCounter::OnEnd);
    timer.Reset();
    timer.EndTime(false);
    EXPECT_TRUE(timer.HasEnded());
    EXPECT_EQ(counter.ends, 0);
    // The timer has ended by now, yet each call raises the event again: EndTime(true) does not
    // check the state first.
    timer.EndTime(true);
    timer.EndTime(true);
    EXPECT_EQ(counter.ends, 2);

    timer.CountdownEnd.Remove(&counter, &EndCounter::OnEnd);
    timer.EndTime(true);
    EXPECT_EQ(counter.ends, 2);
}

TEST(CountdownTimerTest, NewStartTimeAppliesFromTheNextReset) {
    CountdownTimer timer(2);
    timer.Reset();
    timer.Tick(0.5f);
    timer.SetStartTime(3);
    EXPECT_FLOAT_EQ(timer.Time(), 1.5f);
    timer.Reset();
    EXPECT_EQ(timer.Time(), 3);
}

TEST(CountdownTimerTest, StartTimeBetweenMinusOneAndZeroIsNeitherRunningNorEnded) {
    CountdownTimer timer(-0.5f);
    timer.Reset();
    // The time stays at -0.5 after a tick of 1, so a value below zero is not counted down, and it
    // is not taken for the ended mark either.
    timer.Tick(1);
    EXPECT_FALSE(timer.HasEnded());
    EXPECT_EQ(timer.Time(), -0.5f);
}

TEST(EventActionTest, RaiseCallsTheHandlersSubscribedWhenItBegan) {
    EventSystem::EventAction<EventActionArgs> event;
    std::vector<int> calls;
    int second = 0;
    // Changes the subscriptions in the middle of a raise. The removed second handler still runs
    // and the newly added third does not, hence {1, 2}. The number in second is captured by
    // reference because it is assigned after this lambda is made.
    event.Add([&](const void*, const EventActionArgs&) {
        calls.push_back(1);
        event.Remove(second);
        event.Add([&](const void*, const EventActionArgs&) { calls.push_back(3); });
    });
    second = event.Add([&](const void*, const EventActionArgs&) { calls.push_back(2); });
    event.Invoke(nullptr, EventActionArgs::Empty());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(TimerValuesTest, CountupStatAndVelocity) {
    CountupTimer up;
    up.Tick(0.25f);
    up.Tick(0.25f);
    EXPECT_EQ(up.Time(), 0.5f);
    up.Reset();
    EXPECT_EQ(up.Time(), 0);

    EXPECT_EQ(EventSystem::StatInfoEventArgs(30, 120).PercentValue, 0.25f);
    // A maximum of 0 is not guarded against: the floating-point division 3 / 0 gives infinity.
    EXPECT_TRUE(std::isinf(EventSystem::StatInfoEventArgs(3, 0).PercentValue));
    EXPECT_EQ(Velocity::FromPerSecond(2.5).PerSecond(), 2.5);
}

}  // namespace
}  // namespace OrvLib::Modules
