/*
 * Finds what effect commands act on, reads a command's character cells and dims the characters
 * that are not in focus. FindTarget maps a target type and name to a game object through the
 * engine, and CharacterInfo::Create joins the cells with the character settings. The grey-out
 * controller listens to the page: its begin notes the layers present, and each text change then
 * gives every character layer the main or the sub colour, at once or through a fade routine.
 */
#include "story/presentation/effect_manager.h"

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/lib/unicode.h"
#include "story/presentation/message_window.h"
#include "story/presentation/novel_camera.h"
#include "story/presentation/page.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/character_setting.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

// Looked up among the parents on first use and kept; while none is found, or once the found one is
// gone, each call searches again. Callers must expect null.
AdvEngine* EffectManager::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(Owner().GetComponentInParent<AdvEngine>(true));
    return _engine.Get();
}

yk::GameObject* EffectManager::FindTarget(const CommandEffectBase& command) {
    return FindTarget(command.Target(), command.TargetName());
}

yk::GameObject* EffectManager::FindTarget(EffectTargetTypes targetType, const std::string& targetName) {
    AdvEngine* engine = Engine();
    if (!engine) return nullptr;
    switch (targetType) {
        case EffectTargetTypes::Camera: {
            NovelCameraManager* cameras = engine->CameraManager();
            if (!cameras) return nullptr;
            // No name, or "Camera", means the object that holds all cameras; another name picks a
            // single camera root.
            if (targetName.empty() || targetName == "Camera") return &cameras->Owner();
            CameraRoot* root = cameras->FindCameraRoot(targetName);
            return root ? &root->Owner() : nullptr;
        }
        case EffectTargetTypes::Graphics: return &engine->GraphicManager().Owner();
        case EffectTargetTypes::MessageWindow: {
            auto* windows = engine->Owner().GetComponentInChildren<CanvasMessageWindowManager>(true);
            return windows ? &windows->Owner() : nullptr;
        }
        case EffectTargetTypes::Default: return engine->GraphicManager().FindObjectOrLayer(targetName);
    }
    // Reached only by a value outside the listed types.
    return nullptr;
}

std::shared_ptr<render::Texture> EffectManager::FindRuleTexture(const std::string& name) const {
    for (const auto& [key, texture] : _ruleTextureList) {
        // Names are compared exactly and the first match wins; an unknown name gives null without
        // a log entry.
        if (key == name) return texture;
    }
    return nullptr;
}

float TransitionArgs::GetSkippedTime(AdvEngine& engine) const {
    return engine.Page().ToSkippedTime(Time);
}

std::shared_ptr<CharacterInfo> CharacterInfo::Create(const CommandBase& command, SettingDataManager& dataManager) {
    // An empty first cell simply means no character, so nothing is logged; the failures further
    // down log before they return null.
    if (command.IsEmptyCell(ColumnNames::Arg1)) return nullptr;
    auto info = std::make_shared<CharacterInfo>();
    info->_label = command.ParseCell<std::string>(ColumnNames::Arg1);
    // The name shown starts as the first cell and stays so when a tag redirects _label; the
    // difference is used below.
    info->_nameText = info->_label;
    const std::u16string pattern = ToUtf16(command.ParseCellOptional<std::string>(ColumnNames::Arg2, ""));
    std::string unknownTag;
    const std::u16string plain =
        ParserUtility::ParseTagTextToString(pattern, [&](std::u16string_view name, std::u16string_view value) {
            if (name == u"Off") {
                info->_isHide = true;
            } else if (name == u"Character") {
                // With "Mika" in the first cell and a Character tag of value "girl", settings are
                // looked up under "girl" while the name shown remains "Mika".
                info->_label = ToUtf8(value);
            } else if (unknownTag.empty()) {
                // Only the first unknown tag is kept for the message, and it makes the whole
                // command fail once parsing is done.
                unknownTag = ToUtf8(name);
            }
            return true;
        });
    if (!unknownTag.empty()) {
        LogError(command.ToErrorString("Unkownn Tag <" + unknownTag + ">"));
        return nullptr;
    }
    info->_pattern = ToUtf8(plain);
    CharacterSetting& characters = dataManager.GetCharacterSetting();
    // A label the settings do not know is no error: the info is returned with its name and pattern
    // but gets no graphic here. A known label with an unknown pattern is one.
    if (characters.Contains(info->_label)) {
        const auto row = characters.GetCharacterData(info->_label, info->_pattern);
        if (!row) {
            LogError(
                command.ToErrorString(info->_label + ", " + info->_pattern + " is not contained in Chactecter Sheet"));
            return nullptr;
        }
        // The sheet's name replaces the text only while it still equals the label, so a name kept
        // apart by a Character tag survives.
        if (!row->NameText.empty() && info->_nameText == info->_label) info->_nameText = row->NameText;
        // A plain pointer: the settings row owns the graphic and has to outlive this info.
        info->_graphic = row->Graphic.get();
    }
    return info;
}

std::string CharacterInfo::LocalizeNameText() const {
    return ToUtf8(TextParser::MakeLogText(ToUtf16(_nameText)));
}

// Grey-out.

void CharacterGrayOutController::Describe(yk::Type<CharacterGrayOutController>& type) {
    type.Field("mask", &CharacterGrayOutController::_mask)
        .Field("mainColor", &CharacterGrayOutController::_mainColor)
        .Field("subColor", &CharacterGrayOutController::_subColor)
        .Field("fadeTime", &CharacterGrayOutController::_fadeTime)
        .Field("noGrayoutCharacters", &CharacterGrayOutController::_noGrayoutCharacters);
}

void CharacterGrayOutController::Start() {
    _engine = yk::Ref<AdvEngine>(yk::Runtime::Current().FindObjectOfType<AdvEngine>(true));
    if (!_engine) return;
    Page& page = _engine->Page();
    _page = yk::Ref<Page>(&page);
    // The listeners hold a reference that can be checked instead of a bare this, so a call that
    // comes after the controller is gone does nothing.
    const yk::Ref<CharacterGrayOutController> self(this);
    _beginListener = page.OnBeginPage.AddListener([self](Page& p) {
        if (auto* c = self.Get()) c->OnBeginPage(p);
    });
    _changeListener = page.OnChangeText.AddListener([self](Page& p) {
        if (auto* c = self.Get()) c->OnChangeText(p);
    });
}

void CharacterGrayOutController::OnDestroy() {
    Page* page = _page.Get();
    // Empty when Start found no engine or the page went first; then there is nothing to
    // unsubscribe from.
    if (!page) return;
    page->OnBeginPage.RemoveListener(_beginListener);
    page->OnChangeText.RemoveListener(_changeListener);
}

void CharacterGrayOutController::OnBeginPage(Page& /*page*/) {
    // The list is rebuilt on each page, since IsLightingCharacter compares against it to tell
    // which characters are new.
    _pageBeginLayer.clear();
    if (!_engine) return;
    for (GraphicLayer* layer : _engine->GraphicManager().CharacterManager()->AllGraphicsLayers())
        _pageBeginLayer.emplace_back(layer);
    // When the mask is cleared while characters are dimmed, OnChangeText no longer touches them;
    // the next page gives them the main colour back, once.
    if (_mask == 0 && _isChanged) {
        for (auto& layer : _pageBeginLayer) {
            if (layer) ChangeColor(*layer, _mainColor);
        }
        _isChanged = false;
    }
}

void CharacterGrayOutController::OnChangeText(Page& page) {
    if (_mask == 0 || !_engine) return;
    _isChanged = true;
    // With this bit set, text without a character label leaves the colours of the previous text in
    // place.
    if (page.CharacterLabel().empty() && (_mask & NoChanageIfTextOnly) != 0) return;
    for (GraphicLayer* layer : _engine->GraphicManager().CharacterManager()->AllGraphicsLayers())
        ChangeColor(*layer, IsLightingCharacter(page, *layer) ? _mainColor : _subColor);
}

// One reason is enough to be lit: the character speaks, is new on this page, or is on the list of
// names that are never greyed.
bool CharacterGrayOutController::IsLightingCharacter(Page& page, const GraphicLayer& layer) const {
    // A layer that shows no default object (a sprite aimed at it, or one emptied since the page began) is not lit.
    const GraphicObject* current = layer.DefaultObject();
    if (!current) return false;
    const std::string& name = current->Owner().Name();
    if ((_mask & Talking) != 0 && name == page.CharacterLabel()) return true;
    if ((_mask & NewCharacerInPage) != 0) {
        // The list holds layers, not names, and their default objects are read now: a character
        // counts as new when none of the layers from the page's start shows an object of its name.
        const bool wasThere = std::ranges::any_of(_pageBeginLayer, [&](const yk::Ref<GraphicLayer>& begin) {
            const GraphicLayer* l = begin.Get();
            return l && l->DefaultObject() && l->DefaultObject()->Owner().Name() == name;
        });
        if (!wasThere) return true;
    }
    return std::ranges::find(_noGrayoutCharacters, name) != _noGrayoutCharacters.end();
}

void CharacterGrayOutController::ChangeColor(GraphicLayer& layer, render::Color color) {
    for (const auto& [name, object] : layer.CurrentGraphics()) {
        GraphicObject* target = object.Get();
        if (!target) continue;
        auto* effect = target->GetComponent<EffectColor>();
        // Objects without an EffectColor have nothing to tint and keep their look.
        if (!effect) continue;
        // FadeColor divides by _fadeTime, so zero or less must take the direct way. A fade sets
        // out from the colour the object has now, which avoids a jump at its start.
        if (_fadeTime > 0)
            StartRoutine(FadeColor(yk::Ref<EffectColor>(effect), effect->CustomColor(), color));
        else
            effect->SetCustomColor(color);
    }
}

yk::Routine CharacterGrayOutController::FadeColor(yk::Ref<EffectColor> effect, render::Color from, render::Color to) {
    float elapsed = 0;
    while (true) {
        co_await yk::WaitForEndOfFrame{};
        // The object may be gone meanwhile (a character taken off while skipping, the story's end).
        EffectColor* target = effect.Get();
        if (!target) co_return;
        // Capped at _fadeTime so that t ends at exactly 1 and the last step lands on the target
        // colour. With a fade of 0.2 and 0.05 elapsed, t is 0.25, and a channel going from 1 to
        // 0.5 stands at 0.875.
        elapsed = std::min(elapsed + yk::Runtime::Current().Time().deltaTime, _fadeTime);
        const float t = elapsed / _fadeTime;
        target->SetCustomColor({from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t});
        if (elapsed >= _fadeTime) co_return;
    }
}

YK_COMPONENT(EffectManager)
YK_COMPONENT(CharacterGrayOutController)

}  // namespace story
