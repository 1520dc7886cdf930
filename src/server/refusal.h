#pragma once

#include <stdexcept>
#include <string>

namespace server {

/// The status of a refused request, numbered as gRPC numbers them. Status 99 is kept for maintenance and is never a
/// refusal.
enum class RefusalCode : int {
    InvalidArgument = 3,     // a body that does not decode as the operation's arguments
    NotFound = 5,            // an unknown user, record or master id
    PermissionDenied = 7,    // the caller and the user named in the arguments differ
    FailedPrecondition = 9,  // the rules do not allow it now: a short balance, a closed stage, a full grade
    Unimplemented = 12,      // no such operation, or a service that was not enabled
};

/// Raised by a rule that will not carry out a request. The request's transaction is rolled back, so a refusal
/// changes nothing; the reason goes back to the caller with the status.
class Refusal : public std::runtime_error {
public:
    Refusal(RefusalCode code, const std::string& reason) : std::runtime_error(reason), _code(code) {}
    RefusalCode Code() const { return _code; }

private:
    RefusalCode _code;
};

[[noreturn]] inline void Refuse(RefusalCode code, const std::string& reason) {
    throw Refusal(code, reason);
}

}  // namespace server
