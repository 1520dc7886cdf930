/*
 * Steps frames by hand to check how queues, chains and frame-driven streams order their work. A
 * queue runs its items up to a limit once it is started, while a chain runs each step as soon as
 * the one before it is done. Frames and Work supply jobs that last a known number of frames, so
 * each expectation can be counted out. The remaining tests cover streams with an initial value,
 * cancellation tokens and component triggers.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/runtime/reactive_helpers.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Utilities::Rx {
namespace {

class ReactiveHelpersTest : public yk::testing::RuntimeTest {};

yk::Routine Frames(int count) {
    for (int i = 0; i < count; ++i) co_await yk::NextFrame();
}

yk::Observable<yk::Unit> Work(int frames) {
    // Passing a function that makes the routine, instead of a running one, leaves the start to the
    // subscriber.
    return yk::FromCoroutine([frames] { return Frames(frames); });
}

TEST_F(ReactiveHelpersTest, QueueRunsItemsInOrderWithinItsLimit) {
    ObservableQueue queue(2);
    std::vector<std::string> log;
    // With a limit of two, items 1 and 2 start inside Start itself, and the others wait for a free
    // place. Four starts and four ends make the eight log entries expected below.
    for (int i = 1; i <= 4; ++i)
        queue.Add(
            Work(1), [&, i] { log.push_back(fmt::format("start {}", i)); },
            [&, i] { log.push_back(fmt::format("done {}", i)); });
    int completions = 0;
    queue.OnCompleteAsObservable().Subscribe([&](const yk::Unit&) { ++completions; });
    queue.Start().Subscribe(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "start 2"}));
    for (int i = 0; i < 6; ++i) Rt().Frame();
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(log[2], "done 1");
    EXPECT_EQ(completions, 1);

    // A queue without items still reports completion, and does so during Start, without a frame.
    ObservableQueue empty;
    empty.OnCompleteAsObservable().Subscribe([&](const yk::Unit&) { ++completions; });
    empty.Start().Subscribe(nullptr);
    EXPECT_EQ(completions, 2);
}

TEST_F(ReactiveHelpersTest, AFailingItemGetsItsErrorAndTheRunGoesOn) {
    ObservableQueue queue;
    bool failed = false, other = false, run = false;
    // The error goes to this item's own handler; the next item still runs and the run as a whole
    // completes normally.
    queue.Add(
        yk::Throw<yk::Unit>(std::make_exception_ptr(std::runtime_error("x"))), nullptr, [] {},
        [&](std::exception_ptr) { failed = true; });
    queue.Add(Work(1), nullptr, [&] { other = true; });
    queue.Start().Subscribe(nullptr, nullptr, [&] { run = true; });
    for (int i = 0; i < 3; ++i) Rt().Frame();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(other);
    EXPECT_TRUE(run);
}

TEST_F(ReactiveHelpersTest, TwoRunsOfOneQueueRunEachItemOnce) {
    ObservableQueue queue(1);
    std::map<int, int> starts, ends;
    for (int i = 1; i <= 3; ++i) queue.Add(Work(2), [&, i] { ++starts[i]; }, [&, i] { ++ends[i]; });
    int runs = 0;
    queue.Start().Subscribe(nullptr, nullptr, [&] { ++runs; });
    // Both runs draw from the same items, so each item starts and ends once, yet both runs
    // complete.
    queue.Start().Subscribe(nullptr, nullptr, [&] { ++runs; });
    for (int i = 0; i < 20; ++i) Rt().Frame();
    EXPECT_EQ(starts, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(ends, starts);
    EXPECT_EQ(runs, 2);
}

TEST_F(ReactiveHelpersTest, ChainStartsEachStepWhenTheOneBeforeCompleted) {
    LinkedObservable chain;
    bool bStarted = false;
    // Adding is enough to start the chain. The work takes three frames, so the second step has not
    // begun after two and begins within the third.
    chain.Add(Work(3));
    chain.Add(yk::Defer([&] {
        bStarted = true;
        return yk::Return(yk::Unit{});
    }));
    for (int i = 0; i < 2; ++i) Rt().Frame();
    EXPECT_FALSE(bStarted);
    Rt().Frame();
    EXPECT_TRUE(bStarted);

    bool pending = false, fresh = false;
    chain.Add(Work(5));
    chain.Add(yk::Defer([&] {
        pending = true;
        return yk::Return(yk::Unit{});
    }));
    // Cancelling drops the waiting step, but the chain stays usable for what is added later. The
    // eight frames below outlast the five-frame job, so a step that had survived would have shown
    // itself.
    chain.Cancle();
    chain.Add(yk::Defer([&] {
        fresh = true;
        return yk::Return(yk::Unit{});
    }));
    for (int i = 0; i < 8; ++i) Rt().Frame();
    EXPECT_FALSE(pending);
    EXPECT_TRUE(fresh);
}

// The observer and token are taken by value because the routine goes on after the call returns.
// The token is tested before each wait, so a cancel during a wait still lets one more value
// through.
yk::Routine Counting(yk::Observer<int> o, CancellationToken token) {
    for (int i = 1; i <= 3 && !token.IsCancellationRequested(); ++i) {
        co_await yk::NextFrame();
        o.OnNext(i);
    }
    o.OnCompleted();
}

TEST_F(ReactiveHelpersTest, FrameRoutineStreamsStartWithTheirInitialValue) {
    std::vector<int> values;
    auto stream = RxExtensions::FromFrameRoutineWithInitialValue<int>(
        [](yk::Observer<int> o, CancellationToken t) { return Counting(o, t); }, 0);
    stream.Subscribe([&](const int& v) { values.push_back(v); });
    for (int i = 0; i < 4; ++i) Rt().Frame();
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));

    std::string error;
    // The last argument is a frame count type that is not accepted. The initial 7 still arrives,
    // then the error, and none of the routine's values follow.
    RxExtensions::FromFrameRoutineWithInitialValue<int>(
        [](yk::Observer<int> o, CancellationToken t) { return Counting(o, t); }, 7, 3)
        .Subscribe([&](const int& v) { values.push_back(v); },
                   [&](std::exception_ptr e) { error = yk::DescribeException(e); });
    EXPECT_EQ(values.back(), 7);
    EXPECT_NE(error.find("Invalid FrameCountType:3"), std::string::npos);

    YieldCancell holder;
    // The token was taken before the disposal and still sees it, so it shares the holder's state.
    auto token = holder.Token();
    EXPECT_FALSE(token.IsCancellationRequested());
    holder.Dispose();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(holder.IsCancelled());
}

TEST_F(ReactiveHelpersTest, TriggersOfNoComponentCompleteAtOnce) {
    bool completed = false;
    // A null component gives a stream that ends on subscription instead of failing.
    ObservableTriggerExtensions::OnGUIAsObservable(nullptr).Subscribe(nullptr, nullptr, [&] { completed = true; });
    EXPECT_TRUE(completed);

    auto& object = Rt().CreateObject("Gui");
    auto& marker = object.AddComponent<ObservableOnDrawGizmosTrigger>();
    int passes = 0;
    // The trigger fires once a frame, so two frames give two passes.
    ObservableTriggerExtensions::OnGUIAsObservable(&marker).Subscribe([&](const yk::Unit&) { ++passes; });
    Rt().Frame();
    Rt().Frame();
    EXPECT_EQ(passes, 2);
}

}  // namespace
}  // namespace OrvLib::Utilities::Rx
