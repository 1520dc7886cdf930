// Small stateless helpers that turn sheet and markup text into values: enumeration names, tags, pivots, vectors,
// scales and colours, and the platform's sound format.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "story/presentation/lib/enum_text.h"

namespace story {

/// A text that a Parse helper could not read; the message holds the input.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    friend bool operator==(const Color&, const Color&) = default;
};

enum class Pivots { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

enum class Alignments {
    Center,
    TopLeft,
    TopCenter,
    TopRight,
    LeftCenter,
    RightCenter,
    BottomLeft,
    BottomCenter,
    BottomRight,
    Custom,
    None,
};

template <>
struct EnumTable<Pivots> {
    static constexpr std::pair<std::string_view, Pivots> entries[] = {
        {"TopLeft", Pivots::TopLeft},         {"Top", Pivots::Top},
        {"TopRight", Pivots::TopRight},       {"Left", Pivots::Left},
        {"Center", Pivots::Center},           {"Right", Pivots::Right},
        {"BottomLeft", Pivots::BottomLeft},   {"Bottom", Pivots::Bottom},
        {"BottomRight", Pivots::BottomRight},
    };
};

template <>
struct EnumTable<Alignments> {
    static constexpr std::pair<std::string_view, Alignments> entries[] = {
        {"Center", Alignments::Center},
        {"TopLeft", Alignments::TopLeft},
        {"TopCenter", Alignments::TopCenter},
        {"TopRight", Alignments::TopRight},
        {"LeftCenter", Alignments::LeftCenter},
        {"RightCenter", Alignments::RightCenter},
        {"BottomLeft", Alignments::BottomLeft},
        {"BottomCenter", Alignments::BottomCenter},
        {"BottomRight", Alignments::BottomRight},
        {"Custom", Alignments::Custom},
        {"None", Alignments::None},
    };
};

struct PivotUtility {
    /// Normalised anchor, x from the left, y from the bottom; the centre for any value that is no member.
    static glm::vec2 PivotEnumToVector2(Pivots pivot);
};

struct AlignmentUtility {
    static glm::vec2 GetAlignmentValue(Alignments alignment);
};

struct ExtensionUtility {
    /// True on the desktop players, which play Ogg; phones play MP3.
    static bool IsSupportOggPlatform();
    /// Swaps ".ogg" and ".mp3" (in any letter case) for the format that the platform plays.
    static std::string ChangeSoundExt(std::string_view path);
    static std::string ChangeSoundExt(std::string_view path, bool supportOgg);
};

struct ColorUtil {
    /// "#RRGGBBAA", "#RRGGBB" or a colour name in lower case. On false `color` is left as it was.
    static bool TryParseColor(std::string_view text, Color& color);
    /// Throws ParseError with the ColorParseError text.
    static Color ParseColor(std::string_view text);
    /// Eight lower-case hexadecimal digits RRGGBBAA, without "#".
    static std::string ToColorString(const Color& color);
    static std::string AddColorTag(std::string_view text, std::string_view colorKey);
    static std::string AddColorTag(std::string_view text, const Color& color);
};

struct ParserUtility {
    using TagCallback = std::function<bool(std::u16string_view name, std::u16string_view value)>;

    /// On failure `value` is the enumeration's zero.
    template <NamedEnum E>
    static bool TryParaseEnum(std::string_view text, E& value) {
        const auto parsed = ParseEnum<E>(text);
        value = parsed.value_or(E{});
        return parsed.has_value();
    }

    /// When a tag that the callback accepts starts at `start`, the index of its ">"; otherwise `start`.
    static std::size_t ParseTag(std::u16string_view text, std::size_t start, const TagCallback& callback);
    /// The text with every accepted tag removed; the callback sees the tags in text order.
    static std::u16string ParseTagTextToString(std::u16string_view text, const TagCallback& callback);

    /// A pivot's name or number, or "x=.. y=.." text over (0.5, 0.5); empty text gives the default. A number that
    /// names no pivot is the centre. Throws ParseError.
    static glm::vec2 ParsePivotOptional(std::string_view text, glm::vec2 defaultValue);
    /// "x=1 y=2" pieces over the default; false (with the pieces read so far kept) at the first bad piece.
    static bool TryParseVector2Optional(std::string_view text, glm::vec2 defaultValue, glm::vec2& vec);
    static bool TryParseVector3Optional(std::string_view text, glm::vec3 defaultValue, glm::vec3& vec);
    /// One number for all three axes, or "x=.. y=.. z=.." text; empty text gives the default. Throws ParseError.
    static glm::vec3 ParseScale3DOptional(std::string_view text, glm::vec3 defaultValue);
};

}  // namespace story
