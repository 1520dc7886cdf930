// One hit from a damage collider to health, flinch and number; resistances and reductions; damage without an
// attacker; numbers; hazards and damage zones.
#include <gtest/gtest.h>

#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/combat/obstacle.h"
#include "platform/objects/runtime.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {
namespace {

/// A damage zone that pulses on whoever stands in it.
class TestDPSObstacle final : public DPSObstacle {
public:
    static void Describe(yk::Type<TestDPSObstacle>& type) { type.Base<DPSObstacle>(); }
    AttackDamage damage() const override { return {AttackType::Physical, 4}; }
};
YK_COMPONENT(TestDPSObstacle)

class Combat : public WorldTest {
protected:
    Combat() {
        Template("Test/Spikes", R"(
components:
  SimpleObstacle: {_damage: {type: Fire, damage: 10}}
children:
  Blade:
    tag: DamageCollider
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [2, 1], isTrigger: true}
      ColliderDamage: {}
)");
    }
    CombatManager& combat() { return *dynamic_cast<CombatManager*>(GameplaySystem::CombatManager()); }

    /// The texts of the numbers on show (not parked).
    static std::vector<std::string> Numbers() {
        std::vector<std::string> shown;
        for (auto* number : yk::Runtime::Current().FindObjectsOfType<DamageNumberUI>())
            shown.push_back(number->Shown());
        return shown;
    }
};

TEST_F(Combat, AHitTravelsFromTheColliderThroughReductionAndResistanceToHealthFlinchAndANumber) {
    TestPlayer& player = Player({0, 0}, 0.25f);
    player.Owner().AddComponent<ExtendedAttackResistance>().SetResistance(AttackType::Fire, AttackResistanceType::Weak);
    Frames(2);
    auto& spikes = Spawn("Test/Spikes", {0, 1.5f});
    int conclusions = 0;
    spikes.GetComponent<SimpleObstacle>()->TargetDamaged().Add([&](const void*, const CombatConclusionEventArgs& args) {
        ++conclusions;
        EXPECT_EQ(args.Result.Damage(), 16);
        EXPECT_EQ(args.Attacker.Position, glm::vec2(0, 1.5f));  // the hazard stands for the attacker
    });
    Frames(3);

    // 10 less floor(10 x 0.25) is 8; weak to fire doubles it.
    EXPECT_EQ(conclusions, 1);
    EXPECT_EQ(player.Health()->CurrentHealth(), 200 - 16);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 1);
    EXPECT_EQ(player.displaced, 1);  // knocked back, away from the hazard above
    EXPECT_EQ(player.flinches, 2);   // before the damage and after it
    EXPECT_TRUE(player.FirstHitbox()->IsInvulnerable());
    EXPECT_EQ(Numbers(), std::vector<std::string>{"16"});
    const glm::vec3 number = yk::Runtime::Current().FindObjectOfType<DamageValueUI>()->GetTransform().Position();
    EXPECT_NEAR(number.y, player.FirstHitbox()->GetTransform().Position().y + 4, 0.2f);  // the player has moved since

    // Invulnerable for a second of world time: the hazard is ignored and the counter stays.
    spikes.SetActive(false);
    Frames(1);
    spikes.SetActive(true);
    Frames(3);
    EXPECT_EQ(conclusions, 1);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 1);
    Seconds(1);
    EXPECT_FALSE(player.FirstHitbox()->IsInvulnerable());
}

TEST_F(Combat, AKnockBackColliderThrowsThePlayerOnceASecondAndItsCoolDownOutlivesIt) {
    Template("Test/Bomb", R"(
components:
  SimpleObstacle: {_damage: {type: Physical, damage: 1}}
children:
  Blast:
    tag: DamageCollider
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [2, 2], isTrigger: true}
      KnockBackColliderDamage: {_alwaysActive: true, _knockBackPower: 10, _knockBackVector: [1, 1, 0]}
)");
    Ground(0, 0, {40, 1});
    TestPlayer& player = Player({0, 0.05f});
    Frames(3);
    auto& bomb = Spawn("Test/Bomb", {0, 2});
    Frames(2);
    EXPECT_TRUE(player.knockBack);
    EXPECT_GT(player.Physics()->Velocity().x, 3);  // thrown: (1, 1) x 10 over the height of 2
    yk::Destroy(&bomb);                            // gone within the second: the cool-down still ends
    Seconds(1.1f);
    EXPECT_FALSE(player.knockBack);
}

TEST_F(Combat, ResistancesScaleHealOrRemoveTheDamage) {
    TestPlayer& player = Player({0, 0});
    auto& resistance = player.Owner().AddComponent<BasicAttackResistance>();
    struct Row {
        AttackResistanceType type;
        int damage;
        bool heal;
    };
    for (const Row row : {Row{AttackResistanceType::None, 7, false}, Row{AttackResistanceType::Weak, 14, false},
                          Row{AttackResistanceType::Strong, 3, false}, Row{AttackResistanceType::Immune, 0, false},
                          Row{AttackResistanceType::Absorb, -7, true}}) {
        resistance.SetResistance(AttackType::Ice, row.type);
        player.Health()->SetMaxHealth(100);
        player.Health()->Damage(50);
        const int hitsBefore = player.hits;
        const DamageInfo info = combat().ResolveConflict({{5, 0}, 0, 1, {AttackType::Ice, 7}}, {&player, 0});
        EXPECT_EQ(info.Damage(), row.damage);
        EXPECT_EQ(info.IsHeal(), row.heal);
        EXPECT_EQ(player.Health()->CurrentHealth(), 50 - row.damage);
        EXPECT_EQ(player.hits - hitsBefore, row.heal ? 0 : 1);  // an immune target is still struck, for 0
        player.FirstHitbox()->SetInvulnerability(false);
    }

    // Extra resistance adds to the stored factor: strong plus 1 absorbs half.
    auto& extended = player.Owner().AddComponent<ExtendedAttackResistance>();
    extended.SetResistance(AttackType::Fire, AttackResistanceType::Strong);
    extended.AddResistance(AttackType::Fire, 1.0f);
    EXPECT_FLOAT_EQ(extended.GetResistance(AttackType::Fire), 1.5f);
    extended.ReduceResistance(AttackType::Ice, 0.3f);
    EXPECT_FLOAT_EQ(extended.GetResistance(AttackType::Ice), -0.3f);
}

TEST_F(Combat, ADeadTargetIsLeftAloneAndDamageWithoutAnAttackerFactorsDefence) {
    TestPlayer& player = Player({0, 0});
    player.defense = 8;
    player.magicDefense = 2;
    combat().Damage(player, {AttackType::Physical, 5});  // below the defence: nothing, never a heal
    EXPECT_EQ(player.Health()->CurrentHealth(), 200);
    combat().Damage(player, {AttackType::Poison, 5});  // poison ignores defence
    EXPECT_EQ(player.Health()->CurrentHealth(), 195);
    combat().Damage(player, {AttackType::Fire, 12});  // magical: the magic defence
    EXPECT_EQ(player.Health()->CurrentHealth(), 185);
    EXPECT_EQ(player.flinches, 0);  // no attacker, no flinch

    combat().ResolveConflict({{0, 0}, 0, 1, {AttackType::True, 500}}, {&player, 0});
    ASSERT_FALSE(player.IsAlive());
    EXPECT_EQ(player.flinches, 1);  // told once, before the damage; not again once dead
    const int hits = player.hits;
    const DamageInfo again = combat().ResolveConflict({{0, 0}, 0, 1, {AttackType::True, 5}}, {&player, 0});
    EXPECT_EQ(again.Damage(), 0);
    EXPECT_EQ(player.hits, hits);
    EXPECT_EQ(player.flinches, 1);
    EXPECT_EQ(player.displaced, 1);
}

TEST_F(Combat, NumbersWaitInTheQueueNewestFirstAndHealsShowTheirOwnTemplate) {
    TestPlayer& player = Player({0, 0});
    auto& ui = combat().UIHandler();
    for (int damage : {1, 2, 3}) ui.ShowEnemyDamageValues({0, 0, 0}, {AttackType::Physical, damage}, false);
    Frames(1);
    auto shown = Numbers();
    std::ranges::sort(shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3"}));  // two a frame, the newest first
    Frames(1);
    EXPECT_EQ(Numbers().size(), 3u);

    combat().Heal(player, 7);
    Frames(1);
    ASSERT_NE(yk::Runtime::Current().FindObjectOfType<HealValueUI>(), nullptr);
    EXPECT_EQ(yk::Runtime::Current().FindObjectOfType<HealValueUI>()->Shown(), "7");

    // A number fades by 0.01 a frame and then parks itself in the number pool.
    Frames(110);
    EXPECT_TRUE(Numbers().empty() || std::ranges::all_of(yk::Runtime::Current().FindObjectsOfType<DamageNumberUI>(),
                                                         [](auto* n) { return ObjectPool::IsParked(*n); }));
    EXPECT_GE(GameplaySystem::PoolManager()->GetOrCreatePool<UIObjectPool>().Count(), 4);
}

TEST_F(Combat, HazardsHurtOnlyTheLivingPlayerAndZonesPulseWhileSomeoneStandsInThem) {
    Template("Test/Zone", R"(
components:
  TestDPSObstacle: {_damageInterval: 0.5}
children:
  Area: {components: {Rigidbody2D: {bodyType: Kinematic}, BoxCollider2D: {size: [6, 6], isTrigger: true}, DPSZone: {}}}
)");
    TestPlayer& player = Player({0, 0});
    Frames(2);
    auto& zone = *Spawn("Test/Zone", {0, 2}).GetComponent<TestDPSObstacle>();
    Frames(3);
    EXPECT_EQ(zone.TargetCount(), 1u);  // one target, however many hit boxes
    EXPECT_TRUE(zone.Enabled());
    Seconds(0.55f);
    EXPECT_EQ(player.Health()->CurrentHealth(), 196);
    player.GetTransform().SetPosition({30, 0, 0});
    Frames(3);
    EXPECT_EQ(zone.TargetCount(), 0u);
    EXPECT_FALSE(zone.Enabled());
    Seconds(1);
    EXPECT_EQ(player.Health()->CurrentHealth(), 196);  // no pulses for an empty zone
}

}  // namespace
}  // namespace TorvaneEngine::testing
