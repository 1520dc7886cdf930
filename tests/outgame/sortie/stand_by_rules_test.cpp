/*
 * Checks the rules behind the stand-by window as plain functions, with no scene or server: whether
 * stamina is short, the texts of cost and boosts, the party's master IDs and whether a stage can
 * be skipped. Entities are filled through Update from hand-made server records.
 */
#include <gtest/gtest.h>

#include "outgame/sortie/map/stand_by_window.h"

namespace {

TEST(StandByRules, StaminaIsShortOnlyWhenTheStageCostsMoreThanIsHeld) {
    EXPECT_FALSE(sortie::StaminaShort(5, 5));
    EXPECT_TRUE(sortie::StaminaShort(5, 4));
    EXPECT_FALSE(sortie::StaminaShort(std::nullopt, 0)) << "a stage without a cost is never blocked";
    EXPECT_FALSE(sortie::StaminaShort(-1, 0));
    // The difference is 2000000000, still below the cost of 2147483647, so stamina is short even
    // near the 32-bit limit.
    EXPECT_TRUE(sortie::StaminaShort(2147483647, 4000000000u - 2000000000u));
    // Read as a signed 32-bit number, 4000000000 would be negative and the cost of 5 would wrongly
    // look too high.
    EXPECT_FALSE(sortie::StaminaShort(5, 4000000000u)) << "compared as signed 64-bit numbers";
}

TEST(StandByRules, TextsOfTheCostAndTheBoosts) {
    EXPECT_EQ(sortie::ConsumeStaminaText(8), "消費スタミナ:8");
    EXPECT_EQ(sortie::ConsumeStaminaText(std::nullopt), "消費スタミナ:");
    EXPECT_EQ(sortie::BoostCountText(3, false), "残3");
    // With the boost switched on, the text shows the count before and after one use.
    EXPECT_EQ(sortie::BoostCountText(3, true), "残3→2");
    EXPECT_EQ(sortie::BoostCountText(0, false), "残0");
}

TEST(StandByRules, ThePartySendsTheMasterIdsOfItsFilledSlotsInOrder) {
    userdata::UserCharacterListEntity characters;
    auto records = std::vector<std::shared_ptr<ServerShared::UserCharacter>>{};
    for (const auto& [id, master] : {std::pair{"a", 1u}, {"b", 4u}, {"c", 2u}}) {
        auto record = std::make_shared<ServerShared::UserCharacter>();
        record->ID = id;
        record->MasterID = master;
        records.push_back(record);
    }
    characters.Update(ServerShared::Array<std::shared_ptr<ServerShared::UserCharacter>>(records));
    const std::vector<userdata::Text> party{"c", "", "a"};
    // The slots set the order, not the character list: "c" gives 2, the empty slot is passed over
    // and "a" gives 1.
    EXPECT_EQ(sortie::PartyMasterIDs(party, *characters.List()), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_TRUE(sortie::PartyMasterIDs({"", std::nullopt, "x"}, *characters.List()).empty());
}

TEST(StandByRules, SkipNeedsAllThreeMissionsAndATicket) {
    struct Case {
        bool flags[3];
        std::uint32_t tickets;
        bool skip;
    };
    // Each mission flag is the only one missing in one case, so a rule that overlooked any of the
    // three would fail here.
    const Case cases[] = {
        {{true, true, true}, 1, true},   {{true, true, true}, 0, false},  {{true, false, true}, 3, false},
        {{false, true, true}, 3, false}, {{true, true, false}, 3, false},
    };
    for (const auto& c : cases) {
        userdata::UserStageEntity stage;
        ServerShared::UserStage record;
        record.Mission01Flag = c.flags[0];
        record.Mission02Flag = c.flags[1];
        record.Mission03Flag = c.flags[2];
        stage.Update(record);
        EXPECT_EQ(sortie::CanSkip(stage, c.tickets), c.skip) << c.flags[0] << c.flags[1] << c.flags[2] << c.tickets;
    }
}

}  // namespace
