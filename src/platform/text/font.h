#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/texture.h"

namespace text {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

/// A rendered glyph: its advance and box in pixels from the origin on the baseline (y up), and where it lies in
/// the font's texture (v = 0 at the top).
struct GlyphInfo {
    float advance = 0;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    glm::vec2 uvBottomLeft{0};
    glm::vec2 uvTopLeft{0};
    glm::vec2 uvTopRight{0};
    glm::vec2 uvBottomRight{0};
};

/// Vertical measures of one size, in pixels; the descent is negative.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float lineHeight = 0;
};

/// A FreeType face (with an optional bold face) whose glyphs are rendered on request into one texture that all
/// sizes and styles share. Bold without a bold face, and every italic, are synthesised. When the texture runs out
/// of room it grows, or at its largest drops the glyphs not asked for just then, and repacks; the rebuilt
/// listeners then hear of it, since every glyph's coordinates may have changed.
class Font {
public:
    static constexpr int largestSize = 512;

    /// Throws std::runtime_error naming a file that FreeType cannot open.
    explicit Font(const std::filesystem::path& regular, const std::filesystem::path& bold = {},
                  int initialAtlasSize = 256, int largestAtlasSize = 4096);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& FamilyName() const { return _familyName; }
    bool Dynamic() const { return true; }
    bool HasCharacter(char32_t c) const;

    /// Renders the glyphs of `text` not yet in the texture, so that CharacterInfo finds them. A size outside
    /// 1..512 throws std::invalid_argument.
    void RequestCharacters(std::u32string_view text, int size, FontStyle style = FontStyle::Normal);
    void RequestCharacters(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);
    /// A requested glyph; none when it was not requested, the font lacks it or `c` is a lone surrogate.
    std::optional<GlyphInfo> CharacterInfo(char32_t c, int size, FontStyle style = FontStyle::Normal) const;
    FontMetrics Metrics(int size) const;

    /// The glyphs as premultiplied white, and as a texture brought up to date on each call (needs the window).
    const render::Image& AtlasImage() const { return _atlas; }
    const render::Texture& Texture();

    int AddRebuiltListener(std::function<void()> listener);
    void RemoveRebuiltListener(int id);
    int Rebuilds() const { return _rebuilds; }

private:
    struct Faces;
    struct Key {
        char32_t character;
        int size;
        FontStyle style;
        auto operator<=>(const Key&) const = default;
    };
    struct Glyph {
        GlyphInfo info;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
        int x = 0;  // in the atlas, top left
        int y = 0;
    };

    std::optional<Glyph> Render(char32_t c, int size, FontStyle style) const;
    bool Pack(const std::vector<Glyph*>& glyphs);
    void Repack(const std::vector<Key>& wanted);
    void Place(Glyph& glyph);

    std::unique_ptr<Faces> _faces;
    std::string _familyName;
    std::map<Key, Glyph> _glyphs;
    render::Image _atlas;
    int _largestAtlasSize;
    struct Packer;
    std::unique_ptr<Packer> _packer;
    std::unique_ptr<render::Texture> _texture;
    bool _textureStale = true;
    std::map<int, std::function<void()>> _listeners;
    int _nextListener = 0;
    int _rebuilds = 0;
};

}  // namespace text
