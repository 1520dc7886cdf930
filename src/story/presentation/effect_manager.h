// What sits between effect commands and the screen: the effect manager that turns a target into a scene object,
// the character information of a character row, and the grey-out that dims whoever is not speaking.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/color.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/page.h"
#include "story/scenario/command_base.h"

namespace story {

class AdvEngine;
class GraphicInfoList;
class GraphicLayer;
class Page;

/// Finds the object an effect works on.
class EffectManager : public yk::Component {
public:
    /// What an effect command's target names; its rows are read where the commands are.
    using TargetTypes = EffectTargetTypes;

    AdvEngine* Engine();
    /// The target of the command's type and name, or none.
    yk::GameObject* FindTarget(const CommandEffectBase& command);
    yk::GameObject* FindTarget(TargetTypes targetType, const std::string& targetName);
    std::shared_ptr<render::Texture> FindRuleTexture(const std::string& name) const;
    /// The rule textures of rule fades, each by its name; empty unless the scene sets some.
    std::vector<std::pair<std::string, std::shared_ptr<render::Texture>>>& RuleTextureList() {
        return _ruleTextureList;
    }

private:
    yk::Ref<AdvEngine> _engine;
    std::vector<std::pair<std::string, std::shared_ptr<render::Texture>>> _ruleTextureList;
};

/// The arguments of a rule fade; nothing in the game makes one.
struct TransitionArgs {
    std::string TextureName;
    float Vague = 0;
    float Time = 0;
    float GetSkippedTime(AdvEngine& engine) const;
};

/// Who a character row means: label, display name, pattern, hidden or shown, and what to draw.
class CharacterInfo {
public:
    /// None (logged) when Arg1 is empty, the pattern holds an unknown tag, or the Character sheet lacks the
    /// label's pattern.
    static std::shared_ptr<CharacterInfo> Create(const CommandBase& command, SettingDataManager& dataManager);

    const std::string& Label() const { return _label; }
    const std::string& NameText() const { return _nameText; }
    const std::string& Pattern() const { return _pattern; }
    bool IsHide() const { return _isHide; }
    const GraphicInfoList* Graphic() const { return _graphic; }
    /// The name in its plain log form.
    std::string LocalizeNameText() const;

private:
    std::string _label;
    std::string _nameText;
    std::string _pattern;
    bool _isHide = false;
    const GraphicInfoList* _graphic = nullptr;
};

/// Lights the speaking (or newly arrived) characters and dims the others through their custom colour.
class CharacterGrayOutController : public yk::Component {
public:
    enum LightingMasks { Talking = 1, NewCharacerInPage = 2, NoChanageIfTextOnly = 4 };

    static void Describe(yk::Type<CharacterGrayOutController>& type);

    int Mask() const { return _mask; }
    void SetMask(int mask) { _mask = mask; }
    render::Color MainColor() const { return _mainColor; }
    render::Color SubColor() const { return _subColor; }
    float FadeTime() const { return _fadeTime; }
    void SetFadeTime(float time) { _fadeTime = time; }
    std::vector<std::string>& NoGrayoutCharacters() { return _noGrayoutCharacters; }

    void Start() override;
    void OnDestroy() override;
    void OnBeginPage(Page& page);
    void OnChangeText(Page& page);

private:
    bool IsLightingCharacter(Page& page, const GraphicLayer& layer) const;
    void ChangeColor(GraphicLayer& layer, render::Color color);
    yk::Routine FadeColor(yk::Ref<EffectColor> effect, render::Color from, render::Color to);

    int _mask = Talking;
    render::Color _mainColor = render::Color::White();
    render::Color _subColor{0.5f, 0.5f, 0.5f, 1};
    float _fadeTime = 0.2f;
    std::vector<std::string> _noGrayoutCharacters;
    yk::Ref<AdvEngine> _engine;
    yk::Ref<Page> _page;
    bool _isChanged = false;
    std::vector<yk::Ref<GraphicLayer>> _pageBeginLayer;
    int _beginListener = -1;
    int _changeListener = -1;
};

}  // namespace story
