// Enumeration names as the story data writes them. Each enumeration that data may name lists its members once in an
// `EnumTable` specialisation; parsing then accepts a member name, a comma-separated union of names, or a number.
// A parsed value may therefore lie outside the members: never index with one unchecked.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/unicode.h"

namespace story {

template <class E>
struct EnumTable;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTable<E>::entries; };

template <NamedEnum E>
std::optional<E> FindEnumMember(std::string_view name) {
    for (const auto& [text, value] : EnumTable<E>::entries) {
        if (text == name) return value;
    }
    return std::nullopt;
}

/// A member name (case-sensitive, white space around it ignored), names joined by "," for their bitwise union, or
/// the value as a decimal integer.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    using Underlying = std::underlying_type_t<E>;
    text = TrimWhiteSpace(text);
    if (text.empty()) return std::nullopt;
    if (const auto number = ParseInt32(text)) return static_cast<E>(*number);
    Underlying bits = 0;
    while (true) {
        const auto comma = text.find(',');
        const auto member = FindEnumMember<E>(TrimWhiteSpace(text.substr(0, comma)));
        if (!member) return std::nullopt;
        bits |= static_cast<Underlying>(*member);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return static_cast<E>(bits);
}

/// The member's name, or "" for a value that is no member.
template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [text, member] : EnumTable<E>::entries) {
        if (member == value) return text;
    }
    return {};
}

}  // namespace story
