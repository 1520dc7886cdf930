#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/os/handled_failure.h"

namespace service {

/// The status code with which the game server says it is in maintenance. It lies outside gRPC's own codes, so it
/// is compared as a plain number.
inline constexpr int kMaintenanceStatus = 99;

/// A call that ended with a status other than OK: refused by the server, or failed in transport (the channel then
/// reports its own code, such as 14 for an unreachable server).
class RpcError : public std::runtime_error {
public:
    RpcError(int code, const std::string& message)
        : std::runtime_error("status " + std::to_string(code) + ": " + message), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
};

/// An attempt that had no reply within the time the error filter allows.
class CallTimedOut : public std::runtime_error {
public:
    CallTimedOut() : std::runtime_error("no reply in time") {}
};

/// What a caller of the user service receives when the error filter gives up on a call: the maintenance notice,
/// or "Retry failed" with the last failure of the call inside.
class CallFailed : public std::runtime_error {
public:
    explicit CallFailed(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), _inner(std::move(inner)) {}
    const std::exception_ptr& Inner() const { return _inner; }

private:
    std::exception_ptr _inner;
};

/// "Retry failed": the player answered No to the retry question and is on the way back to the title. The caller's
/// operation ends with it, quietly: the player has already been told.
class RetryFailed : public CallFailed, public yk::HandledFailure {
public:
    explicit RetryFailed(std::exception_ptr inner);
};

/// "メンテナンス中です": the server is under maintenance, the player has its notice, and closing it goes back to the
/// title. The caller's operation ends with it as quietly as with RetryFailed.
class MaintenanceFailed : public CallFailed, public yk::HandledFailure {
public:
    MaintenanceFailed();
};

/// The server does not know the device's account: the title tells the player and offers a new account or a
/// take-over. The caller's operation ends with it as quietly as with RetryFailed.
class AccountUnknown : public CallFailed, public yk::HandledFailure {
public:
    explicit AccountUnknown(std::exception_ptr inner);
};

/// An operation that this layer declares but does not provide.
class NotImplemented : public std::logic_error {
public:
    explicit NotImplemented(const std::string& what) : std::logic_error(what + " is not implemented") {}
};

}  // namespace service
