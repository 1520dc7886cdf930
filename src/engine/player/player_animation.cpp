/*
 * Plays the player's clips on the skeleton's track 0, so each new clip takes the place of the one
 * before. The Do methods choose a clip name, either through Named, by facing through Sided, or as
 * one fixed clip for both facings, then pass it to Set or SetNoMix. Apart from DoDeath they hand
 * back the track entry, which can be null. Flinches also start a routine that returns the
 * character to idle once the clip ends, sharing one handle so that a new flinch replaces the old
 * wait.
 */
#include "engine/player/player_animation.h"

#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "engine/world/gameplay_system.h"

namespace TorvaneEngine {
namespace {

// Only Left selects the first name; any other direction value falls through to the right-hand
// clip.
std::string Sided(HorizontalDirection direction, const char* left, const char* right) {
    return direction == HorizontalDirection::Left ? left : right;
}

}  // namespace

YK_COMPONENT(PlayerAnimation)

void PlayerAnimation::Describe(yk::Type<PlayerAnimation>& type) {
    type.Base<CombatCharacterAnimation>()
        .Field("_basicAttackComboList", &PlayerAnimation::_basicAttackComboList)
        .Field("_attackTimeScale", &PlayerAnimation::_attackTimeScale);
}

// Leaves the mix argument at SetAnimation's default, unlike SetNoMix, which passes 0.
yk::anim::TrackEntry::Handle PlayerAnimation::Set(const std::string& name, bool loop) {
    return SetAnimation(0, name, loop);
}

yk::anim::TrackEntry::Handle PlayerAnimation::SetNoMix(const std::string& name, bool loop) {
    return SetAnimation(0, name, loop, 0);
}

// A missing animation state or an empty track counts as complete, so code polling this for the end
// of a clip does not wait for one that was never set.
bool PlayerAnimation::IsCurrentComplete() const {
    auto* state = AnimationState();
    if (!state) return true;
    auto entry = state->Current(0);
    return !entry || entry->IsComplete();
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoStandIdle(HorizontalDirection) {
    return Set(Named(ANIMATION_STAND_IDLE), true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoStandIdle2(HorizontalDirection) {
    return Set(Named(ANIMATION_STAND_IDLE2), true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoPostAttackIdle(HorizontalDirection) {
    return Set(Named(ANIMATION_POST_ATTACK_IDLE), true);
}
// The direction goes unread here: the left clip serves both facings, as it does for the other
// methods that pass a _LEFT name directly.
yk::anim::TrackEntry::Handle PlayerAnimation::DoOnEdgeIdle(HorizontalDirection) {
    return Set(ANIMATION_ON_EDGE_IDLE_LEFT, true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoMove(HorizontalDirection) {
    return Set(Named(ANIMATION_JOG_LEFT), true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoDoubleJumpAntic(HorizontalDirection direction) {
    return Set(Sided(direction, ANIMATION_DOUBLEJUMP_ANTIC_LEFT, ANIMATION_DOUBLEJUMP_ANTIC_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoDoubleJump(HorizontalDirection direction) {
    return Set(Sided(direction, ANIMATION_DOUBLEJUMP_RISE3_LEFT, ANIMATION_DOUBLEJUMP_RISE3_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoStaticJump(HorizontalDirection) {
    return Set(Named(ANIMATION_JUMP_STATIC), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoMovingJump(HorizontalDirection) {
    return Set(Named(ANIMATION_JUMP_MOVING), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoStaticFall(HorizontalDirection) {
    return Set(Named(ANIMATION_FALLING_STATIC), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoMovingFall(HorizontalDirection) {
    return Set(Named(ANIMATION_FALLING_MOVING), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoDoubleJumpFall(HorizontalDirection) {
    auto entry = Set(ANIMATION_DOUBLEJUMP_FALL_LEFT, false);
    // Moves the clip's start to 0.3 so that its opening part is skipped. The entry is tested first
    // because setting the clip can yield none.
    if (entry) entry->SetAnimationStart(0.3f);
    return entry;
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoStaticLand(HorizontalDirection) {
    return SetNoMix(ANIMATION_LANDING_STATIC_LEFT, false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoMovingLand(HorizontalDirection) {
    return SetNoMix(ANIMATION_LANDING_MOVING_LEFT, false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoDoubleJumpLand(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_DOUBLEJUMP_LAND_LEFT, ANIMATION_DOUBLEJUMP_LAND_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoFallToJog(HorizontalDirection direction) {
    return Set(Sided(direction, ANIMATION_FALL_TO_JOG_LEFT, ANIMATION_FALL_TO_JOG_RIGHT), false);
}

// Both flinch directions end up here, so they share the clip and the recovery routine.
yk::anim::TrackEntry::Handle PlayerAnimation::DoFlinchForward(HorizontalDirection) {
    auto entry = Set(Named(ANIMATION_FLINCH1_LEFT), false);
    // A second hit during a flinch must cancel the first wait; otherwise the older routine could
    // put the idle clip over the flinch that has just begun.
    StopRoutine(_damageRoutine);
    _damageRoutine = StartRoutine(DamageRoutine());
    return entry;
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoFlinchBack(HorizontalDirection direction) {
    return DoFlinchForward(direction);
}

yk::Routine PlayerAnimation::DamageRoutine() {
    // This name has to match the clip set in DoFlinchForward, since the wait is for that animation
    // to complete.
    WaitForAnimationComplete done(SkeletonAnimation(), Named(ANIMATION_FLINCH1_LEFT));
    co_await done;
    // The cast gives null when there is no manager or it is of another type, and the routine then
    // ends without touching the track.
    auto* manager = dynamic_cast<PlayerManager*>(GameplaySystem::PlayerManager());
    auto* player = manager ? manager->CurrentPlayer() : nullptr;
    // A hit can kill, or the goal can be reached, while the flinch plays. Checking after the wait
    // rather than before it keeps idle from replacing the death or goal clip.
    if (player && player->IsAlive() && !player->IsGoal()) Set(Named(ANIMATION_STAND_IDLE), false);
}

void PlayerAnimation::DoDeath() {
    Set(Named(ANIMATION_DEATH_SUFFIX), false);
}

yk::anim::TrackEntry::Handle PlayerAnimation::DoDash(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_DASH_LEFT, ANIMATION_DASH_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoIdleToDash(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_IDLE_TO_DASH_LEFT, ANIMATION_IDLE_TO_DASH_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoJogToDash(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_JOG_TO_DASH_LEFT, ANIMATION_JOG_TO_DASH_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoJumpStaticToDash(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_JUMP_STATIC_TO_DASH_LEFT, ANIMATION_JUMP_STATIC_TO_DASH_RIGHT), false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoJumpMovingToDash(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_JUMP_MOVING_TO_DASH_LEFT, ANIMATION_JUMP_MOVING_TO_DASH_RIGHT), false);
}
// Loops because a wall stick has no fixed length; the clip repeats until another one is set.
yk::anim::TrackEntry::Handle PlayerAnimation::DoWallStick(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_WALLSTICK_LEFT, ANIMATION_WALLSTICK_RIGHT), true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoWallJumpStart(HorizontalDirection) {
    return SetNoMix(ANIMATION_WALLJUMP_START_LEFT, false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoWallJump(HorizontalDirection) {
    return SetNoMix(ANIMATION_WALLJUMP_LEFT, false);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoWallJumpRising(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_WALLJUMP_RISING_LEFT, ANIMATION_WALLJUMP_RISING_RIGHT), true);
}
yk::anim::TrackEntry::Handle PlayerAnimation::DoWallJumpEnd(HorizontalDirection direction) {
    return SetNoMix(Sided(direction, ANIMATION_WALLJUMP_END_LEFT, ANIMATION_WALLJUMP_END_RIGHT), false);
}

}  // namespace TorvaneEngine
