// The attack and skill-step motions of `PlayerAnimation`.
#include "engine/player/player_animation.h"

#include "platform/objects/type.h"

namespace TorvaneEngine {
/// An entry that completes keeps its name on the track; without a restart the same attack asked for again would
/// never start nor complete, and the character would stay held.
yk::anim::TrackEntry::Handle PlayerAnimation::PlayAgain(const std::string& name, bool loop) {
    SetRestartsFinishedOneShots(true);
    auto entry = SetAnimation(0, name, loop, 0);
    SetRestartsFinishedOneShots(false);
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoBasicAttack(int comboIndex, HorizontalDirection) {
    const std::string name =
        _basicAttackComboList.empty() ? Named(ANIMATION_ATTACK_FORWARD) : _basicAttackComboList.at(comboIndex - 1);
    _currentAttackAnimation = name;
    auto entry = PlayAgain(name, false);
    if (entry) entry->SetTimeScale(_attackTimeScale);
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoJumpAttack(int, HorizontalDirection) {
    _currentAttackAnimation = Named(ANIMATION_ATTACK_FORWARD);
    return PlayAgain(_currentAttackAnimation, false);
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoCrouchAttack(int, HorizontalDirection) {
    auto entry = PlayAgain(ANIMATION_ATTACK_CROUCH, false);
    _currentAttackAnimation = ANIMATION_ATTACK_CROUCH;
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoUpwardAttack(int, HorizontalDirection) {
    auto entry = PlayAgain(ANIMATION_ATTACK_UPWARD, false);
    _currentAttackAnimation = ANIMATION_ATTACK_UPWARD;
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoSkillStep(const std::string& name, bool loop) {
    return PlayAgain(name, loop);
}

/// Carried by the player's template beside its animation; it has nothing of its own.
class PlayerCombatAnimation final : public yk::Component {};
YK_COMPONENT(PlayerCombatAnimation)

}  // namespace TorvaneEngine
