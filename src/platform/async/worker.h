// Work on other threads whose results come back to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/async/main_queue.h"

namespace yk {

template <class F>
auto RunOnWorker(F work) -> Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    TaskSource<R> source;
    std::weak_ptr<MainQueue> queue = detail::CurrentQueue();
    PendingWork::Begin();
    std::thread([source, queue, work = std::move(work)]() mutable {
        std::function<void()> deliver;
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                deliver = [source]() mutable { source.SetResult(); };
            } else {
                auto result = std::make_shared<R>(work());
                deliver = [source, result]() mutable { source.SetResult(std::move(*result)); };
            }
        } catch (...) {
            deliver = [source, error = std::current_exception()]() mutable { source.SetError(error); };
        }
        // Pending until its result is queued for the main thread, which the next frame drains.
        if (auto q = queue.lock()) q->Post(std::move(deliver));
        PendingWork::End();
    }).detach();
    return source.GetTask();
}

}  // namespace yk
