// A weapon and a costume bought in the shop and put on in the character screens are worn in the next battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/player/player.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "support/driver_test.h"

namespace {

constexpr const char* kBuyWearAndSortie = R"(frames 30
tap MenuButton
wait Menu/Grid/Shop
tap Menu/Grid/Shop
wait TabWeapon
frames 30
tap TabWeapon
wait Content/Weapon/Slot1
tap Content/Weapon/Slot1
wait Content/OutfitBuy/Buy
tap Content/OutfitBuy/Buy
wait "購入しました"
tap Ok
wait-gone "購入しました"
tap TabCostume
wait Content/Costume/Slot1
tap Content/Costume/Slot1
frames 30
tap Content/OutfitBuy/Buy
wait "購入しました"
tap Ok
wait-gone "購入しました"
tap Close
wait-gone TabWeapon
frames 30
tap Menu/Grid/Character
wait Slot0
frames 30
tap Tutorial/Right
frames 5
tap Tutorial/Close
frames 10
tap Slot0
wait Content/Weapon
frames 30
tap Tutorial/Right
frames 5
tap Tutorial/Close
frames 10
tap Content/Weapon
wait Content/Slot2
frames 10
tap Content/Slot2
frames 5
tap Accept
wait-gone Content/Slot2
frames 20
tap Content/Costume
wait Content/Slot2
frames 10
tap Content/Slot2
frames 5
tap Accept
wait-gone Content/Slot2
frames 20
tap DetailClose
wait-gone DetailClose
frames 20
tap Close
wait-gone Slot0
frames 30
tap Sortie
wait "ストーリー"
tap "ストーリー"
wait-scene Sortie
frames 120
tap StageNode2
wait Stage2
tap Stage2
wait "出撃準備"
tap "出撃"
wait-scene Battle
frames 200)";

class EquipmentInBattle : public yk::testing::DriverTest {
protected:
    EquipmentInBattle() {
        const auto server = *options.game.dataDir / "data" / "server";
        std::filesystem::create_directories(server);
        std::ofstream(server / "new_account.tsv") << "gold\t5000\n";
    }
};

TEST_F(EquipmentInBattle, TheHeroFightsInTheWeaponAndCostumeBoughtAndPutOn) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(yk::testing::kMapToHome));
    ASSERT_TRUE(Run(kBuyWearAndSortie));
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
