// Reads YAML into Data, keeping file and line of each value.
#pragma once

#include <filesystem>
#include <string>

#include "platform/assets/data.h"

namespace yk::content {

/// Throws ContentError with "file:line: message" when the YAML is malformed.
Data ReadYaml(const std::filesystem::path& file, const std::string& displayName);
/// The same for YAML text, as if read from a file of that name.
Data ReadYamlText(const std::string& text, const std::string& displayName);

}  // namespace yk::content
