// The playable character's skeletal animation: one operation per motion, each setting one animation on track 0.
#pragma once

#include <string>
#include <vector>

#include "engine/player/combat/attack_animation.h"
#include "engine/world/actors/combat_character.h"

namespace TorvaneEngine {

/// The motions of a player. Per-character names are "sk" + `CharacterID` + a suffix; the dash, wall, landing and
/// double-jump transitions are shared. Asking for the name the track already plays keeps the running entry (a
/// finished one-shot stays finished), the attacks included; only a combo skill's step plays a finished one again.
/// It also keeps the name of the attack in progress, by which the combat controller recognises an attack's start and
/// end.
class PlayerAnimation : public CombatCharacterAnimation, public IBasicAttackAnimation {
public:
    // Constants beginning with an underscore are suffixes and have to go through Named to become
    // an animation name: with CharacterID "0002" this one gives "sk0002_wait01". Constants without
    // the underscore are complete names and are used as they stand. This text equals
    // ANIMATION_STAND_IDLE, so a comparison by name cannot tell the two idles apart.
    static constexpr const char* ANIMATION_POST_ATTACK_IDLE = "_wait01";
    static constexpr const char* ANIMATION_ON_EDGE_IDLE_LEFT = "Idle4_Left";
    // Carries LEFT in its name, but the text names no side and there is no right counterpart, so
    // the name alone cannot express which way the player faces.
    static constexpr const char* ANIMATION_JOG_LEFT = "_run";
    // The static and the moving jump share one text, so a switch between them is a request for the
    // same name. Code that must tell them apart needs a flag, not the current animation's name.
    static constexpr const char* ANIMATION_JUMP_STATIC = "_jump";
    static constexpr const char* ANIMATION_JUMP_MOVING = "_jump";
    // Shared by the static and the moving fall, as with the jumps above.
    static constexpr const char* ANIMATION_FALLING_STATIC = "_fall";
    static constexpr const char* ANIMATION_FALLING_MOVING = "_fall";
    // In the texts "Jump2" belongs to the static jump and "Jump1" to the moving one. The
    // jump-to-dash names below follow the same numbering, so keep it in mind when swapping an
    // asset.
    static constexpr const char* ANIMATION_LANDING_STATIC_LEFT = "Jump2_Land_Left";
    static constexpr const char* ANIMATION_LANDING_MOVING_LEFT = "Jump1_Landing_Left2";
    static constexpr const char* ANIMATION_FLINCH1_LEFT = "_damage";
    static constexpr const char* ANIMATION_DEATH_SUFFIX = "_die";
    // From here most motions have a left and a right name, so the direction has to choose between
    // two complete names.
    static constexpr const char* ANIMATION_DASH_LEFT = "Dash_Loop_Left";
    static constexpr const char* ANIMATION_DASH_RIGHT = "Dash_Loop_Right";
    static constexpr const char* ANIMATION_DOUBLEJUMP_ANTIC_LEFT = "DoubleJump_Antic4_Left";
    static constexpr const char* ANIMATION_DOUBLEJUMP_ANTIC_RIGHT = "DoubleJump_Antic4_Right";
    static constexpr const char* ANIMATION_DOUBLEJUMP_RISE3_LEFT = "DoubleJump_Rising4_Left";
    static constexpr const char* ANIMATION_DOUBLEJUMP_RISE3_RIGHT = "DoubleJump_Rising4_Right";
    // A complete name, although it looks like a per-character one. For CharacterID "0001" it
    // equals Named("_fall"); passing it through Named would put the prefix in front a second time.
    static constexpr const char* ANIMATION_DOUBLEJUMP_FALL_LEFT = "sk0001_fall";
    static constexpr const char* ANIMATION_DOUBLEJUMP_LAND_LEFT = "DoubleJump_Landing4_Left";
    static constexpr const char* ANIMATION_DOUBLEJUMP_LAND_RIGHT = "DoubleJump_Landing4_Right";
    static constexpr const char* ANIMATION_WALLSTICK_LEFT = "WallStick1_Left";
    static constexpr const char* ANIMATION_WALLSTICK_RIGHT = "WallStick1_Right";
    static constexpr const char* ANIMATION_WALLJUMP_RISING_LEFT = "WallJump1_Rising_Left1";
    static constexpr const char* ANIMATION_WALLJUMP_RISING_RIGHT = "WallJump1_Rising_Right1";
    static constexpr const char* ANIMATION_WALLJUMP_LEFT = "WallJump1_Right_SampleStatic";
    static constexpr const char* ANIMATION_FALL_TO_JOG_LEFT = "Falling_To_Jog_Transition_Left2";
    static constexpr const char* ANIMATION_FALL_TO_JOG_RIGHT = "Falling_To_Jog_Transition_Right2";
    static constexpr const char* ANIMATION_IDLE_TO_DASH_LEFT = "Dash_Transition_Idle_To_Dash_Left";
    static constexpr const char* ANIMATION_IDLE_TO_DASH_RIGHT = "Dash_Transition_Idle_To_Dash_Right";
    static constexpr const char* ANIMATION_JOG_TO_DASH_LEFT = "Dash_Transition_Jog_To_Dash_Left";
    static constexpr const char* ANIMATION_JOG_TO_DASH_RIGHT = "Dash_Transition_Jog_To_Dash_Right";
    static constexpr const char* ANIMATION_JUMP_STATIC_TO_DASH_LEFT = "Dash_Transition_Jump2_To_Dash_Left";
    static constexpr const char* ANIMATION_JUMP_STATIC_TO_DASH_RIGHT = "Dash_Transition_Jump2_To_Dash_Right";
    static constexpr const char* ANIMATION_JUMP_MOVING_TO_DASH_LEFT = "Dash_Transition_Jump1_To_Dash_Left";
    static constexpr const char* ANIMATION_JUMP_MOVING_TO_DASH_RIGHT = "Dash_Transition_Jump1_To_Dash_Right";
    static constexpr const char* ANIMATION_WALLJUMP_START_LEFT = "WallJump1_Start_Right1";
    static constexpr const char* ANIMATION_WALLJUMP_END_LEFT = "WallJump1_End_Left";
    static constexpr const char* ANIMATION_WALLJUMP_END_RIGHT = "WallJump1_End_Right";
    static constexpr const char* ANIMATION_ATTACK_FORWARD = "_attack01";
    static constexpr const char* ANIMATION_ATTACK_CROUCH = "Attack_Crouch_Hit_Left1";
    // Also a complete name with its prefix and id in place, unlike ANIMATION_ATTACK_FORWARD, which
    // is a suffix and needs Named.
    static constexpr const char* ANIMATION_ATTACK_UPWARD = "sk0001_attack03";

    static void Describe(yk::Type<PlayerAnimation>& type);

    // The setting is made at construction, so the rule about finished one-shots holds from the
    // first motion requested.
    PlayerAnimation() { SetRestartsFinishedOneShots(false); }

    // Named reads this on each call, so a change affects the next name built and not the entry
    // already playing. Set it before the first per-character motion: while it is empty,
    // Named("_run") returns "sk_run".
    std::string CharacterID;
    // These two are const members of each object rather than static constants, and because of them
    // the class cannot be copy-assigned.
    const std::string ANIMATION_STAND_IDLE = "_wait01";
    const std::string ANIMATION_STAND_IDLE2 = "_wait02";

    /// "sk" + the character id + the suffix.
    std::string Named(const std::string& suffix) const { return "sk" + CharacterID + suffix; }

    yk::anim::TrackEntry::Handle DoStandIdle(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoStandIdle2(HorizontalDirection direction);
    // Does nothing: track 0 keeps whatever it was playing, and there is no entry for a caller to
    // wait on.
    void DoCrouchIdle(HorizontalDirection) {}
    yk::anim::TrackEntry::Handle DoPostAttackIdle(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoOnEdgeIdle(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoMove(HorizontalDirection direction);
    // Like DoCrouchIdle it leaves the track alone, so a crouched player goes on showing the
    // previous motion.
    void DoCrouchMove(HorizontalDirection) {}
    yk::anim::TrackEntry::Handle DoDoubleJumpAntic(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoDoubleJump(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoStaticJump(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoMovingJump(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoStaticFall(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoMovingFall(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoDoubleJumpFall(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoStaticLand(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoMovingLand(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoDoubleJumpLand(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoFallToJog(HorizontalDirection direction);
    /// Both play the damage motion, then the idle once (while the player on the field lives and is not at the goal).
    yk::anim::TrackEntry::Handle DoFlinchForward(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoFlinchBack(HorizontalDirection direction);
    // Overrides a base operation, so it can be called without knowing that the character is a
    // player. It hands back no entry; IsCurrentComplete is the way to learn that the motion has
    // ended.
    void DoDeath() override;
    yk::anim::TrackEntry::Handle DoDash(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoIdleToDash(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoJogToDash(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoJumpStaticToDash(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoJumpMovingToDash(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoWallStick(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoWallJumpStart(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoWallJump(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoWallJumpRising(HorizontalDirection direction);
    yk::anim::TrackEntry::Handle DoWallJumpEnd(HorizontalDirection direction);

    // The attacks; a finished attack asked for again plays again.
    yk::anim::SkeletonAnimation* SkeletonAnimation() const override { return RigAnimation::SkeletonAnimation(); }
    // The attack operations are overrides too, so combat code that holds only a base reference can
    // start them.
    yk::anim::TrackEntry::Handle DoBasicAttack(int comboIndex, HorizontalDirection direction) override;
    yk::anim::TrackEntry::Handle DoCrouchAttack(int comboIndex, HorizontalDirection direction) override;
    yk::anim::TrackEntry::Handle DoJumpAttack(int comboIndex, HorizontalDirection direction) override;
    yk::anim::TrackEntry::Handle DoUpwardAttack(int comboIndex, HorizontalDirection direction) override;
    /// Sets a skill step on track 0 without mixing; the running entry is kept unless it is a finished one-shot.
    yk::anim::TrackEntry::Handle DoSkillStep(const std::string& name, bool loop);

    // The reference follows the member: after the next SetCurrentAttackAnimation it shows the new
    // name. Copy the string when an old and a new name are to be compared.
    const std::string& CurrentAttackAnimation() const override { return _currentAttackAnimation; }
    // Only records the name; it starts no animation.
    void SetCurrentAttackAnimation(const std::string& name) { _currentAttackAnimation = name; }
    const std::vector<std::string>& BasicAttackComboList() const { return _basicAttackComboList; }
    // Converted to int so that it compares with the signed combo indices. It is 0 while the list
    // is empty, so check for that before using it as a divisor to wrap an index.
    int MaxCombos() const { return static_cast<int>(_basicAttackComboList.size()); }
    float AttackTimeScale() const { return _attackTimeScale; }

    /// The current entry of track 0 has completed.
    bool IsCurrentComplete() const;
    /// The name set on track 0 (empty when none).
    std::string CurrentName() const { return GetCurrentAnimation(0); }

private:
    yk::anim::TrackEntry::Handle Set(const std::string& name, bool loop);
    // A mix blends the outgoing pose into the incoming one; without it the new pose applies at
    // once.
    yk::anim::TrackEntry::Handle SetNoMix(const std::string& name, bool loop);
    // A routine, because the idle can follow only after the damage motion has played, which takes
    // longer than the call that starts it.
    yk::Routine DamageRoutine();
    // With restarting switched off in the constructor, a repeated request leaves a finished
    // one-shot as it is, so replaying one takes a path separate from Set.
    yk::anim::TrackEntry::Handle PlayAgain(const std::string& name, bool loop);

    std::vector<std::string> _basicAttackComboList;
    float _attackTimeScale = 1;
    // Held by value, so the string given to the setter may be a temporary.
    std::string _currentAttackAnimation;
    yk::RoutineHandle _damageRoutine;
};

}  // namespace TorvaneEngine
