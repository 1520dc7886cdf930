// The attack and skill-step motions of `PlayerAnimation`.
#include "engine/player/player_animation.h"

#include "platform/objects/type.h"

namespace TorvaneEngine {
// The four attacks keep the running entry when the track already plays their name, as every motion of the player
// does. The jump attack and the first step of the chain share one animation, but that only ever meets a running
// entry (a ground step asked for while the jump attack still plays), which is kept and whose completion ends both;
// a finished attack never stays on the track, since its completion puts the stand idle there at once.
//
// A combo skill's step is different: nothing sets the track after the last step, and in the air the animation
// controller leaves it alone, so the same skill used again before landing would meet its own finished entry and wait
// for a completion that never comes. A finished step is therefore played again.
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
    auto entry = SetAnimation(0, name, false, 0);
    if (entry) entry->SetTimeScale(_attackTimeScale);
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoJumpAttack(int, HorizontalDirection) {
    _currentAttackAnimation = Named(ANIMATION_ATTACK_FORWARD);
    return SetAnimation(0, _currentAttackAnimation, false, 0);
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoCrouchAttack(int, HorizontalDirection) {
    auto entry = SetAnimation(0, ANIMATION_ATTACK_CROUCH, false, 0);
    _currentAttackAnimation = ANIMATION_ATTACK_CROUCH;
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoUpwardAttack(int, HorizontalDirection) {
    auto entry = SetAnimation(0, ANIMATION_ATTACK_UPWARD, false, 0);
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
