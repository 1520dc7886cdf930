/*
 * Binds the battle HUD's widgets to whichever party member is in play.
 * PlayerSkillUIHandler::ConnectTo reads three skill ids from the player and passes them to
 * ShowSkills, which sets what can be shown at once and starts one LoadIcon task per known skill.
 * Those tasks finish later, so each carries a request number that is compared with the slot's
 * current one before anything is drawn. PlayerStatUIHandler hands health and status sources to
 * widgets that monitor them, then places the party's faces by index. The widget references may be
 * unset, and the code tests them before use, so a partly filled HUD still works.
 */
#include "engine/player/player_hud.h"

#include "engine/player/player.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/combat/status_effect_kinds.h"
#include "platform/assets/content.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/render/content_assets.h"
#include "platform/ui/canvas.h"
#include "shell/core/game_manager.h"

namespace TorvaneEngine {
namespace {

constexpr int kSlots = 3;

void SetActive(yk::Transform* transform, bool active) {
    if (transform) transform->Owner().SetActive(active);
}

}  // namespace

YK_COMPONENT(HudCanvas)
YK_COMPONENT(BarUI)
YK_COMPONENT(PlayerSkillUIHandler)
YK_COMPONENT(PlayerStatUIHandler)

void HudCanvas::Awake() {
    // Both the canvas and the camera view are needed; if either is missing, the canvas keeps the
    // mode and camera it already had.
    auto* canvas = Owner().GetComponent<yk::ui::Canvas>();
    yk::GameObject* camera = yk::Runtime::Current().Find("PopupCamera");
    auto* view = camera ? camera->GetComponent<yk::ui::ICanvasCamera>() : nullptr;
    if (!canvas || !view) return;
    canvas->SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(view));
}

// ---- Bars

void BarUI::Awake() {
    if (!m_slider) m_slider = yk::Ref<yk::ui::Slider>(Owner().GetComponent<yk::ui::Slider>());
}

void BarUI::SetCurrentValue(float value) {
    if (m_slider) m_slider->SetValueWithoutNotify(value);
}

// Moves only the upper end of the range; the slider's own minimum is kept.
void BarUI::SetMaxValue(float value) {
    if (m_slider) m_slider->SetRange(m_slider->MinValue(), value);
}

// ---- Skill buttons

void PlayerSkillUIHandler::Describe(yk::Type<PlayerSkillUIHandler>& type) {
    type.Field("_btnPrimarySkill", &PlayerSkillUIHandler::_btnPrimarySkill)
        .Field("_btnSecondarySkill", &PlayerSkillUIHandler::_btnSecondarySkill)
        .Field("_btnTertiarySkill", &PlayerSkillUIHandler::_btnTertiarySkill)
        .Field("_colldownImgs", &PlayerSkillUIHandler::_colldownImgs)
        .Field("_skillButtonImg", &PlayerSkillUIHandler::_skillButtonImg)
        .Inject(&PlayerSkillUIHandler::_masterDbEntity);
}

// Slots other than 0 and 1 fall to the tertiary button, so callers must keep to 0..2. The result
// may be null.
yk::GameObject* PlayerSkillUIHandler::Button(int slot) const {
    switch (slot) {
        case 0: return _btnPrimarySkill.Get();
        case 1: return _btnSecondarySkill.Get();
        default: return _btnTertiarySkill.Get();
    }
}

void PlayerSkillUIHandler::ConnectTo(GamePlay::Player& player) {
    const auto& owned = player.OwndCharacterData();
    ShowSkills({owned.Skill01Id, owned.Skill02Id, owned.Skill03Id});
}

// Runs in two stages: face, tap target and cool-down change at once, while the icon and the
// overlay's enabling wait for LoadIcon. Without a master database the first stage still runs and
// no icon is requested.
void PlayerSkillUIHandler::ShowSkills(const std::array<std::uint32_t, 3>& skillIds) {
    auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    for (int slot = 0; slot < kSlots; ++slot) {
        yk::GameObject* button = Button(slot);
        if (!button) continue;
        auto* face = button->GetComponent<yk::ui::Image>();
        yk::Transform* icon = button->GetTransform().ChildCount() > 0 ? button->GetTransform().Child(0) : nullptr;
        auto* overlay = static_cast<std::size_t>(slot) < _colldownImgs.size() ? _colldownImgs[slot].Get() : nullptr;
        // Counted before the empty-slot test, so that emptying a slot also cancels its pending
        // icon. If request 4 is still loading, the counter moves to 5 here, and the task that
        // returns with 4 leaves without drawing.
        ++_iconRequests.at(slot);  // any icon still loading for this slot is now out of date
        const std::uint32_t id = skillIds.at(slot);
        if (id == 0) {
            if (face) {
                // Sprite 0 is the empty face; the faces for filled slots start at 1, so slot 0
                // uses sprite 1 and slot 2 uses sprite 3.
                if (!_skillButtonImg.empty()) face->SetSprite(_skillButtonImg.at(0));
                face->SetRaycastTarget(false);
            }
            SetActive(icon, false);
            // The overlay stays off until LoadIcon enables it for a later skill in this slot.
            if (overlay) overlay->SetEnabled(false);
            continue;
        }
        if (face) {
            if (static_cast<std::size_t>(slot + 1) < _skillButtonImg.size()) face->SetSprite(_skillButtonImg[slot + 1]);
            face->SetRaycastTarget(true);
        }
        // Clears the fraction left by the skill shown here before.
        SetSkillCoolDown(slot, 0);
        if (!db) continue;
        if (const auto record = db->CharacterSkillTable().TryFindByID(id))
            LoadIcon(slot, record->IconName.Str(), _iconRequests[slot]);
    }
}

// The address is taken by value because the coroutine outlives the caller's string: a reference
// would dangle after the first suspension.
yk::Task<> PlayerSkillUIHandler::LoadIcon(int slot, std::string address, std::uint64_t request) {
    auto sprite = co_await render::LoadSpriteAhead(std::move(address));
    if (_iconRequests.at(slot) != request) co_return;
    // Button and icon are looked up after the wait, not carried across it, since the hierarchy may
    // have changed in the meantime.
    yk::GameObject* button = Button(slot);
    if (!button || button->GetTransform().ChildCount() == 0) co_return;
    yk::GameObject& icon = button->GetTransform().Child(0)->Owner();
    if (auto* image = icon.GetComponent<yk::ui::Image>()) image->SetSprite(std::move(sprite));
    icon.SetActive(true);
    if (static_cast<std::size_t>(slot) < _colldownImgs.size() && _colldownImgs[slot])
        _colldownImgs[slot]->SetEnabled(true);
    if (slot == 1) {
        // The secondary button takes the handler's own scale, mirrored in depth.
        const glm::vec3 scale = GetTransform().LocalScale();
        // A handler scale of (2, 2, 1) gives the button (2, 2, -1).
        button->GetTransform().SetLocalScale({scale.x, scale.y, -scale.z});
    }
}

void PlayerSkillUIHandler::SetSkillCoolDown(int index, float percent) {
    // The overlay list is filled from the template and may hold fewer than three entries, so the
    // index is checked against its real size.
    if (index < 0 || static_cast<std::size_t>(index) >= _colldownImgs.size()) return;
    if (auto* overlay = _colldownImgs[index].Get()) overlay->SetFillAmount(percent);
}

// ---- Health, statuses and faces

void PlayerStatUIHandler::Describe(yk::Type<PlayerStatUIHandler>& type) {
    type.Field("_healthUIs", &PlayerStatUIHandler::_healthUIs)
        .Field("_statusEffectUI", &PlayerStatUIHandler::_statusEffectUI)
        .Field("_imgWFs", &PlayerStatUIHandler::_imgWFs)
        .Field("_characterWFs", &PlayerStatUIHandler::_characterWFs);
}

// Only bar 0 is bound to a health here. Bench bars are just shown or hidden, and receive a health
// through ConnectToChange.
void PlayerStatUIHandler::ConnectTo(GamePlay::Player& player, const std::vector<int>& characterIndex) {
    if (!_healthUIs.empty() && _healthUIs[0]) _healthUIs[0]->MonitorInfoOf(player.Health());
    // A bench bar shows only for a party position that holds a member.
    for (std::size_t i = 1; i < _healthUIs.size(); ++i)
        if (auto* bar = _healthUIs[i].Get()) bar->Owner().SetActive(i < characterIndex.size());
    if (_statusEffectUI) _statusEffectUI->MonitorInfoOf(player.StatusEffectState(), &player);
    ShowFaces(characterIndex);
}

void PlayerStatUIHandler::ConnectToChange(GamePlay::Player& mainPlayer, GamePlay::Player& changedChara, int pos,
                                          const std::vector<int>& characterIndex) {
    if (!_healthUIs.empty() && _healthUIs[0]) _healthUIs[0]->MonitorInfoOf(mainPlayer.Health());
    // The member who left the field is now followed by the bar at its party position; a position
    // outside the list rebinds no bench bar.
    if (pos >= 0 && static_cast<std::size_t>(pos) < _healthUIs.size() && _healthUIs[pos])
        _healthUIs[pos]->MonitorInfoOf(changedChara.Health());
    if (_statusEffectUI) _statusEffectUI->MonitorInfoOf(mainPlayer.StatusEffectState(), &mainPlayer);
    ShowFaces(characterIndex);
}

// The position in characterIndex picks the image and the value picks the sprite: {2, 0, 1} puts
// sprite 2 in image 0. An entry that is negative or beyond the registered sprites is skipped, and
// its image keeps what it showed.
void PlayerStatUIHandler::ShowFaces(const std::vector<int>& characterIndex) {
    for (std::size_t i = 0; i < characterIndex.size() && i < _imgWFs.size(); ++i) {
        auto* face = _imgWFs[i].Get();
        const int member = characterIndex[i];
        if (!face || member < 0 || static_cast<std::size_t>(member) >= _characterWFs.size()) continue;
        face->SetSprite(_characterWFs[member]);
    }
}

}  // namespace TorvaneEngine
