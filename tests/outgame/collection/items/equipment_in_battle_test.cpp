// A weapon and a costume bought in the shop and put on in the character screens are worn in the next battle.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/player/player.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "support/driver_test.h"

namespace {

constexpr std::string_view kToTheShop =
    "frames 30\ntap MenuButton\nwait Menu/Grid/Shop\ntap Menu/Grid/Shop\nwait TabWeapon\nframes 30\n";

// In the shop: the first piece of `category`'s list.
std::string Buy(std::string_view category) {
    return fmt::format(
        "tap Tab{0}\nwait Content/{0}/Slot1\ntap Content/{0}/Slot1\nwait Content/OutfitBuy/Buy\nframes 30\n"
        "tap Content/OutfitBuy/Buy\nwait \"購入しました\"\ntap Ok\nwait-gone \"購入しました\"\n",
        category);
}

constexpr std::string_view kCloseTheShop = "tap Close\nwait-gone TabWeapon\nframes 30\n";

// In the detail window of the first character, the hero: the second piece of `category` from its list.
std::string PutOn(std::string_view category) {
    return fmt::format(
        "tap Content/{}\nwait Content/Slot2\nframes 10\ntap Content/Slot2\nframes 5\ntap Accept\n"
        "wait-gone Content/Slot2\nframes 20\n",
        category);
}

constexpr std::string_view kCloseTheScreens =
    "tap DetailClose\nwait-gone DetailClose\nframes 20\ntap Close\nwait-gone Slot0\nframes 30\n";

class EquipmentInBattle : public yk::testing::DriverTest {
protected:
    EquipmentInBattle() { GiveNewAccounts("gold\t5000\n"); }
};

TEST_F(EquipmentInBattle, TheHeroFightsInTheWeaponAndCostumeBoughtAndPutOn) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(yk::testing::kMapToHome));
    ASSERT_TRUE(Run(kToTheShop));
    for (const char* category : {"Weapon", "Costume"}) ASSERT_TRUE(Run(Buy(category)));
    ASSERT_TRUE(Run(kCloseTheShop));
    ASSERT_TRUE(Run(yk::testing::kMenuToTheFirstDetail));
    for (const char* category : {"Weapon", "Costume"}) ASSERT_TRUE(Run(PutOn(category)));
    ASSERT_TRUE(Run(kCloseTheScreens));
    ASSERT_TRUE(Run(yk::testing::kHomeToMap));
    ASSERT_TRUE(Run("frames 120"));
    ASSERT_TRUE(Run(yk::testing::kMapToStageTwo));
    TorvaneEngine::Player* hero = nullptr;
    for (auto* player : yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::Player>())
        if (player->Skeleton() && player->Skeleton()->Valid()) hero = player;
    ASSERT_NE(hero, nullptr);
    const auto& skeleton = hero->Skeleton()->GetSkeleton();
    ASSERT_TRUE(skeleton.CurrentSkin());
    // Every attachment of the bought pieces' skins is in the skin the hero wears.
    for (const char* piece : {"weapon2", "costume2"}) {
        const auto skin = hero->Skeleton()->Rig()->FindSkin(piece);
        ASSERT_TRUE(skin) << piece;
        ASSERT_FALSE(skin->Entries().empty()) << piece;
        for (const auto& entry : skin->Entries()) {
            const auto* worn = skeleton.CurrentSkin()->Find(entry.slot, entry.name);
            ASSERT_NE(worn, nullptr) << piece << " " << entry.name;
            EXPECT_EQ(worn->sprite, entry.attachment.sprite) << piece << " " << entry.name;
        }
    }
}

}  // namespace
