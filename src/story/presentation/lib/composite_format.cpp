/*
 * Expands numbered placeholders in one pass from left to right, copying other text through and
 * appending each argument as it is met. The cursor is shared by reference with the small parsing
 * helpers, which advance it past what they accept. Inserted arguments are not scanned again, so
 * braces inside them print as they are. Malformed input throws, and the partial output is
 * discarded.
 */
#include "story/presentation/lib/composite_format.h"

#include <vector>

#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

// Widths beyond this are refused rather than allocated.
constexpr int kMaxWidth = 10000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view format, std::size_t& i) {
    while (i < format.size() && format[i] == ' ') ++i;
}

// Reads the argument index as well as the width, so both share the kMaxWidth limit. At least one
// digit is required, and the result is never negative.
int ReadNumber(std::string_view format, std::size_t& i) {
    if (i >= format.size() || !IsDigit(format[i])) throw FormatError("Input string was not in a correct format.");
    int value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        value = value * 10 + (format[i++] - '0');
        // Tested after each digit, so value is at most 10000 before the next multiplication and
        // cannot overflow an int.
        if (value > kMaxWidth) throw FormatError("Input string was not in a correct format.");
    }
    return value;
}

}  // namespace

std::string FormatComposite(std::string_view format, std::span<const std::optional<std::string>> args) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatError("Input string was not in a correct format.");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // Doubled braces are handled before placeholders, so "{{0}}" prints "{0}" and uses no
        // argument.
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        const int index = ReadNumber(format, i);
        SkipBlanks(format, i);
        int width = 0;
        bool left = false;
        if (i < format.size() && format[i] == ',') {
            ++i;
            SkipBlanks(format, i);
            if (i < format.size() && format[i] == '-') {
                left = true;
                ++i;
            }
            width = ReadNumber(format, i);
            SkipBlanks(format, i);
        }
        // Skips to the first closing brace, so "{0:N2}" prints the same as "{0}".
        if (i < format.size() && format[i] == ':') {
            while (i < format.size() && format[i] != '}') ++i;
        }
        if (i >= format.size() || format[i] != '}') throw FormatError("Input string was not in a correct format.");
        ++i;
        // The syntax is checked first, so a malformed placeholder reports the format error even
        // when its index is also out of range.
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw FormatError(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument list.");
        }
        const std::string text = args[index].value_or("");
        // Width is compared with Utf16Length rather than the byte count of the text. A length of 4
        // in width 6 gets two spaces; longer text is kept whole, without padding.
        const auto length = static_cast<int>(Utf16Length(text));
        const std::string padding(length < width ? width - length : 0, ' ');
        out += left ? text + padding : padding + text;
    }
    return out;
}

std::string FormatComposite(std::string_view format, std::span<const std::string> args) {
    // Wrapping each string as a present optional selects the other overload, which does the work.
    std::vector<std::optional<std::string>> wrapped(args.begin(), args.end());
    return FormatComposite(format, wrapped);
}

}  // namespace story
