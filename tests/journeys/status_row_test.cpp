// The battle HUD's row of status icons in the real game: the first affliction's icon starts at the row's left, and a
// second one stands beside it instead of on it.
#include <gtest/gtest.h>

#include "engine/player/player.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/transform.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

using TorvaneEngine::StatusEffectType;

class StatusRowTest : public DriverTest {};

TEST_F(StatusRowTest, IconsStartAtTheRowsLeftAndStandSideBySide) {
    ASSERT_TRUE(Run(kThen<kToTheMap, kMapToStageTwo>));
    auto* player = BattlePilot::Current();
    ASSERT_NE(player, nullptr);
    auto* combat = TorvaneEngine::GameplaySystem::CombatManager();
    ASSERT_NE(combat, nullptr);
    for (const StatusEffectType type : {StatusEffectType::Poison, StatusEffectType::Paralysis}) {
        combat->InflictStatusTo(*player, type);
        ASSERT_TRUE(Run("frames 2"));
    }
    GameObject* row = Drive().Find("Stats/Main/Statuses");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetTransform().ChildCount(), 2);
    const auto screen = drive::ScreenQuery::For(Drive().Rt());
    const drive::ScreenRect rowRect = screen->RectOf(*row).value();
    const auto iconRect = [&](int i) { return screen->RectOf(row->GetTransform().Child(i)->Owner()).value(); };
    EXPECT_NEAR(iconRect(0).min.x, rowRect.min.x, 0.5f) << "poison at the row's start";
    EXPECT_NEAR(iconRect(1).min.x, iconRect(0).max.x + 4, 0.5f) << "paralysis beside it, after the row's spacing";
}

}  // namespace
}  // namespace yk::testing
