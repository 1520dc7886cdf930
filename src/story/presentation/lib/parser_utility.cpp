/*
 * Parses the small notations used in story markup: colours, pivots, vectors, scales and
 * angle-bracket tags, and swaps sound file extensions to suit the platform. The parsers come in
 * two kinds: the `Try` functions report failure through their result, while the others build on
 * them and throw `ParseError`. Vectors are read over a set of defaults, so a text may name just
 * the axes it wants to change. Tag parsing works on UTF-16 and leaves the meaning of a tag to a
 * callback, which also decides whether the tag is consumed.
 */
#include "story/presentation/lib/parser_utility.h"

#include <vector>

#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/path_utility.h"

namespace story {
namespace {

struct NamedColor {
    std::string_view name;
    uint8_t r, g, b;
};

// There is no "gray": the names are the ones the story texts have always accepted.
constexpr NamedColor kColorNames[] = {
    {"black", 0, 0, 0},       {"blue", 0, 0, 255},      {"brown", 165, 42, 42},  {"aqua", 0, 255, 255},
    {"cyan", 0, 255, 255},    {"green", 0, 128, 0},     {"lime", 0, 255, 0},     {"fuchsia", 255, 0, 255},
    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},    {"navy", 0, 0, 128},     {"olive", 128, 128, 0},
    {"orange", 255, 165, 0},  {"purple", 128, 0, 128},  {"red", 255, 0, 0},      {"silver", 192, 192, 192},
    {"teal", 0, 128, 128},    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},
};

// The anchors of both enumerations, by position.
constexpr glm::vec2 kAnchors[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                  {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
// Indexed by alignment, giving an index into `kAnchors`. The centre comes first here but fifth in
// the anchors, so entries 1 to 4 are shifted by one and 5 to 8 match: alignment 0 gives anchor 4,
// (0.5, 0.5), and alignment 1 gives anchor 0, (0, 1).
constexpr int kAlignmentToAnchor[] = {4, 0, 1, 2, 3, 5, 6, 7, 8};

// The pieces are views into `text` and must not outlive it. Neighbouring separators collapse, as
// the empty pieces between them are dropped.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        const auto piece = text.substr(0, at);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the last character so that a piece ending with the text is stored too;
    // the size test comes first and keeps `text[i]` in range.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == '\t') {
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Reads "axis=value" pieces into `values`; `axes` names the components in order.
template <int N>
bool TryParseVector(std::string_view text, std::string_view axes, float (&values)[N]) {
    if (text.empty()) return false;
    // Pieces are applied in order, so a repeated axis takes its last value and an unnamed one
    // keeps what the caller put in. A bad piece stops the loop, but the axes read before it stay
    // changed. Text of blanks alone has no pieces and succeeds with no change.
    for (const auto piece : SplitAtBlanks(text)) {
        const auto parts = SplitDroppingEmpty(piece, '=');
        if (parts.size() != 2 || parts[0].size() != 1) return false;
        const auto axis = axes.find(parts[0][0]);
        if (axis == std::string_view::npos) return false;
        const auto number = ParseFloat(parts[1]);
        if (!number) return false;
        values[axis] = *number;
    }
    return true;
}

// Does not check the length: an empty text gives 0, and digits beyond eight push the first ones
// out. `TryParseColor` admits six or eight digits before calling it.
std::optional<uint32_t> ParseHex(std::string_view digits) {
    uint32_t value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// Clamps to the byte range and then cuts off the fraction: 0.5 gives 127.5 and so 127.
uint32_t ToByte(float component) {
    return static_cast<uint32_t>(std::clamp(component * 255.0f, 0.0f, 255.0f));
}

}  // namespace

glm::vec2 PivotUtility::PivotEnumToVector2(Pivots pivot) {
    const auto index = static_cast<std::size_t>(pivot);
    // A value outside the table falls back to the centre.
    return index < std::size(kAnchors) ? kAnchors[index] : glm::vec2(0.5f, 0.5f);
}

glm::vec2 AlignmentUtility::GetAlignmentValue(Alignments alignment) {
    const auto index = static_cast<std::size_t>(alignment);
    return index < std::size(kAlignmentToAnchor) ? kAnchors[kAlignmentToAnchor[index]] : glm::vec2(0.5f, 0.5f);
}

bool ExtensionUtility::IsSupportOggPlatform() {
#if defined(__ANDROID__) || defined(__APPLE__)
    return false;
#else
    return true;
#endif
}

std::string ExtensionUtility::ChangeSoundExt(std::string_view path) {
    return ChangeSoundExt(path, IsSupportOggPlatform());
}

// The extension is lowered for the comparison only, so ".OGG" is recognised too. A path with
// another extension, or one already suited to the platform, comes back as it was.
std::string ExtensionUtility::ChangeSoundExt(std::string_view path, bool supportOgg) {
    std::string extension = PathUtility::GetExtension(path);
    std::ranges::transform(extension, extension.begin(),
                           [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
    if (extension == ".ogg" && !supportOgg) return PathUtility::ChangeExtension(path, ".mp3");
    if (extension == ".mp3" && supportOgg) return PathUtility::ChangeExtension(path, ".ogg");
    return std::string(path);
}

// `color` is written on success only; `ParseColor` relies on the result, not on the colour, to
// detect an error.
bool ColorUtil::TryParseColor(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text[0] == '#') {
        const auto digits = text.substr(1);
        if (digits.size() != 8 && digits.size() != 6) return false;
        const auto value = ParseHex(digits);
        if (!value) return false;
        // Six digits get a full alpha byte: "#ff0000" is read as 0xff0000 and becomes 0xff0000ff,
        // so both lengths unpack alike.
        const uint32_t rgba = digits.size() == 8 ? *value : (*value << 8) | 0xFF;
        color = {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
        return true;
    }
    // Names are compared exactly, so "Red" is not found.
    for (const auto& named : kColorNames) {
        if (named.name == text) {
            color = {named.r / 255.0f, named.g / 255.0f, named.b / 255.0f, 1.0f};
            return true;
        }
    }
    return false;
}

Color ColorUtil::ParseColor(std::string_view text) {
    Color color = Color::White();
    if (!TryParseColor(text, color)) {
        throw ParseError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::ColorParseError, text));
    }
    return color;
}

std::string ColorUtil::ToColorString(const Color& color) {
    const uint32_t packed =
        (ToByte(color.r) << 24) | (ToByte(color.g) << 16) | (ToByte(color.b) << 8) | ToByte(color.a);
    // The padding keeps leading zeros: opaque blue gives "0000ffff". Without it the text would be
    // shorter than the eight digits `TryParseColor` expects. The "#" is left to the caller.
    return fmt::format("{:08x}", packed);
}

std::string ColorUtil::AddColorTag(std::string_view text, std::string_view colorKey) {
    return fmt::format("<color={1}>{0}</color>", text, colorKey);
}

std::string ColorUtil::AddColorTag(std::string_view text, const Color& color) {
    return AddColorTag(text, "#" + ToColorString(color));
}

// Returns the index of the closing ">" when the callback accepts the tag, else `start`; the two
// can't coincide, as the ">" lies after the "<". For "<color=red>" at 0 the callback gets "color"
// and "red" and the result is 10. A tag without "=" passes an empty second piece.
std::size_t ParserUtility::ParseTag(std::u16string_view text, std::size_t start, const TagCallback& callback) {
    if (start >= text.size() || text[start] != u'<') return start;
    const auto close = text.find(u'>', start + 1);
    if (close == std::u16string_view::npos) return start;
    std::u16string_view pieces[2];
    int count = 0;
    auto inner = text.substr(start + 1, close - start - 1);
    while (true) {
        const auto at = inner.find(u'=');
        const auto piece = inner.substr(0, at);
        if (!piece.empty()) {
            // A third piece, as in "<a=b=c>", means this is no tag, and the callback is not asked.
            if (count == 2) return start;
            pieces[count++] = piece;
        }
        if (at == std::u16string_view::npos) break;
        inner.remove_prefix(at + 1);
    }
    if (count == 0) return start;
    return callback(pieces[0], pieces[1]) ? close : start;
}

std::u16string ParserUtility::ParseTagTextToString(std::u16string_view text, const TagCallback& callback) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto end = ParseTag(text, i, callback);
        // No accepted tag starts here, so one character is copied and the scan moves on by one. A
        // refused tag thus stays in the output, while an accepted one is skipped whole: "a<b>c"
        // becomes "ac".
        if (end == i) {
            out += text[i++];
        } else {
            i = end + 1;
        }
    }
    return out;
}

glm::vec2 ParserUtility::ParsePivotOptional(std::string_view text, glm::vec2 defaultValue) {
    if (text.empty()) return defaultValue;
    if (Pivots pivot{}; ParserUtility::TryParaseEnum(text, pivot)) return PivotUtility::PivotEnumToVector2(pivot);
    glm::vec2 vec;
    // An axis left out is 0.5 here, not the one from `defaultValue`, which serves empty text only:
    // "x=0" gives (0, 0.5).
    if (TryParseVector2Optional(text, {0.5f, 0.5f}, vec)) return vec;
    throw ParseError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::PivotParse, text));
}

bool ParserUtility::TryParseVector2Optional(std::string_view text, glm::vec2 defaultValue, glm::vec2& vec) {
    float values[2] = {defaultValue.x, defaultValue.y};
    const bool ok = TryParseVector(text, "xy", values);
    // Written even on failure, when it may mix defaults with the axes read before the error, so
    // use `vec` only if the result is true.
    vec = {values[0], values[1]};
    return ok;
}

bool ParserUtility::TryParseVector3Optional(std::string_view text, glm::vec3 defaultValue, glm::vec3& vec) {
    float values[3] = {defaultValue.x, defaultValue.y, defaultValue.z};
    const bool ok = TryParseVector(text, "xyz", values);
    vec = {values[0], values[1], values[2]};
    return ok;
}

glm::vec3 ParserUtility::ParseScale3DOptional(std::string_view text, glm::vec3 defaultValue) {
    if (text.empty()) return defaultValue;
    // A lone number scales all axes alike: "2" gives (2, 2, 2). Otherwise the axis form is tried,
    // where "x=2" over a default of (1, 1, 1) gives (2, 1, 1).
    if (const auto scale = ParseFloat(text)) return {*scale, *scale, *scale};
    glm::vec3 vec;
    if (TryParseVector3Optional(text, defaultValue, vec)) return vec;
    throw ParseError("Parse Scale3D Error " + std::string(text));
}

}  // namespace story
