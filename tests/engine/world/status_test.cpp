// Each status kind starting, ticking and ending; restarts, immunity, the goal, off-field members, visuals and icons.
#include <gtest/gtest.h>

#include "engine/world/actors/pools.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/status_effect_kinds.h"
#include "platform/objects/runtime.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {
namespace {

class Status : public WorldTest {
protected:
    // The player is made in the initializer list, before the ground, because a reference member
    // must be bound there.
    Status() : player(Player({0, 0})) { Ground(0, 0, {20, 1}); }
    CombatManager& combat() { return *dynamic_cast<CombatManager*>(GameplaySystem::CombatManager()); }
    StatusEffectManager& effects() { return *combat().StatusEffects(); }
    // Asks the player's own state, while effects() asks the manager. The tests compare the two,
    // since they need not change in the same frame.
    bool Has(StatusEffectType type) { return player.StatusEffectState()->IsInflictedWith(type); }

    TestPlayer& player;
};

TEST_F(Status, PoisonTicksAShareOfTheCurrentPlayersHealthAndEnds) {
    // The duration of 1.9 s ends before a fourth tick at 2 s could come, so the total damage does
    // not depend on frame timing.
    Template("Test/Status/Poison", R"(
components:
  Poison: {_duration: 1.9, _damageInterval: 0.5, _attackPercentage: 3}
  StatusEffectsFXHandler: {_fx: Test/Spark}
)");
    combat().InflictStatusTo(player, StatusEffectType::Poison);
    EXPECT_TRUE(Has(StatusEffectType::Poison));
    // Health starts at 200; this first point is separate from the ticks of 6.
    EXPECT_EQ(player.Health()->CurrentHealth(), 199);  // one point at once
    EXPECT_EQ(GameplaySystem::PlayerStatusEffectCount, 1);
    auto* effect = effects().ActiveEffect(player, StatusEffectType::Poison);
    ASSERT_NE(effect, nullptr);
    auto* handler = effect->Owner().GetComponent<StatusEffectsFXHandler>();
    ASSERT_NE(handler->Instance(), nullptr);
    // Held by a Ref because the visual may be destroyed or pooled before the last check.
    yk::Ref<FX> visual(handler->Instance());

    // Just past the first interval of 0.5 s, so exactly one tick has come.
    Seconds(0.55f);
    EXPECT_EQ(player.Health()->CurrentHealth(), 199 - 6);  // 3 % of 200
    Seconds(1.5f);
    EXPECT_EQ(player.Health()->CurrentHealth(), 199 - 18);  // ticks at 0.5, 1 and 1.5 s, then the end
    EXPECT_FALSE(Has(StatusEffectType::Poison));
    EXPECT_EQ(effects().ActiveEffect(player, StatusEffectType::Poison), nullptr);
    // The effect can no longer be found at once, but the manager's count is only read a frame
    // later.
    Frames(1);
    EXPECT_EQ(effects().ActiveCount(), 0u);
    EXPECT_TRUE(!visual || ObjectPool::IsParked(*visual));  // the visual went back (or had parked itself)
}

TEST_F(Status, ARestartRenewsTheDurationWithoutStackingAndACureMakesAFreshOne) {
    combat().InflictStatusTo(player, StatusEffectType::Slow);
    Seconds(1.5f);
    auto* first = effects().ActiveEffect(player, StatusEffectType::Slow);
    combat().InflictStatusTo(player, StatusEffectType::Slow);
    EXPECT_EQ(effects().ActiveEffect(player, StatusEffectType::Slow), first);
    EXPECT_EQ(effects().ActiveCount(), 1u);
    // Without the restart Slow would be over: the next test shows that it lasts no longer than 2.1
    // s.
    Seconds(1.5f);
    EXPECT_TRUE(Has(StatusEffectType::Slow));  // 3 s after the first, 1.5 s after the restart
    combat().CureStatusOf(player, StatusEffectType::Slow);
    EXPECT_FALSE(Has(StatusEffectType::Slow));
    // Inflicted in the same frame as the cure, so the new effect must not pick up the one that is
    // just ending.
    combat().InflictStatusTo(player, StatusEffectType::Slow);
    Frames(1);
    EXPECT_NE(effects().ActiveEffect(player, StatusEffectType::Slow), nullptr);
    // Only the address is compared; the cured effect may be gone and must not be dereferenced.
    EXPECT_NE(effects().ActiveEffect(player, StatusEffectType::Slow), first);

    // Poisoned twice: one effect, counted twice.
    combat().InflictStatusTo(player, StatusEffectType::Poison);
    combat().InflictStatusTo(player, StatusEffectType::Poison);
    // Slow is still active here, yet the count is 2: only the two poisonings show in it.
    EXPECT_EQ(GameplaySystem::PlayerStatusEffectCount, 2);
}

TEST_F(Status, EveryKindSetsItsFlagWhileItLastsAndTheKindsWithEffectsApplyThem) {
    const StatusEffectType kinds[] = {
        StatusEffectType::Paralysis, StatusEffectType::Silence, StatusEffectType::Confuse, StatusEffectType::Blind,
        StatusEffectType::Weakness,  StatusEffectType::Slow,    StatusEffectType::BuildUp, StatusEffectType::SpeedUp,
        StatusEffectType::Stealth,   StatusEffectType::Barrier};
    // Find gives null when the path is missing, so it is tested before Owner() is called, and the
    // assertion below stops the test in that case.
    yk::GameObject* blind =
        hub->GetTransform().Find("Combat/Blind") ? &hub->GetTransform().Find("Combat/Blind")->Owner() : nullptr;
    ASSERT_NE(blind, nullptr);
    // All are inflicted before any is checked, which also shows that the kinds can last side by
    // side.
    for (auto kind : kinds) combat().InflictStatusTo(player, kind);
    for (auto kind : kinds) EXPECT_TRUE(Has(kind)) << static_cast<int>(kind);
    EXPECT_FALSE(player.controllerOn);  // paralysed
    EXPECT_TRUE(blind->ActiveSelf());
    // Longer than any of these kinds lasts, so one wait ends them all.
    Seconds(2.1f);
    for (auto kind : kinds) EXPECT_FALSE(Has(kind)) << static_cast<int>(kind);
    EXPECT_TRUE(player.controllerOn);
    EXPECT_FALSE(blind->ActiveSelf());

    // A kind with no template is ignored.
    combat().InflictStatusTo(player, StatusEffectType::Curse);
    EXPECT_FALSE(Has(StatusEffectType::Curse));
}

TEST_F(Status, ImmunityStopsOnlyTheArrayFormAndTheGoalStopsBoth) {
    // The resistance is a component on the player's own object, added before anything is
    // inflicted.
    player.Owner().AddComponent<StatusResistance>().SetResistance(StatusEffectType::Paralysis,
                                                                  StatusResistanceType::Immune);
    // The second number is the chance in percent. With 100 and 0 alone the outcome does not depend
    // on a roll.
    const StatusInflictionInfo sure[] = {
        {StatusEffectType::Paralysis, 100}, {StatusEffectType::Slow, 100}, {StatusEffectType::Confuse, 0}};
    // The immune entry is skipped without stopping the list: Slow, which comes after it, still
    // takes hold.
    combat().InflictStatusTo(player, sure);
    EXPECT_FALSE(Has(StatusEffectType::Paralysis));
    EXPECT_TRUE(Has(StatusEffectType::Slow));
    EXPECT_FALSE(Has(StatusEffectType::Confuse));
    // The form for a single kind does not ask for resistance, so the same immune player is
    // paralysed.
    combat().InflictStatusTo(player, StatusEffectType::Paralysis);
    EXPECT_TRUE(Has(StatusEffectType::Paralysis));

    player.atGoal = true;
    combat().InflictStatusTo(player, StatusEffectType::Stealth);
    combat().InflictStatusTo(player, std::span(sure).subspan(1, 1));
    EXPECT_FALSE(Has(StatusEffectType::Stealth));
}

TEST_F(Status, AMemberOffTheFieldPausesPoisonAndBurnAndResumesWhereItStood) {
    combat().InflictStatusTo(player, StatusEffectType::Poison);
    combat().InflictStatusTo(player, StatusEffectType::Burn);
    // Half of the first 0.5 s interval, so both effects are paused before their first tick.
    Seconds(0.25f);
    party->player = {};  // swapped out: another member is current
    Seconds(1);
    EXPECT_FALSE(Has(StatusEffectType::Poison));  // the flag clears while paused
    EXPECT_TRUE(Has(StatusEffectType::Burn));
    // The one point lost is what poison takes at the start; burn takes nothing at once.
    EXPECT_EQ(player.Health()->CurrentHealth(), 199);  // neither ticked off the field
    party->player = yk::Ref<TestPlayer>(&player);
    Frames(1);
    EXPECT_TRUE(Has(StatusEffectType::Poison));
    EXPECT_EQ(GameplaySystem::PlayerStatusEffectCount, 2);  // back on: counted again
    // The time on the field is now 0.25 s, one frame and 0.3 s, about 0.57 s: past the first tick,
    // well short of the second. Poison takes 6 and burn 20.
    Seconds(0.3f);
    EXPECT_EQ(player.Health()->CurrentHealth(), 199 - 6 - 20);  // both first ticks came at 0.5 s on the field

    // Inside a bamboo cannon nothing ticks or counts down.
    player.inCannon = true;
    const int health = player.Health()->CurrentHealth();
    // Long enough for several ticks of both effects, had they been running.
    Seconds(3);
    EXPECT_EQ(player.Health()->CurrentHealth(), health);
    // The flag stays set here, unlike the pause off the field, which clears it.
    EXPECT_TRUE(Has(StatusEffectType::Poison));
}

TEST_F(Status, AReceiverThatIsDestroyedEndsItsEffects) {
    combat().InflictStatusTo(player, StatusEffectType::Slow);
    combat().InflictStatusTo(player, StatusEffectType::Stealth);
    combat().InflictStatusTo(player, StatusEffectType::Poison);
    EXPECT_EQ(effects().ActiveCount(), 3u);
    // Fetched while the player still exists; it must not be used after the destruction below.
    auto* state = player.StatusEffectState();
    int ends = 0;
    // The event tells of starts as well as ends, so only those with IsAffected false are counted.
    state->StateChange().Add([&](const void*, const StatusEffectAfflictionEventArgs& args) {
        if (!args.IsAffected) ++ends;
    });
    yk::Runtime::Current().DestroyImmediate(player.Owner());
    // No frame runs in between: the three ends are raised during the destruction itself. The
    // manager's own count is checked two frames later.
    EXPECT_EQ(ends, 3);
    Frames(2);
    EXPECT_EQ(effects().ActiveCount(), 0u);
}

TEST_F(Status, TheIconRowFollowsOneStateAtATime) {
    Template("Test/Icon", "children: {Picture: {}}");
    Template("Test/Icons", "components: {StatusEffectUI: {_statusEffectIconPrefab: Test/Icon}}");
    auto& row = SpawnWith<StatusEffectUI>("Test/Icons", {0, 0});
    TestPlayer& other = Player({5, 0});
    party->player = yk::Ref<TestPlayer>(&player);
    combat().InflictStatusTo(player, StatusEffectType::Slow);
    combat().InflictStatusTo(other, StatusEffectType::Burn);
    // Slow was inflicted before the row began to watch, so an icon here shows that running effects
    // are picked up. Confuse, below, shows that later changes are followed too.
    row.MonitorInfoOf(player.StatusEffectState(), &player);
    EXPECT_EQ(row.IconCount(), 1);
    combat().InflictStatusTo(player, StatusEffectType::Confuse);
    EXPECT_EQ(row.IconCount(), 2);

    row.MonitorInfoOf(other.StatusEffectState(), &other);
    // Gives the row a frame to drop the two icons of the first player before they are counted.
    Frames(1);
    EXPECT_EQ(row.IconCount(), 1);
    EXPECT_NE(row.IconOf(StatusEffectType::Burn), nullptr);
    combat().InflictStatusTo(player, StatusEffectType::Stealth);  // the old state no longer reaches the row
    EXPECT_EQ(row.IconCount(), 1);
    // Compares the characters, since the name is a C string. A kind without a sprite gives null,
    // as Petrify does, so callers must check before using the name.
    EXPECT_STREQ(StatusEffectUI::SpriteNameOf(StatusEffectType::Shock), "303_暗闇");
    EXPECT_EQ(StatusEffectUI::SpriteNameOf(StatusEffectType::Petrify), nullptr);
}

}  // namespace
}  // namespace TorvaneEngine::testing
