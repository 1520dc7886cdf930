// A character grows from its detail window as a player makes it grow, with the look at the screen on: a limit break
// paid in runes, with its animation, until the runes run short; an upgrade of the weapon paid in books, chosen from
// the character's pieces; and the costume's upgrade, for which the account holds no book.
#include <gtest/gtest.h>

#include <string>

#include "platform/objects/game_object.h"
#include "platform/ui/image.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

const std::string kToTheDetail = std::string(kThen<kRestartedAtHome, kCloseBonus>) +
                                 "frames 30\ntap MenuButton\nwait Menu/Grid/Character\n" +
                                 std::string(kMenuToTheFirstDetail);

class CharacterGrowthJourney : public DriverTest {
protected:
    /// How the protective device's switch is tinted: greyed while it takes no tap.
    render::Color SwitchTint() {
        GameObject* toggle = Drive().Find("ProtectSwitch");
        EXPECT_NE(toggle, nullptr);
        return toggle ? toggle->GetComponent<ui::Image>()->Tint() : render::Color{};
    }
};

TEST_F(CharacterGrowthJourney, TheHeroBreaksItsLimitTwiceWithThreeRunes) {
    GiveNewAccounts("item\t401\t3\n");
    ASSERT_TRUE(Run(kToTheDetail));
    ASSERT_TRUE(Run("tap Evolution\nwait Break\nframes 20"));
    ASSERT_TRUE(Run(ShotInBuild("limit-break-first.png")));
    ASSERT_TRUE(Run("expect Content/Rune/Held\nexpect \"3\"\ntap Break\nframes 80"));
    ASSERT_TRUE(Run(ShotInBuild("limit-break-animation.png")));
    ASSERT_TRUE(Run("frames 240\nwait Break"));
    ASSERT_TRUE(Run(ShotInBuild("limit-break-second.png")));
    // The second break costs two runes, all that is left; the third would need three.
    ASSERT_TRUE(Run("tap Break\nframes 320\nexpect \"3個不足\"\nexpect-greyed Break"));
    ASSERT_TRUE(Run(ShotInBuild("limit-break-short.png")));
    ASSERT_TRUE(Run("tap Cancel\nwait-gone Break\nframes 10\ntap DetailClose\nwait-gone DetailClose\nframes 10"));
}

TEST_F(CharacterGrowthJourney, TheWeaponIsUpgradedWithABookAndTheCostumeHasNone) {
    GiveNewAccounts("item\t301\t2\nitem\t303\t1\n");
    ASSERT_TRUE(Run(kToTheDetail));
    ASSERT_TRUE(Run("tap UpgradeWeapon\nwait Content/Slot1\nframes 20"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-select-weapon.png")));
    ASSERT_TRUE(Run(std::string("tap Content/Slot1\nwait Upgrade\nframes 10\n") + std::string(kCloseTutorial)));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-weapon.png")));
    // Nothing can be lost on the way to the first grade, so there is nothing to protect.
    ASSERT_TRUE(Run("expect-greyed ProtectSwitch"));
    const render::Color greyed = SwitchTint();
    ASSERT_TRUE(Run("tap Upgrade\nframes 90"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-weapon-result.png")));
    EXPECT_EQ(SwitchTint(), render::Color::White());
    EXPECT_LT(greyed.a, 1.0f) << "a switch that takes no tap looks like one that does";
    ASSERT_TRUE(Run("tap ProtectSwitch\nframes 5"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-weapon-protected.png")));
    ASSERT_TRUE(Run("tap Upgrade\nframes 90"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-weapon-last-book.png")));
    ASSERT_TRUE(Run("tap Close\nwait-gone Upgrade\nframes 10"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-select-after.png")));
    ASSERT_TRUE(Run("tap Close\nwait-gone Content/Slot1\nframes 10"));

    ASSERT_TRUE(Run("tap UpgradeCostume\nwait Content/Slot1\nframes 20\ntap Content/Slot1\nwait Upgrade\nframes 20"));
    ASSERT_TRUE(Run("expect \"1個不足\"\nexpect-greyed Upgrade"));
    ASSERT_TRUE(Run(ShotInBuild("upgrade-costume-no-book.png")));
    ASSERT_TRUE(Run("tap Close\nwait-gone Upgrade\nframes 10\ntap Close\nwait-gone Content/Slot1\nframes 10"));
}

}  // namespace
}  // namespace yk::testing
