// The battle HUD of the member in play: its health bar, status icons and the party's faces, and the three skill
// buttons with their icons and cool-down overlays. The party manager connects both handlers at the registration and
// at every swap; the cool-down fractions arrive from the member's combo skills every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/player/player_manager.h"
#include "masterdata/master_db_entity.h"
#include "platform/async/task.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace TorvaneEngine {

class HealthUI;
class StatusEffectUI;

namespace GamePlay::UI {

/// A bar that shows a value against a maximum; the maximum is set first.
class StatUI : public yk::Component {
public:
    virtual void SetCurrentValue(float value) = 0;
    virtual void SetMaxValue(float value) = 0;
};

/// A `StatUI` drawn by a slider (its own, when none is set).
class BarUI final : public StatUI {
public:
    static void Describe(yk::Type<BarUI>& type) { type.Field("m_slider", &BarUI::m_slider); }
    void SetCurrentValue(float value) override;
    void SetMaxValue(float value) override;
    void Awake() override;

private:
    yk::Ref<yk::ui::Slider> m_slider;
};

}  // namespace GamePlay::UI

using GamePlay::UI::BarUI;
using GamePlay::UI::StatUI;

/// Draws the HUD's canvas through the popup camera, under the popups (by its sorting order), so that a window
/// opened over the battle takes the taps where it covers the HUD.
class HudCanvas final : public yk::Component {
public:
    void Awake() override;
};

/// The three skill buttons (primary, secondary, tertiary). A slot with a skill shows its face, its icon once loaded
/// and its cool-down overlay, and takes taps; a slot without one shows the empty face and takes none. An icon whose
/// load is overtaken by a later connection is dropped.
class PlayerSkillUIHandler final : public yk::Component, public IPlayerSkillHud {
public:
    static void Describe(yk::Type<PlayerSkillUIHandler>& type);

    void ConnectTo(GamePlay::Player& player) override;
    /// The overlay of the slot shows the fraction (the image clamps it to 0..1).
    void SetSkillCoolDown(int index, float percent) override;
    /// Shows the skills of these three ids (0: none), as `ConnectTo` does for a member's.
    void ShowSkills(const std::array<std::uint32_t, 3>& skillIds);

private:
    yk::GameObject* Button(int slot) const;
    yk::Task<> LoadIcon(int slot, std::string address, std::uint64_t request);

    yk::Ref<yk::GameObject> _btnPrimarySkill, _btnSecondarySkill, _btnTertiarySkill;
    std::vector<yk::Ref<yk::ui::Image>> _colldownImgs;
    std::vector<std::shared_ptr<render::Sprite>> _skillButtonImg;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::array<std::uint64_t, 3> _iconRequests{};
};

/// The health bars (entry 0 the member in play, entry p the member at party position p), the status icon row of the
/// member in play, and the party's faces in the HUD's order.
class PlayerStatUIHandler final : public yk::Component, public IPlayerStatHud {
public:
    static void Describe(yk::Type<PlayerStatUIHandler>& type);

    void SetFaceSprites(const std::vector<std::shared_ptr<render::Sprite>>& faces) override {
        RegisterCharactersWF(faces);
    }
    void RegisterCharactersWF(const std::vector<std::shared_ptr<render::Sprite>>& characterWFs) {
        _characterWFs = characterWFs;
    }
    void ConnectTo(GamePlay::Player& player, const std::vector<int>& characterIndex) override;
    void ConnectToChange(GamePlay::Player& mainPlayer, GamePlay::Player& changedChara, int pos,
                         const std::vector<int>& characterIndex) override;

private:
    void ShowFaces(const std::vector<int>& characterIndex);

    std::vector<yk::Ref<HealthUI>> _healthUIs;
    yk::Ref<StatusEffectUI> _statusEffectUI;
    std::vector<yk::Ref<yk::ui::Image>> _imgWFs;
    std::vector<std::shared_ptr<render::Sprite>> _characterWFs;
};

}  // namespace TorvaneEngine
