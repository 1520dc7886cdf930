// Upgrades against the real server, through the character screens: every outcome of the roll with and without the
// protective device, the books and devices used, and the grade kept across a restart. Also windows that go while
// their call or picture is still on the way.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "framework/util/engine_utility.h"
#include "outgame/collection/event/valentine_stage_select.h"
#include "outgame/collection/items/bag_popup.h"
#include "outgame/collection/items/equipment_popup.h"
#include "outgame/collection/items/equipment_upgrade_popup.h"
#include "outgame/collection/shop/shop_popup.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr int kBooks = 300;
constexpr int kDevices = 60;

const std::string kToHome =
    std::string(yk::testing::kRestartedAtHome) + std::string(yk::testing::kCloseBonus) + "frames 30";

const std::string kAfterRestart = "restart\n" + std::string(yk::testing::kBackToHome) + "frames 30";

// The roster's and the detail window's tutorials show until the settings are saved after they were closed.
const std::string kToUpgrade =
    "tap MenuButton\nwait Menu/Grid/Character\n" + std::string(yk::testing::kMenuToTheFirstDetail) +
    "tap UpgradeWeapon\nwait Content/Slot1\nframes 10\ntap Content/Slot1\nwait Upgrade\nframes 10";

class EconomyJourney : public yk::testing::DriverTest {
protected:
    EconomyJourney() {
        GiveNewAccounts(fmt::format("gold\t1000\nitem\t101\t3\nitem\t301\t{}\nitem\t303\t{}\n", kBooks, kDevices));
    }

    /// The texts that show on objects whose path ends with `path`.
    std::string TextOf(const std::string& path) {
        TakeOutput();
        EXPECT_TRUE(Run("dump"));
        const std::string dump = TakeOutput();
        const std::regex line("text \"([^\"]*)\" on (.*)");
        for (std::sregex_iterator it(dump.begin(), dump.end(), line), end; it != end; ++it) {
            const std::string on = (*it)[2];
            if (on.size() >= path.size() && on.compare(on.size() - path.size(), path.size(), path) == 0)
                return (*it)[1];
        }
        return {};
    }
    int Number(const std::string& path) { return std::stoi(TextOf(path)); }
};

TEST_F(EconomyJourney, EveryOutcomeOfAnUpgradeWithAndWithoutProtectionAndTheGradeAfterARestart) {
    ASSERT_TRUE(Run(kToHome));
    ASSERT_TRUE(Run(kToUpgrade));
    // The upgrade's tutorial opens the first time; its last page closes it.
    ASSERT_TRUE(Run("expect Tutorial/Right"));
    ASSERT_TRUE(Run(yk::testing::kCloseTutorial));
    EXPECT_EQ(Number("Content/Book/Before"), kBooks);
    EXPECT_EQ(Number("Content/Protect/Before"), kDevices);

    std::map<std::string, int> plain;
    std::map<std::string, int> protectedOutcomes;
    int attempts = 0;
    int devicesUsed = 0;
    bool protect = false;
    while (attempts < kBooks - 1) {
        const int before = Number("Content/Grade/Before");
        if (before >= 10) break;
        if (!protect && plain.size() == 4) {
            ASSERT_TRUE(Run("tap ProtectSwitch\nframes 2"));
            protect = true;
            EXPECT_EQ(TextOf("Content/Minus1/Value"), "0%");
            EXPECT_EQ(TextOf("Content/Minus2/Value"), "0%");
        }
        if (protect && protectedOutcomes.size() == 2) break;
        ASSERT_TRUE(Run("tap Upgrade\nframes 4"));
        ++attempts;
        const std::string message = TextOf("Content/Result/Message");
        const int after = Number("Content/Grade/Before");
        EXPECT_EQ(TextOf("Content/Result/Grades"), std::to_string(before) + "   →   " + std::to_string(after));
        static const std::map<std::string, int> kChange = {{"強化に成功しました！", 1},
                                                           {"強化値は変わりませんでした", 0},
                                                           {"強化に失敗しました", -1},
                                                           {"強化に大失敗しました…", -2}};
        ASSERT_TRUE(kChange.contains(message)) << message;
        EXPECT_EQ(after, std::max(before + kChange.at(message), 0)) << message;
        if (protect) {
            ++devicesUsed;
            EXPECT_GE(after, before) << "a protected attempt never loses a grade";
            ++protectedOutcomes[message];
        } else {
            ++plain[message];
        }
        EXPECT_EQ(Number("Content/Book/Before"), kBooks - attempts);
        EXPECT_EQ(Number("Content/Protect/Before"), kDevices - devicesUsed);
    }
    EXPECT_EQ(plain.size(), 4u) << "all four outcomes without protection, in " << attempts << " attempts";
    EXPECT_EQ(protectedOutcomes.size(), 2u) << "a rise and no change with protection";
    const std::string grade = TextOf("Content/Grade/Before");
    // Once the answer is in, the result has played in: the panel and its message show in full.
    ASSERT_TRUE(Run("frames 60"));
    auto* upgrade = yk::Runtime::Current().FindObjectOfType<EquipmentUpgradePopup>();
    ASSERT_TRUE(upgrade);
    for (const char* part : {"Content/Result", "Content/Result/Message"}) {
        const auto* shown = upgrade->Owner().GetTransform().Find(part);
        ASSERT_TRUE(shown) << part;
        ASSERT_TRUE(shown->Owner().GetComponent<yk::ui::CanvasGroup>()) << part;
        EXPECT_EQ(shown->Owner().GetComponent<yk::ui::CanvasGroup>()->Alpha(), 1.0f) << part;
    }

    ASSERT_TRUE(Run(kAfterRestart));
    ASSERT_TRUE(Run(kToUpgrade));
    EXPECT_EQ(TextOf("Content/Grade/Before"), grade);
    EXPECT_EQ(Number("Content/Book/Before"), kBooks - attempts);
    EXPECT_EQ(Number("Content/Protect/Before"), kDevices - devicesUsed);
}

TEST_F(EconomyJourney, WindowsThatGoBeforeTheirCallOrPicturesArriveDoNoHarm) {
    ASSERT_TRUE(Run(kToHome));
    // Each window goes in the frame it was opened, with its pictures and the clerk's voice still loading.
    for (const char* path : {kBagPopupPath, kDictionaryPopupPath, kShopPopupPath}) {
        auto* window = EngineUtility::Instantiate<OrvLib::UI::Window>(nullptr, std::string_view(path));
        ASSERT_TRUE(window) << path;
        window->DeleteOnClose = true;
        PopupManager::Open(window, false, true).Subscribe();
        window->Close(false).Subscribe();
        ASSERT_TRUE(Run("frames 10")) << path;
    }

    // The detail window goes while its stamina call is on the way: the block on input is lifted with it.
    auto* manager = GameManager::Instance();
    ASSERT_TRUE(manager);
    const auto db = manager->DB();
    auto* detail = EngineUtility::Instantiate<ItemDetailPopup>(nullptr, std::string_view(kItemDetailPopupPath));
    ASSERT_TRUE(detail);
    detail->Initialize(db->ItemTable().FindByID(101), FindStack(*manager->ItemData(), 101));
    PopupManager::Open(detail, false, true).Subscribe();
    ASSERT_TRUE(Run("frames 2"));
    detail->OnTapUse();
    detail->OnTapClose();
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_FALSE(manager->LoadingPanelBlocks());
    ASSERT_TRUE(Run("tap MenuButton\nwait Menu/Grid/Bag\ntap Menu/Grid/Bag\nwait Cell01\nframes 10"));
    EXPECT_EQ(TextOf("Cell01/Count"), "2") << "the server used the item all the same";
    ASSERT_TRUE(Run("tap Close\nwait-gone Cell01\nframes 30"));

    // The shop closes while a purchase is on its way; the server has it, as the next start shows.
    auto* shop = EngineUtility::Instantiate<ShopPopup>(nullptr, std::string_view(kShopPopupPath));
    ASSERT_TRUE(shop);
    shop->DeleteOnClose = true;
    PopupManager::Open(shop, false, true).Subscribe();
    ASSERT_TRUE(Run("frames 5"));
    auto* items = shop->Owner().GetComponent<ItemShopParent>();
    ASSERT_TRUE(items);
    const master::OtherShop offer = *db->OtherShopTable().FindByID(1);
    items->EnableBuyButton(db->ItemTable().FindByID(offer.ItemID), offer);
    items->OnTapBuy(1);
    shop->OnTapClose();
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_FALSE(manager->LoadingPanelBlocks());
    ASSERT_TRUE(Run(kAfterRestart));
    EXPECT_EQ(TextOf("Home/Screen/Gold/Value"), "1,200") << "the day's bonus of 500 gold is in";
}

TEST_F(EconomyJourney, TheShopOpensItsLegalNoticesInAWebPageWindow) {
    ASSERT_TRUE(Run(kToHome));
    ASSERT_TRUE(Run("tap MenuButton\nwait Menu/Grid/Shop\ntap Menu/Grid/Shop\nwait TabWeapon\nframes 30\ntap Legal"));
    auto* page = yk::Runtime::Current().FindObjectOfType<WebViewPopup>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Url(), "https://www.yoiakari.example/legal/tokutei.html") << "the page under the shop's setting";
    const yk::ui::Text* title = nullptr;
    for (const auto& child : page->Owner().Children())
        if (child->Name() == "TitlePlate") title = child->GetComponentInChildren<yk::ui::Text>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetText(), "特定商取引法に基づく表記") << "the window is named after its link";
    // The page shows its text, or why it could not be fetched; either way the window opens and closes.
    auto* view = page->Owner().GetComponentInChildren<OrvLib::Modules::WebView::WebView>();
    ASSERT_TRUE(view);
    for (int frame = 0; frame < 600 && (!view->Native() || view->Native()->ShownText().empty()); ++frame)
        ASSERT_TRUE(Run("frames 1"));
    ASSERT_TRUE(view->Native());
    EXPECT_FALSE(view->Native()->ShownText().empty());
    const yk::Ref<WebViewPopup> handle(page);
    page->OnTapClose();
    ASSERT_TRUE(Run("frames 30\nexpect TabWeapon"));
    EXPECT_FALSE(handle) << "the window is deleted on close, the shop stays";
}

TEST_F(EconomyJourney, WindowsWithNothingToShowOrNoRecordToReadStayUsable) {
    ASSERT_TRUE(Run(kToHome));
    auto* manager = GameManager::Instance();
    const auto hero = manager->Characters()->List()->front();

    // No accessory exists: the list is empty, its page opens on 1/1, a turn either way keeps page 0 and writes 1/0,
    // and accept closes without a piece to send.
    auto* equip = EngineUtility::Instantiate<EquipmentPopup>(nullptr, std::string_view(kEquipmentPopupPath));
    ASSERT_TRUE(equip);
    equip->Initialize(hero, nullptr, EquipmentCategory::Accessory, nullptr);
    PopupManager::Open(equip, false, true).Subscribe();
    ASSERT_TRUE(
        Run("frames 10\nexpect \"1/1\"\nexpect \"装飾\"\nwait-gone Content/Slot1\ntap Right\nframes 2\n"
            "expect \"1/0\"\ntap Left\nframes 2\nexpect \"1/0\"\nwait-gone Content/Slot1"));
    EXPECT_EQ(equip->Page().page, 0);
    ASSERT_TRUE(Run("tap Accept\nwait-gone Accept"));
    EXPECT_FALSE(manager->LoadingPanelBlocks());

    // The upgrade selection of an empty category reads 1/0 and keeps page 0 on a turn.
    auto* select = EngineUtility::Instantiate<UpgradeEquipmentSelectPopup>(
        nullptr, std::string_view(kUpgradeEquipmentSelectPopupPath));
    ASSERT_TRUE(select);
    select->Initialize(hero, nullptr, EquipmentCategory::Accessory, nullptr);
    PopupManager::Open(select, false, true).Subscribe();
    ASSERT_TRUE(Run("frames 10\nexpect \"1/0\"\ntap Right\nframes 2\nexpect \"1/0\""));
    EXPECT_EQ(select->Page().page, 0);
    select->OnTapClose();

    // An event stage the user has no record of: no mission shows as done, and the sortie would name no record.
    auto* standby =
        EngineUtility::Instantiate<ValentineStandbyWindow>(nullptr, std::string_view(kEventStandbyPopupPath));
    ASSERT_TRUE(standby);
    master::ValentineStage stage = *manager->DB()->ValentineStageTable().FindByID(1020);
    stage.ID = 9999;
    stage.MissionIDs = std::vector<std::uint32_t>{4, 1};
    standby->SelectStage(stage);
    PopupManager::Open(standby, false, true).Subscribe();
    ASSERT_TRUE(
        Run("frames 10\nexpect \"スキルを使う\"\nexpect \"誰も倒れずにクリアする\"\nwait-gone Mission1/Mark\nwait-gone "
            "Mission2/Mark"));
    EXPECT_EQ(standby->StageRecordId(), "");
    ASSERT_TRUE(Run("expect Mission3/Text\nexpect \"―\"\ntap StandbyClose\nwait-gone StandbyClose"));
}

}  // namespace
}  // namespace collection
