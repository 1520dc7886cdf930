/*
 * Classifies code points as white space or CJK and converts between UTF-8 and UTF-32, with U+FFFD
 * standing in for whatever is invalid in either direction.
 */
#include "platform/text/unicode.h"

#include <utf8.h>

#include <iterator>

namespace text {

bool IsSeparator(char32_t c) {
    switch (c) {
        case U'\u0020':
        case U'\u00a0':
        case U'\u1680':
        case U'\u202f':
        case U'\u205f':
        case U'\u3000':
        case U'\u2028':
        case U'\u2029': return true;
        default: return c >= U'\u2000' && c <= U'\u200a';
    }
}

bool IsWhiteSpace(char32_t c) {
    // U+00A0 counts through IsSeparator, so a no-break space is white space here too.
    return IsSeparator(c) || (c >= U'\t' && c <= U'\r') || c == U'\u0085';
}

bool IsCjk(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x2ffff);
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::string valid;
    // The repair comes first because the unchecked decoder below does not validate its input.
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid), 0xfffd);
    std::u32string result;
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(result));
    return result;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string result;
    for (const char32_t c : text) {
        // Surrogates and values above U+10FFFF have no UTF-8 form, and the unchecked append would
        // not reject them.
        const bool valid = c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
        utf8::unchecked::append(valid ? static_cast<std::uint32_t>(c) : 0xfffdu, std::back_inserter(result));
    }
    return result;
}

}  // namespace text
