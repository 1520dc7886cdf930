/*
 * Runs unit streams under a limit or one after another, and exposes the GUI and gizmo passes as
 * streams. In ObservableQueue, Add only stores an item; subscribing to Start gives each waiting
 * item a Process routine, and these routines share the waiting queue and the running list to
 * decide who may go. LinkedObservable instead links each step to a signal its predecessor raises
 * on completion. The triggers are components that create their subject on first request.
 */
#include "framework/runtime/reactive_helpers.h"

#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Utilities::Rx {

void ObservableQueue::Add(yk::Observable<yk::Unit> observable, std::function<void()> onStart,
                          std::function<void()> onFinish, std::function<void(std::exception_ptr)> onError) {
    _processingQueue.push_back(std::make_shared<QueueItem>(
        QueueItem{std::move(observable), std::move(onStart), std::move(onFinish), std::move(onError)}));
}

void ObservableQueue::Clear() {
    _runningList.clear();
    _processingQueue.clear();
}

yk::Observable<yk::Unit> ObservableQueue::OnCompleteAsObservable() {
    // The subject exists only once someone has asked for it; Start skips the notification until
    // then. It gets one value per finished run and is not completed here, so one subscription
    // serves later runs too.
    if (!_onComplete) _onComplete = std::make_unique<yk::Subject<yk::Unit>>();
    return _onComplete->AsObservable();
}

yk::Routine ObservableQueue::Process(std::shared_ptr<ObservableQueue*> self, std::shared_ptr<QueueItem> item) {
    while (true) {
        // The destructor sets the shared pointer's target to null, so it is read again after each
        // wait or callback during which the queue may have gone. The item stays alive through the
        // routine's own shared pointer.
        ObservableQueue* queue = *self;
        if (!queue) co_return;
        auto& waiting = queue->_processingQueue;
        // An item that an overlapping run has taken never returns to the front. Its second waiter
        // leaves the loop when the queue is empty and ends at the Started check below.
        if (waiting.empty()) break;
        // Only the front item may go, which keeps the order of adding. With a limit of 3 and five
        // items, the fourth stays at the front until one of the first three leaves the running
        // list.
        if (static_cast<int>(queue->_runningList.size()) < queue->_maxParallelizationCount && waiting.front() == item) {
            waiting.pop_front();
            break;
        }
        co_await yk::NextFrame();
    }
    if (std::exchange(item->Started, true)) co_return;
    if (item->OnStart) item->OnStart();
    if (ObservableQueue* queue = *self) queue->_runningList.push_back(item);
    auto end = co_await yk::Await(item->Observable);
    // A failure arrives here as a value and goes to OnError, so the routine still ends normally
    // and the combined run goes on. Either way the erase below frees the slot for the next waiter.
    if (end.Failed()) {
        if (item->OnError) item->OnError(end.error);
    } else if (item->OnComplete) {
        item->OnComplete();
    }
    if (ObservableQueue* queue = *self) std::erase(queue->_runningList, item);
}

yk::Observable<yk::Unit> ObservableQueue::Start() {
    auto self = _self;
    return yk::Observable<yk::Unit>([self](yk::Observer<yk::Unit> o) -> yk::Subscription {
        ObservableQueue* queue = *self;
        if (!queue) return {};
        std::vector<yk::Observable<yk::Unit>> processes;
        // The items are taken at subscription. One added during the run gets no routine from it,
        // and the Clear at the run's end drops it if it is still waiting.
        for (auto& item : queue->_processingQueue)
            processes.push_back(yk::FromCoroutine([self, item] { return Process(self, item); }));
        return yk::WhenAll(std::move(processes))
            .Do([self](const yk::Unit&) {
                if (ObservableQueue* q = *self; q && q->_onComplete) q->_onComplete->OnNext({});
            })
            .Finally([self] {
                if (ObservableQueue* q = *self) q->Clear();
            })
            .Subscribe(o);
    });
}

void LinkedObservable::AddStep(yk::Observable<yk::Unit> step) {
    // The mutex is recursive because run() subscribes while it is held, and a source that acts at
    // once may call back into this object on the same thread.
    std::lock_guard lock(_gate);
    if (_disposed) return;
    auto signal = std::make_shared<Signal>();
    // The step keeps the group of the chain it was added to, so a late start does not land in the
    // new group that Cancle puts in place.
    auto history = _queHistory;
    auto run = [step, signal, history] {
        history->Add(
            step.Subscribe(yk::Observer<yk::Unit>{nullptr, [](std::exception_ptr e) { std::rethrow_exception(e); },
                                                  [signal] {
                                                      // The flag is set before the signal, so a step added
                                                      // from within the signal's handlers finds this one
                                                      // done.
                                                      signal->done = true;
                                                      signal->subject.OnNext({});
                                                      signal->subject.OnCompleted();
                                                  }}));
    };
    if (!_tail) {
        run();
    } else if (_tail->done) {
        // A finished signal will not be sent again, so waiting on it would never start the step.
        // If A is still running when B is added, B subscribes when A's signal comes.
        run();
    } else {
        history->Add(_tail->subject.AsObservable().Subscribe([run](const yk::Unit&) { run(); }));
    }
    _tail = signal;
}

void LinkedObservable::Cancle() {
    std::lock_guard lock(_gate);
    _queHistory->Dispose();
    // A fresh group and an empty tail let the next step start without a predecessor. Dispose
    // replaces neither and sets the flag that makes AddStep ignore later steps.
    _queHistory = std::make_shared<yk::CompositeSubscription>();
    _tail.reset();
}

void LinkedObservable::Dispose() {
    _disposed = true;
    _queHistory->Dispose();
    _tail.reset();
}

}  // namespace OrvLib::Utilities::Rx

namespace OrvLib {

YK_COMPONENT(ObservableOnGUITrigger)
YK_COMPONENT(ObservableOnDrawGizmosTrigger)

yk::Routine RxExtensions::InPhase(yk::Routine body, int frameCountType) {
    // The phase wait happens once, before the body is awaited, and is not repeated between the
    // body's own steps. Update needs no wait.
    if (frameCountType == static_cast<int>(FrameCountType::FixedUpdate))
        co_await yk::WaitForFixedUpdate{};
    else if (frameCountType == static_cast<int>(FrameCountType::EndOfFrame))
        co_await yk::WaitForEndOfFrame{};
    co_await std::move(body);
}

yk::Observable<yk::Unit> ObservableOnGUITrigger::OnGUIAsObservable() {
    if (!_onGui) _onGui = std::make_unique<yk::Subject<yk::Unit>>();
    return _onGui->AsObservable();
}

void ObservableOnGUITrigger::OnEnable() {
    yk::Ref<ObservableOnGUITrigger> self(this);
    // The hook holds a reference it checks on each draw, not a bare this, so a draw after the
    // trigger is gone does nothing.
    _hook = yk::Runtime::Current().AddHook(yk::Phase::Draw, [self] {
        if (auto* trigger = self.Get(); trigger && trigger->_onGui && trigger->IsActiveAndEnabled())
            trigger->_onGui->OnNext({});
    });
}

void ObservableOnGUITrigger::OnDisable() {
    yk::Runtime::Current().RemoveHook(std::exchange(_hook, 0));
}

void ObservableOnGUITrigger::OnDestroy() {
    if (_onGui) _onGui->OnCompleted();
}

yk::Observable<yk::Unit> ObservableOnDrawGizmosTrigger::OnDrawGizmosAsObservable() {
    if (!_onDrawGizmos) _onDrawGizmos = std::make_unique<yk::Subject<yk::Unit>>();
    return _onDrawGizmos->AsObservable();
}

void ObservableOnDrawGizmosTrigger::OnDestroy() {
    if (_onDrawGizmos) _onDrawGizmos->OnCompleted();
}

yk::Observable<yk::Unit> ObservableTriggerExtensions::OnGUIAsObservable(yk::Component* component) {
    // A null component gives a stream that completes without a value. Otherwise components on one
    // object share a single trigger, added on the first request.
    if (Extensions::Utility::EngineUtility::IsNull(component)) return yk::Empty<yk::Unit>();
    return Extensions::Utility::EngineUtility::GetOrAddComponent<ObservableOnGUITrigger>(&component->Owner())
        ->OnGUIAsObservable();
}

yk::Observable<yk::Unit> ObservableTriggerExtensions::OnDrawGizmosAsObservable(yk::Component* component) {
    if (Extensions::Utility::EngineUtility::IsNull(component)) return yk::Empty<yk::Unit>();
    return Extensions::Utility::EngineUtility::GetOrAddComponent<ObservableOnDrawGizmosTrigger>(&component->Owner())
        ->OnDrawGizmosAsObservable();
}

}  // namespace OrvLib
