/*
 * Holds the parts of tasks that need no templates: error reporting, a counter of pending work, a
 * locked queue of callbacks, and timed or combined tasks. Delays hand out a task whose shared
 * state a runtime callback completes later.
 */
#include "platform/async/task.h"

#include <atomic>

#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk {

// Rethrows to tell the failure's type; a cancellation stays silent.
void detail::ReportUnobserved(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled&) {
        return;
    } catch (...) {
        Log::Exception(std::current_exception(), "task");
    }
}

namespace {
std::atomic<int> g_pending{0};
}  // namespace

void PendingWork::Begin() {
    ++g_pending;
}
void PendingWork::End() {
    --g_pending;
}
int PendingWork::Count() {
    return g_pending.load();
}

void MainQueue::Post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    // Work posted after Close is dropped; testing the flag under the lock lets none slip in.
    if (!_closed) _work.push_back(std::move(work));
}

void MainQueue::Drain() {
    // Swapped out so that items run unlocked and may post again; what they post waits for the next
    // Drain.
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_mutex);
        work.swap(_work);
    }
    for (auto& item : work) {
        try {
            item();
        } catch (...) {
            Log::Exception(std::current_exception(), "posted work");
        }
    }
}

bool MainQueue::Empty() {
    std::lock_guard lock(_mutex);
    return _work.empty();
}

bool MainQueue::Discard() {
    bool any = false;
    // Destroying a callback may post another through its captures, so this loops until the queue
    // stays empty.
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(_mutex);
            work.swap(_work);
        }
        if (work.empty()) return any;
        any = true;
    }
}

void MainQueue::Close() {
    {
        std::lock_guard lock(_mutex);
        // Set before discarding, so that nothing can refill the queue afterwards.
        _closed = true;
    }
    Discard();
}

Task<> Delay(double seconds) {
    TaskSource<> source;
    Runtime::Current().After(seconds, [source]() mutable { source.SetResult(); });
    return source.GetTask();
}

namespace {
void CountFrames(TaskSource<> source, int left) {
    if (left <= 0) {
        source.SetResult();
        return;
    }
    // A hook that removes itself after the frames have passed.
    auto& runtime = Runtime::Current();
    auto remaining = std::make_shared<int>(left);
    // Shared because the hook needs its own id, known only once AddHook returns. With left at 3,
    // the third update completes the task.
    auto id = std::make_shared<int>(0);
    *id = runtime.AddHook(Phase::Update, [source, remaining, id]() mutable {
        if (--*remaining > 0) return;
        Runtime::Current().RemoveHook(*id);
        source.SetResult();
    });
}
}  // namespace

Task<> DelayFrames(int frames) {
    TaskSource<> source;
    CountFrames(source, frames);
    return source.GetTask();
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            // Waits in list order, so the error kept is the first by position, not by time. A
            // cancellation ends the wait without awaiting the rest.
            co_await task;
        } catch (const TaskCancelled&) {
            throw;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace yk
