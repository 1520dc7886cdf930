// Routines: coroutines stepped by frames. They belong to a component and end with its object's deactivation.
//
//     Routine Blink() {
//         for (int i = 0; i < 3; ++i) {
//             _image->SetEnabled(false);
//             co_await WaitForSeconds(0.1f);
//             _image->SetEnabled(true);
//             co_await NextFrame();
//         }
//     }
//     StartRoutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/object.h"

namespace yk {

class RoutineScheduler;

/// When a waiting routine is looked at again.
enum class WaitPhase : std::uint8_t { Frame, FixedStep, EndOfFrame };

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
/// Scaled seconds: stops with time scale 0.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitFrames {
    int frames;
};
/// Resumes once the condition holds; checked once per frame, the first time at once.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

/// The coroutine type of routines. Made by calling a routine function; it does nothing until started with
/// `Component::StartRoutine` (or the scheduler), which runs it at once up to its first wait.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        WaitPhase phase = WaitPhase::Frame;
        std::function<bool()> ready;  // null: the next check passes
        std::int64_t notBefore = 0;   // frame number before which the wait cannot end
        float seconds = -1;           // scaled seconds still to wait (counted by the scheduler)
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        std::uint64_t id = 0;
        RoutineScheduler* scheduler = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitForFixedUpdate);
        Suspend await_transform(WaitForSeconds wait);
        Suspend await_transform(WaitForSecondsRealtime wait);
        Suspend await_transform(WaitFrames wait);
        Suspend await_transform(WaitUntil wait);
        Suspend await_transform(WaitWhile wait);

        /// A nested routine runs as a child: started at once, and its end resumes this one at once.
        struct Nested {
            promise_type* parent;
            std::uint64_t child;
            bool await_ready() const noexcept;
            void await_suspend(Handle) const noexcept {}
            void await_resume() const;
        };
        Nested await_transform(Routine routine);

        /// Anything else that can be polled: `co_await task` (see task.h) goes through here.
        template <class A>
            requires requires(A a) {
                { a.IsDone() } -> std::convertible_to<bool>;
            }
        auto await_transform(A&& awaitable) {
            wait = {WaitPhase::Frame, [&awaitable] { return awaitable.IsDone(); }};
            struct Poll {
                std::remove_reference_t<A>& a;
                bool await_ready() const { return a.IsDone(); }
                void await_suspend(Handle) const noexcept {}
                decltype(auto) await_resume() const { return a.Result(); }
            };
            return Poll{awaitable};
        }
    };

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(_handle, nullptr); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

/// Identifies a started routine, to stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t Id() const { return _id; }
    explicit operator bool() const { return _id != 0; }

private:
    std::uint64_t _id = 0;
};

/// Steps every routine of the run, in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    /// Starts a routine owned by the component (none: a global routine that only `Stop` ends).
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    bool IsRunning(const RoutineHandle& handle) const;
    /// Ends every routine now and frees its frame, for the run's end: while the frames' locals go, the scheduler
    /// and what they reach are still there. Routines that they start or stop on the way end too; one that is
    /// running (the caller's own) is only stopped. Returns whether any frame went.
    bool EndAll();

    /// Resumes the routines whose wait of this phase has ended. `delta` is the scaled time of the step.
    void Step(WaitPhase phase, std::int64_t frame, float delta, float unscaledDelta);
    std::size_t Count() const { return _routines.size(); }

    std::int64_t CurrentFrame() const { return _frame; }

private:
    friend struct Routine::promise_type;
    struct Entry {
        std::uint64_t id;
        Routine::Handle handle;
        Ref<Component> owner;
        bool owned;
        std::uint32_t epoch;
        std::uint64_t parent = 0;  // a routine waiting for this one
        bool waitingForChild = false;
        bool running = false;
        bool stopped = false;
        bool done = false;
        std::exception_ptr childError;
    };

    Entry* FindEntry(std::uint64_t id);
    bool Alive(const Entry& entry) const;
    /// Resumes one routine; handles its end and wakes its parent.
    void Resume(std::uint64_t id);
    void Finish(Entry& entry);
    void Sweep();

    std::vector<std::unique_ptr<Entry>> _routines;
    std::uint64_t _nextId = 1;
    std::int64_t _frame = 0;
    int _depth = 0;
};

}  // namespace yk
