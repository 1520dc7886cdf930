/*
 * Loads a catalog from the test master blob, plain or changed by a patch, and checks what it
 * derives: each character's starting kit, the order of the stages and the days of a login bonus. A
 * changed master goes through Patched, which edits the tables and turns them back into a blob, so
 * every patch passes the same loading as an uploaded master. The last test feeds in rows that
 * break a reference or a key and expects the load to throw.
 */
#include "server/master_catalog.h"

#include <gtest/gtest.h>

#include "masterdata/immutable_builder.h"
#include "test_master.h"

namespace server::testing {
namespace {

// Diff lays the given rows over the test tables, while ReplaceAll puts them in place of the whole
// table. A load that fails throws MasterRejected out of here, which RefusesRowsThatLeadNowhere
// relies on.
std::shared_ptr<const MasterCatalog> Patched(const std::function<void(master::ImmutableBuilder&)>& patch) {
    const master::MemoryDatabase db(TestMasterBlob());
    master::ImmutableBuilder builder = db.ToImmutableBuilder();
    patch(builder);
    return MasterCatalog::Load(builder.Build().ToDatabaseBuilder().Build(), {});
}

TEST(MasterCatalogTest, AKitTakesTheLowestWeaponAndTheOriginalCostume) {
    const auto catalog = Patched([](master::ImmutableBuilder& builder) {
        builder.Diff(std::vector<master::Equipment>{
            {.ID = 2000, .CharacterID = 2, .Category = 2, .SkinName = "festival"},  // lower, but not the original
            {.ID = 2003, .CharacterID = 2, .Category = 1},
            {.ID = 2004, .CharacterID = 2, .Category = 3}});
    });
    // Neither the higher weapon 2003 nor the category 3 row may end up in the kit.
    EXPECT_EQ(catalog->KitOf(2).weaponMasterId, kFriendWeapon);
    EXPECT_EQ(catalog->KitOf(2).costumeMasterId, kFriendCostume);
    EXPECT_EQ(catalog->KitOf(1).skillId, kHeroFirstSkill);
}

TEST(MasterCatalogTest, AKitsSkillIsTheLowestOwnedAtLevelOneWithItsGear) {
    const auto catalog = Patched([](master::ImmutableBuilder& builder) {
        builder.Diff(std::vector<master::CharacterSkill>{{.ID = 5, .CharacterID = 1}});
        // Skill 5 comes with the hero's weapon at grade 0; skill 12 needs level 10.
        builder.Diff(std::vector<master::CharacterSkillOpenCondition>{{.ID = 9, .SkillID = 5, .Arg1 = kHeroWeapon}});
        builder.Diff(std::vector<master::CharacterSkillOpenCondition>{
            {.ID = 2, .SkillID = kHeroFirstSkill, .Arg1 = 1, .Arg2 = 2}});
    });
    EXPECT_EQ(catalog->KitOf(1).skillId, 5u);
    // With no open conditions at all no skill counts as owned: the kit then has skill 0, and the
    // load still succeeds.
    const auto none = Patched([](master::ImmutableBuilder& builder) {
        builder.ReplaceAll(std::vector<master::CharacterSkillOpenCondition>{});
    });
    EXPECT_EQ(none->KitOf(1).skillId, 0u);
}

TEST(MasterCatalogTest, TheNextStageSkipsGapsAndEndsAfterTheLast) {
    const auto catalog = MasterCatalog::Load(TestMasterBlob(), {});
    EXPECT_EQ(catalog->FirstStageId(), 1u);
    EXPECT_EQ(catalog->NextStageAfter(3), 5u);
    // Stage 4 does not exist, so the argument need not be a stage of the table; the answer is the
    // next higher id.
    EXPECT_EQ(catalog->NextStageAfter(4), 5u);
    EXPECT_EQ(catalog->NextStageAfter(5), std::nullopt);
    EXPECT_EQ(catalog->LoginBonusDays(kLoopBonus).size(), 3u);
    EXPECT_TRUE(catalog->LoginBonusDays(99).empty());
}

// Each row pairs a fragment of the expected message with the patch that causes it. Matching the
// text keeps a load that fails for another reason from passing.
TEST(MasterCatalogTest, RefusesRowsThatLeadNowhere) {
    const std::pair<const char*, std::function<void(master::ImmutableBuilder&)>> rows[] = {
        {"sells the unknown item", [](auto& b) { b.Diff(std::vector<master::OtherShop>{{.ID = 2, .ItemID = 999}}); }},
        {"sells the unknown equipment",
         [](auto& b) { b.Diff(std::vector<master::FashionShop>{{.ID = 2, .EquipmentID = 999}}); }},
        {"gives the unknown item",
         [](auto& b) {
             b.Diff(std::vector<master::LoginBonusDetail>{
                 {.ID = 30, .LoginBonusMasterID = kLoopBonus, .Type = 3, .ItemID = 999}});
         }},
        {"belongs to no login bonus",
         [](auto& b) { b.Diff(std::vector<master::LoginBonusDetail>{{.ID = 30, .LoginBonusMasterID = 9}}); }},
        {"opens the unknown character",
         [](auto& b) {
             b.Diff(std::vector<master::Stage>{{.ID = 9, .OpenCharacterIDs = std::vector<std::uint32_t>{3}}});
         }},
        {"collides", [](auto& b) { b.Diff(std::vector<master::ValentineStage>{{.ID = 6}}); }},  // stage 5 + 1
        {"Unique failed", [](auto& b) { b.ReplaceAll(std::vector<master::GoldShop>{{.ID = 1}, {.ID = 1}}); }},
    };
    for (const auto& [message, patch] : rows) {
        try {
            Patched(patch);
            // Reached only when the load did not throw. It records a failure without leaving the
            // loop, so the remaining rows are still tried.
            ADD_FAILURE() << message << ": loaded";
        } catch (const MasterRejected& rejected) {
            EXPECT_NE(std::string(rejected.what()).find(message), std::string::npos) << rejected.what();
        }
    }
}

}  // namespace
}  // namespace server::testing
