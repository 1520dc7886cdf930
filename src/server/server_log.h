#pragma once

#include <string_view>

namespace server {

/// The server's log: one line per event on the standard error. Request bodies, ids and tokens never go here.
void LogInfo(std::string_view message);
void LogError(std::string_view message);

}  // namespace server
