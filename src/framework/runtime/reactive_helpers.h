// Additions to the streams: a queue that runs unit streams with a limit on how many run at once, a chain that
// starts each stream when the one before completed, a cancellation holder, a per-frame stream with an initial value,
// and triggers for the immediate-mode GUI and gizmo passes.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/runtime/stream_routines.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"

namespace OrvLib::Utilities::Rx {

/// A cancellation flag shared by a holder and the waits it was handed to.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : _flag(std::move(flag)) {}
    bool IsCancellationRequested() const { return !_flag || *_flag; }

private:
    std::shared_ptr<std::atomic<bool>> _flag;
};

/// Holds a cancellation source; disposing it, or destroying it undisposed, requests cancellation. A disposed holder
/// reads cancelled.
class YieldCancell {
public:
    YieldCancell() : _cancellationToken(std::make_shared<std::atomic<bool>>(false)) {}
    YieldCancell(const YieldCancell&) = delete;
    YieldCancell& operator=(const YieldCancell&) = delete;
    ~YieldCancell() { Dispose(); }

    CancellationToken Token() const { return CancellationToken(_cancellationToken); }
    bool IsCancelled() const { return !_cancellationToken || *_cancellationToken; }
    void Dispose() {
        if (_cancellationToken) *_cancellationToken = true;
        _cancellationToken.reset();
    }

private:
    std::shared_ptr<std::atomic<bool>> _cancellationToken;
};

/// Runs its items in the order added, at most `maxParallelizationCount` at a time; a failing item neither stops the
/// others nor fails the run. An item runs once, even when two runs of the queue overlap.
class ObservableQueue {
public:
    struct QueueItem {
        yk::Observable<yk::Unit> Observable;
        std::function<void()> OnStart;
        std::function<void()> OnComplete;
        std::function<void(std::exception_ptr)> OnError;
        bool Started = false;  // set by the run that starts it: a run that overlaps it leaves it alone
    };

    explicit ObservableQueue(int maxParallelizationCount = 3) : _maxParallelizationCount(maxParallelizationCount) {}

    void Add(yk::Observable<yk::Unit> observable, std::function<void()> onStart = nullptr,
             std::function<void()> onFinish = nullptr, std::function<void(std::exception_ptr)> onError = nullptr);
    /// The run of the items waiting now; nothing runs until it is subscribed.
    yk::Observable<yk::Unit> Start();
    void Clear();
    yk::Observable<yk::Unit> OnCompleteAsObservable();

private:
    static yk::Routine Process(std::shared_ptr<ObservableQueue*> self, std::shared_ptr<QueueItem> item);

    int _maxParallelizationCount;
    std::deque<std::shared_ptr<QueueItem>> _processingQueue;
    std::vector<std::shared_ptr<QueueItem>> _runningList;
    std::unique_ptr<yk::Subject<yk::Unit>> _onComplete;
    std::shared_ptr<ObservableQueue*> _self = std::make_shared<ObservableQueue*>(this);

public:
    ~ObservableQueue() { *_self = nullptr; }
};

/// Each step added is subscribed once every step before it has completed. A step added after the last one has
/// completed starts at once. An error of a source is not handled: its step never signals, so nothing after it runs.
class LinkedObservable {
public:
    LinkedObservable() = default;
    LinkedObservable(const LinkedObservable&) = delete;
    LinkedObservable& operator=(const LinkedObservable&) = delete;
    ~LinkedObservable() { Dispose(); }

    template <class T>
    void Add(yk::Observable<T> Source) {
        AddStep(Source.AsUnitObservable());
    }
    template <class T>
    void AddPair(yk::Observable<T> Source1, yk::Observable<T> Source2) {
        AddStep(yk::WhenAll({Source1.AsUnitObservable(), Source2.AsUnitObservable()}));
    }
    /// Stops the chain; the next `Add` starts a new one at once.
    void Cancle();
    yk::Subscription Subscribe() { return {}; }
    void Dispose();

private:
    struct Signal {
        bool done = false;
        yk::Subject<yk::Unit> subject;
    };
    void AddStep(yk::Observable<yk::Unit> step);

    std::shared_ptr<yk::CompositeSubscription> _queHistory = std::make_shared<yk::CompositeSubscription>();
    std::recursive_mutex _gate;
    std::shared_ptr<Signal> _tail;
    bool _disposed = false;
};

}  // namespace OrvLib::Utilities::Rx

namespace OrvLib {

/// The frame phase a routine stream steps in.
enum class FrameCountType : int { Update = 0, FixedUpdate = 1, EndOfFrame = 2 };

class RxExtensions {
public:
    /// Sends `initialValue`, then runs the routine made by `routine` for this subscription in the chosen phase;
    /// disposing the subscription cancels its token. A phase outside the three fails after the initial value.
    template <class T>
    static yk::Observable<T> FromFrameRoutineWithInitialValue(
        std::function<yk::Routine(yk::Observer<T>, Utilities::Rx::CancellationToken)> routine, T initialValue,
        int frameCountType = 0) {
        return yk::Observable<T>([routine, initialValue, frameCountType](yk::Observer<T> o) -> yk::Subscription {
            o.OnNext(initialValue);
            if (frameCountType < 0 || frameCountType > 2) {
                o.OnError(std::make_exception_ptr(
                    std::invalid_argument("Invalid FrameCountType:" + std::to_string(frameCountType))));
                return {};
            }
            auto flag = std::make_shared<std::atomic<bool>>(false);
            Utilities::Rx::CancellationToken token(flag);
            auto handle = yk::Runtime::Current().Routines().Start(InPhase(routine(o, token), frameCountType), nullptr);
            return yk::Subscription([flag, handle] {
                *flag = true;
                if (yk::Runtime::Exists()) yk::Runtime::Current().Routines().Stop(handle);
            });
        });
    }

private:
    static yk::Routine InPhase(yk::Routine body, int frameCountType);
};

/// Emits once per frame, in the draw step, while its object is active; completes when the object is destroyed.
class ObservableOnGUITrigger : public yk::Component {
public:
    yk::Observable<yk::Unit> OnGUIAsObservable();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::unique_ptr<yk::Subject<yk::Unit>> _onGui;
    int _hook = 0;
};

/// Gizmos are drawn only in an editor; a player build never calls this pass, so the stream only completes.
class ObservableOnDrawGizmosTrigger : public yk::Component {
public:
    yk::Observable<yk::Unit> OnDrawGizmosAsObservable();
    void OnDestroy() override;

private:
    std::unique_ptr<yk::Subject<yk::Unit>> _onDrawGizmos;
};

class ObservableTriggerExtensions {
public:
    static yk::Observable<yk::Unit> OnGUIAsObservable(yk::Component* component);
    static yk::Observable<yk::Unit> OnDrawGizmosAsObservable(yk::Component* component);
};

}  // namespace OrvLib
