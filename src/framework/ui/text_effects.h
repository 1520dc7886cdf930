// Outlines and shadows of UI texts, two ways: parameter components whose combination picks one shared material of a
// text shader, and mesh effects that draw tinted copies of the glyphs under them. Two colour schemes set a text's
// colour and its effects' colours together.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "framework/ui/ui_canvas.h"
#include "framework/util/singleton.h"
#include "framework/util/string_extensions.h"
#include "platform/assets/content.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace OrvLib::Modules::UI::TextEffect {

/// An effect's parameters on a text's object. Enabling it and each setter re-evaluate the text's material; its
/// destruction rebuilds the material from the effects that remain. Disabling it changes nothing.
class TextEffectBase : public yk::Component {
public:
    bool Alive() const { return _alive; }
    yk::ui::Text* Text();

    virtual void SetShaderParams(render::Material& material) const = 0;
    virtual std::string GetCacheKey() const = 0;

    void OnEnable() override;
    void OnDestroy() override;

protected:
    void Reapply();

private:
    bool _alive = true;
    yk::Ref<yk::ui::Text> _target;
};

class TextOutline : public TextEffectBase {
public:
    static void Describe(yk::Type<TextOutline>& type);
    render::Color Color() const { return _color; }
    float Distance() const { return _distance; }
    void SetColor(render::Color color);
    void SetDistance(float distance);

    void SetShaderParams(render::Material& material) const override;
    std::string GetCacheKey() const override;

private:
    render::Color _color{1, 1, 1, 0.5f};
    float _distance = 2;
};

class TextShadow : public TextEffectBase {
public:
    static void Describe(yk::Type<TextShadow>& type);
    render::Color Color() const { return _color; }
    glm::vec2 Offset() const { return {_offsetX, _offsetY}; }
    void SetColor(render::Color color);
    void SetOffsetX(float offsetX, float offsetY);

    void SetShaderParams(render::Material& material) const override;
    std::string GetCacheKey() const override;

private:
    render::Color _color{1, 1, 1, 0.5f};
    float _offsetX = -1;
    float _offsetY = -1;
};

/// Shares one material among texts with equal effect parameters, and drops it with its last user.
class TextEffectManager : public Extensions::Behaviour::Singleton<TextEffectManager> {
public:
    void Apply(TextEffectBase& target);
    void Release(TextEffectBase& target);
    /// No soft masks are in use.
    bool IsSoftMaskable(const TextEffectBase&) const { return false; }
    static std::string GetCacheKey(const std::vector<TextEffectBase*>& effects, bool softMaskable);
    std::shared_ptr<render::Material> GetMaterial(const std::string& cacheKey,
                                                  const std::vector<TextEffectBase*>& effects, bool softMaskable);
    std::shared_ptr<render::Shader> GetShader(const std::vector<TextEffectBase*>& effects, bool softMaskable);

    /// How many texts' effects use the material; for inspection.
    std::size_t UsersOf(const render::Material* material) const;

private:
    std::map<const render::Material*, std::vector<yk::Ref<TextEffectBase>>> _reference;
    std::map<std::string, std::shared_ptr<render::Material>> _materials;
    std::map<std::string, std::shared_ptr<render::Shader>> _shaders;
};

/// Shared by both mesh effects: copies of the glyph vertices, shifted and tinted, drawn under the glyphs.
class RichTextEffect : public yk::Component, public yk::ui::IMeshModifier {
public:
    void ModifyMesh(yk::ui::UiMesh& mesh) override;
    virtual void ModifyVertices(std::vector<render::Vertex>& verts) = 0;
    /// Appends a copy of each vertex in [start, end) and turns the vertex itself into the tinted, shifted copy.
    void ApplyShadow(std::vector<render::Vertex>& verts, std::size_t start, std::size_t end, float x, float y) const;

protected:
    render::Color _color{0, 0, 0, 0.5f};
    bool _useGraphicAlpha = true;
};

class RichTextOutline : public RichTextEffect {
public:
    static void Describe(yk::Type<RichTextOutline>& type);
    render::Color effectColor() const { return _color; }
    void setEffectColor(render::Color color) { _color = color; }
    glm::vec2 effectDistance() const { return _distance; }
    void setEffectDistance(glm::vec2 distance) { _distance = distance; }
    void SetCopyCount(int count) { _copyCount = count; }
    /// `_copyCount` copies spread evenly round a circle of `_distance`.
    void ModifyVertices(std::vector<render::Vertex>& verts) override;

private:
    glm::vec2 _distance{0, 0};
    int _copyCount = 4;
};

class RichTextShadow : public RichTextEffect {
public:
    enum class Placement : std::int32_t { Simple = 0, Custom = 1 };
    enum Direction : std::int32_t { Top = 1, Right = 2, Bottom = 4, Left = 8 };
    struct Info {
        static void Describe(yk::Type<Info>& type);
        Extensions::Serialize::IntNullable direction;
        glm::vec2 distance{0, 0};
    };

    static void Describe(yk::Type<RichTextShadow>& type);
    render::Color EffectColor() const { return _color; }
    void SetEffectColor(render::Color color) { _color = color; }
    void SetInfos(std::vector<std::optional<Info>> infos) { _infos = std::move(infos); }
    /// One copy per entry present, in order.
    void ModifyVertices(std::vector<render::Vertex>& verts) override;

private:
    Placement _placement = Placement::Simple;
    std::int32_t _direction = 0;
    std::vector<std::optional<Info>> _infos;
};

}  // namespace OrvLib::Modules::UI::TextEffect

namespace OrvLib::Modules::UI::Extension {

/// A text whose colour and effect colours come from a table of entries chosen by type; the choice survives
/// disables and is applied again on each enable.
class UIText : public UIComponent<yk::ui::Text> {
public:
    struct TextColor {
        TextColor() = default;
        TextColor(int type, std::string labelName, std::string_view hexTextColor, std::string_view hexShadowColor = {},
                  std::string_view hexOutlineColor = {});
        int Type = -1;
        std::string LabelName = "None";
        render::Color Color{0, 0, 0, 0};
        std::optional<render::Color> ShadowColor;
        std::optional<render::Color> OutlineColor;
    };

    static void Describe(yk::Type<UIText>& type) { type.Field("_selection", &UIText::_selection); }

    yk::ui::Text* Text() { return Component(); }
    std::string text() { return Text() ? Text()->GetText() : std::string(); }
    void setText(std::string value) {
        if (auto* t = Text()) t->SetText(std::move(value));
    }
    std::optional<TextColor> SelectionColor() const;
    TextEffect::TextShadow* Shadow();
    TextEffect::TextOutline* Outline();
    TextEffect::RichTextShadow* RichShadow();
    TextEffect::RichTextOutline* RichOutline();
    void SetColor(std::optional<int> type);

protected:
    void Modify() override;
    virtual std::vector<TextColor> ColorInfos() const = 0;

private:
    Extensions::Serialize::IntNullable _selection;
    yk::Ref<TextEffect::TextShadow> _shadow;
    yk::Ref<TextEffect::TextOutline> _outline;
    yk::Ref<TextEffect::RichTextShadow> _richShadow;
    yk::Ref<TextEffect::RichTextOutline> _richOutline;
};

}  // namespace OrvLib::Modules::UI::Extension

namespace OrvLib::Modules::UI::TextColor {

struct TextColorInfo {
    static void Describe(yk::Type<TextColorInfo>& type);
    std::string Name;
    std::string Guid;
    render::Color TextColor{1, 1, 1, 1};
    bool HasOutline = false;
    render::Color OutlineColor{1, 1, 1, 1};
    bool HasShadow = false;
    render::Color ShadowColor{1, 1, 1, 1};
};

/// A shared table of named colour entries, read from a data file (`_colorInfos: [...]`).
struct TextColorSetting {
    static bool IsKind(std::string_view kind) { return kind == "data"; }
    static void Describe(yk::Type<TextColorSetting>& type);
    std::vector<TextColorInfo> _colorInfos;

    const std::vector<TextColorInfo>& ColorInfos() const { return _colorInfos; }
    const TextColorInfo* GetTextColorInfo(std::string_view guid) const;
};

/// Colours its object's text and effects from the chosen entry each time it is enabled.
class TextColor : public yk::Component {
public:
    static void Describe(yk::Type<TextColor>& type);

    const std::shared_ptr<TextColorSetting>& Setting() const { return setting; }
    void SetSetting(std::shared_ptr<TextColorSetting> value) { setting = std::move(value); }
    std::optional<std::string> TextColorName() const;
    void SetTextColorName(std::string_view name);
    void ApplyColor();

    void OnEnable() override { ApplyColor(); }

private:
    std::shared_ptr<TextColorSetting> setting;
    std::string selectionGuid;
};

/// Loads text colour tables from data files by address.
void RegisterTextColorSettings();

}  // namespace OrvLib::Modules::UI::TextColor
