// Hits, deaths, revives and swaps of the party on the real loop: what the player sees of them through the keys.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/player/battle_debug.h"
#include "engine/player/movement/player_input.h"
#include "engine/player/player_animation.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "masterdata/master_db_entity.h"
#include "masterdata/memory_database.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player_stage.h"

namespace player_test {
namespace {

using yk::input::Key;
using namespace TorvaneEngine;

// Fixture for a party on one long flat floor. Tests drive it with keys and blows, then read the
// member on the field through Current() and State(), both of which change meaning after a swap.
class Party : public PlayerStage {
public:
    explicit Party(std::vector<std::string> members = {"001Vessa"}) {
        Ground(60, 2, {120, 4});
        // The qualification is needed: inside this class the bare name Party means the class
        // itself, not the inherited method that spawns and registers the members.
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
    // Reads the flag that StandInBattle::Update checks before it accepts a key, so it tells
    // whether the button works and not only how it looks. Button 0 belongs to position 1.
    bool Bright(int button) const {
        return battle->buttons[static_cast<std::size_t>(button)]->GetComponent<yk::ui::Image>()->RaycastTarget();
    }
    // Tests control by trying it, so each call costs half a second and may leave the character
    // further right. Running at about 16 units per second, 0.2 s gives roughly 3 units at most,
    // which leaves room above the threshold of 1 even with the run-up.
    bool ControlsMove() {
        const float start = Feet().x;
        Hold(Key::Right, 0.2f);
        Seconds(0.3f);
        return Feet().x > start + 1;
    }
};

// With three members both swap keys have a target. The first member starts on the field and the
// other two are inactive.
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
    // Two frames and 0.2 s make about 0.23 s, inside the inputDisableDuration of 0.35 s set by
    // PlayerStage. The further 0.5 s goes past it, and the key that is still held then drives the
    // run to the left without a new press.
    Seconds(0.2f);
    EXPECT_GT(Velocity().x, -1);
    Seconds(0.5f);
    EXPECT_FALSE(State().IsFlinching());
    EXPECT_TRUE(State().CanAttack());
    EXPECT_LT(Velocity().x, -10);
    Release(Key::Left);
}

TEST_F(Party, DeathTakesControlOnceAndAContinueGivesItBack) {
    // Leaves the member as if death had come in the middle of an attack, so that the checks after
    // Continue show the revive clearing both flags.
    State().SetIsAttacking(true);
    State().SetCanAttack(false);
    Kill();
    EXPECT_TRUE(State().IsDie());
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 1);
    // A second entry of the same blow finds the member dead: no second death.
    Current().TakeDamage({Feet(), 0, 1, {AttackType::Fire, 10}});
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 1);
    Seconds(2);
    // With a single member there is nobody to swap in, so the death leads to the dialog.
    // PlayerStage registers it as a bare named object, and Continue() below plays the answer.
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

TEST_F(Party, TheEntranceRunsInFromTheLeftThenHandsOverControl) {
    int appeared = 0;
    Current().OnAppearance().Add([&](const void*, const EventActionArgs&) { ++appeared; });
    const float start = Feet().x;
    Current().Appearance();
    Frames(31);
    // 31 frames are just over half a second, so the entrance runs at about 15 units per second.
    EXPECT_NEAR(Feet().x - start, 7.5, 0.3);
    EXPECT_EQ(appeared, 1);
    // The appearance event has already fired while control is still withheld, so a listener must
    // not take it as the moment the keys work again.
    EXPECT_FALSE(ControlsMove());
    Until([&] { return !State().WaitForBehaviour(); }, 3);
    EXPECT_TRUE(ControlsMove());
}

// The boss goal slows the engine to a tenth for 0.35 s of its time, 3.5 s of real frames, then finishes.
TEST_F(Party, TheBossGoalSlowsTimeThenReachesTheGoal) {
    int goals = 0;
    Current().OnGoal().Add([&](const void*, const EventActionArgs&) { ++goals; });
    Current().BossGoal();
    EXPECT_FLOAT_EQ(Rt().Time().timeScale, 0.1f);
    // 3.3 s at a tenth of the speed is 0.33 s of engine time, short of 0.35. The next 0.4 s brings
    // it to 0.37, so the speed must be back to 1 by then.
    Seconds(3.3f);
    EXPECT_FLOAT_EQ(Rt().Time().timeScale, 0.1f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Rt().Time().timeScale, 1);
    // Normal speed returns before the goal is reached. The goal flag and then the event follow
    // later, each with its own wait.
    EXPECT_FALSE(Current().IsGoal());
    Seconds(2.2f);
    EXPECT_TRUE(Current().IsGoal());
    EXPECT_TRUE(Until([&] { return goals == 1; }, 5));
}

TEST_F(Trio, KeyOneSwapsInPlaceOnTheGroundAndNotInTheAir) {
    Player& first = Current();
    // Every landing has armed the double jump; on the ground that does not hold the swap back.
    ASSERT_TRUE(State().CanDoubleJump());
    const glm::vec2 at = Feet();
    Tap(Key::Alpha1);
    ASSERT_NE(&Current(), &first);
    // The order 0, 1, 2 becomes 1, 0, 2, which puts the first member behind key one.
    EXPECT_EQ(Current().CharacterID(), "0002");
    EXPECT_FALSE(first.Owner().ActiveInHierarchy());
    EXPECT_NEAR(Feet().x, at.x, 0.01);
    EXPECT_TRUE(Current().Hitboxes().front()->IsInvulnerable());
    Seconds(1.2f);
    EXPECT_FALSE(Current().Hitboxes().front()->IsInvulnerable());
    EXPECT_TRUE(ControlsMove());

    Player& second = Current();
    Press(Key::Space);
    // Ten frames into the jump the member is in the air, so the key must change nothing. The
    // landing below makes a swap possible again.
    Frames(10);
    Tap(Key::Alpha1);
    EXPECT_EQ(&Current(), &second);
    Release(Key::Space);
    Settle();
    // The refused swap left the order at 1, 0, 2, so position 2 still holds the third member.
    Tap(Key::Alpha2);
    EXPECT_EQ(Current().CharacterID(), "0003");
}

TEST_F(Trio, AMemberOffTheFieldTakesNoDamage) {
    Player& first = Current();
    Tap(Key::Alpha1);
    const int health = first.Health()->CurrentHealth();
    // Calls the member directly, because Hit() reaches only the one on the field. The blow is
    // large enough to kill, so the death count is checked as well as the health.
    first.TakeDamage({first.Position(), 0, 1, {AttackType::Fire, 500}});
    EXPECT_EQ(first.Health()->CurrentHealth(), health);
    EXPECT_FALSE(first.CharacterState().IsDie());
    EXPECT_EQ(GameplaySystem::PlayerDeathCount, 0);
}

TEST_F(Trio, EachDeathSwapsInTheNextMemberAndGreysTheFallenOnesButton) {
    Kill();
    Seconds(2);
    // No key was pressed: the death itself brings in the next member. The fallen one moves behind
    // button 0, and after the second death the next fallen one is behind button 1.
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
    // With nobody left to swap in, the third member stays current and dead.
    EXPECT_EQ(party->DeathCount(), 3);
    EXPECT_TRUE(State().IsDie());

    Continue();
    EXPECT_EQ(party->DeathCount(), 0);
    EXPECT_TRUE(Bright(0));
    EXPECT_TRUE(Bright(1));
    EXPECT_TRUE(ControlsMove());
    // Another death after the continue must swap in a living member, which shows that the revived
    // ones count as available again.
    Kill();
    Seconds(2);
    EXPECT_FALSE(State().IsDie());
}

/// The skill HUD as far as the party drives it: the last cool-down fraction per button.
class RecordingSkillHud final : public IPlayerSkillHud {
public:
    void ConnectTo(Player&) override {}
    void SetSkillCoolDown(int index, float fraction) override {
        ++calls;
        last[static_cast<std::size_t>(index)] = fraction;
    }
    // Starts at 1, so a value below 1 can only come from a reported cool-down. The fraction falls
    // as time passes.
    std::array<float, 3> last{1, 1, 1};
    int calls = 0;
};

// Gives the first member one skill. The row is put in the database before the party is spawned,
// because the skill passed to Party is named by its ID, 11, and has to be found there.
class WithASkill : public PlayerStage {
public:
    WithASkill() {
        master::CharacterSkill skill;
        skill.ID = 11;
        skill.CharacterID = 1;
        skill.PrefabName = "001Vessa/CrescentSlash";
        auto db = master::MemoryDatabase().With(
            std::make_shared<const master::MasterTable<master::CharacterSkill>>(std::vector{skill}));
        Rt().Services().Resolve<master::IMasterDbEntity>()->UpdateDataBase(
            std::make_shared<const master::MemoryDatabase>(std::move(db)));
        party->SetHud(nullptr, &hud);
        Ground(60, 2, {120, 4});
        // The skill list has one entry for two members, so only the first gets a skill.
        PlayerStage::Party({"001Vessa", "002Tavi"}, {10, 2}, 100, {{11, 0, 0}});
        Settle();
    }
    RecordingSkillHud hud;
};

// The HUD follows a skill's cool-down also after its member has been off the field and come back.
TEST_F(WithASkill, TheCoolDownReachesTheHudAcrossASwap) {
    ASSERT_EQ(Current().ComboSkills().size(), 1u);
    Tap(Key::U);
    Seconds(1.5f);
    ASSERT_LT(hud.last[0], 1);
    Tap(Key::Alpha1);
    ASSERT_EQ(Current().CharacterID(), "0002");
    Seconds(0.5f);
    // The first swap put the original member behind position 1, so the same key brings it back.
    Tap(Key::Alpha1);
    ASSERT_EQ(Current().CharacterID(), "0001");
    // Read after the return, so the later comparison passes only if the HUD is still being updated
    // for this member.
    const float back = hud.last[0];
    Seconds(0.5f);
    EXPECT_LT(hud.last[0], back);
}

TEST_F(Party, EveryShippedStatusMarksTheMemberAndShowsItsVisual) {
    using enum StatusEffectType;
    const std::pair<StatusEffectType, const char*> table[] = {
        {Poison, "Poison"}, {Paralysis, "Paralysis"}, {Silence, "Debuff"},  {Confuse, "Debuff"},
        {Burn, "Burn"},     {Blind, "Debuff"},        {Weakness, "Debuff"}, {Slow, "Debuff"},
        {BuildUp, "Buff"},  {SpeedUp, "Buff"},        {Stealth, "Buff"},    {Barrier, "Buff"}};
    // Counts active visuals of one name. Several statuses share a visual, five of them Debuff and
    // four Buff, and earlier ones are not cured in between, so the loop checks for one more than
    // before and not for exactly one.
    auto showing = [](const std::string& visual) {
        int count = 0;
        for (auto* fx : yk::Runtime::Current().FindObjectsOfType<FX>(true))
            if (fx->FxName() == visual && fx->Owner().ActiveInHierarchy()) ++count;
        return count;
    };
    auto* combat = dynamic_cast<CombatManager*>(GameplaySystem::CombatManager());
    ASSERT_NE(combat, nullptr);
    for (const auto& [kind, name] : table) {
        const std::string visual = std::string("Prefab/Battle/Effect/") + name;
        const int before = showing(visual);
        combat->InflictStatusTo(Current(), kind);
        Frames(1);
        EXPECT_TRUE(Current().EffectState().IsInflictedWith(kind)) << name;
        EXPECT_EQ(showing(visual), before + 1) << static_cast<int>(kind);
    }
}

TEST_F(Trio, TheDebugOverlayFollowsTheMemberOnTheField) {
    Template("Test/Overlay", R"(
size: [1280, 720]
components:
  Canvas: {}
  BattleDebug: {_mainCharacterAnimeStatesText: Animation, _mainCharacterIsGround: Ground, _statusEffectText: Status}
children:
  Animation: {size: [400, 30], components: {Text: {}}}
  Ground: {size: [400, 30], components: {Text: {}}}
  Status: {size: [400, 30], components: {Text: {}}}
)");
    yk::GameObject* overlay = yk::Instantiate("Test/Overlay");
    auto text = [overlay](const char* name) {
        return overlay->GetTransform().Find(name)->Owner().GetComponent<yk::ui::Text>();
    };
    auto* component = overlay->GetComponent<BattleDebug>();
    ASSERT_NE(component, nullptr);
    component->SetPlayerManager(party);
    Frames(1);
    EXPECT_EQ(text("Animation")->GetText(), "Animation:" + Current().Animation()->CurrentName());
    EXPECT_EQ(text("Ground")->GetText(), "接地:True");
    EXPECT_EQ(text("Status")->GetText(), "状態異常: ");

    Current().EffectState().ChangeStatus(StatusEffectType::Slow, true);
    Current().EffectState().ChangeStatus(StatusEffectType::Poison, true);
    Tap(Key::Space);
    Frames(5);
    EXPECT_EQ(text("Ground")->GetText(), "接地:False");
    // Slow was set first, yet Poison is listed first: the text does not follow the order of
    // infliction.
    EXPECT_EQ(text("Status")->GetText(), "状態異常: PoisonSlow");

    Settle();
    const Player* first = &Current();
    Tap(Key::Alpha1);
    ASSERT_NE(&Current(), first);
    // The first member was never cured. The text is empty because the overlay now reads the member
    // who came in.
    EXPECT_EQ(text("Status")->GetText(), "状態異常: ");
}

}  // namespace
}  // namespace player_test
