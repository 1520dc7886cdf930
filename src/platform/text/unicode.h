#pragma once

#include <string>
#include <string_view>

namespace text {

/// Space separators, line and paragraph separators (Zs, Zl, Zp).
bool IsSeparator(char32_t c);
/// The separators, the controls U+0009..U+000D and U+0085.
bool IsWhiteSpace(char32_t c);
/// Ideographs, kana, hangul, CJK punctuation and full-width forms: a line may break before or after any of them.
bool IsCjk(char32_t c);

/// The code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace text
