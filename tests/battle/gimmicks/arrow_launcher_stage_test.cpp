// The arrow launchers of the real stages against a real party member: every launcher's arrows meet a member who
// stands in their line, and an arrow that meets nobody goes back to the shot pool, where the next shot comes from.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "battle/gimmicks/traps.h"
#include "battle/scene/battle_scene.h"
#include "engine/player/player.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/pool_item.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/health.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace battle {
namespace {

using TorvaneEngine::Arrow;
using TorvaneEngine::ObjectPool;

// A launcher shoots 3 s after someone enters its zone, and its arrows fly 3 units a second: the frames until an arrow
// reaches a member 6 units before it, and some to spare.
constexpr int kShotAndFlight = 60 * 3 + 60 * 2 + 30;

class LauncherInTheStage : public yk::testing::DriverTest {
protected:
    void Enter(std::uint32_t id) {
        sortie::BattleArgument argument;
        argument.StageData = *GameManager::Instance()->DB()->StageTable().FindByID(id);
        // Forced, as a restart is: a battle scene is never reused for another stage.
        AppSceneManager::Instance().ForceTransition(std::move(argument), false);
        ASSERT_TRUE(Run("wait-scene Battle\nframes 200"));
    }
    static TorvaneEngine::GamePlay::Player& Member() {
        auto scenes = yk::Runtime::Current().FindObjectsOfType<BattleScene>();
        if (scenes.empty()) throw std::logic_error("no battle scene");
        return *scenes.front()->Players().front();
    }
    static int Health() { return Member().Health()->CurrentHealth(); }
    /// Puts the member with its feet at the point and lets it settle.
    void StandAt(glm::vec2 feet) {
        Member().GetTransform().SetPosition({feet, 0.0f});
        ASSERT_TRUE(Run("frames 2"));
    }
    /// The arrow in the air, if any.
    static Arrow* FlyingArrow() {
        auto arrows = yk::Runtime::Current().FindObjectsOfType<Arrow>();
        return arrows.empty() ? nullptr : arrows.front();
    }
    static bool Parked(const Arrow& arrow) { return ObjectPool::IsParked(arrow) && !arrow.Owner().ActiveInHierarchy(); }
    /// Runs frames until `done` holds, at most `frames`; true when it held.
    bool Until(const std::function<bool()>& done, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) return true;
            if (!Run("frames 1")) return false;
        }
        return done();
    }
};

TEST_F(LauncherInTheStage, EveryLaunchersArrowsHitAMemberInTheirLineAndAMissGoesBackToThePool) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    for (std::uint32_t stage : {3u, 14u}) {
        PlayTheRoadTo(stage);
        ASSERT_NO_FATAL_FAILURE(Enter(stage));
        auto launchers = yk::Runtime::Current().FindObjectsOfType<ArrowLauncher>();
        ASSERT_FALSE(launchers.empty()) << "stage " << stage;
        // Only the arrows may hurt: the enemies near the launchers fall, and the far ones keep the stage going.
        for (auto* enemy : yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::Enemy>())
            if (std::ranges::any_of(launchers, [&](ArrowLauncher* launcher) {
                    return std::abs(launcher->GetTransform().Position().x - enemy->Position().x) < 25;
                }))
                enemy->TakeDamage({enemy->Position(), 0, 1, {TorvaneEngine::AttackType::Physical, 99999}});
        ASSERT_TRUE(Run("frames 120"));
        for (ArrowLauncher* launcher : launchers) {
            const glm::vec2 at(launcher->GetTransform().Position());
            const std::string where = fmt::format("stage {}, the launcher at x {}", stage, at.x);
            const glm::vec2 inTheLine{at.x - 6, at.y + 0.5f}, beyond{at.x + 1.5f, at.y + 0.5f};
            int before = Health();
            ASSERT_NO_FATAL_FAILURE(StandAt(inTheLine));
            EXPECT_TRUE(Until([&] { return Health() < before; }, kShotAndFlight)) << where;
            // Fired at, the member steps out of the way: the arrow flies on and is parked in the pool.
            ASSERT_TRUE(Until([&] { return FlyingArrow() != nullptr; }, 240)) << where;
            const yk::Ref<Arrow> missed(FlyingArrow());
            before = Health();
            ASSERT_NO_FATAL_FAILURE(StandAt(beyond));
            ASSERT_TRUE(Until([&] { return missed && Parked(*missed); }, 330)) << where;
            EXPECT_EQ(Health(), before) << where;

            // The next shot is that arrow again, and it hurts.
            ASSERT_NO_FATAL_FAILURE(StandAt(inTheLine));
            ASSERT_TRUE(Until([&] { return FlyingArrow() != nullptr; }, 240)) << where;
            EXPECT_EQ(FlyingArrow(), missed.Get()) << where;
            EXPECT_TRUE(Until([&] { return Health() < before; }, kShotAndFlight)) << where;
            ASSERT_NO_FATAL_FAILURE(StandAt(beyond));
        }
    }
}

}  // namespace
}  // namespace battle
