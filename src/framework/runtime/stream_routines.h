// Streams made from routines and tasks, shared loads, joins, and waiting for a stream inside a routine.
//
//     Observable<Unit> FadeIn() { return FromCoroutine([this] { return FadeSteps(); }); }
//     ...
//     auto done = co_await Await(window->Close());   // no frame passes when the stream has already ended
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "platform/async/task.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk {

namespace detail {
Routine RunThenNotify(Routine body, std::function<void()> completed, std::function<void(std::exception_ptr)> failed,
                      bool nextFrame);
RoutineHandle StartStreamRoutine(Routine routine, Component* owner);
void StopStreamRoutine(const RoutineHandle& handle);
}  // namespace detail

/// A unit stream that runs the routine made by `make` on each subscription: one unit once it ends, then completion;
/// a failure of the routine fails the stream. The routine belongs to `owner` (none: the global runner, which also
/// serves scenes whose roots are all off); disposing the subscription stops it. Its first step runs at the
/// subscription, or on the next frame when `nextFrame`.
inline Observable<Unit> FromCoroutine(std::function<Routine()> make, bool nextFrame = false,
                                      Component* owner = nullptr) {
    Ref<Component> ownerRef(owner);
    bool owned = owner != nullptr;
    return Observable<Unit>([make, nextFrame, ownerRef, owned](Observer<Unit> o) -> Subscription {
        if (owned && !ownerRef) return {};
        auto handle = detail::StartStreamRoutine(detail::RunThenNotify(
                                                     make(),
                                                     [o] {
                                                         o.OnNext(Unit{});
                                                         o.OnCompleted();
                                                     },
                                                     [o](std::exception_ptr e) { o.OnError(e); }, nextFrame),
                                                 ownerRef.Get());
        return Subscription([handle] { detail::StopStreamRoutine(handle); });
    });
}

/// As above for routines that deliver values themselves through the observer; the stream completes when the
/// routine ends, if the routine has not completed it already.
template <class T>
Observable<T> FromCoroutine(std::function<Routine(Observer<T>)> make, bool nextFrame = false,
                            Component* owner = nullptr) {
    Ref<Component> ownerRef(owner);
    bool owned = owner != nullptr;
    return Observable<T>([make, nextFrame, ownerRef, owned](Observer<T> o) -> Subscription {
        if (owned && !ownerRef) return {};
        auto handle = detail::StartStreamRoutine(
            detail::RunThenNotify(
                make(o), [o] { o.OnCompleted(); }, [o](std::exception_ptr e) { o.OnError(e); }, nextFrame),
            ownerRef.Get());
        return Subscription([handle] { detail::StopStreamRoutine(handle); });
    });
}

/// A stream that subscribes to its source once, at the first subscription, and keeps that subscription whatever
/// its own subscribers do: work started through it runs to its end. Late subscribers get the last value and the
/// end.
template <class T>
Observable<T> ShareReplayLast(Observable<T> source) {
    struct State {
        Observable<T> source;
        bool connected = false;
        bool finished = false;
        std::optional<T> last;
        std::exception_ptr error;
        Subject<T> subject;
        Subscription upstream;
    };
    auto state = std::make_shared<State>();
    state->source = std::move(source);
    return Observable<T>([state](Observer<T> o) -> Subscription {
        if (state->finished) {
            if (state->error) {
                o.OnError(state->error);
            } else {
                if (state->last) o.OnNext(*state->last);
                o.OnCompleted();
            }
            return {};
        }
        Subscription mine = state->subject.AsObservable().Subscribe(o);
        if (!state->connected) {
            state->connected = true;
            state->upstream = state->source.Subscribe(Observer<T>{[state](const T& v) {
                                                                      state->last = v;
                                                                      state->subject.OnNext(v);
                                                                  },
                                                                  [state](std::exception_ptr e) {
                                                                      state->finished = true;
                                                                      state->error = e;
                                                                      state->subject.OnError(e);
                                                                  },
                                                                  [state] {
                                                                      state->finished = true;
                                                                      state->subject.OnCompleted();
                                                                  }});
        }
        return mine;
    });
}

/// One upstream subscription while any subscriber remains: the first subscriber connects, the last one to leave
/// disconnects (stopping the work), and a later subscriber connects anew.
template <class T>
Observable<T> Share(Observable<T> source) {
    struct State {
        Observable<T> source;
        std::shared_ptr<Subject<T>> subject;
        Subscription upstream;
        int count = 0;
    };
    auto state = std::make_shared<State>();
    state->source = std::move(source);
    return Observable<T>([state](Observer<T> o) -> Subscription {
        bool connect = !state->subject;
        if (connect) {
            state->subject = std::make_shared<Subject<T>>();
            state->count = 0;
        }
        auto subject = state->subject;
        Subscription mine = subject->AsObservable().Subscribe(o);
        ++state->count;
        if (connect) {
            auto forget = [state, subject] {
                if (state->subject == subject) state->subject.reset();
            };
            state->upstream = state->source.Subscribe(Observer<T>{[subject](const T& v) { subject->OnNext(v); },
                                                                  [subject, forget](std::exception_ptr e) {
                                                                      forget();
                                                                      subject->OnError(e);
                                                                  },
                                                                  [subject, forget] {
                                                                      forget();
                                                                      subject->OnCompleted();
                                                                  }});
        }
        return Subscription([state, subject, mine] {
            mine.Dispose();
            if (state->subject != subject || --state->count > 0) return;
            state->subject.reset();
            state->count = 0;
            state->upstream.Dispose();
        });
    });
}

/// One unit once every source has completed (at once for none); the first failure fails it.
inline Observable<Unit> WhenAll(std::vector<Observable<Unit>> sources) {
    return Observable<Unit>([sources](Observer<Unit> o) -> Subscription {
        if (sources.empty()) {
            o.OnNext(Unit{});
            o.OnCompleted();
            return {};
        }
        auto left = std::make_shared<std::size_t>(sources.size());
        auto subs = std::make_shared<CompositeSubscription>();
        auto failed = std::make_shared<bool>(false);
        for (const auto& source : sources) {
            subs->Add(source.Subscribe(Observer<Unit>{nullptr,
                                                      [o, subs, failed](std::exception_ptr e) {
                                                          if (std::exchange(*failed, true)) return;
                                                          o.OnError(e);
                                                          subs->Dispose();
                                                      },
                                                      [o, left, failed] {
                                                          if (*failed || --*left != 0) return;
                                                          o.OnNext(Unit{});
                                                          o.OnCompleted();
                                                      }}));
            if (*failed) break;
        }
        return Subscription([subs] { subs->Dispose(); });
    });
}

/// A task as a stream: its value (a unit for Task<>) then completion, or its failure.
template <class T>
Observable<std::conditional_t<std::is_void_v<T>, Unit, T>> ToObservable(Task<T> task) {
    using V = std::conditional_t<std::is_void_v<T>, Unit, T>;
    return Observable<V>([task](Observer<V> o) -> Subscription {
        auto live = std::make_shared<bool>(true);
        task.Then([o, live](const Task<T>& done) {
            if (!*live) return;
            if (auto error = done.Error()) {
                o.OnError(error);
                return;
            }
            if constexpr (std::is_void_v<T>)
                o.OnNext(Unit{});
            else
                o.OnNext(done.Result());
            o.OnCompleted();
        });
        return Subscription([live] { *live = false; });
    });
}

/// How a waited-for stream ended.
template <class T>
struct StreamEnd {
    std::optional<T> last;
    std::exception_ptr error;
    bool Failed() const { return error != nullptr; }
};

/// `co_await Await(stream)` inside a routine: subscribes at once and resumes when the stream has completed or
/// failed (checked once per frame; no frame passes when it has ended already). Stopping the routine leaves the
/// stream running.
template <class T>
class StreamAwaiter {
public:
    explicit StreamAwaiter(const Observable<T>& stream) : _state(std::make_shared<State>()) {
        auto state = _state;
        stream.Subscribe(Observer<T>{[state](const T& v) { state->end.last = v; },
                                     [state](std::exception_ptr e) {
                                         state->end.error = e;
                                         state->done = true;
                                     },
                                     [state] { state->done = true; }});
    }
    bool IsDone() const { return _state->done; }
    StreamEnd<T> Result() const { return _state->end; }

private:
    struct State {
        bool done = false;
        StreamEnd<T> end;
    };
    std::shared_ptr<State> _state;
};

template <class T>
StreamAwaiter<T> Await(const Observable<T>& stream) {
    return StreamAwaiter<T>(stream);
}

/// Calls a function that returns a stream; a throw becomes a failed stream, logged, so that waiting goes on.
template <class F>
auto Guarded(F&& make) -> decltype(make()) {
    using O = decltype(make());
    try {
        return make();
    } catch (...) {
        auto error = std::current_exception();
        Log::Exception(error);
        return Throw<typename O::ValueType>(error);
    }
}

}  // namespace yk
