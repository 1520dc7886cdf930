// Numbered-placeholder formatting of the story texts: "{0}", "{1,6}" (right-aligned in six characters), "{1,-6}"
// (left-aligned), "{{" and "}}" for the braces themselves.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace story {

/// A format string that is malformed or names an argument that is not there.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Arguments arrive as text; an empty optional prints as nothing. A format specifier after ":" is accepted and not
/// applied. Throws FormatError.
std::string FormatComposite(std::string_view format, std::span<const std::optional<std::string>> args);
std::string FormatComposite(std::string_view format, std::span<const std::string> args);

}  // namespace story
