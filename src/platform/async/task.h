// Tasks: coroutines that start at once, run to the end whether or not anyone awaits them, and resume on the main
// thread. A member coroutine of a component binds to it by itself and is never resumed after its destruction.
//
//     Task<> OnTapRest() {
//         co_await _inn->RestAsync();   // if this popup is destroyed meanwhile, the rest never runs
//         Close();
//     }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/object.h"

namespace yk {

/// The failure of a task whose owner was destroyed before it could go on. Never logged.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("cancelled") {}
};

namespace detail {

void ReportUnobserved(const std::exception_ptr& error);

template <class T>
struct TaskState {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool observed = false;
    std::vector<std::function<void()>> continuations;

    ~TaskState() {
        if (error && !observed) ReportUnobserved(error);
    }
    void Complete() {
        done = true;
        auto waiting = std::move(continuations);
        continuations.clear();
        for (auto& resume : waiting) resume();
    }
    void Then(std::function<void()> resume) {
        if (done)
            resume();
        else
            continuations.push_back(std::move(resume));
    }
};

/// Where a task's coroutine keeps its owner, if it is a member of a component.
struct TaskOwner {
    Ref<Component> owner;
    bool owned = false;

    TaskOwner() = default;
    template <class C, class... A>
        requires std::is_base_of_v<Component, std::remove_cvref_t<C>>
    explicit TaskOwner(C& self, A&...) : owner(static_cast<Component*>(&self)), owned(true) {}
    bool Gone() const { return owned && !owner; }
};

template <class T>
struct TaskReturn {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    void return_value(T value) { state->value = std::move(value); }
};
template <>
struct TaskReturn<void> {
    std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
    void return_void() { state->value = true; }
};

}  // namespace detail

template <class T = void>
class Task;

/// Completes a task from outside a coroutine (a server reply, a timer). Only the main thread may complete it.
template <class T = void>
class TaskSource {
public:
    TaskSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        if (_state->done) return;
        _state->value = std::move(value);
        _state->Complete();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (_state->done) return;
        _state->value = true;
        _state->Complete();
    }
    void SetError(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        _state->Complete();
    }
    bool IsDone() const { return _state->done; }
    Task<T> GetTask() const;

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

/// The result of a coroutine that may not have finished yet. Copyable: copies share the result.
template <class T>
class Task {
public:
    struct promise_type : detail::TaskOwner, detail::TaskReturn<T> {
        using detail::TaskReturn<T>::state;
        using detail::TaskOwner::TaskOwner;
        promise_type() = default;

        Task get_return_object() { return Task(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void unhandled_exception() { state->error = std::current_exception(); }

        ~promise_type() {
            if (!state->done) {
                if (!state->error && !state->value) state->error = std::make_exception_ptr(TaskCancelled());
                state->observed = state->observed || IsCancelled(state->error);
                state->Complete();
            }
        }

        static bool IsCancelled(const std::exception_ptr& error) {
            if (!error) return false;
            try {
                std::rethrow_exception(error);
            } catch (const TaskCancelled&) {
                return true;
            } catch (...) {
                return false;
            }
        }

        /// Awaiting another task: resumes when it completes, unless this coroutine's owner has gone.
        template <class U>
        auto await_transform(Task<U> other) {
            /// Resumes the waiting coroutine once; if the awaited task is dropped unfinished, the waiting frame is
            /// freed with it instead of waiting for ever.
            struct Resumer {
                std::coroutine_handle<promise_type> handle;
                promise_type* self;
                bool used = false;
                ~Resumer() {
                    if (!used && handle) handle.destroy();
                }
            };
            struct Awaiter {
                Task<U> task;
                promise_type* self;
                std::weak_ptr<detail::TaskState<U>> weak;
                bool await_ready() const { return task.IsDone(); }
                void await_suspend(std::coroutine_handle<promise_type> handle) {
                    auto resumer = std::make_shared<Resumer>();
                    resumer->handle = handle;
                    resumer->self = self;
                    weak = task.State();
                    // While suspended the frame holds the awaited task only weakly, so that the two never keep
                    // each other alive.
                    auto state = std::move(task).State();
                    task = Task<U>();
                    state->Then([resumer] {
                        resumer->used = true;
                        if (resumer->self->Gone())
                            resumer->handle.destroy();
                        else
                            resumer->handle.resume();
                    });
                }
                decltype(auto) await_resume() {
                    if (!task.State()) task = Task<U>::FromState(weak.lock());
                    return task.Result();
                }
            };
            return Awaiter{std::move(other), this, {}};
        }
        template <class A>
        decltype(auto) await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
    };

    Task() = default;

    bool IsDone() const { return _state && _state->done; }
    bool IsFaulted() const { return _state && _state->done && _state->error; }
    bool IsCancelled() const { return _state && promise_type::IsCancelled(_state->error); }
    /// The value; rethrows the failure. Only once done.
    decltype(auto) Result() const {
        if (!_state || !_state->done) throw std::logic_error("task not finished");
        _state->observed = true;
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
    }
    std::exception_ptr Error() const {
        if (_state) _state->observed = true;
        return _state ? _state->error : nullptr;
    }
    /// Runs after completion (at once if done). Marks the failure as seen.
    void Then(std::function<void(const Task&)> next) const {
        _state->observed = true;
        // Weak: a task that never completes must not keep itself alive through its own continuation.
        std::weak_ptr<detail::TaskState<T>> weak = _state;
        _state->Then([weak, next = std::move(next)] {
            if (auto state = weak.lock()) next(Task(state));
        });
    }
    /// Lets the task run on by itself; a failure is logged.
    void Forget() const {}

    const std::shared_ptr<detail::TaskState<T>>& State() const& { return _state; }
    std::shared_ptr<detail::TaskState<T>> State() && { return std::move(_state); }
    static Task FromState(std::shared_ptr<detail::TaskState<T>> state) { return Task(std::move(state)); }

    static Task FromResult(std::conditional_t<std::is_void_v<T>, bool, T> value = {}) {
        TaskSource<T> source;
        if constexpr (std::is_void_v<T>)
            source.SetResult();
        else
            source.SetResult(std::move(value));
        return source.GetTask();
    }
    static Task FromError(std::exception_ptr error) {
        TaskSource<T> source;
        source.SetError(std::move(error));
        return source.GetTask();
    }

private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> _state;
};

template <class T>
Task<T> TaskSource<T>::GetTask() const {
    return Task<T>(_state);
}

/// A returned task from a method called by data (a button's click) runs on by itself.
template <class T>
void DetachResult(Task<T>&&) {}

/// Waits real (steady) seconds on the main thread, unaffected by the time scale.
Task<> Delay(double seconds);
/// Completes after the given number of frames.
Task<> DelayFrames(int frames);
/// Completes when every task has (the first failure is rethrown after all have ended).
Task<> WhenAll(std::vector<Task<>> tasks);

/// Runs `work` on a worker thread; the result or failure comes back on the main thread.
template <class F>
auto RunOnWorker(F work) -> Task<std::invoke_result_t<F>>;

}  // namespace yk

#include "platform/async/worker.h"
