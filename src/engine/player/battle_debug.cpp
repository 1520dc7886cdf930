/*
 * Rewrites three debug texts each frame from the party's current player. LateUpdate looks that
 * player up anew every time, so a change of member shows without any notification. Each text is
 * optional, and with no player they all keep their last contents.
 */
#include "engine/player/battle_debug.h"

#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "platform/animation/animation_state.h"
#include "platform/animation/skeleton_animation.h"

namespace TorvaneEngine {

YK_COMPONENT(BattleDebug)

void BattleDebug::Describe(yk::Type<BattleDebug>& type) {
    type.Field("_playerManager", &BattleDebug::_playerManager)
        .Field("_parent", &BattleDebug::_parent)
        .Field("_mainCharacterAnimeStatesText", &BattleDebug::_mainCharacterAnimeStatesText)
        .Field("_mainCharacterIsGround", &BattleDebug::_mainCharacterIsGround)
        .Field("_statusEffectText", &BattleDebug::_statusEffectText);
}

BattleDebug::BattleDebug() {
    // The kinds are collected once, in the order of their names; _Count is left out because it
    // marks the end of the enum and is not a status.
    for (const auto& [kind, name] : EnumNames(StatusEffectType{}))
        if (kind != StatusEffectType::_Count) _statusEffectTypeArray.push_back(kind);
}

std::string BattleDebug::AnimationText(const yk::anim::AnimationState& state) {
    std::string text;
    for (int track = 0; track < state.TrackCount(); ++track) {
        auto entry = state.Current(track);
        if (!entry) continue;
        // The test is on the text and not on the track number, so an empty first track leaves no
        // leading comma: empty, "run", "aim" gives "run, aim".
        if (!text.empty()) text += ", ";
        text += entry->Name();
    }
    return text;
}

std::string BattleDebug::StatusText(const IStatusEffectState& state) const {
    std::string text;
    for (StatusEffectType kind : _statusEffectTypeArray) {
        if (!state.IsInflictedWith(kind)) continue;
        // The name is looked up by value, so a kind without a listed name adds nothing.
        for (const auto& [named, name] : EnumNames(kind))
            if (named == kind) text += name;
    }
    return text;
}

void BattleDebug::LateUpdate() {
    auto* party = _playerManager.Get();
    _mainPlayer = yk::Ref<GamePlay::Player>(party ? party->CurrentPlayer() : nullptr);
    GamePlay::Player* player = _mainPlayer.Get();
    if (!player) return;
    if (auto* text = _mainCharacterAnimeStatesText.Get()) {
        auto* skeleton = player->Skeleton();
        // Without a valid skeleton only the label is written, which also removes the names of the
        // previous frame.
        text->SetText("Animation:" + (skeleton && skeleton->Valid() ? AnimationText(skeleton->State()) : ""));
    }
    if (auto* text = _mainCharacterIsGround.Get())
        text->SetText(std::string("接地:") + (player->CharacterState().IsGrounded() ? "True" : "False"));
    if (auto* text = _statusEffectText.Get()) text->SetText("状態異常: " + StatusText(player->EffectState()));
}

}  // namespace TorvaneEngine
