/*
 * Builds the open and close sequences as streams. `Open` takes the lock and calls `Prepare` at
 * once, `Close` does the same with `OnClose`; showing, hiding and reporting happen inside the
 * returned stream, driven by what the hook streams emit. The callbacks hold a `Ref` and test it
 * before they touch the window, since it may be destroyed between two steps. The default hooks
 * emit one unit and complete, so a plain window passes through without waiting for anything.
 */
#include "framework/popups/window.h"

#include "framework/popups/input_protect.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"

namespace OrvLib::UI {

YK_COMPONENT(Window)

using Extensions::Utility::EngineUtility;
using Modules::InputProtection::InputProtect;

namespace {

/// The lock of one sequence, released once.
using Lock = std::shared_ptr<std::unique_ptr<InputProtect::Entity>>;

// The outer pointer is shared by the copies of the callbacks, so a release through one empties it
// for all, and dropping the last copy destroys the entity, which lets go of the lock. With
// `inputProtect` false the holder is empty and `Release` does nothing.
Lock TakeLock(bool inputProtect) {
    return std::make_shared<std::unique_ptr<InputProtect::Entity>>(
        inputProtect ? std::make_unique<InputProtect::Entity>() : nullptr);
}

void Release(const Lock& lock) {
    if (*lock) {
        (*lock)->Dispose();
        lock->reset();
    }
}

yk::Routine WaitGone(yk::Ref<Window> window) {
    while (window && window->Owner().ActiveSelf()) co_await yk::NextFrame();
}

}  // namespace

yk::Observable<yk::Unit> Window::Prepare() {
    return yk::Return(yk::Unit{});
}
yk::Observable<yk::Unit> Window::OnOpen() {
    return yk::Return(yk::Unit{});
}
yk::Observable<yk::Unit> Window::OnClose() {
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> Window::OnOpenAsObservable() {
    if (!_onOpen) _onOpen = std::make_unique<yk::Subject<yk::Unit>>();
    return _onOpen->AsObservable();
}

yk::Observable<yk::Unit> Window::OnCloseAsObservable() {
    if (!_onClose) _onClose = std::make_unique<yk::Subject<yk::Unit>>();
    return _onClose->AsObservable();
}

yk::Observable<yk::Unit> Window::Open(bool inputProtect) {
    Lock lock = TakeLock(inputProtect);
    yk::Observable<yk::Unit> prepare = Prepare();
    yk::Ref<Window> self(this);
    return yk::Observable<yk::Unit>([self, prepare, lock](yk::Observer<yk::Unit> o) -> yk::Subscription {
        auto subscriptions = std::make_shared<yk::CompositeSubscription>();
        // Counts unfinished hook streams. It starts at 1 for `Prepare`, whose unit raises it to 2
        // for `OnOpen`; when both have ended it is 0 and the returned stream completes.
        auto running = std::make_shared<int>(1);
        auto ended = [o, running] {
            if (--*running == 0) o.OnCompleted();
        };
        auto failed = [o](std::exception_ptr e) { o.OnError(e); };
        subscriptions->Add(prepare.Subscribe(yk::Observer<yk::Unit>{
            [self, o, lock, running, ended, failed, subscriptions](const yk::Unit&) {
                Window* window = self.Get();
                if (!window) return;
                EngineUtility::SetActive(&window->Owner(), true);
                // Counted before subscribing: an `OnOpen` that completes inside `Subscribe` would
                // otherwise bring 1 down to 0 and complete the sequence while `Prepare` is still
                // running.
                ++*running;
                subscriptions->Add(window->OnOpen().Subscribe(yk::Observer<yk::Unit>{[self, o, lock](const yk::Unit&) {
                                                                                         // Released ahead of the reports, so subscribers to
                                                                                         // them no longer find this sequence's lock held.
                                                                                         Release(lock);
                                                                                         if (Window* w = self.Get())
                                                                                             if (w->_onOpen)
                                                                                                 w->_onOpen->OnNext({});
                                                                                         o.OnNext(yk::Unit{});
                                                                                     },
                                                                                     failed, ended}));
            },
            failed, ended}));
        return yk::Subscription([subscriptions] { subscriptions->Dispose(); });
    });
}

yk::Observable<yk::Unit> Window::Close(bool inputProtect) {
    Lock lock = TakeLock(inputProtect);
    yk::Observable<yk::Unit> onClose = OnClose();
    yk::Ref<Window> self(this);
    return yk::Observable<yk::Unit>([self, onClose, lock](yk::Observer<yk::Unit> o) {
        return onClose.Subscribe(yk::Observer<yk::Unit>{[self, o, lock](const yk::Unit&) {
                                                            Window* window = self.Get();
                                                            if (!window) return;
                                                            EngineUtility::SetActive(&window->Owner(), false);
                                                            Release(lock);
                                                            // Reported before the deletion, so that subscribers,
                                                            // such as the popup manager erasing the window's
                                                            // ref, run before the window is deleted.
                                                            if (window->_onClose) window->_onClose->OnNext({});
                                                            if (window->DeleteOnClose)
                                                                EngineUtility::SafeDelete(&window->Owner());
                                                            o.OnNext(yk::Unit{});
                                                        },
                                                        [o](std::exception_ptr e) { o.OnError(e); },
                                                        [o] { o.OnCompleted(); }});
    });
}

yk::Observable<yk::Unit> Window::Wait() {
    yk::Ref<Window> self(this);
    return yk::FromCoroutine([self] { return WaitGone(self); });
}

}  // namespace OrvLib::UI
