// Conversions between the UTF-8 of sheets and logs and the UTF-16 of story text, and the character classes that the
// parsers share. Nothing here throws: a malformed sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace story {

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
std::u32string ToUtf32(std::string_view text);
std::string ToUtf8(std::u32string_view text);

/// The number of UTF-16 code units that the text takes.
std::size_t Utf16Length(std::string_view text);

/// White space as Unicode defines it (U+3000 included), not as the C locale does.
bool IsWhiteSpace(char32_t c);

/// The text without leading and trailing white space.
std::string_view TrimWhiteSpace(std::string_view text);
std::u16string_view TrimWhiteSpace(std::u16string_view text);

}  // namespace story
