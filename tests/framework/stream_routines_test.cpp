/*
 * Checks how a coroutine turned into a stream reports its end, its failure and its disposal, and
 * how WhenAll joins several streams. The small routines count their steps through a reference, so
 * a test can tell how far each one got after a given number of frames. Counters live in the test
 * body and must outlast the subscription.
 */
#include <gtest/gtest.h>

#include "framework/runtime/stream_routines.h"
#include "platform/runtime_fixture.h"

namespace yk {
namespace {

class StreamRoutinesTest : public testing::RuntimeTest {};

Routine Immediate(int& steps) {
    // The co_return below makes this a coroutine although it never waits.
    ++steps;
    co_return;
}

Routine TwoFrames(int& steps) {
    ++steps;
    co_await NextFrame();
    ++steps;
    co_await NextFrame();
    ++steps;
}

Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(StreamRoutinesTest, ARoutineThatEndsAtOnceCompletesAtOnce) {
    int steps = 0, units = 0, completions = 0;
    FromCoroutine([&] {
        return Immediate(steps);
    }).Subscribe([&](const Unit&) { ++units; }, nullptr, [&] { ++completions; });
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(units, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(StreamRoutinesTest, ARoutineStreamEndsWithItsRoutineAndStopsWhenDisposed) {
    int steps = 0;
    bool done = false;
    // The second argument puts off the first step to the next frame; without it, as below, the
    // first step runs inside Subscribe.
    FromCoroutine([&] { return TwoFrames(steps); }, true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_EQ(steps, 0);  // first step on the next frame
    Frames(1);
    EXPECT_EQ(steps, 1);
    Frames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(done);

    int other = 0;
    auto subscription = FromCoroutine([&] { return TwoFrames(other); }).Subscribe(nullptr);
    subscription.Dispose();
    Frames(3);
    // The step taken during Subscribe counts; the disposal keeps the two after it from running.
    EXPECT_EQ(other, 1);
}

TEST_F(StreamRoutinesTest, AFailingRoutineFailsTheStream) {
    std::exception_ptr error;
    FromCoroutine([] { return Failing(); }).Subscribe(nullptr, [&](std::exception_ptr e) { error = e; });
    Frames(2);
    EXPECT_NE(error, nullptr);
}

// A join holds the only owner of its subscriptions to the subjects it waits for: their end lets go of it.
TEST_F(StreamRoutinesTest, AJoinOverSubjectsEndsWithThem) {
    for (bool fail : {false, true}) {
        Subject<Unit> first, second;
        int units = 0, errors = 0, completions = 0;
        // The first subject is listed twice: its one end settles both entries, and the join still
        // waits for the second.
        WhenAll({first.AsObservable(), second.AsObservable(), first.AsObservable()})
            .Subscribe([&](const Unit&) { ++units; }, [&](std::exception_ptr) { ++errors; }, [&] { ++completions; });
        if (fail) {
            second.OnError(std::make_exception_ptr(std::runtime_error("lost")));
        } else {
            first.OnCompleted();
            EXPECT_EQ(completions, 0);
            second.OnCompleted();
        }
        EXPECT_EQ(units, fail ? 0 : 1);
        EXPECT_EQ(completions, fail ? 0 : 1);
        EXPECT_EQ(errors, fail ? 1 : 0);
        // In the failing round this subject never ended, so the join itself must have let go of it
        // when the other failed.
        EXPECT_FALSE(first.HasObservers());
        EXPECT_FALSE(second.HasObservers());
    }
}

}  // namespace
}  // namespace yk
