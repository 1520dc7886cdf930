/*
 * Rasterises glyphs with FreeType on request, packs them into one square atlas image and hands out
 * their metrics and texture coordinates. A request renders what is missing and tries to fit it
 * beside the glyphs already there; if that fails, the whole atlas is rebuilt, larger or with fewer
 * glyphs, and the listeners are told. Glyphs keep their coverage bitmaps, so a rebuild copies
 * pixels again without going back to FreeType. Changes to the atlas only mark the texture stale,
 * and the upload waits for the next call for the texture. Characters must be requested before they
 * are looked up, and coordinates read earlier are outdated after a rebuild.
 */
#include "platform/text/font.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/unicode.h"

namespace text {

namespace {

// Empty texels around each glyph, so that neither filtering nor an outline or shadow a few texels wide reaches a
// neighbour.
constexpr int glyphPadding = 4;
// Synthesised bold thickens strokes by this fraction of the em; italic slants by this much per unit of height.
constexpr int emboldenDivisor = 24;
constexpr FT_Fixed italicSlant = 0x0366a;  // 0.2125 in 16.16
constexpr FT_Pos onePixel = 64;            // 26.6

// A mark thinner than a pixel, such as the gothic's underscore at body sizes, would cover a single row only in part
// and read as a line cut in half: it grows to one whole row, on the pixel its ink is mostly on.
void ThickenHairline(FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const FT_Pos height = box.yMax - box.yMin;
    // An empty outline, such as a space, has no height to grow, and a mark of a full pixel or more
    // is left as it is.
    if (height <= 0 || height >= onePixel) return;
    FT_Outline_EmboldenXY(&outline, 0, onePixel - height);
    // Emboldening moves the edges of the outline, so the box is measured again before it is
    // centred.
    FT_Outline_Get_CBox(&outline, &box);
    const FT_Pos bottom = (box.yMin + box.yMax - onePixel) / 2;
    // Rounds to the nearest multiple of 64, for negative values too: a mark now spanning -80 to
    // -16 has its bottom at -80, (-80 + 32) & -64 gives -64, and the shift by 16 puts it on the
    // row from -64 to 0.
    const FT_Pos snapped = (bottom + onePixel / 2) & -onePixel;
    FT_Outline_Translate(&outline, 0, snapped - box.yMin);
}

void CheckSize(int size) {
    if (size <= 0 || size > Font::largestSize)
        throw std::invalid_argument(fmt::format("font size {} outside 1..{}", size, Font::largestSize));
}

bool IsBold(FontStyle style) {
    return style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
}
bool IsItalic(FontStyle style) {
    return style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
}
// Halves of a UTF-16 pair are not characters by themselves, so they are neither looked up in a
// face nor rendered.
bool IsSurrogate(char32_t c) {
    return c >= 0xd800 && c <= 0xdfff;
}

}  // namespace

// Owns the FreeType handles. The faces go before the library, because closing the library destroys
// the faces it still has. The null checks matter when the constructor of Font throws halfway:
// whatever was opened by then is still released here.
struct Font::Faces {
    FT_Library library = nullptr;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;

    ~Faces() {
        if (bold != nullptr) FT_Done_Face(bold);
        if (regular != nullptr) FT_Done_Face(regular);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    FT_Face Open(const std::filesystem::path& path) const {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
            throw std::runtime_error(fmt::format("cannot open the font {}", path.string()));
        return face;
    }
};

// The packing context points into itself and into `nodes`, so a packer stays where it was made and
// is replaced as a whole for a new size. One node per texel of width lets the packer work without
// rounding widths up.
struct Font::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;

    explicit Packer(int size) : nodes(static_cast<std::size_t>(size)) {
        stbrp_init_target(&context, size, size, nodes.data(), static_cast<int>(nodes.size()));
    }
};

Font::Font(const std::filesystem::path& regular, const std::filesystem::path& bold, int initialAtlasSize,
           int largestAtlasSize)
    : _faces(std::make_unique<Faces>()),
      _atlas(initialAtlasSize, initialAtlasSize),
      _largestAtlasSize(std::max(initialAtlasSize, largestAtlasSize)),
      _packer(std::make_unique<Packer>(initialAtlasSize)) {
    if (initialAtlasSize <= 0) throw std::invalid_argument("a font atlas needs a positive size");
    if (FT_Init_FreeType(&_faces->library) != 0) throw std::runtime_error("cannot start FreeType");
    _faces->regular = _faces->Open(regular);
    // Without a bold path the bold face stays null, which is what makes Render thicken the regular
    // one.
    if (!bold.empty()) _faces->bold = _faces->Open(bold);
    _familyName = _faces->regular->family_name != nullptr ? _faces->regular->family_name : "";
}

// Defined here because Faces and Packer are complete types only in this file.
Font::~Font() = default;

// FreeType answers index 0 for a character that the face lacks. The regular face alone is asked,
// whatever style is wanted later.
bool Font::HasCharacter(char32_t c) const {
    return !IsSurrogate(c) && FT_Get_Char_Index(_faces->regular, static_cast<FT_ULong>(c)) != 0;
}

void Font::RequestCharacters(std::string_view utf8, int size, FontStyle style) {
    RequestCharacters(DecodeUtf8(utf8), size, style);
}

void Font::RequestCharacters(std::u32string_view text, int size, FontStyle style) {
    CheckSize(size);
    // Holds the characters already rendered as well, since Repack keeps just these when it has to
    // drop glyphs.
    std::vector<Key> wanted;
    std::vector<Glyph*> fresh;
    for (const char32_t c : text) {
        const Key key{c, size, style};
        wanted.push_back(key);
        if (_glyphs.contains(key) || IsSurrogate(c)) continue;
        auto glyph = Render(c, size, style);
        if (!glyph) continue;
        // Map entries do not move when others are inserted, so the pointers stay good through the
        // loop. A character repeated in the text is found in the map the second time.
        fresh.push_back(&_glyphs.emplace(key, std::move(*glyph)).first->second);
    }
    // When packing fails, the new glyphs are already in the map, so the repack places them
    // together with the old ones.
    if (fresh.empty() || Pack(fresh)) return;

    Repack(wanted);
    ++_rebuilds;
    // Listeners may add or remove listeners while they run, so the loop walks a copy and skips
    // those removed in the meantime.
    auto listeners = _listeners;
    for (auto& [id, listener] : listeners)
        if (_listeners.contains(id)) listener();
}

std::optional<GlyphInfo> Font::CharacterInfo(char32_t c, int size, FontStyle style) const {
    const auto found = _glyphs.find({c, size, style});
    if (found == _glyphs.end()) return std::nullopt;
    return found->second.info;
}

FontMetrics Font::Metrics(int size) const {
    CheckSize(size);
    // This changes the size set on the shared face; Render sets its own size before each load, so
    // neither depends on the other's call.
    FT_Set_Pixel_Sizes(_faces->regular, 0, static_cast<FT_UInt>(size));
    const FT_Size_Metrics& metrics = _faces->regular->size->metrics;
    return {static_cast<float>(metrics.ascender) / 64.0f, static_cast<float>(metrics.descender) / 64.0f,
            static_cast<float>(metrics.height) / 64.0f};
}

// Growing resizes the one texture rather than making another: draw lists of this frame may point to it.
const render::Texture& Font::Texture() {
    if (!_texture) {
        _texture = std::make_unique<render::Texture>(_atlas);
    } else if (_textureStale) {
        _texture->Resize(_atlas.width, _atlas.height);
        _texture->Update(_atlas);
    }
    _textureStale = false;
    return *_texture;
}

int Font::AddRebuiltListener(std::function<void()> listener) {
    // Ids rise and are not reused, so an old id cannot remove a later listener. The map is sorted
    // by id, which makes the calls follow the order of registration.
    _listeners.emplace(_nextListener, std::move(listener));
    return _nextListener++;
}

void Font::RemoveRebuiltListener(int id) {
    _listeners.erase(id);
}

std::optional<Font::Glyph> Font::Render(char32_t c, int size, FontStyle style) const {
    FT_Face face = IsBold(style) && _faces->bold != nullptr ? _faces->bold : _faces->regular;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
    if (index == 0) return std::nullopt;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // Light hinting snaps only heights: a typeface's own hints squash thin strokes such as the underscore to nothing
    // at some sizes.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;

    FT_GlyphSlot slot = face->glyph;
    float advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (IsBold(style) && face != _faces->bold) {
            // The scaled em is in 26.6 pixels: at size 48 it is 3072, and 3072 / 24 = 128 thickens
            // by two pixels. The advance grows by the same amount to keep the spacing between
            // letters.
            const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / emboldenDivisor;
            FT_Outline_Embolden(&slot->outline, strength);
            advance += static_cast<float>(strength) / 64.0f;
        }
        if (IsItalic(style)) {
            // Shifts x by 0.2125 of the height above the baseline: a point 100 up moves 21.25 to
            // the right. The baseline itself stays put, so the advance is unchanged.
            FT_Matrix shear{0x10000, italicSlant, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // Comes after the bold and italic changes, so that it measures the outline that is really
        // drawn.
        ThickenHairline(slot->outline);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;

    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    // Bitmap rows lie `pitch` bytes apart, which can be more than the width, so they are copied
    // one by one into a tight array.
    for (int y = 0; y < glyph.height; ++y)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    glyph.info.advance = advance;
    glyph.info.minX = slot->bitmap_left;
    glyph.info.maxX = slot->bitmap_left + glyph.width;
    glyph.info.maxY = slot->bitmap_top;
    // With y up, a bitmap whose top is at 10 and which is 12 rows high reaches down to -2, below
    // the baseline.
    glyph.info.minY = slot->bitmap_top - glyph.height;
    return glyph;
}

bool Font::Pack(const std::vector<Glyph*>& glyphs) {
    std::vector<stbrp_rect> rects;
    std::vector<Glyph*> placed;
    for (Glyph* glyph : glyphs) {
        // Glyphs without ink, such as a space, take no room; they keep their advance and zero
        // texture coordinates.
        if (glyph->width == 0 || glyph->height == 0) continue;
        // The id leads from a rectangle back to its glyph. A glyph of 10 by 12 reserves 18 by 20
        // and starts 4 texels in from the corner.
        rects.push_back({.id = static_cast<int>(placed.size()),
                         .w = glyph->width + 2 * glyphPadding,
                         .h = glyph->height + 2 * glyphPadding});
        placed.push_back(glyph);
    }
    if (rects.empty()) return true;
    // On a partial fit nothing is placed: the repack that follows starts from an empty skyline.
    if (stbrp_pack_rects(&_packer->context, rects.data(), static_cast<int>(rects.size())) == 0) return false;
    for (const stbrp_rect& rect : rects) {
        Glyph& glyph = *placed[static_cast<std::size_t>(rect.id)];
        glyph.x = rect.x + glyphPadding;
        glyph.y = rect.y + glyphPadding;
        Place(glyph);
    }
    return true;
}

// Goes from the mildest remedy to the harshest: double the size, try the largest size, drop the
// glyphs not wanted now, and at last empty the font and throw.
void Font::Repack(const std::vector<Key>& wanted) {
    const auto packAll = [&](int size) {
        // Image and packer are replaced together, as positions from the packer are only valid in
        // an image of the same size.
        _atlas = render::Image(size, size);
        _packer = std::make_unique<Packer>(size);
        _textureStale = true;
        std::vector<Glyph*> all;
        for (auto& [key, glyph] : _glyphs) all.push_back(&glyph);
        return Pack(all);
    };
    for (int size = _atlas.width * 2; size <= _largestAtlasSize; size *= 2)
        if (packAll(size)) return;
    // Reached when doubling steps past the limit, or when the atlas is already at its largest.
    // Packing the whole set afresh can still succeed there, because glyphs added bit by bit leave
    // gaps.
    if (packAll(_largestAtlasSize)) return;

    std::erase_if(_glyphs, [&](const auto& entry) { return std::ranges::find(wanted, entry.first) == wanted.end(); });
    if (packAll(_largestAtlasSize)) return;
    // Nothing placed may be handed out, so the font starts over empty.
    _glyphs.clear();
    // With no glyphs left this just makes an empty atlas and packer, so the font can be used again
    // after the exception.
    packAll(_largestAtlasSize);
    throw std::runtime_error(
        fmt::format("the glyphs asked for do not fit into a {0}x{0} font texture", _largestAtlasSize));
}

void Font::Place(Glyph& glyph) {
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const std::uint8_t a = glyph.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                                                  static_cast<std::size_t>(x)];
            _atlas.Set(glyph.x + x, glyph.y + y, {a, a, a, a});
        }
    }
    // The atlas is square, so its width serves both axes. Coordinates depend on that size: 4 / 256
    // becomes 4 / 512 after growing, which is why a repack places each glyph again.
    const auto size = static_cast<float>(_atlas.width);
    const float left = static_cast<float>(glyph.x) / size;
    const float right = static_cast<float>(glyph.x + glyph.width) / size;
    const float top = static_cast<float>(glyph.y) / size;
    const float bottom = static_cast<float>(glyph.y + glyph.height) / size;
    glyph.info.uvBottomLeft = {left, bottom};
    glyph.info.uvTopLeft = {left, top};
    glyph.info.uvTopRight = {right, top};
    glyph.info.uvBottomRight = {right, bottom};
    _textureStale = true;
}

}  // namespace text
