// Streams of values: subjects that push, observables that describe how to subscribe, and the few operators the
// game uses. Everything runs on the main thread and synchronously: a subject calls its observers in subscription
// order inside OnNext, and an observer's exception reaches the caller of OnNext.
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/object.h"
#include "platform/os/log.h"

namespace yk {

/// The value of streams that only say "now".
struct Unit {
    bool operator==(const Unit&) const = default;
};

/// Ends a subscription. Dropping it does NOT unsubscribe: callers subscribe and forget, or tie the subscription to
/// an owner. Disposing twice is harmless.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose)
        : _state(std::make_shared<State>(State{std::move(dispose), false})) {}
    void Dispose() const {
        if (!_state || _state->disposed) return;
        _state->disposed = true;
        if (auto dispose = std::exchange(_state->dispose, nullptr)) dispose();
    }
    bool Disposed() const { return !_state || _state->disposed; }

private:
    struct State {
        std::function<void()> dispose;
        bool disposed;
    };
    std::shared_ptr<State> _state;
};

/// Disposes everything added to it, and anything added after it was disposed at once.
class CompositeSubscription {
public:
    void Add(Subscription subscription) {
        if (_disposed)
            subscription.Dispose();
        else
            _items.push_back(std::move(subscription));
    }
    void Dispose() {
        _disposed = true;
        auto items = std::move(_items);
        _items.clear();
        for (auto& item : items) item.Dispose();
    }
    void Clear() {
        auto items = std::move(_items);
        _items.clear();
        for (auto& item : items) item.Dispose();
    }
    ~CompositeSubscription() { Dispose(); }

private:
    std::vector<Subscription> _items;
    bool _disposed = false;
};

template <class T>
struct Observer {
    std::function<void(const T&)> next;
    std::function<void(std::exception_ptr)> error;
    std::function<void()> completed;

    void OnNext(const T& value) const {
        if (next) next(value);
    }
    /// A stream failure with no handler is logged.
    void OnError(std::exception_ptr e) const {
        if (error)
            error(e);
        else
            Log::Exception(e, "stream");
    }
    void OnCompleted() const {
        if (completed) completed();
    }
};

/// A description of how to subscribe. Cold unless it wraps a subject: each subscription runs the description anew.
template <class T>
class Observable {
public:
    using SubscribeFn = std::function<Subscription(Observer<T>)>;

    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}
    static Observable Create(SubscribeFn subscribe) { return Observable(std::move(subscribe)); }

    Subscription Subscribe(Observer<T> observer) const {
        if (!_subscribe) return {};
        // The observer stops receiving once disposed, even if the source goes on.
        auto stopped = std::make_shared<bool>(false);
        Observer<T> guarded{[stopped, next = observer.next](const T& v) {
                                if (!*stopped && next) next(v);
                            },
                            [stopped, observer](std::exception_ptr e) {
                                if (*stopped) return;
                                *stopped = true;
                                observer.OnError(e);
                            },
                            [stopped, completed = observer.completed] {
                                if (*stopped) return;
                                *stopped = true;
                                if (completed) completed();
                            }};
        Subscription inner = _subscribe(std::move(guarded));
        return Subscription([stopped, inner] {
            *stopped = true;
            inner.Dispose();
        });
    }
    Subscription Subscribe(std::function<void(const T&)> next, std::function<void(std::exception_ptr)> error = nullptr,
                           std::function<void()> completed = nullptr) const {
        return Subscribe(Observer<T>{std::move(next), std::move(error), std::move(completed)});
    }
    /// Runs the stream for what it does (a window opening or closing, a fade), dropping its values; a failure is
    /// logged.
    Subscription Subscribe() const { return Subscribe(Observer<T>{}); }
    /// Ties the subscription to the owner: nothing is delivered once it is destroyed, and the source lets go at its
    /// next event.
    Subscription Subscribe(const Component& owner, std::function<void(const T&)> next,
                           std::function<void(std::exception_ptr)> error = nullptr,
                           std::function<void()> completed = nullptr) const {
        Ref<Component> ref(const_cast<Component*>(&owner));
        auto holder = std::make_shared<Subscription>();
        auto gone = [ref, holder] {
            if (ref) return false;
            holder->Dispose();
            return true;
        };
        *holder = Subscribe(Observer<T>{[gone, next = std::move(next)](const T& v) {
                                            if (!gone() && next) next(v);
                                        },
                                        [gone, error = std::move(error)](std::exception_ptr e) {
                                            if (gone()) return;
                                            if (error)
                                                error(e);
                                            else
                                                Log::Exception(e, "stream");
                                        },
                                        [gone, completed = std::move(completed)] {
                                            if (!gone() && completed) completed();
                                        }});
        return *holder;
    }

    template <class F>
    auto Select(F f) const -> Observable<std::invoke_result_t<F, const T&>> {
        using R = std::invoke_result_t<F, const T&>;
        auto self = *this;
        return Observable<R>([self, f](Observer<R> o) {
            return self.Subscribe(Observer<T>{[o, f](const T& v) { o.OnNext(f(v)); }, [o](auto e) { o.OnError(e); },
                                              [o] { o.OnCompleted(); }});
        });
    }
    Observable AsUnit() const = delete;
    Observable<Unit> AsUnitObservable() const {
        return Select([](const T&) { return Unit{}; });
    }
    template <class F>
    Observable Where(F predicate) const {
        auto self = *this;
        return Observable([self, predicate](Observer<T> o) {
            return self.Subscribe(Observer<T>{[o, predicate](const T& v) {
                                                  if (predicate(v)) o.OnNext(v);
                                              },
                                              [o](auto e) { o.OnError(e); }, [o] { o.OnCompleted(); }});
        });
    }
    template <class F>
    Observable Do(F action) const {
        return Select([action](const T& v) {
            action(v);
            return v;
        });
    }
    /// The first `count` values, then completion.
    Observable Take(int count) const {
        auto self = *this;
        return Observable([self, count](Observer<T> o) -> Subscription {
            if (count <= 0) {
                o.OnCompleted();
                return {};
            }
            auto left = std::make_shared<int>(count);
            auto holder = std::make_shared<Subscription>();
            auto done = std::make_shared<bool>(false);
            *holder = self.Subscribe(Observer<T>{[o, left, holder, done](const T& v) {
                                                     if (*done) return;
                                                     o.OnNext(v);
                                                     if (--*left == 0) {
                                                         *done = true;
                                                         holder->Dispose();
                                                         o.OnCompleted();
                                                     }
                                                 },
                                                 [o](auto e) { o.OnError(e); }, [o] { o.OnCompleted(); }});
            if (*done) holder->Dispose();
            return *holder;
        });
    }
    Observable First() const { return Take(1); }
    Observable Skip(int count) const {
        auto self = *this;
        return Observable([self, count](Observer<T> o) {
            auto seen = std::make_shared<int>(0);
            return self.Subscribe(Observer<T>{[o, seen, count](const T& v) {
                                                  if ((*seen)++ >= count) o.OnNext(v);
                                              },
                                              [o](auto e) { o.OnError(e); }, [o] { o.OnCompleted(); }});
        });
    }
    /// Values until `other` emits anything; then completion.
    template <class U>
    Observable TakeUntil(Observable<U> other) const {
        auto self = *this;
        return Observable([self, other](Observer<T> o) {
            auto stop = std::make_shared<Subscription>();
            auto main = std::make_shared<Subscription>();
            *stop = other.Subscribe(Observer<U>{[o, main, stop](const U&) {
                                                    main->Dispose();
                                                    stop->Dispose();
                                                    o.OnCompleted();
                                                },
                                                nullptr, nullptr});
            *main = self.Subscribe(o);
            return Subscription([main, stop] {
                main->Dispose();
                stop->Dispose();
            });
        });
    }
    /// Runs when the stream completes, fails or is disposed.
    Observable Finally(std::function<void()> last) const {
        auto self = *this;
        return Observable([self, last](Observer<T> o) {
            auto once = std::make_shared<bool>(false);
            auto run = [once, last] {
                if (!std::exchange(*once, true)) last();
            };
            auto inner = self.Subscribe(Observer<T>{o.next,
                                                    [o, run](auto e) {
                                                        o.OnError(e);
                                                        run();
                                                    },
                                                    [o, run] {
                                                        o.OnCompleted();
                                                        run();
                                                    }});
            return Subscription([inner, run] {
                inner.Dispose();
                run();
            });
        });
    }
    /// For each value, subscribes to the stream it maps to, forwarding their values.
    template <class F>
    auto SelectMany(F f) const -> std::invoke_result_t<F, const T&> {
        using Inner = std::invoke_result_t<F, const T&>;
        using R = typename Inner::ValueType;
        auto self = *this;
        return Inner([self, f](Observer<R> o) {
            auto subs = std::make_shared<CompositeSubscription>();
            subs->Add(self.Subscribe(Observer<T>{
                [o, f, subs](const T& v) { subs->Add(f(v).Subscribe(Observer<R>{o.next, o.error, nullptr})); },
                [o](auto e) { o.OnError(e); }, nullptr}));
            return Subscription([subs] { subs->Dispose(); });
        });
    }

    using ValueType = T;

private:
    SubscribeFn _subscribe;
};

/// One value, then completion.
template <class T>
Observable<T> Return(T value) {
    return Observable<T>([value](Observer<T> o) {
        o.OnNext(value);
        o.OnCompleted();
        return Subscription();
    });
}
template <class T>
Observable<T> Empty() {
    return Observable<T>([](Observer<T> o) {
        o.OnCompleted();
        return Subscription();
    });
}
template <class T>
Observable<T> Never() {
    return Observable<T>([](Observer<T>) { return Subscription(); });
}
template <class T>
Observable<T> Throw(std::exception_ptr error) {
    return Observable<T>([error](Observer<T> o) {
        o.OnError(error);
        return Subscription();
    });
}
/// Makes the stream anew at each subscription.
template <class F>
auto Defer(F make) -> std::invoke_result_t<F> {
    using O = std::invoke_result_t<F>;
    return O([make](auto o) { return make().Subscribe(o); });
}

/// Pushes values to its observers, in subscription order. Observers may subscribe and unsubscribe while it emits;
/// those added meanwhile miss the value being sent.
template <class T>
class Subject {
public:
    // Each holds the state itself, since an observer may destroy the subject.
    void OnNext(const T& value) {
        auto state = _state;
        if (state->finished) return;
        for (auto& entry : std::vector<Entry>(state->entries))
            if (entry.live()) entry.observer.OnNext(value);
    }
    void OnError(std::exception_ptr error) {
        auto state = _state;
        if (std::exchange(state->finished, true)) return;
        for (auto& entry : std::vector<Entry>(state->entries))
            if (entry.live()) entry.observer.OnError(error);
        Release(*state);
    }
    void OnCompleted() {
        auto state = _state;
        if (std::exchange(state->finished, true)) return;
        for (auto& entry : std::vector<Entry>(state->entries))
            if (entry.live()) entry.observer.OnCompleted();
        Release(*state);
    }
    bool HasObservers() const { return !_state->entries.empty(); }

    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = _state;
        return Observable<T>([weak](Observer<T> o) -> Subscription {
            auto state = weak.lock();
            if (!state) return {};
            if (state->finished) {
                o.OnCompleted();
                return {};
            }
            auto alive = std::make_shared<bool>(true);
            state->entries.push_back({std::move(o), alive});
            return Subscription([weak, alive] {
                *alive = false;
                if (auto s = weak.lock()) Remove(*s, alive);
            });
        });
    }
    Subscription Subscribe(std::function<void(const T&)> next) const {
        return AsObservable().Subscribe(std::move(next));
    }
    Subscription Subscribe(const Component& owner, std::function<void(const T&)> next) const {
        return AsObservable().Subscribe(owner, std::move(next));
    }

private:
    struct Entry {
        Observer<T> observer;
        std::shared_ptr<bool> alive;
        bool live() const { return *alive; }
    };
    struct State {
        std::vector<Entry> entries;
        bool finished = false;
    };
    // An observer let go of may hold the last owner of another subscription to this subject, which then leaves
    // in its turn: each one dies only after the list no longer holds it.
    static void Release(State& state) {
        auto gone = std::move(state.entries);
        state.entries.clear();
    }
    static void Remove(State& state, const std::shared_ptr<bool>& alive) {
        auto it = std::ranges::find_if(state.entries, [&](const Entry& e) { return e.alive == alive; });
        if (it == state.entries.end()) return;
        auto gone = std::move(*it);
        state.entries.erase(it);
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

/// A value that tells its observers the current value when they subscribe, and each change after.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : _value(std::move(initial)) {}

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (_value == value) return;
        _value = std::move(value);
        _changes.OnNext(_value);
    }
    /// Notifies even when the value is equal.
    void SetValueAndForceNotify(T value) {
        _value = std::move(value);
        _changes.OnNext(_value);
    }
    Observable<T> AsObservable() const {
        auto changes = _changes.AsObservable();
        const T* value = &_value;
        auto alive = _alive;
        return Observable<T>([changes, value, alive](Observer<T> o) {
            if (*alive) o.OnNext(*value);
            return changes.Subscribe(o);
        });
    }
    ~ReactiveProperty() { *_alive = false; }

private:
    T _value{};
    Subject<T> _changes;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace yk
