// The rules of the character screens that hold without a screen: owned skills, previews and standing pictures,
// party changes, the limit-break lines, the level replay, treasure ranks and costs, and the new-character chain.
#include <gtest/gtest.h>

#include "masterdata/database_builder.h"
#include "masterdata/memory_database.h"
#include "outgame/collection/characters/character_evolution_popup.h"
#include "outgame/collection/characters/character_get_popup.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/characters/character_skills.h"
#include "outgame/collection/items/character_level_view.h"
#include "outgame/collection/items/reward_cells.h"

namespace collection {
namespace {

using ServerShared::UserCharacter;
using ServerShared::UserEquipment;

/// Two characters; skills 11..16; equipment 1102 (character 1) and 2102 (character 2); costume statuses with 3, 7
/// and 8 standing pictures; level rows 1..20 in two limit-break bands.
master::MemoryDatabase Database() {
    master::DatabaseBuilder builder;
    builder.Append(std::vector<master::Character>{{.ID = 1, .Name = "ヴェサ"}, {.ID = 2, .Name = "タヴィ"}});
    std::vector<master::CharacterSkill> skills;
    for (std::uint32_t id = 11; id <= 16; ++id) skills.push_back({.ID = id, .Name = "skill"});
    builder.Append(skills);
    // Arg1 decides how a row reads: with a character's ID, Arg2 is the level needed; with an
    // equipment ID, Arg2 is the grade needed. Skill 12 has one row of each kind, and 14 has two
    // level rows, which gives the tests both sorts of duplicate.
    builder.Append(std::vector<master::CharacterSkillOpenCondition>{
        {.ID = 1, .SkillID = 14, .Arg1 = 1, .Arg2 = 1},
        {.ID = 2, .SkillID = 12, .Arg1 = 1, .Arg2 = 8},
        {.ID = 3, .SkillID = 14, .Arg1 = 1, .Arg2 = 2},     // a second level row for the same skill
        {.ID = 4, .SkillID = 13, .Arg1 = 1102, .Arg2 = 0},  // character 1's piece
        {.ID = 5, .SkillID = 12, .Arg1 = 1102, .Arg2 = 0},  // also opened by level 8
        {.ID = 6, .SkillID = 15, .Arg1 = 1102, .Arg2 = 3},  // needs grade 3
        {.ID = 7, .SkillID = 16, .Arg1 = 2102, .Arg2 = 0},  // character 2's piece
        {.ID = 8, .SkillID = 11, .Arg1 = 2, .Arg2 = 1},     // character 2's level
    });
    // StatusID links a costume to its standing pictures. Statuses 2 and 9 get no picture rows
    // below, so 1201 and 1205 have none to choose from.
    builder.Append(std::vector<master::Equipment>{
        {.ID = 1102, .StatusID = 1, .CharacterID = 1, .Category = 1, .SkinName = "weapon2"},
        {.ID = 1201, .StatusID = 2, .CharacterID = 1, .Category = 2, .SkinName = "original_costume"},
        {.ID = 1202, .StatusID = 3, .CharacterID = 1, .Category = 2, .SkinName = "costume2"},
        {.ID = 1203, .StatusID = 7, .CharacterID = 1, .Category = 2, .SkinName = "costume3"},
        {.ID = 1204, .StatusID = 8, .CharacterID = 1, .Category = 2, .SkinName = "costume4"},
        {.ID = 1205, .StatusID = 9, .CharacterID = 1, .Category = 2, .SkinName = "costume5"},
        {.ID = 2102, .StatusID = 1, .CharacterID = 2, .Category = 1, .SkinName = "weapon2"},
    });
    std::vector<master::CharacterStandingImage> pictures;
    std::uint32_t id = 1;
    // Numbers the paths from 1 within each status, so "s8_8" is the eighth picture of status 8,
    // while id runs on across the groups to stay unique.
    for (const auto& [status, count] : {std::pair{3u, 3u}, {7u, 7u}, {8u, 8u}})
        for (std::uint32_t i = 1; i <= count; ++i)
            pictures.push_back({.ID = id++, .StatusID = status, .FilePath = fmt::format("s{}_{}", status, i)});
    builder.Append(pictures);
    std::vector<master::CharacterLevel> levels;
    // Levels 1 to 10 fall under Evolution 0 and 11 to 20 under Evolution 1, which is where the
    // caps of 10 and 20 in the limit-break test come from.
    for (std::uint16_t level = 1; level <= 20; ++level)
        levels.push_back(
            {.ID = level, .Evolution = static_cast<std::uint16_t>(level > 10 ? 1 : 0), .Level = level, .NextExp = 3});
    builder.Append(levels);
    return master::MemoryDatabase(builder.Build());
}

// Record is deduced from the argument, so callers spell out the vector's type; a bare braced list
// would not deduce.
template <class List, class Record>
std::shared_ptr<List> ListOf(std::vector<Record> records) {
    auto list = std::make_shared<List>();
    // Starts from an empty vector, not an absent one, because the loop reaches through it with ->
    // straight away.
    ServerShared::Array<std::shared_ptr<Record>> shared = std::vector<std::shared_ptr<Record>>{};
    for (auto& record : records) shared->push_back(std::make_shared<Record>(std::move(record)));
    list->Update(shared);
    return list;
}

// Keeps order and repeats, so comparing the result checks both.
std::vector<std::uint32_t> Ids(const std::vector<SkillRow>& skills) {
    std::vector<std::uint32_t> ids;
    for (const auto& skill : skills) ids.push_back(skill->ID);
    return ids;
}

TEST(OwnedSkills, LevelRowsThenTheCharactersOwnPiecesByGrade) {
    const auto db = Database();
    struct Case {
        std::uint32_t level;
        std::uint32_t grade;  // of piece 1102
        std::vector<std::uint32_t> skills;
    };
    // The expected lists are in skill ID order, not in the order of discovery. At level 2, rows 1
    // and 3 give 14 twice and the piece adds 13 and 12, which comes out as 12, 13, 14, 14. Repeats
    // among level rows stay, but a piece doesn't add a skill that a level already opened. Skill 11
    // never appears, as it needs character 2's level.
    const Case cases[] = {
        {1, 0, {12, 13, 14}},          // 12 through the piece, 14 through level 1
        {2, 0, {12, 13, 14, 14}},      // two level rows list 14 twice
        {8, 0, {12, 13, 14, 14}},      // 12 by level and by the piece: once
        {8, 3, {12, 13, 14, 14, 15}},  // the piece's grade opens 15
    };
    for (const auto& c : cases) {
        userdata::UserCharacterEntity character;
        character.Update(UserCharacter{.ID = "c1", .MasterID = 1, .Level = c.level});
        // Piece 2102 belongs to character 2 and never grants character 1 anything.
        const auto equipment = ListOf<userdata::UserEquipmentListEntity>(std::vector<UserEquipment>{
            {.ID = "e1", .MasterID = 1102, .UpgradeNum = c.grade}, {.ID = "e2", .MasterID = 2102}});
        EXPECT_EQ(Ids(OwnedSkills(db, character, *equipment)), c.skills) << c.level << " " << c.grade;
    }
}

TEST(OwnedSkills, LevelSkillsKeepTableOrderAndIgnorePieces) {
    const auto db = Database();
    EXPECT_EQ(Ids(LevelSkills(db, 1, 1)), (std::vector<std::uint32_t>{14}));
    // Character 1's level rows in table order are skill 14 at level 1, 12 at level 8 and 14 at
    // level 2. Level 8 meets all three, and nothing is sorted or merged here, unlike in
    // OwnedSkills.
    EXPECT_EQ(Ids(LevelSkills(db, 1, 8)), (std::vector<std::uint32_t>{14, 12, 14}));
    // Level 0 is below the lowest requirement, 1.
    EXPECT_TRUE(LevelSkills(db, 1, 0).empty());
}

TEST(CharacterPreview, ModelAndAnimationNames) {
    // ID 7 shares the model of ID 1, yet its animation names below keep its own number: sk0007,
    // not sk0001.
    const std::pair<std::uint32_t, const char*> models[] = {
        {1, "001Vessa/0001_UiRigModel"}, {2, "002Tavi/0002_UiRigModel"},  {3, "003Ostrel/0003_UiRigModel"},
        {4, "004Dovi/0004_UiRigModel"},  {5, "005Ylvan/0005_UiRigModel"}, {7, "001Vessa/0001_UiRigModel"},
    };
    for (const auto& [id, model] : models) EXPECT_EQ(GetSkeletonModelName(id), model) << id;
    EXPECT_EQ(AnimationName(1, "_wait01"), "sk0001_wait01");
    EXPECT_EQ(AnimationName(7, "_fall"), "sk0007_fall");
}

TEST(CharacterPreview, LaterSkinsWinOnTheSameAttachment) {
    yk::anim::Skin weapon, costume, merged;
    weapon.Set(1, "body", {.sprite = "weapon"});
    weapon.Set(2, "blade", {.sprite = "blade"});
    costume.Set(1, "body", {.sprite = "costume"});
    // The order of these two calls decides the result. Both skins fill (1, "body"), and the
    // costume wins because it is added second; "blade" exists only in the weapon and survives.
    AddSkinEntries(weapon, merged);
    AddSkinEntries(costume, merged);
    EXPECT_EQ(merged.Find(1, "body")->sprite, "costume");
    EXPECT_EQ(merged.Find(2, "blade")->sprite, "blade");
}

TEST(CharacterPreview, StandingPictureFollowsTheCostume) {
    const auto db = Database();
    struct Case {
        std::uint32_t masterId;
        std::uint32_t costume;
        std::string picture;
    };
    // The choice goes through the costume's StatusID. 1202 has status 3 with three rows and takes
    // "s3_1"; 1204 has status 8 with eight rows and takes "s8_8". Seven rows are not yet enough
    // for the switch, so 1203 sits right on the boundary.
    const Case cases[] = {
        {1, 1201, "Texture/Character/001Vessa/001vessa_smile.png"},  // the original costume: the default picture
        {5, 1201, "Texture/Character/005Ylvan/005ylvan_smile.png"},
        {6, 1201, ""},                                               // no default picture
        {1, 1202, "s3_1"},                                           // three rows: the first
        {1, 1203, "s7_1"},                                           // exactly seven: still the first
        {1, 1204, "s8_8"},                                           // eight: the eighth
        {1, 1205, "Texture/Character/001Vessa/001vessa_smile.png"},  // none: the default picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(StandingPicturePath(db, c.masterId, *db.EquipmentTable().FindByID(c.costume)), c.picture)
            << c.masterId << " " << c.costume;
}

TEST(PartyEditing, ADropReplacesTheHolderAndAMoveEmptiesTheOldSlot) {
    struct Case {
        const char* what;
        std::int32_t index;
        const char* id;
        std::int32_t first, last;
        std::vector<std::string> party;
    };
    // In these cases a slot is emptied only when first and last differ: first 1 and last 2 clear
    // slot 1 after "b" moves to slot 2. With first and last equal, just the slot at index changes,
    // so dropping "c" on the main slot leaves "x" in slot 2. An empty id clears the target slot
    // itself.
    const Case cases[] = {
        {"roster character onto slot 2", 2, "c", 0, 0, {"a", "b", "c"}},
        {"slot 1 onto slot 2", 2, "b", 1, 2, {"a", "", "b"}},
        {"slot 2 onto the roster", 2, "", 2, 2, {"a", "b", ""}},
        {"roster character onto the main slot", 0, "c", 2, 2, {"c", "b", "x"}},
    };
    for (const auto& c : cases) {
        userdata::UserPartyEntity party;
        party.Update({.ID = "p", .MainCharacterID = "a", .SubCharacter1ID = "b", .SubCharacter2ID = "x"});
        ApplyPartyChange(party, c.index, std::string(c.id), c.first, c.last);
        std::vector<std::string> ids;
        for (const auto& id : party.CharacterIDs()) ids.push_back(id.value_or("<none>"));
        EXPECT_EQ(ids, c.party) << c.what;
    }
}

TEST(PartyEditing, RosterPagesHoldTenCharacters) {
    // Ten to a page, rounded up, with at least one page: 0 characters still give 1, 10 give 1 and
    // 11 give 2.
    const std::pair<std::size_t, std::int32_t> cases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}};
    for (const auto& [characters, pages] : cases) EXPECT_EQ(RosterPageCount(characters), pages) << characters;
}

TEST(LimitBreak, LevelCapIsTheHighestLevelOfTheCount) {
    const auto db = Database();
    // The cap is the highest Level among rows whose Evolution equals the count. No row has
    // Evolution 2, so that count throws instead of returning a cap of 0.
    EXPECT_EQ(LevelCap(db, 0), 10u);
    EXPECT_EQ(LevelCap(db, 1), 20u);
    EXPECT_THROW(LevelCap(db, 2), std::out_of_range);
}

TEST(LimitBreak, RuneLinesByCountAndRunesHeld) {
    const render::Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, white = render::Color::White();
    struct Case {
        std::uint32_t count;
        std::optional<std::uint32_t> runes;
        RuneLine line;
    };
    // The next break costs count + 1 runes. At count 3 it needs 4, so holding 2 leaves 2 short, in
    // yellow; at count 9 it needs 10, so holding 10 leaves 0, in red, and is enough. At count 10
    // there is no further break: a white dash, and never enough, even with 12 held.
    const Case cases[] = {
        {0, 1, {"1", "0", red, true}},
        {1, 0, {"0", "2個不足", yellow, false}},  // an empty stack is as good as none
        {1, std::nullopt, {"0", "2個不足", yellow, false}},
        {3, 2, {"2", "2個不足", yellow, false}},
        {9, 10, {"10", "0", red, true}},
        {10, std::nullopt, {"0", "ー", white, false}},
        {10, 12, {"12", "ー", white, false}},
    };
    for (const auto& c : cases) {
        userdata::UserItemEntity runes;
        runes.Update({.ID = "r", .MasterID = 401, .Num = c.runes.value_or(0)});
        // Having no stack is passed as null, and a stack of zero as an entity with Num 0. Both
        // have to give the same line.
        const RuneLine line = RuneLineFor(c.count, c.runes ? &runes : nullptr);
        EXPECT_EQ(line.held, c.line.held) << c.count;
        EXPECT_EQ(line.after, c.line.after) << c.count;
        EXPECT_EQ(line.afterColor, c.line.afterColor) << c.count;
        EXPECT_EQ(line.enough, c.line.enough) << c.count;
    }
}

TEST(LimitBreak, AfterValuesAreColouredAgainstBefore) {
    EXPECT_EQ(StatusColor("100", "120"), (render::Color{0, 1, 1, 1}));
    // The strings must be compared as numbers: as text, "90" sorts after "100" and would look like
    // a gain.
    EXPECT_EQ(StatusColor("100", "90"), (render::Color{1, 0, 0, 1}));
    EXPECT_EQ(StatusColor("100", "100"), render::Color::White());
    // The dash is not a number, so there is nothing to compare and the colour stays white.
    EXPECT_EQ(StatusColor("100", "ー"), render::Color::White());
}

// Levels 1 to 4 need 3 points each, and level 5 and up need 5, so a replay can cross a change in
// bar length.
std::uint32_t NeedOf(std::uint32_t level) {
    return level < 5 ? 3 : 5;
}

TEST(LevelReplay, OnePointAStepUpToTheCap) {
    struct Case {
        const char* what;
        std::uint32_t level, exp, gain;
        std::int32_t cap;
        std::uint32_t steps, ups, endLevel;
        float endValue;
    };
    // From level 3 with 10 points, 3 reach level 4, 3 more reach level 5, and the last 4 stay in
    // the bar. From level 8 with 50, 5 reach level 9 and 5 more the cap of 10, so the replay ends
    // after 10 steps with the other 40 unused and the bar at 0.
    const Case cases[] = {
        {"no gain", 1, 0, 0, 10, 0, 0, 1, 0},
        {"already at the cap", 10, 0, 50, 10, 0, 0, 10, 0},
        {"fills the bar exactly", 1, 1, 2, 10, 2, 1, 2, 0},
        {"crosses several levels", 3, 0, 10, 10, 10, 2, 5, 4},
        {"stops where the cap is reached", 8, 0, 50, 10, 10, 2, 10, 0},
    };
    for (const auto& c : cases) {
        LevelReplay replay(c.level, c.exp, c.gain, c.cap, NeedOf);
        std::uint32_t steps = 0, ups = 0;
        // Each Step spends one point and returns true when that point raised the level, so ups
        // counted here must agree with the replay's own LevelUps.
        while (replay.Running()) {
            ups += replay.Step() ? 1 : 0;
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_EQ(ups, c.ups) << c.what;
        EXPECT_EQ(replay.LevelUps(), c.ups) << c.what;
        EXPECT_EQ(replay.Level(), c.endLevel) << c.what;
        EXPECT_EQ(replay.BarValue(), c.endValue) << c.what;
        // The bar's length follows the level reached, even at the cap.
        EXPECT_EQ(replay.BarMax(), static_cast<float>(NeedOf(c.endLevel))) << c.what;
    }
}

TEST(Treasure, RanksAndCosts) {
    // The IDs probe the upper edges of the ranges: 10008 still has rank 1 and 10009 has none,
    // 20007 and 20008 do the same for rank 2, and 30001 and 30002 for rank 3. IDs with no rank
    // give 0.
    const std::pair<std::int32_t, std::int32_t> ranks[] = {{1, 0},     {10, 0},    {10001, 1}, {10008, 1},
                                                           {10009, 0}, {20007, 2}, {20008, 0}, {30001, 3},
                                                           {30002, 0}, {40001, 4}, {0, 0},     {11, 0}};
    for (const auto& [id, rank] : ranks) EXPECT_EQ(TreasureRank(id), rank) << id;
    EXPECT_EQ(TreasureBoxCost(1), 10u);
    EXPECT_EQ(TreasureBoxCost(3), 30u);
    // Values just outside 1 to 3 have no cost, reported as nullopt, so callers must check before
    // using the number.
    EXPECT_EQ(TreasureBoxCost(0), std::nullopt);
    EXPECT_EQ(TreasureBoxCost(4), std::nullopt);
}

TEST(NewCharacters, ChainFollowsTheListSkippingTheHeroAndTheSeen) {
    const auto characters =
        ListOf<userdata::UserCharacterListEntity>(std::vector<UserCharacter>{{.ID = "a", .MasterID = 1},
                                                                             {.ID = "b", .MasterID = 4},
                                                                             {.ID = "c", .MasterID = 2},
                                                                             {.ID = "d", .MasterID = 3}});
    std::vector<std::uint32_t> seen;
    std::vector<std::uint32_t> shown;
    // Each character shown has to be added to seen before the next call; otherwise the same one
    // would come back and the loop would never end.
    while (auto next = NextUnseenCharacter(*characters, seen)) {
        shown.push_back(next->MasterID());
        seen.push_back(next->MasterID());
    }
    // The order is the list's, not that of the IDs: 4 comes before 2 and 3. Master ID 1 is passed
    // over although it was never marked as seen.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{4, 2, 3}));
    const auto heroOnly =
        ListOf<userdata::UserCharacterListEntity>(std::vector<UserCharacter>{{.ID = "a", .MasterID = 1}});
    // With nobody but the hero in the list the chain ends at once, with null.
    EXPECT_EQ(NextUnseenCharacter(*heroOnly, {}), nullptr);
}

}  // namespace
}  // namespace collection
