// Number and truth-value text as the story data writes it. "." is always the decimal point, whatever the locale, and a
// parse must consume the whole text (surrounding white space aside).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace story {

/// Optional sign and decimal digits; the value must fit.
std::optional<int32_t> ParseInt32(std::string_view text);
/// A decimal number with optional sign, fraction and exponent, or "Infinity" / "NaN".
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
/// "True" or "False" in any letter case.
std::optional<bool> ParseBool(std::string_view text);

/// At most seven significant digits, exponent form from 1E+07 up and below 1E-04: "1.5", "0.3333333", "1E+08".
std::string FormatFloatShort(float value);
/// The shortest text that reads back as the same float.
std::string FormatFloatRoundTrip(float value);
inline std::string FormatBool(bool value) {
    return value ? "True" : "False";
}

}  // namespace story
