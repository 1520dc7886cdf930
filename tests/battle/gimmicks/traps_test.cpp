// The stage's hazards against the stand-in player of the world's small stage: mushrooms, bombs, the bone floor, the
// dropping rock, the flipping spike, the arrow launcher and the rolling log.
#include <gtest/gtest.h>

#include "battle/gimmicks/bomb.h"
#include "battle/gimmicks/bone_floor.h"
#include "battle/gimmicks/hazards.h"
#include "battle/gimmicks/log.h"
#include "battle/gimmicks/traps.h"
#include "content/yaml_reader.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/world_fixture.h"
#include "platform/animation/animator.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/stage/stage.h"
#include "platform/stage/tiled_map.h"

namespace battle {
namespace {

using TorvaneEngine::GameplaySystem;
using TorvaneEngine::StatusEffectType;
using TorvaneEngine::testing::TestPlayer;

/// A hazard of the given kind with a damage collider that strikes on every entry.
std::string Hazard(const std::string& component, const std::string& fields = "{_damage: {damage: 10}}") {
    // The raw string opens with a line break, which ends the component's line before the children
    // begin. Blade is 2 wide, so a hazard spawned at x 10 covers 9 to 11.
    return "components:\n  " + component + ": " + fields + R"(
children:
  Blade:
    layer: 18
    tag: DamageCollider
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [2, 2], isTrigger: true}
      ColliderDamage: {_alwaysActive: true}
)";
}

/// An animator controller with the flags that the bomb and the bone floor set.
std::shared_ptr<yk::anim::AnimatorController> Flags() {
    // The one state holds z at 0 throughout, so playing it does not shift the object and the
    // tests' position checks stay valid. What matters are the two flags, which the tests read back
    // with GetBool.
    return yk::anim::AnimatorController::Parse(yk::content::ReadYamlText(R"(
parameters: {isBomb: {bool: false}, isGround: {bool: false}}
states: {Still: {clip: Still}}
default: Still
clips: {Still: {curves: [{path: ., property: position.z, keys: [[0, 0], [1, 0]]}]}}
)",
                                                                         "Data/Anim/Flags.yaml"));
}

class Traps : public TorvaneEngine::testing::WorldTest {
protected:
    Traps() {
        // The count is static and outlives a test. GoogleTest builds a new fixture for each test,
        // so clearing it here lets each one count from 0.
        GameplaySystem::PlayerTrapHitCount = 0;
        Ground(0, 0, {80, 1});
    }

    static bool Has(TestPlayer& player, StatusEffectType type) {
        return player.StatusEffectState()->IsInflictedWith(type);
    }
    static int Health(TestPlayer& player) { return player.Health()->CurrentHealth(); }
    void Walk(TestPlayer& player, float x) {
        player.GetTransform().SetPosition({x, 0.0f, 0.0f});
        Frames(3);
    }
    template <class T>
    static std::size_t Count() {
        return yk::Runtime::Current().FindObjectsOfType<T>().size();
    }
};

TEST_F(Traps, MushroomsAfflictWithoutHurtingAndOnlyThePoisonOneIgnoresInvulnerability) {
    Template("Test/Poison", Hazard("PoisonShroom"));
    Template("Test/Paralysis", Hazard("ParalysisShroom"));
    Template("Test/Stump", Hazard("Stump", "{_damage: {damage: 15}}"));
    TestPlayer& player = Player({30, 0});
    Spawn("Test/Paralysis", {0, 1});
    Spawn("Test/Poison", {10, 1});
    Spawn("Test/Stump", {20, 1});
    Frames(2);

    player.BecomeInvulnerable(true);
    Walk(player, 0);
    EXPECT_FALSE(Has(player, StatusEffectType::Paralysis));
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 0);
    player.BecomeInvulnerable(false);
    // The blade strikes on entry, so the player has to leave and come back to be struck now that
    // invulnerability is off.
    Walk(player, 30);
    Walk(player, 0);
    EXPECT_TRUE(Has(player, StatusEffectType::Paralysis));
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 1);

    EXPECT_EQ(Health(player), 200);  // no blow of its own

    player.BecomeInvulnerable(true);
    Walk(player, 10);
    EXPECT_TRUE(Has(player, StatusEffectType::Poison));
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 2);

    player.BecomeInvulnerable(false);
    // Read after the poison and just before the walk, so that the difference is the stump's 15
    // alone.
    const int before = Health(player);
    Walk(player, 20);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 3);
    EXPECT_EQ(before - Health(player), 15);
}

TEST_F(Traps, EveryExplosionCountsItsBlastHurtsAndThrowsAndNoneGoesOffAtTheGoalOrWithNobodyOnTheField) {
    Template("Test/Blast", R"(
children:
  Fire:
    layer: 18
    tag: DamageCollider
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [0.3, 0.3], isTrigger: true}
      KnockBackColliderDamage: {_alwaysActive: true, _knockBackPower: 1}
)");
    // The blast names a knock-back power of 1 and no damage, the bomb 12 and 30. The checks for 12
    // and for 200 - 30 = 170 show that the bomb hands its own values to the blast.
    Template("Test/Bomb",
             "components: {BombAction: {_damage: {damage: 30}, _bombEffect: Test/Blast, "
             "_knockBackPower: 12}}");
    TestPlayer& player = Player({40, 0});
    auto& bomb = SpawnWith<BombAction>("Test/Bomb", {0, 2});
    Frames(2);

    bomb.ExplodeAnimation();
    bomb.ExplodeAnimation();
    Frames(2);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 2);  // far away, and still counted
    auto blasts = yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::KnockBackColliderDamage>();
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_FLOAT_EQ(blasts[0]->KnockBackPower(), 12.0f);
    // The effect's root is scaled by 20, which makes the 0.3 box 6 wide, from x -3 to 3 around the
    // bomb. The player at 40 is out of its reach, and at 1 well inside.
    EXPECT_FLOAT_EQ(blasts[0]->GetTransform().Parent()->LocalScale().x, 20.0f);
    Seconds(0.6f);
    EXPECT_EQ(Count<TorvaneEngine::KnockBackColliderDamage>(), 0u);

    Walk(player, 1);
    bomb.ExplodeAnimation();
    Frames(3);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 4);  // the explosion, and its hit
    EXPECT_EQ(Health(player), 170);
    EXPECT_EQ(player.displaced, 1);
    Seconds(0.6f);

    player.atGoal = true;
    // atGoal is taken back before a frame runs, so ExplodeAnimation has to look at it during the
    // call. Clearing party->player afterwards empties only the party's reference; the player
    // object stays.
    bomb.ExplodeAnimation();
    player.atGoal = false;
    party->player = {};
    bomb.ExplodeAnimation();
    Frames(2);
    EXPECT_EQ(GameplaySystem::PlayerTrapHitCount, 4);
    EXPECT_EQ(Count<TorvaneEngine::KnockBackColliderDamage>(), 0u);
}

TEST_F(Traps, TheUnexplodedBombSwellsOnlyWhileAPlayersHitBoxIsAtIt) {
    Template("Test/Fuse", R"(
components:
  Animator: {}
  UnexplodeBomb: {_pushAnimation: .}
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [2, 2], isTrigger: true}
)");
    TestPlayer& player = Player({20, 0});
    auto& animator = *Spawn("Test/Fuse", {0, 2}).GetComponent<yk::anim::Animator>();
    // The template's Animator names no controller, and isBomb is a parameter of this one, so it
    // has to be in place before the player arrives.
    animator.SetController(Flags());
    Frames(2);
    Walk(player, 0);
    EXPECT_TRUE(animator.GetBool("isBomb"));
    Walk(player, 20);
    EXPECT_FALSE(animator.GetBool("isBomb"));
}

TEST_F(Traps, ABoneFloorGivesWayOnlyAfterItsWaitAndComesBackFrozen) {
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    // Top sits right above the floor: with the floor at y 0.5 its box runs from 0.75, the floor's
    // upper side, to 3.25, and there the player is noticed. The frozen axes hold the floor up
    // against gravity until it gives way.
    Template("Test/Bones", R"(
layer: 11
components:
  Rigidbody2D: {freezeRotation: true, freezeX: true, freezeY: true}
  BoxCollider2D: {size: [3, 0.5]}
  Animator: {}
  BoneFloor: {_waitTime: 0.5, _aliveTime: 1, _animator: .}
children:
  Top: {layer: 11, at: [0, 1.5], components: {BoxCollider2D: {size: [3, 2.5], isTrigger: true}}}
)");
    TestPlayer& player = Player({20, 0});
    auto& floor = SpawnWith<BoneFloor>("Test/Bones", {0, 0.5f});
    auto& animator = *floor.Owner().GetComponent<yk::anim::Animator>();
    animator.SetController(Flags());
    Frames(2);

    Walk(player, 0);
    Seconds(0.4f);
    EXPECT_TRUE(animator.GetBool("isGround"));
    EXPECT_NEAR(floor.GetTransform().Position().y, 0.5f, 1e-4f);

    Walk(player, 20);
    EXPECT_EQ(floor.StayTime(), 0.0f);  // leaving starts the count anew
    EXPECT_FALSE(animator.GetBool("isGround"));
    Walk(player, 0);
    // Had the count gone on from the first stay, it would now be about 0.9 s and the floor would
    // have dropped; from 0 it is 0.45 s, the three frames of Walk included. The next 0.4 s makes
    // 0.85, so the floor has then been falling for about 0.35 s.
    Seconds(0.4f);
    EXPECT_NEAR(floor.GetTransform().Position().y, 0.5f, 1e-4f);
    Seconds(0.4f);
    EXPECT_LT(floor.GetTransform().Position().y, 0.3f);  // dropping straight down
    EXPECT_NEAR(floor.GetTransform().Position().x, 0.0f, 1e-4f);

    // This ends about 1.55 s after the floor gave way, past the 1 s of _aliveTime. Falling needs Y
    // to be free, so the freezes are checked as well as the height.
    Seconds(1.2f);
    auto& body = *floor.Owner().GetComponent<yk::Rigidbody2D>();
    EXPECT_NEAR(floor.GetTransform().Position().y, 0.5f, 1e-4f);
    EXPECT_TRUE(body.FreezeX());
    EXPECT_TRUE(body.FreezeY());
}

TEST_F(Traps, TheRockDropsWhenThePlayerPassesBelowAndTheSpikeTurnsOverWhenSprung) {
    // Eye's box is centred 4 below the rock: with the rock at y 8 it covers y 1 to 7 and x -1 to
    // 1. Point reaches 0.7 below the rock's underside, so it gets to the player before the solid
    // body does.
    Template("Test/Rock", R"(
components:
  Rigidbody2D: {gravityScale: 0, freezeRotation: true}
  BoxCollider2D: {size: [1, 1]}
  RockThorn: {_damage: {damage: 25}, _rayTrigger: Eye, _gravityScale: 4}
children:
  Point:
    layer: 18
    tag: DamageCollider
    at: [0, -0.5]
    components: {BoxCollider2D: {size: [1, 1.4], isTrigger: true}, ColliderDamage: {}}
  Eye:
    layer: 19
    at: [0, -1]
    components:
      BoxCollider2D: {size: [2, 6], isTrigger: true, offset: [0, -3]}
      RayTrigger: {_layerMask: [Player]}
)");
    Template("Test/Spike", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [2, 6], isTrigger: true}
  RollSpike: {_sprite: Blade}
  BasicTrapTrigger: {}
children:
  Blade: {}
)");
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    TestPlayer& player = Player({20, 0});
    auto& rock = SpawnWith<RockThorn>("Test/Rock", {0, 8});
    auto& spike = Spawn("Test/Spike", {10, 3});
    Frames(2);
    Seconds(1);
    EXPECT_NEAR(rock.GetTransform().Position().y, 8.0f, 1e-4f);  // it hangs

    Walk(player, 0);
    Seconds(1.5f);
    EXPECT_LT(rock.GetTransform().Position().y, 6.0f);
    EXPECT_EQ(Health(player), 175);

    Walk(player, 10);
    EXPECT_FALSE(spike.GetComponent<yk::BoxCollider2D>()->Enabled());
    // Half a turn may read as 180 or -180, so the sign is dropped.
    EXPECT_NEAR(std::abs(spike.GetTransform().Find("Blade")->LocalEulerAngles().z), 180.0f, 1e-3f);
}

TEST_F(Traps, TheLauncherShootsEveryThreeSecondsWhileSomethingSolidStandsInItsZone) {
    Template("Test/Arrow", R"(
layer: 18
components:
  Rigidbody2D: {gravityScale: 0}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  BoxCollider2D: {size: [1, 0.2], isTrigger: true}
  Arrow: {m_damage: [{type: Physical, damage: 20}]}
)");
    // The zone lies to the launcher's left: for a launcher at 20 its middle is 20 - 6 = 14, and it
    // runs from x 12 to 16.
    Template("Test/Launcher", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [4, 6], isTrigger: true, offset: [-6, 0]}
  ArrowLauncher: {_goArrow: Test/Arrow}
)");
    TestPlayer& player = Player({30, 0});
    auto& launcher = SpawnWith<ArrowLauncher>("Test/Launcher", {20, 3});
    Frames(2);

    Walk(player, 14);
    Seconds(2);
    Walk(player, 30);
    EXPECT_FALSE(launcher.IsActive());
    // This takes the time since the entry past 4 s, so a wait that had kept running would have
    // ended in a shot.
    Seconds(2);
    EXPECT_EQ(Count<TorvaneEngine::Arrow>(), 0u);  // left before the first arrow

    Walk(player, 14);
    // With the three frames of Walk this makes 2.95 s, and the 0.2 s below 3.15 s, so the shot
    // falls between the two counts.
    Seconds(2.9f);
    EXPECT_EQ(Count<TorvaneEngine::Arrow>(), 0u);  // re-entering waits the full 3 s again
    Seconds(0.2f);
    auto arrows = yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::Arrow>();
    ASSERT_EQ(arrows.size(), 1u);
    const float x = arrows[0]->GetTransform().Position().x;
    // Half a second is too short for the arrow to get from the launcher at 20 to the player at 14,
    // so the pointer in arrows can still be read.
    Seconds(0.5f);
    EXPECT_LT(arrows[0]->GetTransform().Position().x, x);  // flying left
}

TEST_F(Traps, AnArrowThatMeetsNobodyEndsOnceItLeavesTheStage) {
    // The arrow's end is judged by the stage's bounds, so this test needs a stage of its own.
    yk::stage::Stage::Build(yk::stage::CompileTiledMap(
        R"({"width": 40, "height": 10, "tilewidth": 30, "tileheight": 30, "layers": []})", "Stage/Test.json"));
    Template("Test/Arrow", R"(
layer: 18
components:
  Rigidbody2D: {gravityScale: 0}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  BoxCollider2D: {size: [1, 0.2], isTrigger: true}
  Arrow: {m_damage: [{type: Physical, damage: 20}], _lifeTime: 60}
)");
    Template("Test/Launcher", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [4, 6], isTrigger: true, offset: [-2, 0]}
  ArrowLauncher: {_goArrow: Test/Arrow}
)");
    TestPlayer& player = Player({30, 0});
    SpawnWith<ArrowLauncher>("Test/Launcher", {4, 3});
    Frames(2);
    Walk(player, 2);
    // About 3.1 s after the entry the arrow is only 0.1 s old and has not come to the player at 2,
    // who can still step aside.
    Seconds(3.05f);
    ASSERT_EQ(Count<TorvaneEngine::Arrow>(), 1u);
    Walk(player, 30);  // out of the way: the arrow meets nobody
    // At 3 units a second the arrow has covered about 3.5 from the launcher at x 4 by the end of
    // this second, and about 5 after the next half second, which takes it past x 0.
    Seconds(1);
    EXPECT_EQ(Count<TorvaneEngine::Arrow>(), 1u);  // still over the stage
    Seconds(0.5f);
    EXPECT_EQ(Count<TorvaneEngine::Arrow>(), 0u) << "past the stage's left edge, well before its life time";
    EXPECT_EQ(Health(player), 200);
}

/// A target that is not the player.
class Bystander final : public TorvaneEngine::ITarget {
public:
    glm::vec2 Position() const override { return {}; }
    bool IsAlive() const override { return true; }
    TorvaneEngine::IAttackResistance* AttackResistance() override { return nullptr; }
    void TakeDamage(const TorvaneEngine::AttackInfo&) override {}
    void Heal(std::int32_t) override {}
    std::uint64_t GetInstanceID() const override { return 1; }
    // No tag matches, so this target cannot pass for a player by its tag.
    bool CompareTag(std::string_view) const override { return false; }
    TorvaneEngine::Hitbox* FirstHitbox() const override { return nullptr; }
};

TEST_F(Traps, ALogRollsFromAPlayersTouchHitsItOnceRollsThroughItAndRestsForGood) {
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    Template("Test/Log", R"(
components:
  Rigidbody2D: {mass: 1}
  CircleCollider2D: {radius: 1, friction: 0.8}
  Log: {_direction: Right, _power: 6, _damage: {damage: 10}, _collider: .}
children:
  Bark:
    layer: 18
    tag: DamageCollider
    components: {BoxCollider2D: {size: [2.6, 2.6], isTrigger: true}, ColliderDamage: {_alwaysActive: true}}
)");
    auto& wall = Ground(12, 4, {1, 4}, "Wall");
    (void)wall;
    TestPlayer& player = Player({30, 0});
    auto& log = SpawnWith<Log>("Test/Log", {0, 1});
    Frames(2);

    Bystander stranger;
    log.Damage(stranger, TorvaneEngine::BodyDefense(0.0f));
    EXPECT_FALSE(log.IsCoolingDown());  // what is not a player leaves the log armed

    Seconds(1);
    EXPECT_FALSE(log.IsRolling());
    Walk(player, 2);
    EXPECT_TRUE(log.IsRolling());
    EXPECT_EQ(Health(player), 190);
    EXPECT_TRUE(log.IsCoolingDown());
    Seconds(1.5f);
    EXPECT_GT(log.GetTransform().Position().x, 3.0f);  // through the player
    // The player stands at 2 and the log is already beyond 3, yet only one hit of 10 has been
    // taken from the 200.
    EXPECT_EQ(Health(player), 190);
    Seconds(0.7f);
    EXPECT_FALSE(log.IsCoolingDown());

    // Taken while the component still exists: Log is gone from its object once it has come to
    // rest, so the reference log must not be used after the wait, while the object itself remains.
    auto& owner = log.Owner();
    Seconds(8);
    EXPECT_EQ(owner.GetComponent<Log>(), nullptr);
    // The wall's near face is at 12 - 0.5 = 11.5 and the log's radius is 1, so its centre stops at
    // 10.5.
    EXPECT_NEAR(owner.GetTransform().Position().x, 10.5f, 0.2f);  // stopped at the wall
}

}  // namespace
}  // namespace battle
