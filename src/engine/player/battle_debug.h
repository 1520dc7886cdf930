// The battle's debug overlay: what the member on the field is playing, whether it stands on the ground, and the
// statuses it carries, written into three texts after every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "engine/world/combat/status_effect.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/text.h"

namespace yk::anim {
class AnimationState;
}

namespace TorvaneEngine {

class BattleDebug final : public yk::Component {
public:
    static void Describe(yk::Type<BattleDebug>& type);

    BattleDebug();
    void LateUpdate() override;
    void SetPlayerManager(PlayerManager* manager) { _playerManager = yk::Ref<PlayerManager>(manager); }

    /// The names playing on the state's tracks, in track order, joined by ", ".
    static std::string AnimationText(const yk::anim::AnimationState& state);
    /// The names of the kinds the state carries, in the order of the kinds, with nothing between them.
    std::string StatusText(const IStatusEffectState& state) const;

private:
    yk::Ref<PlayerManager> _playerManager;
    yk::Ref<yk::Component> _parent;
    yk::Ref<yk::ui::Text> _mainCharacterAnimeStatesText, _mainCharacterIsGround, _statusEffectText;
    yk::Ref<GamePlay::Player> _mainPlayer;
    std::vector<StatusEffectType> _statusEffectTypeArray;
};

}  // namespace TorvaneEngine
