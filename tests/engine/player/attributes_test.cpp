/*
 * Checks the arithmetic and change events of the player attributes, and the movement skill
 * switches, on plain objects without a running game loop. Values go in through SetValue or
 * LoadData and come back out as derived bonuses, so a changed formula shows up as a wrong number
 * here.
 */
#include "engine/player/attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace TorvaneEngine {
namespace {

// The floats are compared exactly, so the chances must come out as the same single-precision
// values as these literals. Luck 7 and 10 share a crit chance of 0.03 but differ in status chance,
// 0.01 against 0.02.
TEST(AttributesTest, LuckGivesChancesInSinglePrecision) {
    struct Case {
        int luck;
        float crit;
        float status;
    };
    for (const auto& c : {Case{0, 0, 0}, Case{7, 0.03f, 0.01f}, Case{10, 0.03f, 0.02f}, Case{100, 0.31f, 0.2f}}) {
        Luck luck;
        luck.SetValue(c.luck);
        EXPECT_EQ(luck.CritChance(), c.crit) << "luck " << c.luck;
        EXPECT_EQ(luck.StatusChance(), c.status) << "luck " << c.luck;
    }
}

// Fractions are dropped, not rounded: 1000 vitality gives 66 magic defense. The negative case
// tells truncation from flooring, as -25 must give -2 and not -3.
TEST(AttributesTest, BonusesRoundTowardZero) {
    Vitality vitality;
    vitality.SetValue(1000);
    EXPECT_EQ(vitality.ToHealth(), 1000);
    EXPECT_EQ(vitality.BonusDefense(), 200);
    EXPECT_EQ(vitality.BonusMagicDefense(), 66);
    EXPECT_EQ(vitality.BonusHealth(), 166);

    Intelligence intelligence;
    intelligence.SetValue(0);
    EXPECT_EQ(intelligence.ToMagic(), 0);
    intelligence.SetValue(-25);
    EXPECT_EQ(intelligence.BonusMagic(), -2);
    EXPECT_EQ(intelligence.BonusMagicAttack(), -2);
}

TEST(AttributesTest, LoadDataAnnouncesEachAttributeWithItsBonusesAlreadyNew) {
    CharacterAttributes attributes;
    std::string order;
    // Starts at -1 so that a handler that did not run cannot pass for a bonus of 0.
    int defenseSeen = -1;
    attributes.Vitality().ValueChanged().Add([&](const void*, const EventActionArgs&) {
        order += 'v';
        defenseSeen = attributes.Vitality().BonusDefense();
    });
    attributes.Intelligence().ValueChanged().Add([&](const void*, const EventActionArgs&) { order += 'i'; });
    attributes.Strength().ValueChanged().Add([&](const void*, const EventActionArgs&) { order += 's'; });
    attributes.Luck().ValueChanged().Add([&](const void*, const EventActionArgs&) { order += 'l'; });
    attributes.Speed().ValueChanged().Add([&](const void*, const EventActionArgs&) { order += 'p'; });

    PlayerAttributeData data{._vitality = 50, ._intelligence = 24, ._strength = 30, ._luck = 5, ._spd = 110};
    attributes.LoadData(data);
    EXPECT_EQ(order, "vislp");
    EXPECT_EQ(defenseSeen, 10);
    EXPECT_EQ(attributes.Strength().ToAttack(), 30);
    EXPECT_EQ(attributes.Speed().ToSpeed(), 110);
    EXPECT_EQ(attributes.Intelligence().BonusMagicAttack(), 2);
}

TEST(SkillsTest, SkillsStartOffAndLoadReplacesThemAll) {
    Skills skills;
    EXPECT_FALSE(skills.IsEnabled(MovementSkill::Dash));
    skills.Enable(MovementSkill::WallJump, true);
    EXPECT_TRUE(skills.IsEnabled(MovementSkill::WallJump));
    // WallJump was switched on just before, so its false entry proves that loading also clears
    // skills.
    skills.LoadData(PlayerSkillsData{{true, false, true}});
    EXPECT_TRUE(skills.IsEnabled(MovementSkill::DoubleJump));
    EXPECT_FALSE(skills.IsEnabled(MovementSkill::WallJump));
    EXPECT_TRUE(skills.IsEnabled(MovementSkill::Dash));
}

}  // namespace
}  // namespace TorvaneEngine
