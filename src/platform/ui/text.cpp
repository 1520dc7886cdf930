/*
 * Opens fonts by family name and turns a string into textured quads inside a rect. The setters
 * only mark the vertices, and usually the layout, as dirty; the work happens later, when the
 * layout asks for preferred sizes and PopulateMesh builds the glyphs. Both routes go through
 * ResolveFont, which also subscribes the text to its current font, so that a rebuilt glyph texture
 * marks the text's coordinates stale. Fonts belong to the UI system, so a text may touch its font
 * only while that system exists.
 */
#include "platform/ui/text.h"

#include <filesystem>

#include "platform/ui/ui_system.h"

namespace yk::ui {
namespace {

constexpr const char* fontFolder = "/usr/share/fonts/truetype";
// Best fit tries sizes downwards from the largest; a text this long is rare, so the search stays linear.
constexpr int bestFitStep = 1;

}  // namespace

FontLibrary::FontLibrary() {
    const std::filesystem::path root = fontFolder;
    _files[titleFamily] = {(root / "rocknroll/RocknRollOne-Regular.ttf").string(), {}};
    _files[bodyFamily] = {(root / "bizud-gothic/BIZUDPGothic-Regular.ttf").string(),
                          (root / "bizud-gothic/BIZUDPGothic-Bold.ttf").string()};
}

FontLibrary::~FontLibrary() = default;

text::Font& FontLibrary::Get(const std::string& family) {
    // Each font is held by a unique_ptr, so the returned reference stays valid when other families
    // are added. Text relies on this, as it keeps a raw pointer to its font.
    if (auto it = _fonts.find(family); it != _fonts.end()) return *it->second;
    auto files = _files.find(family);
    if (files == _files.end())
        throw std::invalid_argument(
            fmt::format("unknown font \"{}\" (the game has \"{}\" and \"{}\")", family, titleFamily, bodyFamily));
    auto font = std::make_unique<text::Font>(files->second.regular, files->second.bold);
    return *_fonts.emplace(family, std::move(font)).first->second;
}

void Text::Describe(Type<Text>& type) {
    type.Base<Graphic>()
        .Field("text", &Text::_text)
        .Field("font", &Text::_font)
        .Field("fontSize", &Text::_fontSize)
        .Field("fontStyle", &Text::_style)
        .Field("alignment", &Text::_alignment)
        .Field("lineSpacing", &Text::_lineSpacing)
        .Field("wrap", &Text::_wrap)
        .Field("richText", &Text::_richText)
        .Field("bestFit", &Text::_bestFit)
        .Field("minSize", &Text::_minSize)
        .Field("maxSize", &Text::_maxSize);
}

Text::~Text() {
    // Without a UI system the fonts are gone and _listenedFont dangles, so the system is looked up
    // before the pointer is used.
    if (_listenedFont && _listener >= 0 && UiSystem::Find()) _listenedFont->RemoveRebuiltListener(_listener);
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}
void Text::SetFont(std::string family) {
    if (family == _font) return;
    _font = std::move(family);
    Changed();
}
void Text::SetFontSize(int size) {
    if (size == _fontSize) return;
    _fontSize = size;
    Changed();
}
void Text::SetStyle(text::FontStyle style) {
    if (style == _style) return;
    _style = style;
    Changed();
}
void Text::SetAlignment(text::TextAnchor alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    // Alignment moves glyphs within the same box, so only the mesh is redone and no layout is
    // requested.
    SetVerticesDirty();
}
void Text::SetLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    Changed();
}
void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    Changed();
}
void Text::SetRichText(bool rich) {
    if (rich == _richText) return;
    _richText = rich;
    Changed();
}
void Text::SetBestFit(bool bestFit, int minSize, int maxSize) {
    _bestFit = bestFit;
    _minSize = minSize;
    _maxSize = maxSize;
    Changed();
}

void Text::Changed() {
    SetVerticesDirty();
    SetLayoutDirty();
}

// Looks the font up by name on each call and moves the rebuild listener when the family has
// changed. Returns null without a UI system, and passes on the exception for an unknown family.
text::Font* Text::ResolveFont() const {
    auto* system = UiSystem::Find();
    if (!system) return nullptr;
    text::Font& font = system->Fonts().Get(_font);
    if (_listenedFont != &font) {
        // The const measuring methods come through here too, and they may be the first to need the
        // font, so the subscription is changed behind const.
        auto* self = const_cast<Text*>(this);
        if (self->_listenedFont && self->_listener >= 0) self->_listenedFont->RemoveRebuiltListener(self->_listener);
        // The listener may outlive this text by a frame (memory is freed at the frame's end), so it holds a handle.
        Ref<Text> handle(self);
        self->_listener = font.AddRebuiltListener([handle] {
            // Only the texture coordinates are out of date at this point; Changed would request a
            // layout as well.
            if (Text* text = handle.Get()) text->SetTextureCoordinatesStale();
        });
        self->_listenedFont = &font;
    }
    return &font;
}

text::TextSettings Text::Settings(int size) const {
    return {.size = size,
            .style = _style,
            .lineSpacing = _lineSpacing,
            .alignment = _alignment,
            .color = _color,
            .richText = _richText,
            .wrap = _wrap};
}

float Text::PreferredWidth() const {
    text::Font* font = ResolveFont();
    return font ? text::PreferredWidth(*font, _text, Settings(_fontSize)) : 0;
}

float Text::PreferredHeight() const {
    text::Font* font = ResolveFont();
    if (!font) return 0;
    // Wrapped height depends on the current width, so the width must be set before this is asked;
    // the layout passes finish the horizontal axis first for that reason. Without wrapping, 1e9
    // stands for unlimited width.
    const float width = _wrap ? Rect().Size().x : 1e9f;
    return text::PreferredHeight(*font, _text, Settings(_fontSize), width);
}

void Text::PopulateMesh(UiMesh& mesh) {
    text::Font* font = ResolveFont();
    if (!font || _text.empty()) {
        // Clears the glyphs of the previous build, so Layout() does not report text that is no
        // longer shown.
        _layout = {};
        return;
    }
    const glm::vec4 r = Rect().Rect();
    const render::Rect box{r.x, r.y, r.z, r.w};
    int size = std::clamp(_fontSize, 1, text::Font::largestSize);
    if (_bestFit) {
        size = std::clamp(_maxSize, 1, text::Font::largestSize);
        // Limited by the largest size, so a minSize above maxSize leaves one candidate and the
        // loop does not run.
        const int smallest = std::clamp(_minSize, 1, size);
        // The smallest size is the fallback and is not measured: with 10..40 the loop tests 40
        // down to 11 and settles on 10 if none fits, even if the text then overflows.
        for (; size > smallest; size -= bestFitStep) {
            const text::TextSettings s = Settings(size);
            const bool fitsHeight = text::PreferredHeight(*font, _text, s, box.width) <= box.height;
            // Wrapped text is already measured against the box width through its height, so width
            // is tested only for unwrapped text.
            const bool fitsWidth = _wrap || text::PreferredWidth(*font, _text, s) <= box.width;
            if (fitsHeight && fitsWidth) break;
        }
    }
    _usedSize = size;
    _layout = text::LayoutText(*font, _text, Settings(size), box);
    for (const auto& glyph : _layout.glyphs) {
        const render::Rect& g = glyph.rect;
        // The corners start at (x, y) and go along x first, while the glyph's uv go round the
        // other way from the same corner. Hence uv 3 and 1 are swapped.
        mesh.AddQuad({glm::vec2{g.x, g.y}, {g.XMax(), g.y}, {g.XMax(), g.YMax()}, {g.x, g.YMax()}},
                     {glyph.uv[0], glyph.uv[3], glyph.uv[2], glyph.uv[1]}, render::ToColor32(glyph.color));
    }
}

const render::Texture* Text::MainTexture() const {
    // Null until ResolveFont has run once, which a measurement or a mesh build does.
    return _listenedFont ? &_listenedFont->Texture() : nullptr;
}

void Text::PrepareTexture() {
    if (_listenedFont) _listenedFont->Texture();
}

void Text::OnEnable() {
    Graphic::OnEnable();
}
void Text::OnDisable() {
    Graphic::OnDisable();
}

YK_COMPONENT(Text)

}  // namespace yk::ui
