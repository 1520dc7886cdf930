/*
 * Runs a routine on the runtime's runner and reports its end through one of two callbacks, success
 * or failure.
 */
#include "framework/runtime/stream_routines.h"

namespace yk::detail {

Routine RunThenNotify(Routine body, std::function<void()> completed, std::function<void(std::exception_ptr)> failed,
                      bool nextFrame) {
    if (nextFrame) co_await NextFrame();
    std::exception_ptr error;
    try {
        co_await std::move(body);
    } catch (...) {
        error = std::current_exception();
    }
    // The callbacks run outside the try, so an exception thrown by `completed` is not also
    // reported through `failed`.
    if (error)
        failed(error);
    else
        completed();
}

RoutineHandle StartStreamRoutine(Routine routine, Component* owner) {
    return Runtime::Current().Routines().Start(std::move(routine), owner);
}

void StopStreamRoutine(const RoutineHandle& handle) {
    if (Runtime::Exists()) Runtime::Current().Routines().Stop(handle);
}

}  // namespace yk::detail
