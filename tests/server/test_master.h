/*
 * Builds the same set of master rows on each call, so tests can name a row by constant instead of
 * repeating numbers. TestMasterBuilder fills a fresh DatabaseBuilder table by table and returns it
 * unbuilt, which leaves a test room to work on it first; TestMasterBlob goes straight on to the
 * bytes. Rows refer to one another by id across tables, so changing an id or deleting a row means
 * following it through the shops, bonuses, skills and characters.
 */
#pragma once

// A small master database with every row the server's rules read: two characters with their kits and skills,
// the fixed items, stages with a gap in their ids, two event stages, shops and two login-bonus campaigns.

#include <cstdint>
#include <vector>

#include "masterdata/database_builder.h"
#include "masterdata/memory_database.h"

namespace server::testing {

// Weapons, costumes and accessories share the Equipment table, so these seven ids must differ from
// one another. The 1001 to 1005 rows carry CharacterID 1, the 2001 and 2002 rows CharacterID 2.
inline constexpr std::uint32_t kHeroWeapon = 1001;
inline constexpr std::uint32_t kHeroCostume = 1002;  // the "original_costume"
inline constexpr std::uint32_t kHeroOtherCostume = 1003;
inline constexpr std::uint32_t kHeroSecondWeapon = 1004;
inline constexpr std::uint32_t kHeroAccessory = 1005;
inline constexpr std::uint32_t kFriendWeapon = 2001;
inline constexpr std::uint32_t kFriendCostume = 2002;
inline constexpr std::uint32_t kHeroFirstSkill = 11;
inline constexpr std::uint32_t kHeroLaterSkill = 12;
// These two key ValentineStage, not Stage, whose rows use 1, 2, 3 and 5.
inline constexpr std::uint32_t kEventStageA = 100;
inline constexpr std::uint32_t kEventStageB = 200;
inline constexpr std::uint32_t kEventId = 7;
inline constexpr std::uint32_t kLoopBonus = 1;      // three days: 100 gold, 5 orbs, two of item 102
inline constexpr std::uint32_t kOnceBonus = 2;      // two days: a costume, 50 gold
// The three offers can all be 1 because they key three different tables: FashionShop, OtherShop
// and GoldShop.
inline constexpr std::uint32_t kCostumeOffer = 1;   // costume 1003 for 30 orbs or 500 gold
inline constexpr std::uint32_t kPotionOffer = 1;    // item 101 for 5 orbs or 100 gold
inline constexpr std::uint32_t kGoldOffer = 1;      // 10,000 gold for 20 orbs
inline constexpr std::uint32_t kWoodenBox = 10001;  // treasure rows
inline constexpr std::uint32_t kSilverBox = 20001;

inline master::DatabaseBuilder TestMasterBuilder() {
    using namespace master;
    DatabaseBuilder builder;
    builder.Append(std::vector<Character>{{.ID = 1, .Name = "ヴェサ", .LimitBreakItemID = 401},
                                          {.ID = 2, .Name = "友", .LimitBreakItemID = 402}});
    // Both characters have exactly one costume whose SkinName is "original_costume"; the
    // "festival" one gives character 1 a second choice. The sale prices differ between most
    // pieces, so a wrong piece tends to show up as a wrong sum: selling 1003 and 1004 comes to 250
    // + 40 = 290.
    builder.Append(std::vector<Equipment>{
        {.ID = kHeroWeapon, .CharacterID = 1, .Category = 1, .SalePrice = 10},
        {.ID = kHeroCostume, .CharacterID = 1, .Category = 2, .SalePrice = 10, .SkinName = "original_costume"},
        {.ID = kHeroOtherCostume, .CharacterID = 1, .Category = 2, .SalePrice = 250, .SkinName = "festival"},
        {.ID = kHeroSecondWeapon, .CharacterID = 1, .Category = 1, .SalePrice = 40},
        {.ID = kHeroAccessory, .CharacterID = 1, .Category = 3, .SalePrice = 5},
        {.ID = kFriendWeapon, .CharacterID = 2, .Category = 1},
        {.ID = kFriendCostume, .CharacterID = 2, .Category = 2, .SkinName = "original_costume"}});
    builder.Append(std::vector<CharacterSkill>{{.ID = kHeroFirstSkill, .CharacterID = 1, .OpenLevel = 1},
                                               {.ID = kHeroLaterSkill, .CharacterID = 1, .OpenLevel = 10},
                                               {.ID = 21, .CharacterID = 2, .OpenLevel = 1}});
    // In these rows Arg1 repeats the skill's CharacterID and Arg2 its OpenLevel: skill 12 has 1
    // and 10, as in the table above. Change both places together, or the two tables disagree about
    // when a skill opens.
    builder.Append(
        std::vector<CharacterSkillOpenCondition>{{.ID = 1, .SkillID = kHeroLaterSkill, .Arg1 = 1, .Arg2 = 10},
                                                 {.ID = 2, .SkillID = kHeroFirstSkill, .Arg1 = 1, .Arg2 = 1},
                                                 {.ID = 3, .SkillID = 21, .Arg1 = 2, .Arg2 = 1}});
    std::vector<Item> items;
    // Other rows point at 101 (the potion offer), 102 (day three of the loop bonus), and 401 and
    // 402 (the limit-break items), so those must stay in the list.
    for (const std::uint32_t id : {101, 102, 103, 104, 201, 202, 203, 301, 302, 303, 401, 402}) {
        items.push_back({.ID = id, .Name = "item"});
    }
    builder.Append(items);
    // Id 4 is left out, so code that takes id + 1 as the next stage finds no row after stage 3.
    // Stage 1 has a list of opened characters that is present but empty, stage 3 opens character
    // 2, and stages 2 and 5 leave the field at its default.
    builder.Append(std::vector<Stage>{
        {.ID = 1, .StageType = 0, .StoryName = "main01010101", .OpenCharacterIDs = std::vector<std::uint32_t>{}},
        {.ID = 2, .StageType = 1, .ConsumeStamina = 10, .MissionIDs = std::vector<std::uint32_t>{1, 2, 3}},
        {.ID = 3, .StageType = 0, .OpenCharacterIDs = std::vector<std::uint32_t>{2}},
        {.ID = 5, .StageType = 1, .ConsumeStamina = 15, .MissionIDs = std::vector<std::uint32_t>{1, 2, 3}}});
    builder.Append(std::vector<ValentineStage>{{.ID = kEventStageA, .StageType = 1, .ConsumeStamina = 5},
                                               {.ID = kEventStageB, .StageType = 0}});
    builder.Append(std::vector<Event>{{.Id = kEventId, .Title = "event"}});
    builder.Append(std::vector<LoginBonus>{{.ID = kLoopBonus, .Type = LoginBonusType::Loop},
                                           {.ID = kOnceBonus, .Type = LoginBonusType::Once}});
    // No column holds a day number; ascending ids follow the day order given at the constants.
    // Type decides how ItemID is read: with 3 it is an Item id, with 4 an Equipment id.
    builder.Append(std::vector<LoginBonusDetail>{
        {.ID = 11, .LoginBonusMasterID = kLoopBonus, .Type = 1, .Num = 100},
        {.ID = 12, .LoginBonusMasterID = kLoopBonus, .Type = 2, .Num = 5},
        {.ID = 13, .LoginBonusMasterID = kLoopBonus, .Type = 3, .ItemID = 102, .Num = 2},
        {.ID = 21, .LoginBonusMasterID = kOnceBonus, .Type = 4, .ItemID = kHeroOtherCostume, .Num = 1},
        {.ID = 22, .LoginBonusMasterID = kOnceBonus, .Type = 1, .Num = 50}});
    // Costume 1003 is also the first reward of kOnceBonus, so a test can bring a player to the
    // same costume by two routes.
    builder.Append(std::vector<FashionShop>{
        {.ID = kCostumeOffer, .Category = 2, .EquipmentID = kHeroOtherCostume, .PriceOrb = 30, .PriceGold = 500}});
    builder.Append(
        std::vector<OtherShop>{{.ID = kPotionOffer, .Category = 1, .ItemID = 101, .PriceOrb = 5, .PriceGold = 100}});
    builder.Append(std::vector<GoldShop>{{.ID = kGoldOffer, .GoldNum = 10000, .PriceOrb = 20}});
    // The two gold ranges do not overlap, so an amount shows which box it came from: 15 fits only
    // the wooden one, 35 only the silver one.
    builder.Append(std::vector<Treasure>{{.ID = kWoodenBox, .MinGold = 10, .MaxGold = 20},
                                         {.ID = kSilverBox, .MinGold = 30, .MaxGold = 40}});
    return builder;
}

inline std::vector<std::uint8_t> TestMasterBlob() {
    return TestMasterBuilder().Build();
}

}  // namespace server::testing
