// Work handed to the main thread from other threads.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace yk {

/// Work queued for the main thread. Shared, so that a thread can post after the run time has gone (the work is
/// then dropped).
class MainQueue {
public:
    void Post(std::function<void()> work);
    /// Runs everything queued so far on the calling (main) thread.
    void Drain();
    bool Empty();
    /// Drops what is queued, outside the lock, so that work posted by what it held is taken too. Whether any was.
    bool Discard();
    /// Drops what is queued and all that comes later.
    void Close();

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _work;
    bool _closed = false;
};

namespace detail {
std::weak_ptr<MainQueue> CurrentQueue();
}  // namespace detail

/// Work in flight outside the main thread (worker jobs, server calls) whose result is not yet queued for it, so
/// that a driven run can wait for all of it before a frame and runs repeat exactly. Begin and End in pairs (End
/// after posting the result); safe from any thread.
class PendingWork {
public:
    static void Begin();
    static void End();
    static int Count();
};

}  // namespace yk
