/*
 * Turns text into numbers and truth values, and floats back into text, with `std::from_chars` and
 * `std::to_chars`, which ignore the locale. Float and double share one template: it trims the
 * text, handles the spelled-out infinities and NaN, checks the shape of the number and only then
 * converts. A failed parse yields an empty optional, so callers must test the result before using
 * it. The formatters spell infinity and NaN the way the float parser reads them.
 */
#include "story/presentation/lib/number_text.h"

#include <charconv>
#include <cmath>

#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

// The shape of a decimal number: sign, digits with at most one ".", optional exponent with sign and digits.
bool IsDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The mantissa needs a digit on at least one side of the point: "5." and ".5" pass, "." and
    // "e5" do not.
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    text = TrimWhiteSpace(text);
    bool negative = false;
    std::string_view unsigned_text = text;
    if (!unsigned_text.empty() && (unsigned_text[0] == '+' || unsigned_text[0] == '-')) {
        negative = unsigned_text[0] == '-';
        unsigned_text.remove_prefix(1);
    }
    if (unsigned_text == "Infinity") {
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    // `from_chars` would also take "inf" or "nan" in any letter case; the shape check keeps them
    // out. It also refuses empty text, so `text[0]` below exists.
    if (!IsDecimalNumber(text)) return std::nullopt;
    // from_chars takes no leading "+".
    if (text[0] == '+') text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of range is refused, not clamped: "1e50" gives no float, yet it is a valid
    // double.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
    text = TrimWhiteSpace(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty() || text[0] == '+') return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters fail the parse ("12a"), and so does overflow: "2147483648" gives none.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    text = TrimWhiteSpace(text);
    // Only `text` is lowered, so `word` must be given in lower case.
    const auto equals = [text](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (equals("true")) return true;
    if (equals("false")) return false;
    return std::nullopt;
}

std::string FormatFloatShort(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[32];
    // 12345678 comes out as "1.234568e+07" here and is returned as "1.234568E+07".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    // The exponent is written "E+08": upper case and at least two digits.
    const auto e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string digits = text.substr(e + 2);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return mantissa + "E" + sign + digits;
}

std::string FormatFloatRoundTrip(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[32];
    // Without a precision, `to_chars` picks the shorter of the fixed and exponent forms, so 100000
    // becomes "1e+05". The exponent stays in lower case, unlike in the short form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace story
