/*
 * Draws from a party's gear many times and checks which pieces come, how often and at what level.
 * The fixture keeps a player in memory: Hold and HoldPiece fill the lists, Owner hands them to
 * LotteryByCharacterID, and Draw repeats that call and counts the outcomes. A gear id leads from a
 * character to a held piece and from there to a master row; a break at either step takes the piece
 * out of the draw.
 */
#include "shell/core/treasure_lottery.h"

#include <gtest/gtest.h>

#include <map>

#include "masterdata/immutable_builder.h"
#include "platform/os/random.h"

namespace {

using shell::LotteryByCharacterID;
using shell::TreasureOwner;

constexpr std::uint32_t kPartySlot = 999;
// Enough draws for a tolerance of one percent, 200 draws: a piece with a chance of 16 percent is
// expected 3200 times, with a standard deviation of about 52.
constexpr int kDraws = 20'000;

// CharacterID names the character that the piece belongs to, whose level bounds the drawn one. It
// need not be the character wearing it.
master::Equipment Piece(std::uint32_t id, std::uint32_t characterId) {
    master::Equipment row{};
    row.ID = id;
    row.CharacterID = characterId;
    return row;
}

/// A player's characters and gear, and the master rows of the gear, for the party-equipment draw.
class PartyGearTest : public ::testing::Test {
protected:
    PartyGearTest() {
        master::ImmutableBuilder builder{master::MemoryDatabase()};
        // Two pieces for each of characters 1 to 3, and one for character 9, whom no test gives to
        // the player. Any other id, such as 5555, has no master row.
        builder.ReplaceAll(std::vector{Piece(1101, 1), Piece(1201, 1), Piece(2101, 2), Piece(2201, 2), Piece(3101, 3),
                                       Piece(3201, 3), Piece(9101, 9)});
        _db = builder.Build();
        _characters = std::make_shared<userdata::UserCharacterListEntity::Elements>();
        _equipments = std::make_shared<userdata::UserEquipmentListEntity::Elements>();
        // GoogleTest builds the fixture anew for each test, so each starts from the same seed
        // whatever ran before it.
        yk::Random::Shared().Seed(28);
    }

    // Adds the character to the player's list and to the end of the party. Weapon and costume are
    // ids of held pieces, not master ids, and are not checked here, so a test can name a piece
    // that the player lacks.
    void Hold(std::string id, std::uint32_t masterId, std::uint32_t level, ServerShared::Text weapon,
              ServerShared::Text costume) {
        auto character = std::make_shared<userdata::UserCharacterEntity>();
        character->Update({.ID = id, .MasterID = masterId, .Level = level, .WeaponID = weapon, .CostumeID = costume});
        _characters->push_back(character);
        _party.emplace_back(id);
    }
    void HoldPiece(std::string id, std::uint32_t masterId) {
        auto piece = std::make_shared<userdata::UserEquipmentEntity>();
        piece->Update({.ID = id, .MasterID = masterId});
        _equipments->push_back(piece);
    }
    TreasureOwner Owner() const { return {_party, _characters, _equipments}; }

    /// How often each piece (by master id) was drawn, with the levels it came at; 0 counts the draws of nothing.
    struct Tally {
        std::map<std::uint32_t, int> pieces;
        std::map<std::uint32_t, std::map<std::uint32_t, int>> levels;
    };
    Tally Draw(std::uint32_t slotId = kPartySlot) const {
        Tally tally;
        for (int n = 0; n < kDraws; ++n) {
            service::TreasureEquipments drawn;
            LotteryByCharacterID(slotId, drawn, _db, Owner());
            EXPECT_LE(drawn.size(), 1u);
            if (drawn.empty()) {
                // Key 0 is free for the empty draws because no piece in the master rows has that
                // id.
                ++tally.pieces[0];
                continue;
            }
            ++tally.pieces[drawn[0].MasterID];
            ++tally.levels[drawn[0].MasterID][drawn[0].Level];
        }
        return tally;
    }

    master::MemoryDatabase _db;
    std::vector<ServerShared::Text> _party;
    std::shared_ptr<userdata::UserCharacterListEntity::Elements> _characters;
    std::shared_ptr<userdata::UserEquipmentListEntity::Elements> _equipments;
};

// A piece that cannot be drawn takes no share of the chance: the one known piece comes every time.
TEST_F(PartyGearTest, EmptyAndUnknownIdsAreLeftOutBeforeTheChanceIsShared) {
    struct Case {
        const char* what;
        ServerShared::Text weapon, costume;
    } cases[] = {
        {"a costume id that the player does not hold", "w1", "gone"},
        {"a costume whose master row is gone", "w1", "stale"},
        {"no costume", "w1", std::nullopt},
        {"an empty costume id", "w1", ""},
        {"no weapon", std::nullopt, "w1"},
    };
    HoldPiece("w1", 1101);
    HoldPiece("stale", 5555);
    Hold("hero", 1, 7, std::nullopt, std::nullopt);
    for (const Case& c : cases) {
        (*_characters)[0]->UpdateWeapon(c.weapon);
        (*_characters)[0]->UpdateCostume(c.costume);
        const Tally tally = Draw();
        EXPECT_EQ(tally.pieces, (std::map<std::uint32_t, int>{{1101, kDraws}})) << c.what;
    }
}

TEST_F(PartyGearTest, APieceWhoseOwnerIsNotHeldComesAtLevelOne) {
    // The wearer is character 1 at level 30, yet the level comes from the piece's own character,
    // and without that one it falls to 1.
    HoldPiece("borrowed", 9101);  // its owner, character 9, is not among the player's
    Hold("hero", 1, 30, "borrowed", std::nullopt);
    const Tally tally = Draw();
    EXPECT_EQ(tally.pieces, (std::map<std::uint32_t, int>{{9101, kDraws}}));
    EXPECT_EQ(tally.levels.at(9101), (std::map<std::uint32_t, int>{{1, kDraws}}));
}

// Six candidates share 16 percent each; the walk takes the earlier ones likelier and the last one when all fail.
TEST_F(PartyGearTest, ThreeMembersGiveSixCandidatesWalkedInOrder) {
    for (auto [id, masterId] :
         {std::pair{"w1", 1101u}, {"c1", 1201u}, {"w2", 2101u}, {"c2", 2201u}, {"w3", 3101u}, {"c3", 3201u}})
        HoldPiece(id, masterId);
    Hold("a", 1, 5, "w1", "c1");
    Hold("b", 2, 1, "w2", "c2");
    Hold("c", 3, 40, "w3", "c3");
    const Tally tally = Draw();
    EXPECT_FALSE(tally.pieces.contains(0));
    // The chance that no earlier candidate was taken. The first five are expected 3200, 2688,
    // 2258, 1897 and 1593 times; the last takes all that remains, 20,000 * 0.84^5, about 8364.
    double notYet = 1.0;
    for (std::uint32_t masterId : {1101u, 1201u, 2101u, 2201u, 3101u}) {
        EXPECT_NEAR(tally.pieces.at(masterId), kDraws * notYet * 0.16, kDraws * 0.01) << masterId;
        notYet *= 0.84;
    }
    EXPECT_NEAR(tally.pieces.at(3201), kDraws * notYet, kDraws * 0.01);
    // The level is drawn from 1 to the owner's, both included.
    EXPECT_EQ(tally.levels.at(2101).size(), 1u);
    // Piece 1101 belongs to character 1 at level 5, so its levels are 1 to 5. Piece 3201 has 40
    // levels over some 8364 draws, about 209 for each, so both ends are sure to show in practice.
    EXPECT_EQ(tally.levels.at(1101).size(), 5u);
    EXPECT_EQ(tally.levels.at(3201).begin()->first, 1u);
    EXPECT_EQ(tally.levels.at(3201).rbegin()->first, 40u);
}

TEST_F(PartyGearTest, OnlyTheSlotIdOf999DrawsAndAPartyWithoutGearGivesNothing) {
    // The character names the piece "gone" before the player holds it. Adding it later changes
    // nothing else, so the next draws differ only in the slot id.
    Hold("hero", 1, 3, "gone", std::nullopt);
    EXPECT_EQ(Draw().pieces, (std::map<std::uint32_t, int>{{0, kDraws}}));
    HoldPiece("gone", 1101);
    EXPECT_EQ(Draw(998).pieces, (std::map<std::uint32_t, int>{{0, kDraws}}));
    EXPECT_EQ(Draw().pieces, (std::map<std::uint32_t, int>{{1101, kDraws}}));
}

}  // namespace
