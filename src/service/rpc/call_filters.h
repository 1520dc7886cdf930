#pragma once

#include <memory>
#include <string>

#include "service/rpc/call_hooks.h"
#include "service/rpc/rpc_client.h"

namespace userdata {
class AccountEntity;
}

namespace service {

/// Texts of the error filter, shown to the player or carried by the failure a caller receives.
inline constexpr std::string_view kMaintenanceText = "メンテナンス中です";
inline constexpr std::string_view kRetryQuestion = "通信エラー\nリトライしますか？";
inline constexpr std::string_view kRetryFailed = "Retry failed";
inline constexpr std::string_view kAccountUnknownText = "Account unknown to the server";

/// Puts the player's user id into the call's metadata as its one "userid" entry, read from the account when the call
/// starts and kept for all its retries. An id gRPC could not carry (outside printable ASCII) goes as the empty text.
class AddUserIdToHeaderFilter final : public ICallFilter {
public:
    explicit AddUserIdToHeaderFilter(std::shared_ptr<const userdata::AccountEntity> accountEntity);
    yk::Task<Reply> SendAsync(CallContext context, CallStep next) override;

private:
    std::shared_ptr<const userdata::AccountEntity> _accountEntity;
};

/// The one place where server failures are handled. With the maintenance flag set the call is not sent: the
/// maintenance popup opens and the call fails at once, quietly (MaintenanceFailed). Each attempt gets 25 s of steady
/// time; a late reply is dropped. A status 99 reply opens the maintenance popup and fails the call at once. Any other
/// failure names an account that the server does not know, no retry can help: the account is marked so, and the
/// call fails quietly (AccountUnknown) on the way back to the title, which tells the player. Any other
/// failure pauses a battle and asks whether to retry: Yes sends the same bytes again, No returns to the title and fails
/// the call with "Retry failed" around the last failure. Closing the maintenance popup returns to the title as well.
/// Success in a battle resumes it. An attempt cancelled with the run that made it fails the call with that
/// cancellation, asking nothing. Each call keeps its own state, so calls in flight together do not disturb
/// one another, and each opens its own popups.
class ErrorHandlingFilter final : public ICallFilter {
public:
    struct Hooks {
        std::shared_ptr<IErrorDialogs> dialogs;
        std::shared_ptr<ITitleReturn> title;
        std::shared_ptr<IBattlePause> battle;
        std::shared_ptr<IMaintenanceState> maintenance;
        /// Marked when the server does not know it; none leaves such a failure to the retry question.
        std::shared_ptr<userdata::AccountEntity> account;
    };

    explicit ErrorHandlingFilter(Hooks hooks);
    yk::Task<Reply> SendAsync(CallContext context, CallStep next) override;

private:
    static yk::Task<Reply> Run(std::shared_ptr<const Hooks> hooks, CallContext context, CallStep next);

    std::shared_ptr<const Hooks> _hooks;
};

}  // namespace service
