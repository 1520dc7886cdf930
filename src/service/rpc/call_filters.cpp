#include "service/rpc/call_filters.h"

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "service/protocol/refusal_reasons.h"
#include "service/rpc/rpc_error.h"
#include "service/userdata/account_entity.h"

namespace service {

namespace {

// Real seconds an attempt may take; the game's time scale does not stretch them.
constexpr double kAttemptSeconds = 25;

struct AttemptOutcome {
    Reply reply;
    std::exception_ptr error;
};

/// Runs `next` once the task completes. Unlike Task::Then, the wait does not keep the task alive, so a popup or a
/// reply that never comes leaves nothing behind at shutdown.
template <class T, class F>
void WhenDone(const yk::Task<T>& task, F next) {
    std::weak_ptr<yk::detail::TaskState<T>> weak = task.State();
    task.State()->observed = true;
    task.State()->Then([weak, next = std::move(next)]() mutable {
        if (auto state = weak.lock()) next(*state);
    });
}

/// The attempt's outcome, or a time-out once the seconds have passed, whichever comes first. The loser goes on
/// unobserved: a late reply is dropped.
yk::Task<AttemptOutcome> WithinTime(const yk::Task<Reply>& attempt, double seconds) {
    yk::TaskSource<AttemptOutcome> first;
    WhenDone(attempt, [first](const yk::detail::TaskState<Reply>& done) mutable {
        if (done.error)
            first.SetResult(AttemptOutcome{nullptr, done.error});
        else
            first.SetResult(AttemptOutcome{*done.value, nullptr});
    });
    // A plain timer, which holds only the race.
    yk::Runtime::Current().After(seconds, [first]() mutable {
        first.SetResult(AttemptOutcome{nullptr, std::make_exception_ptr(CallTimedOut())});
    });
    return first.GetTask();
}

/// The attempt was dropped with the run that made it (the game is closing or starting again): nobody is left to
/// answer a dialog, and nothing should be sent again.
bool IsCancelled(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const yk::TaskCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool IsMaintenanceStatus(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RpcError& status) {
        return status.Code() == kMaintenanceStatus;
    } catch (...) {
        return false;
    }
}

/// The server has no account of the id the call named: asking again cannot help.
bool IsUnknownUser(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RpcError& status) {
        return status.Code() == ServerShared::kNotFoundStatus &&
               std::string_view(status.what()).ends_with(ServerShared::kUnknownUser);
    } catch (...) {
        return false;
    }
}

/// The maintenance popup; once it closes, the way back to the title, and the battle resumed if this call paused it.
void ShowMaintenance(const std::shared_ptr<const ErrorHandlingFilter::Hooks>& hooks, bool paused) {
    WhenDone(hooks->dialogs->ShowOk(std::string(kMaintenanceText)), [hooks, paused](const auto&) {
        hooks->title->ReturnToTitle();
        if (paused) hooks->battle->ResumeGame();
    });
}

}  // namespace

RetryFailed::RetryFailed(std::exception_ptr inner) : CallFailed(std::string(kRetryFailed), std::move(inner)) {}

MaintenanceFailed::MaintenanceFailed() : CallFailed(std::string(kMaintenanceText)) {}

AccountUnknown::AccountUnknown(std::exception_ptr inner)
    : CallFailed(std::string(kAccountUnknownText), std::move(inner)) {}

AddUserIdToHeaderFilter::AddUserIdToHeaderFilter(std::shared_ptr<const userdata::AccountEntity> accountEntity)
    : _accountEntity(std::move(accountEntity)) {}

yk::Task<Reply> AddUserIdToHeaderFilter::SendAsync(CallContext context, CallStep next) {
    std::string userId = _accountEntity->Account().UserID.value_or("");
    if (!IsPrintableAscii(userId)) userId.clear();
    context.headers.emplace_back("userid", std::move(userId));
    return next(std::move(context));
}

ErrorHandlingFilter::ErrorHandlingFilter(Hooks hooks) : _hooks(std::make_shared<const Hooks>(std::move(hooks))) {}

yk::Task<Reply> ErrorHandlingFilter::SendAsync(CallContext context, CallStep next) {
    return Run(_hooks, std::move(context), std::move(next));
}

yk::Task<Reply> ErrorHandlingFilter::Run(std::shared_ptr<const Hooks> hooks, CallContext context, CallStep next) {
    if (hooks->maintenance->IsMaintenamce()) {
        const bool paused = hooks->battle->InBattle();
        if (paused) hooks->battle->PauseGame();
        ShowMaintenance(hooks, paused);
        throw MaintenanceFailed();
    }

    for (;;) {
        AttemptOutcome outcome = co_await WithinTime(next(context), kAttemptSeconds);
        if (!outcome.error) {
            if (hooks->battle->InBattle()) hooks->battle->ResumeGame();
            co_return outcome.reply;
        }
        if (IsCancelled(outcome.error)) std::rethrow_exception(outcome.error);
        if (IsMaintenanceStatus(outcome.error)) {
            ShowMaintenance(hooks, false);
            throw MaintenanceFailed();
        }
        if (IsUnknownUser(outcome.error) && hooks->account) {
            hooks->account->NoteUnknownToServer();
            hooks->title->ReturnToTitle();
            if (hooks->battle->InBattle()) hooks->battle->ResumeGame();
            throw AccountUnknown(outcome.error);
        }

        const bool paused = hooks->battle->InBattle();
        if (paused) hooks->battle->PauseGame();
        Debug::LogFormat("{} failed: {}", context.method, yk::DescribeException(outcome.error));
        const bool retry = co_await hooks->dialogs->ShowYesNo(std::string(kRetryQuestion));
        if (retry) continue;

        hooks->title->ReturnToTitle();
        if (paused || hooks->battle->InBattle()) hooks->battle->ResumeGame();
        throw RetryFailed(outcome.error);
    }
}

}  // namespace service
