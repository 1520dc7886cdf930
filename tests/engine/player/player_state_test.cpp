/*
 * Exercises the player's two flag records as plain local objects, with no stage, runtime or
 * frames. The character record is checked for what a reset restores and what it keeps, for when it
 * announces combat changes, and for its interfaces reading one shared storage. The animation
 * record is checked for its own reset rule and for being independent of the character's flags of
 * the same name.
 */
#include <gtest/gtest.h>

#include "engine/player/player_animation_state.h"
#include "engine/player/player_character_state.h"

namespace TorvaneEngine {
namespace {

TEST(PlayerCharacterStateTest, StartsAndResetsWithOnlyAttackAndFlinchAllowed) {
    PlayerCharacterState state;
    EXPECT_TRUE(state.CanAttack());
    EXPECT_TRUE(state.CanFlinch());
    EXPECT_FALSE(state.IsGrounded());

    state.SetIsDashing(true);
    state.SetCanAttack(false);
    state.SetCanFlinch(false);
    state.SetWaitForBehaviour(true);
    state.SetIsKnockBack(true);
    state.SetIsGameEnd(true);
    state.SetIsDie(true);
    state.SetIsGoal(true);
    state.ResetState();

    EXPECT_FALSE(state.IsDashing());
    EXPECT_FALSE(state.WaitForBehaviour());
    EXPECT_FALSE(state.IsKnockBack());
    EXPECT_FALSE(state.IsGameEnd());
    EXPECT_TRUE(state.CanAttack());
    EXPECT_TRUE(state.CanFlinch());
    // Death and goal outlive a reset, so code that starts a member afresh can't count on
    // ResetState to clear them.
    EXPECT_TRUE(state.IsDie());
    EXPECT_TRUE(state.IsGoal());
}

TEST(PlayerCharacterStateTest, InCombatRaisesOnEverySetButNotOnReset) {
    PlayerCharacterState state;
    std::vector<bool> seen;
    state.CombatModeChanged().Add([&](const void* sender, const CombatStateEventArgs& args) {
        EXPECT_EQ(sender, &state);
        seen.push_back(args.InCombat);
    });
    // Three SetInCombat calls give three events, although the second true and the last false
    // change nothing. The reset in between clears the flag silently, so a listener must bear
    // repeats and can't learn of a reset from this event.
    state.SetInCombat(true);
    state.SetInCombat(true);
    state.ResetState();
    EXPECT_FALSE(state.InCombat());
    state.SetInCombat(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST(PlayerCharacterStateTest, ViewsShareTheRecordsFlags) {
    PlayerCharacterState state;
    IWallJumpState& wallJump = state;
    IBehaviourState& behaviour = state;
    const IPlayerState& view = state;
    wallJump.SetWaitForBehaviour(true);
    EXPECT_TRUE(behaviour.WaitForBehaviour());
    EXPECT_TRUE(view.WaitForBehaviour());
}

TEST(PlayerAnimationStateTest, ResetKeepsOnlyTheFallFromAWallJump) {
    PlayerAnimationState state;
    state.SetIsFallingFromWallJump(true);
    state.SetIsDie(true);
    state.SetHasAttacked(true);
    state.SetIsLanding(true);
    state.ResetAnimations();
    EXPECT_TRUE(state.IsFallingFromWallJump());
    EXPECT_FALSE(state.IsDie());
    EXPECT_FALSE(state.HasAttacked());
    EXPECT_FALSE(state.IsLanding());
}

TEST(PlayerAnimationStateTest, FlagsOfTheSameNameAreSeparateFromTheCharacters) {
    PlayerCharacterState character;
    PlayerAnimationState animation;
    animation.SetHasDoubleJumped(true);
    animation.SetIsWallJumping(true);
    EXPECT_FALSE(character.HasDoubleJumped());
    EXPECT_FALSE(character.IsWallJumping());
}

}  // namespace
}  // namespace TorvaneEngine
