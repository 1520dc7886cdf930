// Shots and their hit rules, the launcher and the shot pool; effects reused by name; pools that age on world time.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/world/actors/pools.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/collider_damage.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine::testing {
namespace {

/// A dealer of 5 physical points to whatever its collider strikes.
class TestDealer final : public Actor, public IDamageDealer {
public:
    // An invulnerable body ends the call before any conflict is resolved. Otherwise the target's
    // damage reduction is passed on with the 5 points, to be applied by the combat manager.
    void Damage(ITarget& target, BodyDefense defense) override {
        if (defense.IsInvulnerable) return;
        GameplaySystem::CombatManager()->ResolveConflict(
            {glm::vec2(GetTransform().Position()), 0, 1, {AttackType::Physical, 5}},
            {&target, defense.DamageReduction});
    }
};
YK_COMPONENT(TestDealer)

class Shots : public EnemyTest {
protected:
    // The text stops right after "_isPiercing: ", so the flag and the closing brace are appended
    // here. Call this before firing, because ArrowRef only names the template registered by it.
    void Piercing(bool piercing) {
        std::string yaml = R"(
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  CircleCollider2D: {radius: 0.2, isTrigger: true}
  Arrow: {m_damage: [{type: Physical, damage: 10}, {type: Fire, damage: 5}], _isPiercing: )";
        Template("Test/Arrow", yaml + (piercing ? "true" : "false") + "}\n");
    }
    yk::TemplateRef ArrowRef() { return yk::TemplateRef{"Test/Arrow"}; }
};

TEST_F(Shots, AShotDealsEachDamageComponentWithItsOwnRollAndEndsOnItsTarget) {
    Piercing(false);
    // At speed 20 the shot can cover 10 units in the half second below, twice the distance to this
    // enemy.
    Zareruvero& enemy = Enemy({5, 0.05f});
    Frames(2);
    auto* arrow = ProjectileLauncher::FireProjectile(ArrowRef(), nullptr, {0, 1}, {1, 0}, 20);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->ProjectileName(), "Test/Arrow");
    std::vector<int> amounts;
    // Subscribing after the launch loses nothing: no frame has run yet, so the shot has not moved.
    arrow->TargetDamaged().Add(
        [&](const void*, const CombatConclusionEventArgs& args) { amounts.push_back(args.Attacker.Damage.damage); });
    // The shot is expected to be destroyed, so its end is read through a Ref; the raw pointer must
    // not be used after that.
    yk::Ref<AttackProjectile> shot(arrow);
    Seconds(0.5f);
    // One conclusion per damage component, Physical and Fire. The assertion also guards the two
    // indexes used below.
    ASSERT_EQ(amounts.size(), 2u);
    // The rolls are random, so each amount is checked against the possible results: 9, 10, 18 or
    // 20 from the 10 points, and 4, 5, 8 or 10 from the 5 points.
    for (int amount : amounts)
        EXPECT_TRUE(amount == 9 || amount == 10 || amount == 18 || amount == 20 || amount == 4 || amount == 5 ||
                    amount == 8 || amount == 10);
    // The enemy starts with 40 health, and both components must have been taken from it.
    EXPECT_EQ(enemy.Health()->CurrentHealth(), 40 - amounts[0] - amounts[1]);
    EXPECT_FALSE(shot);  // ended on its first target
}

TEST_F(Shots, APiercingShotStrikesEveryTargetOnceAndTerrainEndsIt) {
    Piercing(true);
    Zareruvero& near = Enemy({4, 0.05f});
    Zareruvero& far = Enemy({9, 0.05f});
    Ground(14, 3, {1, 6}, "Wall");
    Frames(2);
    // The point {10, 1} only sets the direction. The shot flies on past it, through the enemies at
    // 4 and 9, to the wall at 14.
    yk::Ref<AttackProjectile> shot(ProjectileLauncher::FireProjectileTo(ArrowRef(), nullptr, {0, 1}, {10, 1}, 20));
    Seconds(1);
    EXPECT_LT(near.Health()->CurrentHealth(), 40);
    EXPECT_LT(far.Health()->CurrentHealth(), 40);
    EXPECT_FALSE(shot);  // the wall ended it
}

TEST_F(Shots, AParkedShotComesBackCleanFromTheLauncher) {
    Piercing(false);
    Frames(1);
    // Slow and high above the origin, with no target or ground about, so the shot is still in
    // flight when it is parked by hand.
    auto* first = ProjectileLauncher::FireProjectile(ArrowRef(), nullptr, {0, 5}, {1, 0}, 4);
    Frames(5);
    first->PoolObject();
    EXPECT_TRUE(ObjectPool::IsParked(*first));
    EXPECT_FALSE(first->Owner().ActiveInHierarchy());
    first->PoolObject();  // parked already: not added twice
    EXPECT_EQ(GameSystem::PoolManager()->GetOrCreatePool<ProjectilePool>().Count(), 1);

    // Position, direction and speed all differ from the first launch, so anything left over from
    // it would show in the checks below.
    auto* second = ProjectileLauncher::FireProjectile(ArrowRef(), nullptr, {-3, 2}, {0, 1}, 6);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->Owner().ActiveInHierarchy());
    EXPECT_EQ(second->GetTransform().Parent(), nullptr);
    EXPECT_EQ(glm::vec2(second->GetTransform().Position()), glm::vec2(-3, 2));
    EXPECT_NEAR(second->Physics()->Velocity().y, 6, 1e-4f);
    // The direction {0, 1} points straight up, which is a turn of 90 degrees about z.
    EXPECT_NEAR(second->GetTransform().LocalEulerAngles().z, 90, 1e-3f);
    // Taking the shot out removes it from the pool, so it cannot be handed out a second time while
    // it flies.
    EXPECT_EQ(GameSystem::PoolManager()->GetOrCreatePool<ProjectilePool>().Count(), 0);
}

TEST_F(Shots, AHomingShotTurnsByAtMostItsRateAndEndsAfterItsLifeTime) {
    Template("Test/Homing", R"(
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  CircleCollider2D: {radius: 0.2, isTrigger: true}
  HomingProjectile: {_rotSpeed: 10, _speed: 10, _lifeTime: 1}
)");
    yk::GameObject& target = Rt().CreateObject("Target");
    // The factor 57.29578 is degrees per radian. The height is 10 * tan(30°), about 5.77, which
    // puts the target 30 degrees above a shot fired along x.
    target.GetTransform().SetPosition({10, 10 * std::tan(30.0f / 57.29578f), 0});  // 30 degrees up
    auto* shot = ProjectileLauncher::FireProjectileTo(yk::TemplateRef{"Test/Homing"}, nullptr, {0, 0}, {1, 0}, 10,
                                                      &target.GetTransform());
    yk::Ref<AttackProjectile> alive(shot);
    Frames(1);
    // After one frame the heading is 10 degrees, the _rotSpeed, and not the 30 that would point at
    // the target.
    EXPECT_NEAR(std::atan2(shot->Physics()->Velocity().y, shot->Physics()->Velocity().x) * 57.29578f, 10, 0.5f);
    // Together with the frame above this passes the _lifeTime of 1 s. From here on only the Ref
    // may be used.
    Seconds(1.1f);
    EXPECT_FALSE(alive);
}

class Effects : public WorldTest {
protected:
    // Emission for 0.2 s and particles that live 0.1 s make an effect of about 0.3 s. It must not
    // loop, or it would never stop and park itself.
    Effects() {
        Template("Test/Flash", R"(
components:
  ParticleFX: {}
children:
  Burst: {components: {ParticleSystem: {_duration: 0.2, _rate: 30, _lifetime: [0.1, 0.1], _looping: false}}}
)");
    }
    FXPool& pool() { return GameplaySystem::PoolManager()->GetOrCreatePool<FXPool>(); }
};

TEST_F(Effects, AnEffectParksItselfWhenItsParticlesStopAndIsTakenBackByName) {
    auto& effects = *GameplaySystem::FXManager();
    FX* first = effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {1, 2, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FxName(), "Test/Flash");
    EXPECT_EQ(first->SpawnCount(), 1u);
    // Twice the effect's length of about 0.3 s, so it has surely played out.
    Seconds(0.6f);
    EXPECT_TRUE(ObjectPool::IsParked(*first));
    EXPECT_EQ(pool().Count(), 1);

    FX* again = effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {5, 6, 0});
    // The same address together with a spawn count of 2 shows a reuse and not a new object.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->SpawnCount(), 2u);
    EXPECT_TRUE(again->Owner().ActiveInHierarchy());
    EXPECT_EQ(glm::vec2(again->GetTransform().Position()), glm::vec2(5, 6));
    // A reused effect must start playing again; it was parked because its particles had stopped.
    EXPECT_EQ(dynamic_cast<ParticleFX*>(again)->CurrentState(), ParticleFX::State::Play);
    EXPECT_EQ(pool().Count(), 0);
}

TEST_F(Effects, PooledItemsWaitFiveSecondsOfWorldTimeOldestFirst) {
    auto& effects = *GameplaySystem::FXManager();
    // Both effects are taken before either is returned, so they are two separate objects.
    FX* older = effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {0, 0, 0});
    FX* newer = effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {0, 0, 0});
    older->ReturnToPool();
    Seconds(3);
    newer->ReturnToPool();
    yk::Ref<FX> newerRef(newer);
    Seconds(1);
    // The older one has waited 4 s and the newer 1 s. Both are still under the limit of five, and
    // the longest waiting is handed out first.
    EXPECT_EQ(effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {0, 0, 0}), older);
    GameplaySystem::WorldModule()->SetTimeScale(0);  // a stopped world keeps what it parked
    Seconds(6);
    EXPECT_TRUE(newerRef);
    GameplaySystem::WorldModule()->SetTimeScale(1);
    // The newer one had waited 1 s before the stop, and the 6 stopped seconds add nothing, so 1 +
    // 4.1 passes five. The older one, parked again after its second use, has waited 4.1 s at most
    // and stays.
    Seconds(4.1f);
    EXPECT_FALSE(newerRef);
    EXPECT_EQ(pool().Count(), 1);  // the older one, parked again once it had played

    // Asking twice gives the same pool; clearing destroys what waits.
    EXPECT_EQ(&pool(), &GameplaySystem::PoolManager()->GetOrCreatePool<FXPool>());
    yk::Ref<FX> parked(effects.InstantiateFX(yk::TemplateRef{"Test/Flash"}, {0, 0, 0}));
    parked->ReturnToPool();
    GameplaySystem::PoolManager()->ClearAll();
    Frames(1);
    EXPECT_FALSE(parked);
}

TEST_F(Effects, AHitEffectPlaysWhereAColliderStrikesAndEveryHitBoxIsStruckOncePerSwing) {
    Template("Test/Sword", R"(
components:
  TestDealer: {}
children:
  Edge:
    tag: DamageCollider
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [1, 1], isTrigger: true}
      ColliderDamage: {_hitFx: Test/Flash}
)");
    Ground(0, 0, {40, 1});
    TestPlayer& player = Player({0, 0.05f});
    // Starts 20 units from the player, so nothing is struck before the first swing.
    auto& sword = Spawn("Test/Sword", {20, 1});
    auto& edge = *sword.GetComponentInChildren<ColliderDamage>();
    std::vector<glm::vec3> hits;
    edge.OnHit.Add([&](const void*, const EventActionArgsOf<glm::vec3>& args) { hits.push_back(args.Info); });
    Frames(2);
    // Moving the sword away again makes the next swing a new contact. The wait rules out
    // invulnerability as the reason for a missing hit, which leaves only the ignore list.
    const auto swing = [&] {
        sword.GetTransform().SetPosition({0, 1, 0});
        Frames(3);
        sword.GetTransform().SetPosition({20, 1, 0});
        Seconds(1.1f);  // past the player's invulnerability
    };
    swing();
    swing();  // no reset between: the same hit box is not struck again
    EXPECT_EQ(hits.size(), 1u);
    ASSERT_FALSE(hits.empty());
    // The sword swings at z 0, so this depth is set by the hit report and not by the sword's
    // position.
    EXPECT_EQ(hits[0].z, -3);
    // Forgets the boxes already struck, so the third swing counts for both the event and the
    // player.
    edge.ResetIgnoreList();
    swing();
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(player.hits, 2);
    // The effect is over by now and may be parked, so the search passes true to include inactive
    // objects.
    EXPECT_GE(yk::Runtime::Current().FindObjectsOfType<ParticleFX>(true).size(), 1u);
}

}  // namespace
}  // namespace TorvaneEngine::testing
