#pragma once

#include <string>

namespace server {

/// A new identifier for an account, a record or a take-over token: 128 bits from the operating system's
/// cryptographic source, as 32 lower-case hex digits. Identifiers are the users' only credential, so they must not
/// be guessable; throws std::runtime_error when the source fails rather than hand out a weak one.
std::string NewRandomId();

}  // namespace server
