// Hits, deaths, revives and swaps of the party on the real loop: what the player sees of them through the keys.
#include <gtest/gtest.h>

#include "engine/player/movement/player_input.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "platform/objects/game_object.h"
#include "platform/ui/image.h"
#include "player_stage.h"

namespace player_test {
namespace {

using yk::input::Key;
using namespace TorvaneEngine;

class Party : public PlayerStage {
public:
    explicit Party(std::vector<std::string> members = {"001Vessa"}) {
        Ground(60, 2, {120, 4});
        PlayerStage::Party(members);
        Settle();
    }
    void Kill() { Hit(100000, Feet() + glm::vec2(5, 0)); }
    /// The continue dialog's yes: every member healed to full, then revived in party order.
    void Continue() {
        for (auto& member : party->Members()) {
            member->Heal(member->MaxHealth());
            member->Revive();
        }
    }
    bool Bright(int button) const {
        return battle->buttons[static_cast<std::size_t>(button)]->GetComponent<yk::ui::Image>()->RaycastTarget();
    }
    bool ControlsMove() {
        const float start = Feet().x;
        Hold(Key::Right, 0.2f);
        Seconds(0.3f);
        return Feet().x > start + 1;
    }
};

class Trio : public Party {
public:
    Trio() : Party({"001Vessa", "002Tavi", "003Ostrel"}) {}
};

TEST_F(Party, AHitFromBehindThrowsTheCharacterAndTakesControlForTheFlinch) {
    Hit(10, Feet() - glm::vec2(5, 0));
    EXPECT_TRUE(State().IsFlinching());
    EXPECT_TRUE(State().WaitForBehaviour());
    EXPECT_EQ(Current().Health()->CurrentHealth(), 90);
    Frames(2);
    EXPECT_GT(Velocity().x, 5);
    // No control while the flinch lasts.
    Press(Key::Left);
    Seconds(0.2f);
    EXPECT_GT(Velocity().x, -1);
    Seconds(0.5f);
    EXPECT_FALSE(State().IsFlinching());
    EXPECT_TRUE(State().CanAttack());
    EXPECT_LT(Velocity().x, -10);
    Release(Key::Left);
}

TEST_F(Party, DeathTakesControlOnceAndAContinueGivesItBack) {
    State().SetIsAttacking(true);
    State().SetCanAttack(false);
    Kill();
    EXPECT_TRUE(State().IsDie());
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 1);
    // A second entry of the same blow finds the member dead: no second death.
    Current().TakeDamage({Feet(), 0, 1, {AttackType::Fire, 10}});
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 1);
    Seconds(2);
    EXPECT_NE(Rt().Find("ContinuePopup"), nullptr);
    EXPECT_FALSE(ControlsMove());
    EXPECT_EQ(party->DeathCount(), 1);

    Continue();
    EXPECT_FALSE(State().IsDie());
    EXPECT_FALSE(State().IsAttacking());
    EXPECT_TRUE(State().CanAttack());
    EXPECT_EQ(party->DeathCount(), 0);
    EXPECT_TRUE(Current().CharacterPhysics()->SimulateGravity());
    EXPECT_TRUE(ControlsMove());
}

TEST_F(Party, AtTheGoalBlowsChangeNothing) {
    Current().Goal();
    const int health = Current().Health()->CurrentHealth();
    Current().TakeDamage({Feet(), 0, 1, {AttackType::Physical, 30}});
    EXPECT_EQ(Current().Health()->CurrentHealth(), health);
    EXPECT_FALSE(ControlsMove());
}

TEST_F(Trio, KeyOneSwapsInPlaceOnTheGroundAndNotInTheAir) {
    Player& first = Current();
    // Every landing has armed the double jump; on the ground that does not hold the swap back.
    ASSERT_TRUE(State().CanDoubleJump());
    const glm::vec2 at = Feet();
    Tap(Key::Alpha1);
    ASSERT_NE(&Current(), &first);
    EXPECT_EQ(Current().CharacterID(), "0002");
    EXPECT_FALSE(first.Owner().ActiveInHierarchy());
    EXPECT_NEAR(Feet().x, at.x, 0.01);
    EXPECT_TRUE(Current().Hitboxes().front()->IsInvulnerable());
    Seconds(1.2f);
    EXPECT_FALSE(Current().Hitboxes().front()->IsInvulnerable());
    EXPECT_TRUE(ControlsMove());

    Player& second = Current();
    Press(Key::Space);
    Frames(10);
    Tap(Key::Alpha1);
    EXPECT_EQ(&Current(), &second);
    Release(Key::Space);
    Settle();
    Tap(Key::Alpha2);
    EXPECT_EQ(Current().CharacterID(), "0003");
}

TEST_F(Trio, AMemberOffTheFieldTakesNoDamage) {
    Player& first = Current();
    Tap(Key::Alpha1);
    const int health = first.Health()->CurrentHealth();
    first.TakeDamage({first.Position(), 0, 1, {AttackType::Fire, 500}});
    EXPECT_EQ(first.Health()->CurrentHealth(), health);
    EXPECT_FALSE(first.CharacterState().IsDie());
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 0);
}

TEST_F(Trio, EachDeathSwapsInTheNextMemberAndGreysTheFallenOnesButton) {
    Kill();
    Seconds(2);
    EXPECT_EQ(Current().CharacterID(), "0002");
    EXPECT_FALSE(Bright(0));
    EXPECT_TRUE(Bright(1));
    EXPECT_TRUE(ControlsMove());
    // The greyed button does nothing.
    Tap(Key::Alpha1);
    EXPECT_EQ(Current().CharacterID(), "0002");

    Kill();
    Seconds(2);
    EXPECT_EQ(Current().CharacterID(), "0003");
    EXPECT_FALSE(Bright(1));
    Kill();
    Seconds(2);
    EXPECT_EQ(party->DeathCount(), 3);
    EXPECT_TRUE(State().IsDie());

    Continue();
    EXPECT_EQ(party->DeathCount(), 0);
    EXPECT_TRUE(Bright(0));
    EXPECT_TRUE(Bright(1));
    EXPECT_TRUE(ControlsMove());
    Kill();
    Seconds(2);
    EXPECT_FALSE(State().IsDie());
}

}  // namespace
}  // namespace player_test
