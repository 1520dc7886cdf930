/*
 * Exercises the three ways of waiting for something: tasks awaited by coroutines, routines that
 * run with the frames, and streams of values with their subscriptions. The tests hold the
 * producing end themselves, a TaskSource or a Subject, so they decide when a result, a failure or
 * a value arrives. Much of it concerns lifetime: what happens to a waiting coroutine or an
 * observer when its owner, its source or the subject goes away first.
 */
#include <gtest/gtest.h>

#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/async/task.h"
#include "platform/objects/game_object.h"
#include "platform/runtime_fixture.h"

namespace yk {
namespace {

using AsyncTest = testing::RuntimeTest;

class Waiter : public Component {
public:
    std::vector<int> marks;
    // Runs up to the await as soon as it is called, so the 1 is recorded before inner has a
    // result. The rest uses this object's members, so it may only run while the component exists.
    Task<int> WaitFor(Task<int> inner) {
        marks.push_back(1);
        int value = co_await inner;
        marks.push_back(value);  // never after this component is gone
        co_return value + 1;
    }
};

TEST_F(AsyncTest, AnAwaitedTaskWhoseOwnerIsGoneNeverResumesIt) {
    auto& object = Rt().CreateObject("W");
    auto& waiter = object.AddComponent<Waiter>();
    TaskSource<int> source;
    Task<int> outer = waiter.WaitFor(source.GetTask());
    EXPECT_EQ(waiter.marks, (std::vector<int>{1}));
    Rt().DestroyImmediate(object);
    source.SetResult(41);  // the call itself goes on and ends
    // The waiter can no longer be inspected, so the outer task tells the story: finished, but as
    // cancelled, without a value.
    EXPECT_TRUE(outer.IsDone());
    EXPECT_TRUE(outer.IsCancelled());
    Frames(1);
}

// Lives as a local in a coroutine and sets the flag when destroyed, which shows from outside that
// the coroutine's frame was freed.
struct Witness {
    bool* gone;
    ~Witness() { *gone = true; }
};
std::optional<TaskSource<>> g_unanswered;
// An ordinary function, not a coroutine: it hands out the task of a source held globally, so a
// test can drop that source at will.
Task<> Unanswered() {
    g_unanswered.emplace();
    return g_unanswered->GetTask();
}
Task<> WaitForAnAnswer(bool* gone) {
    Witness witness{gone};
    co_await Unanswered();
}

TEST_F(AsyncTest, AFrameWaitingOnATaskThatIsDroppedUnfinishedIsFreed) {
    bool gone = false;
    Task<> waiting = WaitForAnAnswer(&gone);
    EXPECT_FALSE(gone);
    // Nothing can complete the task after this, so the suspended frame must be freed now, even
    // though the test still holds the waiting task.
    g_unanswered.reset();  // a dialog closed by a scene change, a reply that will never come
    EXPECT_TRUE(gone);
    EXPECT_TRUE(waiting.IsCancelled());
}

TEST_F(AsyncTest, TasksStartAtOnceAndPassValuesAndFailures) {
    auto& waiter = Rt().CreateObject("W").AddComponent<Waiter>();
    TaskSource<int> source;
    Task<int> outer = waiter.WaitFor(source.GetTask());
    EXPECT_FALSE(outer.IsDone());
    source.SetResult(41);
    // No frame was run: SetResult resumes the waiting coroutine before it returns.
    EXPECT_EQ(waiter.marks, (std::vector<int>{1, 41}));
    EXPECT_EQ(outer.Result(), 42);

    TaskSource<int> failing;
    Task<int> failed = waiter.WaitFor(failing.GetTask());
    failing.SetError(std::make_exception_ptr(std::runtime_error("no")));
    // The failure is rethrown at the co_await inside WaitFor, passes out of it and is kept in the
    // outer task until its result is asked for.
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

TEST_F(AsyncTest, AnUnobservedFailureIsLogged) {
    ExpectErrors(1);
    {
        TaskSource<> source;
        // Nobody reads this failure before the source goes at the end of the block, which is when
        // it has to be logged at the latest.
        source.SetError(std::make_exception_ptr(std::runtime_error("lost")));
    }
}

TEST_F(AsyncTest, AStreamRunForItsEffectRunsOnceAndLogsItsFailure) {
    int runs = 0;
    const auto counted = Observable<Unit>::Create([&](Observer<Unit> observer) {
        ++runs;
        observer.OnNext({});
        observer.OnCompleted();
        return Subscription();
    });
    // Subscribing without any handlers still runs the function given to Create, once per
    // subscription.
    counted.Subscribe();
    EXPECT_EQ(runs, 1);

    ExpectErrors(1);
    Observable<Unit>::Create([](Observer<Unit> observer) {
        observer.OnError(std::make_exception_ptr(std::runtime_error("lost")));
        return Subscription();
    }).Subscribe();
}

TEST_F(AsyncTest, WorkerResultsComeBackOnTheMainThread) {
    auto main = std::this_thread::get_id();
    Task<std::thread::id> task = RunOnWorker([] { return std::this_thread::get_id(); });
    std::thread::id resumedOn;
    task.Then([&](const Task<std::thread::id>& t) {
        EXPECT_NE(t.Result(), main);
        resumedOn = std::this_thread::get_id();
    });
    // Frames have to run for the result to reach the main thread. The loop gives up after 1000
    // tries, so a lost result fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !task.IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    // A default thread id equals that of no running thread, so this also fails if the callback was
    // not called.
    EXPECT_EQ(resumedOn, main);
}

class Poller : public Component {
public:
    int value = 0;
    Routine AwaitTask(Task<int> task) { value = co_await task; }
};

TEST_F(AsyncTest, ARoutinePollsATask) {
    auto& poller = Rt().CreateObject("P").AddComponent<Poller>();
    TaskSource<int> source;
    poller.StartRoutine(poller.AwaitTask(source.GetTask()));
    Frames(2);
    source.SetResult(7);
    // Unlike a task awaiting a task, a routine is not resumed by SetResult; it sees the result
    // when the next frame polls.
    EXPECT_EQ(poller.value, 0);
    Frames(1);
    EXPECT_EQ(poller.value, 7);
}

TEST_F(AsyncTest, ASubjectChangedWhileItEmits) {
    Subject<int> subject;
    std::vector<std::string> seen;
    Subscription second;
    auto first = subject.Subscribe([&](int v) {
        seen.push_back("a" + std::to_string(v));
        second.Dispose();  // removes a later observer mid-emission
        // Added during the emission of 1, this observer first hears 2. The returned subscription
        // is dropped, yet the observer stays: letting go of a Subscription does not end it.
        subject.Subscribe([&](int w) { seen.push_back("c" + std::to_string(w)); });
    });
    second = subject.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    // "b1" is missing because the second observer was removed before its turn came.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1"}));
    first.Dispose();
    subject.OnNext(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "c2"}));
}

// Each observer holds the only owner of the next one's subscription to the same subject, as a join does: letting go
// of one makes the next leave while the subject is letting go of them.
TEST_F(AsyncTest, ObserversThatOwnEachOthersSubscriptionsLeaveSafely) {
    enum class End { Completed, Failed, Disposed, SubjectDestroyedByAnObserver };
    for (End end : {End::Completed, End::Failed, End::Disposed, End::SubjectDestroyedByAnObserver}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto subject = std::make_unique<Subject<Unit>>();
        int ended = 0;
        Subscription first;
        std::shared_ptr<CompositeSubscription> previous;
        for (int i = 0; i < 4; ++i) {
            auto holder = std::make_shared<CompositeSubscription>();
            // Both handlers capture the holder, so it lives as long as this observer does. The
            // next turn of the loop puts the next observer's subscription into it, which makes the
            // chain.
            auto sub = subject->AsObservable().Subscribe(Observer<Unit>{
                nullptr, [&ended, holder](std::exception_ptr) { ++ended; }, [&ended, holder] { ++ended; }});
            if (previous)
                previous->Add(sub);
            else
                first = sub;
            previous = holder;
        }
        // From here only the observers' handlers keep the holders alive.
        previous.reset();
        switch (end) {
            case End::Completed: subject->OnCompleted(); break;
            case End::Failed: subject->OnError(std::make_exception_ptr(std::runtime_error("lost"))); break;
            case End::Disposed: first.Dispose(); break;
            case End::SubjectDestroyedByAnObserver:
                // A fifth observer, added last, destroys the subject while the subject is still
                // inside its own OnCompleted.
                subject->AsObservable().Subscribe(nullptr, nullptr, [&] { subject.reset(); });
                subject->OnCompleted();
                break;
        }
        EXPECT_FALSE(subject && subject->HasObservers());
        // Disposing the first subscription unravels the chain silently; the other endings still
        // reach the four observers, though releasing one unsubscribes the next.
        EXPECT_EQ(ended, end == End::Disposed ? 0 : 4);
    }
}

TEST_F(AsyncTest, OperatorsAndOwnedSubscriptions) {
    Subject<int> subject;
    std::vector<int> seen;
    bool completed = false;
    subject.AsObservable()
        .Where([](int v) { return v % 2 == 0; })
        .Select([](int v) { return v * 10; })
        .Take(2)
        .Subscribe([&](int v) { seen.push_back(v); }, nullptr, [&] { completed = true; });
    for (int i = 1; i <= 6; ++i) subject.OnNext(i);
    // Of 1 to 6 the even values pass, and Take ends the stream after 20 and 40. The 6 is not seen,
    // and completion comes from Take, as the subject itself does not complete.
    EXPECT_EQ(seen, (std::vector<int>{20, 40}));
    EXPECT_TRUE(completed);

    auto& object = Rt().CreateObject("Owner");
    int owned = 0;
    // The subscription belongs to the given component and ends when its object is destroyed, so
    // only the first value counts.
    subject.Subscribe(*object.GetComponent<Transform>(), [&](int) { ++owned; });
    subject.OnNext(1);
    Rt().DestroyImmediate(object);
    subject.OnNext(2);
    EXPECT_EQ(owned, 1);

    ReactiveProperty<int> property(3);
    std::vector<int> values;
    property.AsObservable().Subscribe([&](int v) { values.push_back(v); });
    property.SetValue(3);
    property.SetValue(4);
    // Subscribing delivers the current 3 at once; setting 3 again is no change and emits nothing.
    EXPECT_EQ(values, (std::vector<int>{3, 4}));
}

}  // namespace
}  // namespace yk
