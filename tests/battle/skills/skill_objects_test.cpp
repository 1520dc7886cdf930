// A skill's damage effect and shot in the small stage: the spread and critical of the effect, reuse after pooling,
// statuses through invulnerability, the shot's life and its hit effect's side.
#include <gtest/gtest.h>

#include <set>

#include "battle/skills/simple_player_skill_objects.h"
#include "engine/world/actors/pools.h"
#include "engine/world/enemy_fixture.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine::testing {
namespace {

// Keeps the two templates that the tests spawn by name and the list of dealt amounts that they
// compare. The constructor registers both templates, so they exist before any test body runs.
class SkillObjects : public EnemyTest {
protected:
    // Slow has a chance of 100, so a test that expects the status doesn't depend on luck. The
    // collider sits on the child Blade, while the damage effect itself is on the root.
    SkillObjects() {
        Template("Test/Slash", R"(
layer: 10
components:
  ParticleFX: {m_playOnAwake: false}
  SimplePlayerDamageEffect: {_statusInflictionInfos: [{_effect: Slow, _chance: 100}]}
children:
  Blade:
    layer: 10
    tag: DamageCollider
    components:
      BoxCollider2D: {size: [2, 2], isTrigger: true}
      ColliderDamage: {}
)");
        // Gravity is off, so a shot fired along x keeps its height. The offset of the hit effect
        // differs on x and y, which lets a test tell a mirrored x from an unchanged y.
        Template("Test/Orb", R"(
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  CircleCollider2D: {radius: 0.2, isTrigger: true}
  SimplePlayerProjectile: {_hitEffect: Test/Spark, _hitEffectOffset: [1, 2, 0]}
)");
    }

    /// Records in `taken` every amount the effect deals.
    void Record(SimplePlayerDamageEffect& effect) {
        effect.TargetDamaged.Add([this](const void*, const CombatConclusionEventArgs& args) {
            // This is the amount after the critical roll, so it can be twice what the effect
            // stores.
            taken.push_back(args.Attacker.Damage.damage);
        });
    }

    /// Switches the effect off and on, so its collider enters what it overlaps again.
    void Retouch(SimplePlayerDamageEffect& effect) {
        effect.Owner().SetActive(false);
        Frames(1);
        effect.Owner().SetActive(true);
        Frames(2);
    }

    std::vector<int> taken;
};

TEST_F(SkillObjects, TheEffectSpreadsItsDamageOncePerSpawnAndStrikesAgainOnlyAfterTheNextSpawn) {
    // The enemy stands 20 units from where the effect spawns, so nothing is struck until the test
    // moves the effect there.
    Enemy({20, 0.05f});
    Frames(2);
    auto& effect = SpawnWith<SimplePlayerDamageEffect>("Test/Slash", {0, 1});
    std::vector<int> stored;
    for (int i = 0; i < 200; ++i) {
        effect.SetAttackDamage(100);
        stored.push_back(effect.Damage().damage);
        EXPECT_EQ(effect.Damage().type, AttackType::Physical);
    }
    // A base of 100 spreads by at most 5 either way, which leaves 11 possible integers. Asking for
    // 8 different ones in 200 draws shows a real spread without demanding every value.
    EXPECT_GE(*std::ranges::min_element(stored), 95);
    EXPECT_LE(*std::ranges::max_element(stored), 105);
    EXPECT_GE(std::set<int>(stored.begin(), stored.end()).size(), 8u);

    effect.SetAttackDamage(10);
    // The spread makes the stored damage uncertain even for a base of 10, so the test reads it
    // back instead of assuming it.
    std::vector<int> amounts{effect.Damage().damage};
    Record(effect);
    effect.GetTransform().SetPosition({20, 1, 0});
    Frames(2);
    ASSERT_EQ(taken.size(), 1u);
    Retouch(effect);
    EXPECT_EQ(taken.size(), 1u);  // it remembers the enemy it struck
    effect.SetAttackDamage(10);   // as a combo skill does at each spawn of a pooled effect
    // The second call spreads the damage anew, so each hit needs the amount that was stored for
    // its own spawn.
    amounts.push_back(effect.Damage().damage);
    Retouch(effect);
    ASSERT_EQ(taken.size(), 2u);
    // A critical may fall on either hit: with 10 stored, both 10 and 20 are right.
    for (int i : {0, 1}) EXPECT_TRUE(taken[i] == amounts[i] || taken[i] == 2 * amounts[i]) << taken[i];
}

TEST_F(SkillObjects, OneHitInTenIsCriticalAtTwiceTheStoredDamageAndTheNextIsPlainAgain) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    Frames(2);
    // The effect stays 30 units from the enemy, so the hits counted below come from the direct
    // calls to Damage and not from its collider.
    auto& effect = SpawnWith<SimplePlayerDamageEffect>("Test/Slash", {30, 1});
    effect.SetAttackDamage(20);
    const int stored = effect.Damage().damage;
    int criticals = 0, plain = 0;
    std::vector<float> chances;
    effect.TargetDamaged.Add([&](const void*, const CombatConclusionEventArgs& args) {
        chances.push_back(args.Attacker.CritChance);
        if (args.Attacker.Damage.damage == 2 * stored) ++criticals;
        if (args.Attacker.Damage.damage == stored) ++plain;
    });
    for (int i = 0; i < 300; ++i) effect.Damage(enemy, BodyDefense(0.0f));
    // The two counts must add up to the number of calls, which proves that no hit dealt anything
    // but the stored damage or its double.
    EXPECT_EQ(criticals + plain, 300);
    // One in ten of 300 hits is 30, with a standard deviation of about 5.2, so these bounds leave
    // chance plenty of room on both sides.
    EXPECT_GT(criticals, 10);
    EXPECT_LT(criticals, 60);
    // The event carries the outcome of the roll, 0 or 100, and not the one-in-ten chance itself.
    for (float chance : chances) EXPECT_TRUE(chance == 0 || chance == 100);
    EXPECT_EQ(effect.Damage().damage, stored);  // a critical does not change what is stored
}

TEST_F(SkillObjects, AnInvulnerableEnemyTakesNoDamageButStillReceivesTheStatuses) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    Frames(2);
    auto& effect = SpawnWith<SimplePlayerDamageEffect>("Test/Slash", {30, 1});
    effect.SetAttackDamage(10);
    Record(effect);
    effect.Damage(enemy, BodyDefense(true));
    EXPECT_TRUE(taken.empty());
    // An enemy from the fixture starts with 40 health, so 40 means untouched.
    EXPECT_EQ(enemy.Health()->CurrentHealth(), 40);
    auto* statuses = hub->GetComponentInChildren<StatusEffectManager>();
    ASSERT_NE(statuses, nullptr);
    EXPECT_NE(statuses->ActiveEffect(enemy, StatusEffectType::Slow), nullptr);
}

TEST_F(SkillObjects, AShotWithoutLifeTimeFliesUntilItHitsAndEndsTenSecondsAfterHidingItself) {
    Zareruvero& enemy = Enemy({20, 0.05f});
    Frames(2);
    // The shot leaves x = 0 at 5 units a second towards the enemy at x = 20, and no life time is
    // set on it.
    auto* shot = dynamic_cast<SimplePlayerProjectile*>(
        ProjectileLauncher::FireProjectile(yk::TemplateRef{"Test/Orb"}, nullptr, {0, 1}, {1, 0}, 5));
    ASSERT_NE(shot, nullptr);
    shot->SetAttackDamage(7);
    ASSERT_EQ(shot->DamageList().size(), 1u);
    EXPECT_EQ(shot->DamageList()[0].damage, 7);
    // The reference turns false once the shot is destroyed, so it can still be asked when the raw
    // pointer may no longer be used.
    yk::Ref<SimplePlayerProjectile> ref(shot);
    Seconds(3);  // 19 units to go: still flying
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->Owner().ActiveSelf());
    Seconds(1.5f);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->Owner().ActiveSelf());
    EXPECT_LT(enemy.Health()->CurrentHealth(), 40);
    // At 5 units a second the 19 units take about 3.8 seconds, so the shot ends near 13.8. The
    // checks fall on either side of that, at 13 and at 14 seconds.
    Seconds(8.5f);
    EXPECT_TRUE(ref);
    Seconds(1);
    EXPECT_FALSE(ref);
}

TEST_F(SkillObjects, TheHitEffectFollowsThePlayersFacingAtTheMomentOfTheHit) {
    TestPlayer& player = Player({-10, 0});
    Frames(2);
    struct Case {
        HorizontalDirection facing;
        glm::vec3 expected;
    };
    // The shot waits at (5, 1) and the offset is (1, 2). Facing right gives x = 5 + 1 = 6, facing
    // left gives 5 - 1 = 4, and y is 3 both times.
    for (const Case& c : {Case{HorizontalDirection::Right, {6, 3, 0}}, Case{HorizontalDirection::Left, {4, 3, 0}}}) {
        player.SetFacing(c.facing);
        // Both shots point to the right, so only the player's facing can move the effect to the
        // other side. The speed of 0 keeps the hit at a known place.
        auto* shot = dynamic_cast<SimplePlayerProjectile*>(
            ProjectileLauncher::FireProjectile(yk::TemplateRef{"Test/Orb"}, nullptr, {5, 1}, {1, 0}, 0));
        ASSERT_NE(shot, nullptr);
        shot->Collide();
        FX* spark = nullptr;
        for (auto* fx : yk::Runtime::Current().FindObjectsOfType<FX>(false))
            if (fx->FxName() == "Test/Spark") spark = fx;
        ASSERT_NE(spark, nullptr);
        const glm::vec3 at = spark->GetTransform().Position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_FALSE(shot->Owner().ActiveSelf());
        // The first spark has to go before the second case, or the search by name could find it
        // again.
        yk::Destroy(&spark->Owner());
        Frames(1);
    }
}

}  // namespace
}  // namespace TorvaneEngine::testing
