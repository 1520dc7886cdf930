// The refusal reasons that the game acts on, and does not only show: the server sends them and the client matches
// them.
#pragma once

#include <string_view>

namespace ServerShared {

/// Status 5 (not found) with this reason: the account that the call names is not on this server.
inline constexpr int kNotFoundStatus = 5;
inline constexpr std::string_view kUnknownUser = "unknown user";

}  // namespace ServerShared
