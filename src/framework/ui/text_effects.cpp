/*
 * Draws outlines and shadows on UI texts, by a shader material or by extra copies of the glyph
 * mesh, and colours them from tables. Each setter of a parameter component goes through Reapply to
 * TextEffectManager, which takes the text's effects off their old material, builds a key from the
 * live ones and finds or makes the material for it. The mesh effects share nothing and rewrite the
 * vertices they are handed. UIText picks its entry by number and TextColor by Guid, and both pass
 * the colours to whichever effect components the object has.
 */
#include "framework/ui/text_effects.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/debug.h"
#include "platform/assets/data_io.h"
#include "platform/objects/game_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

namespace OrvLib::Modules::UI::TextEffect {
namespace {

constexpr float kTwoPi = 6.2831855f;

/// Eight upper-case hexadecimal digits, RRGGBBAA.
std::string HexRgba(render::Color color) {
    // Clamping first keeps each channel within two digits. (1, 0.5, 0, 1) gives FF8000FF, since
    // 127.5 rounds up to 128.
    auto channel = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b),
                       channel(color.a));
}

/// The live effects on the text's object, in component order.
std::vector<TextEffectBase*> LiveEffects(const yk::GameObject& object) {
    std::vector<TextEffectBase*> live;
    for (auto* effect : object.GetComponents<TextEffectBase>())
        if (effect->Alive()) live.push_back(effect);
    return live;
}

}  // namespace

// ---- parameter components ----

yk::ui::Text* TextEffectBase::Text() {
    // The lookup is repeated while no text has been found, so a text added after the effect is
    // still picked up.
    if (!_target) _target = yk::Ref<yk::ui::Text>(Owner().GetComponent<yk::ui::Text>());
    return _target.Get();
}

// Other texts may use the same material, so a changed parameter is not written into it; the
// manager moves this text to the material of its new key. Setters must store the value before
// calling this, because the key and the shader parameters are read from the fields.
void TextEffectBase::Reapply() {
    TextEffectManager::Instance().Apply(*this);
}

void TextEffectBase::OnEnable() {
    Reapply();
}

void TextEffectBase::OnDestroy() {
    // Cleared before Reapply: the object may still list this component, and LiveEffects would
    // otherwise count it among the effects that remain.
    _alive = false;
    Reapply();
}

void TextOutline::Describe(yk::Type<TextOutline>& type) {
    type.Field("_color", &TextOutline::_color).Field("_distance", &TextOutline::_distance);
}

void TextOutline::SetColor(render::Color color) {
    _color = color;
    Reapply();
}

void TextOutline::SetDistance(float distance) {
    _distance = distance;
    Reapply();
}

void TextOutline::SetShaderParams(render::Material& material) const {
    material.SetColor("_OutlineColor", _color);
    material.SetFloat("_OutlineSpread", _distance);
}

std::string TextOutline::GetCacheKey() const {
    return fmt::format("{}.{}", HexRgba(_color), _distance);
}

void TextShadow::Describe(yk::Type<TextShadow>& type) {
    type.Field("_color", &TextShadow::_color)
        .Field("_offsetX", &TextShadow::_offsetX)
        .Field("_offsetY", &TextShadow::_offsetY);
}

void TextShadow::SetColor(render::Color color) {
    _color = color;
    Reapply();
}

void TextShadow::SetOffsetX(float offsetX, float offsetY) {
    _offsetX = offsetX;
    _offsetY = offsetY;
    Reapply();
}

void TextShadow::SetShaderParams(render::Material& material) const {
    material.SetColor("_ShadowColor", _color);
    material.SetVector("_ShadowOffset", {_offsetX, _offsetY, 0, 0});
}

std::string TextShadow::GetCacheKey() const {
    return fmt::format("{}.{}.{}", HexRgba(_color), _offsetX, _offsetY);
}

// ---- the shared materials ----

void TextEffectManager::Apply(TextEffectBase& target) {
    auto* text = target.Text();
    if (!text) return;
    // Every effect of the text leaves its old material and joins the new one together, so that none is left on a
    // material that another text may drop.
    const auto all = target.Owner().GetComponents<TextEffectBase>();
    for (auto* effect : all) Release(*effect);
    // Covers a target that the component list does not hold. If the loop has already released it,
    // this finds either no tracked material on the text or no entry for the target.
    Release(target);
    const auto live = LiveEffects(target.Owner());
    const std::string key = GetCacheKey(live, false);
    auto material = GetMaterial(key, live, false);
    if (material) {
        auto& users = _reference[material.get()];
        for (auto* effect : live) users.emplace_back(effect);
    }
    // Set last, because Release finds the old material through the text. With no live effects or
    // no shader the material is null, and nothing was recorded in _reference.
    text->SetMaterial(material);
}

// Takes one effect off the user list of the material its text has now. When the list runs empty,
// the material leaves both maps and the text. A material that Apply did not record is left alone.
void TextEffectManager::Release(TextEffectBase& target) {
    auto* text = target.Text();
    if (!text) return;
    const render::Material* material = text->Material().get();
    auto found = _reference.find(material);
    if (found == _reference.end()) return;
    auto& users = found->second;
    // Refs that have become empty go too, so an effect that no longer exists cannot keep a
    // material in the cache.
    std::erase_if(users, [&](const yk::Ref<TextEffectBase>& user) { return !user || user.Get() == &target; });
    if (!users.empty()) return;
    _reference.erase(found);
    // Searched by pointer, because the old key cannot be rebuilt here: a setter has already
    // changed the effect's fields, so its GetCacheKey now describes the new look.
    auto key = std::ranges::find_if(_materials, [&](const auto& entry) { return entry.second.get() == material; });
    if (key != _materials.end()) _materials.erase(key);
    text->SetMaterial(nullptr);
}

// Counts effects, not texts: two texts that share a material, each with an outline and a shadow,
// give 4.
std::size_t TextEffectManager::UsersOf(const render::Material* material) const {
    auto found = _reference.find(material);
    return found == _reference.end() ? 0 : found->second.size();
}

// The key follows component order, so a shadow before an outline and an outline before a shadow
// get separate materials. An empty list gives "_False", for which GetMaterial finds no shader and
// returns null.
std::string TextEffectManager::GetCacheKey(const std::vector<TextEffectBase*>& effects, bool softMaskable) {
    std::string key;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (i > 0) key += "_";
        key += effects[i]->GetCacheKey();
    }
    return key + "_" + (softMaskable ? "True" : "False");
}

// The effects' values are written only when the material is made; a hit returns the stored one as
// it is. Without a shader nothing is stored, so a later Apply with the same key tries again.
std::shared_ptr<render::Material> TextEffectManager::GetMaterial(const std::string& cacheKey,
                                                                 const std::vector<TextEffectBase*>& effects,
                                                                 bool softMaskable) {
    if (auto found = _materials.find(cacheKey); found != _materials.end()) {
        if (found->second) return found->second;
        _materials.erase(found);
    }
    auto shader = GetShader(effects, softMaskable);
    if (!shader) return nullptr;
    auto material = std::make_shared<render::Material>(shader);
    // Effects write in component order, so with two outlines on one text the later one's colour
    // and spread stand.
    for (const auto* effect : effects) effect->SetShaderParams(*material);
    _materials[cacheKey] = material;
    return material;
}

std::shared_ptr<render::Shader> TextEffectManager::GetShader(const std::vector<TextEffectBase*>& effects,
                                                             bool softMaskable) {
    // Only the exact types count: a subclass may draw otherwise.
    const bool outline = std::ranges::any_of(effects, [](auto* e) { return typeid(*e) == typeid(TextOutline); });
    const bool shadow = std::ranges::any_of(effects, [](auto* e) { return typeid(*e) == typeid(TextShadow); });
    std::string name;
    if (outline && shadow)
        name = "Custom/UI/Text-Outline-Shadow";
    else if (outline)
        name = "Custom/UI/Text-Outline";
    else if (shadow)
        name = "Custom/UI/Text-Shadow";
    else
        return nullptr;
    if (softMaskable) name += " (SoftMask)";
    if (auto found = _shaders.find(name); found != _shaders.end()) return found->second;
    auto* ui = yk::ui::UiSystem::Find();
    if (!ui || !ui->Renderer()) return nullptr;  // nothing draws, so nothing is missing
    auto shader = ui->Renderer()->Shaders().Find(name);
    if (!shader) {
        Debug::LogErrorFormat("Shader not found.\n{0}", name);
        return nullptr;
    }
    // Only shaders that were found are kept. A missing one is looked up, and its error logged,
    // again each time a material needs it.
    _shaders[name] = shader;
    return shader;
}

// ---- mesh copies ----

void RichTextEffect::ModifyMesh(yk::ui::UiMesh& mesh) {
    if (!Enabled() || !Owner().ActiveInHierarchy()) return;
    std::vector<render::Vertex> stream;
    stream.reserve(mesh.indices.size());
    // Gives each index a vertex of its own, so that corners shared between triangles can be
    // shifted and tinted separately. A quad of 4 vertices and 6 indices becomes 6 vertices. An
    // index out of range throws.
    for (auto index : mesh.indices) stream.push_back(mesh.vertices.at(index));
    ModifyVertices(stream);
    mesh.Clear();
    mesh.vertices = std::move(stream);
    mesh.indices.resize(mesh.vertices.size());
    // The indices now simply count up, so the order of the vertices is the order of drawing, and
    // what ModifyVertices leaves at the front lies underneath.
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) mesh.indices[i] = static_cast<std::uint32_t>(i);
}

// The plain copies go to the end so that they are drawn after, and over, the tinted ones. The
// caller passes the old end as the next start, which makes the next pass work on the plain glyphs
// again. `start` must not be greater than `end`, as their difference is unsigned.
void RichTextEffect::ApplyShadow(std::vector<render::Vertex>& verts, std::size_t start, std::size_t end, float x,
                                 float y) const {
    const render::Color32 tint = render::ToColor32(_color);
    verts.reserve(verts.size() + (end - start));
    for (std::size_t i = start; i < end; ++i) {
        verts.push_back(verts[i]);
        render::Vertex& vertex = verts[i];
        // Read before the tint overwrites it. With _useGraphicAlpha a faded glyph fades its copy
        // too: alpha 128 under a tint alpha of 128 gives 128 * 128 / 255 = 64.
        const std::uint8_t alpha = vertex.color.a;
        vertex.position.x += x;
        vertex.position.y += y;
        vertex.color = tint;
        if (_useGraphicAlpha) vertex.color.a = static_cast<std::uint8_t>(alpha * tint.a / 255);
    }
}

void RichTextOutline::Describe(yk::Type<RichTextOutline>& type) {
    type.Field("_color", &RichTextOutline::_color)
        .Field("_distance", &RichTextOutline::_distance)
        .Field("_copyCount", &RichTextOutline::_copyCount)
        .Field("_useGraphicAlpha", &RichTextOutline::_useGraphicAlpha);
}

// With 4 copies and a distance of (2, 2) the shifts are about (2, 0), (0, 2), (-2, 0) and (0, -2);
// unequal distances make an ellipse. Six vertices grow to 30, the last six being the plain glyphs.
// A count of zero or less skips the loop, and with it the division, and leaves the mesh as it was.
void RichTextOutline::ModifyVertices(std::vector<render::Vertex>& verts) {
    std::size_t start = 0;
    for (int k = 0; k < _copyCount; ++k) {
        const float angle = static_cast<float>(k) * kTwoPi / static_cast<float>(_copyCount);
        const std::size_t end = verts.size();
        ApplyShadow(verts, start, end, _distance.x * std::cos(angle), _distance.y * std::sin(angle));
        start = end;
    }
}

void RichTextShadow::Info::Describe(yk::Type<Info>& type) {
    type.Field("direction", &Info::direction).Field("distance", &Info::distance);
}

void RichTextShadow::Describe(yk::Type<RichTextShadow>& type) {
    type.Field("_placement", &RichTextShadow::_placement)
        .Field("_direction", &RichTextShadow::_direction)
        .Field("_color", &RichTextShadow::_color)
        .Field("_infos", &RichTextShadow::_infos)
        .Field("_useGraphicAlpha", &RichTextShadow::_useGraphicAlpha);
}

// Each pass tints the plain glyphs left by the one before, so later entries lie over earlier ones
// and the glyphs over them all. Without entries the vertices stay unchanged.
void RichTextShadow::ModifyVertices(std::vector<render::Vertex>& verts) {
    std::size_t start = 0;
    for (const auto& info : _infos) {
        if (!info) continue;
        const std::size_t end = verts.size();
        ApplyShadow(verts, start, end, info->distance.x, info->distance.y);
        start = end;
    }
}

YK_COMPONENT(TextOutline)
YK_COMPONENT(TextShadow)
YK_COMPONENT(RichTextOutline)
YK_COMPONENT(RichTextShadow)

}  // namespace OrvLib::Modules::UI::TextEffect

namespace OrvLib::Modules::UI::Extension {

UIText::TextColor::TextColor(int type, std::string labelName, std::string_view hexTextColor,
                             std::string_view hexShadowColor, std::string_view hexOutlineColor)
    : Type(type), LabelName(std::move(labelName)), Color(Extensions::ColorExtensions::HexToColor(hexTextColor)) {
    // An empty string leaves the colour unset, which SetColor takes as "no such effect" and
    // answers by disabling the component.
    if (!hexShadowColor.empty()) ShadowColor = Extensions::ColorExtensions::HexToColor(hexShadowColor);
    if (!hexOutlineColor.empty()) OutlineColor = Extensions::ColorExtensions::HexToColor(hexOutlineColor);
}

std::optional<UIText::TextColor> UIText::SelectionColor() const {
    if (!_selection.HasValue()) return std::nullopt;
    for (const auto& entry : ColorInfos())
        if (entry.Type == _selection.Value()) return entry;
    return std::nullopt;
}

template <class T>
static T* Cached(yk::Ref<T>& cache, yk::GameObject& owner) {
    if (!cache) cache = yk::Ref<T>(owner.GetComponent<T>());
    return cache.Get();
}

TextEffect::TextShadow* UIText::Shadow() {
    return Cached(_shadow, Owner());
}
TextEffect::TextOutline* UIText::Outline() {
    return Cached(_outline, Owner());
}
TextEffect::RichTextShadow* UIText::RichShadow() {
    return Cached(_richShadow, Owner());
}
TextEffect::RichTextOutline* UIText::RichOutline() {
    return Cached(_richOutline, Owner());
}

// Without a selection nothing is touched, so the text keeps the colours it was given elsewhere.
void UIText::Modify() {
    if (_selection.HasValue()) SetColor(_selection.Value());
}

// Stores the choice and passes its colours on. No type, or one the table lacks, clears the stored
// choice but leaves the colours already applied. If a type occurs twice, the first entry wins.
void UIText::SetColor(std::optional<int> type) {
    std::optional<TextColor> entry;
    if (type)
        for (const auto& candidate : ColorInfos())
            if (candidate.Type == *type) {
                // Copied, because ColorInfos returns a new vector by value that is gone after the
                // loop.
                entry = candidate;
                break;
            }
    if (!entry) {
        _selection = Extensions::Serialize::IntNullable();
        return;
    }
    _selection = *type;
    // An empty text keeps its colour for now; the selection is stored all the same, so the next
    // Modify can colour it once it has content.
    if (auto* t = Text(); t && !t->GetText().empty()) t->SetColor(entry->Color);
    if (auto* shadow = Shadow()) {
        // The component is switched by whether the entry has a colour for it. Without one it keeps
        // its last colour while disabled. The three blocks below follow the same rule.
        shadow->SetEnabled(entry->ShadowColor.has_value());
        if (entry->ShadowColor) shadow->SetColor(*entry->ShadowColor);
    }
    if (auto* shadow = RichShadow()) {
        shadow->SetEnabled(entry->ShadowColor.has_value());
        if (entry->ShadowColor) shadow->SetEffectColor(*entry->ShadowColor);
    }
    if (auto* outline = Outline()) {
        outline->SetEnabled(entry->OutlineColor.has_value());
        if (entry->OutlineColor) outline->SetColor(*entry->OutlineColor);
    }
    if (auto* outline = RichOutline()) {
        outline->SetEnabled(entry->OutlineColor.has_value());
        if (entry->OutlineColor) outline->setEffectColor(*entry->OutlineColor);
    }
}

}  // namespace OrvLib::Modules::UI::Extension

namespace OrvLib::Modules::UI::TextColor {
namespace {

/// The names of the object's ancestors, outermost first, joined by "/".
std::string AncestorPath(const yk::GameObject& object) {
    // Collected from the inside out and then reversed: an object in Panel, itself in Canvas, gives
    // "Canvas/Panel". An object without a parent gives an empty path.
    std::vector<std::string> names;
    for (auto* parent = object.GetTransform().Parent(); parent; parent = parent->Parent())
        names.push_back(parent->Owner().Name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

// The comma expression registers the loader during static initialisation, so it must not rely on
// globals of other source files having been set up already.
[[maybe_unused]] const bool g_loaderRegistered = (RegisterTextColorSettings(), true);

}  // namespace

void TextColorInfo::Describe(yk::Type<TextColorInfo>& type) {
    type.Field("Name", &TextColorInfo::Name)
        .Field("Guid", &TextColorInfo::Guid)
        .Field("TextColor", &TextColorInfo::TextColor)
        .Field("HasOutline", &TextColorInfo::HasOutline)
        .Field("OutlineColor", &TextColorInfo::OutlineColor)
        .Field("HasShadow", &TextColorInfo::HasShadow)
        .Field("ShadowColor", &TextColorInfo::ShadowColor);
}

void TextColorSetting::Describe(yk::Type<TextColorSetting>& type) {
    type.Field("_colorInfos", &TextColorSetting::_colorInfos);
}

// Returns the first entry with this Guid, or null. The pointer leads into _colorInfos and is
// invalid once that vector is changed.
const TextColorInfo* TextColorSetting::GetTextColorInfo(std::string_view guid) const {
    auto found = std::ranges::find_if(_colorInfos, [&](const TextColorInfo& info) { return info.Guid == guid; });
    return found == _colorInfos.end() ? nullptr : &*found;
}

void RegisterTextColorSettings() {
    yk::Resources::RegisterLoader<TextColorSetting>([](const yk::ContentEntry& entry) {
        auto setting = std::make_shared<TextColorSetting>();
        yk::LoadContext context;
        yk::FieldCodec<TextColorSetting>::Load(*setting, yk::DecodeData(yk::Content::Read(entry)), context);
        // One problem rejects the whole table, so callers do not get a half-filled one; only the
        // first message is reported.
        if (!context.problems.empty()) throw std::runtime_error(context.problems.front());
        return setting;
    });
}

void TextColor::Describe(yk::Type<TextColor>& type) {
    type.Field("setting", &TextColor::setting).Field("selectionGuid", &TextColor::selectionGuid);
}

std::optional<std::string> TextColor::TextColorName() const {
    if (!setting) return std::nullopt;
    if (const auto* info = setting->GetTextColorInfo(selectionGuid)) return info->Name;
    return std::nullopt;
}

// Stores the Guid of the first entry with this name, so a later renaming in the table does not
// lose the choice. An unknown name clears it, and without a setting it stays as it was. The
// colours change only at the next ApplyColor.
void TextColor::SetTextColorName(std::string_view name) {
    if (!setting) return;
    const auto& infos = setting->ColorInfos();
    auto found = std::ranges::find_if(infos, [&](const TextColorInfo& info) { return info.Name == name; });
    selectionGuid = found == infos.end() ? std::string() : found->Guid;
}

void TextColor::ApplyColor() {
    if (selectionGuid.empty() || !setting) return;
    const auto* info = setting->GetTextColorInfo(selectionGuid);
    if (!info) return;
    if (auto* text = Owner().GetComponent<yk::ui::Text>()) text->SetColor(info->TextColor);
    // An entry without an outline leaves the outline components as they are, neither recoloured
    // nor disabled. With one, both kinds are coloured if present, and the warning appears only
    // when the object has neither. Shadows are handled likewise.
    if (info->HasOutline) {
        auto* outline = Owner().GetComponent<TextEffect::TextOutline>();
        auto* rich = Owner().GetComponent<TextEffect::RichTextOutline>();
        if (outline) outline->SetColor(info->OutlineColor);
        if (rich) rich->setEffectColor(info->OutlineColor);
        if (!outline && !rich)
            Debug::LogWarningFormat("This object require outline category component.\n{0}/{1}", AncestorPath(Owner()),
                                    Owner().Name());
    }
    if (info->HasShadow) {
        auto* shadow = Owner().GetComponent<TextEffect::TextShadow>();
        auto* rich = Owner().GetComponent<TextEffect::RichTextShadow>();
        if (shadow) shadow->SetColor(info->ShadowColor);
        if (rich) rich->SetEffectColor(info->ShadowColor);
        if (!shadow && !rich)
            Debug::LogWarningFormat("This object require shadow category component.\n{0}/{1}", AncestorPath(Owner()),
                                    Owner().Name());
    }
}

YK_COMPONENT(TextColor)

}  // namespace OrvLib::Modules::UI::TextColor
