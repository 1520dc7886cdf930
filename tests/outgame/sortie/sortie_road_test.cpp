// The stage road against the real server, from the map through the stand-by window and the skip to the result, and
// the result's boxes opened through the server.
#include <gtest/gtest.h>

#include "engine/world/gameplay_system.h"
#include "masterdata/immutable_builder.h"
#include "outgame/collection/characters/party_list.h"
#include "outgame/sortie/map/quest_clear_popup.h"
#include "outgame/sortie/map/sortie_scene.h"
#include "outgame/sortie/notices/login_bonus_popup.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/recovery_stamina_popup.h"
#include "support/driver_test.h"

namespace {

using yk::testing::kToTheMap;
using yk::testing::ShotInBuild;

/// Back to the map through home, so that it shows what the server now holds, the day's login bonus closed.
const std::string kThroughHomeToTheMap =
    std::string(yk::testing::kMapToHome) + "frames 60\n" + std::string(yk::testing::kHomeToMap);

/// From the stand-by window of the shrine road to its result: the weasel felled on the way, by a skill and a row of
/// blows, and the road run to its goal.
const std::string kFellTheWeaselToTheResult = [] {
    std::string commands =
        "tap \"出撃\"\nwait-scene Battle\nframes 204\nkey-down Right\nframes 170\nkey Space 20\nframes 40\n"
        "key-up Right\nkey U\nframes 30\n";
    for (int blow = 0; blow < 30; ++blow) commands += "key J 2\nframes 8\n";
    return commands +
           "wait-gone Kazeitachi\nkey-down Right\nwait-gone BtnPause\nkey-up Right\nwait \"ステージクリア\"\n";
}();

class SortieRoad : public yk::testing::DriverTest {
protected:
    GameManager& Manager() { return *GameManager::Instance(); }
    const userdata::Text& UserID() { return Manager().AccountEntity()->Account().UserID; }

    /// Gives the game tables in which `change` has replaced some, as if the data fell short of what the screens
    /// expect.
    template <class F>
    void ShortenTables(F change) {
        const auto db = Manager().DB();
        auto builder = db->ToImmutableBuilder();
        change(*db, builder);
        yk::Runtime::Current().Services().Resolve<master::IMasterDbEntity>()->UpdateDataBase(
            std::make_shared<const master::MemoryDatabase>(builder.Build()));
    }
    template <class Row>
    static std::vector<Row> FirstRows(const std::vector<Row>& rows, std::size_t count) {
        return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows.size()))};
    }

    /// Plays stage 2 as the battle reports it: entered, then cleared with all three missions.
    void ClearStageTwoWithEveryMission() {
        const auto& repository = Manager().UserRepository();
        Await(repository->EnterStageAsync(UserID(), "", Manager().CurrentParty().ID(), 5, false, false, false, {1}));
        Await(repository->ClearStageAsync(UserID(), 1, 0, {}, 3, {true, true, true}, {}));
    }
};

TEST_F(SortieRoad, ASkipOpensTheNextStageAndTheResultLeadsBackToTheStageList) {
    ASSERT_TRUE(Run(kToTheMap));
    ClearStageTwoWithEveryMission();
    ASSERT_TRUE(Run(kThroughHomeToTheMap + "frames 120\ntap StageNode2\nwait Stage2\nframes 20"));
    EXPECT_TRUE(Run("expect Stage3")) << "the clear opened stage 3";
    const std::uint32_t tickets = Manager().UserEntity()->SkipTicket();
    ASSERT_GT(tickets, 0u);
    ASSERT_TRUE(Run("tap Stage2\nwait \"出撃準備\"\nframes 20\ntap Skip\nwait \"このステージをスキップしますか？\""));
    EXPECT_TRUE(Run("expect \"残スキップ：" + std::to_string(tickets) + " → " + std::to_string(tickets - 1) + "\""));
    ASSERT_TRUE(Run(ShotInBuild("stand-by-skip.png")));
    ASSERT_TRUE(Run("tap \"はい\"\nwait \"ステージクリア\"\nframes 30\n" + ShotInBuild("skip-result.png")));
    EXPECT_TRUE(Run("expect \"+0\"\nwait-gone \"このステージをスキップしますか？\""));
    EXPECT_EQ(Manager().CurrentStageData()->ID, 2u);

    // The ticket is the server's to take; the next reload shows what it holds.
    ASSERT_TRUE(Run("wait Next\ntap Next\nwait End\ntap End\nwait-scene Sortie\nframes 120\nwait Stage3"));
    EXPECT_EQ(Manager().UserEntity()->SkipTicket(), tickets - 1);
}

TEST_F(SortieRoad, BoxesOpenThroughTheServerForRisingPrices) {
    ASSERT_TRUE(Run(kToTheMap));
    auto& manager = Manager();
    manager.SetCurrentStageData(*manager.DB()->StageTable().FindByID(2));
    TorvaneEngine::GameplaySystem::DropTreasureIDs = {1, 2};
    // The server opens only what a stored clear dropped.
    Await(manager.UserRepository()->ClearStageAsync(UserID(), 1, 0, {}, 3, {false, false, false}, {1, 2}));
    auto* result = OrvLib::Extensions::Utility::EngineUtility::Instantiate<StageClearPopup>(
        nullptr, "Prefab/Battle/Popup/PopupStageClear");
    ASSERT_NE(result, nullptr);
    auto hero = manager.Characters()->List()->front();
    result->SetData(*manager.DB()->StageTable().FindByID(2), 30, {true, false, true}, {hero}, {0}, {1}, "宵の参道",
                    manager.UserEntity()->ToAPIData());
    PopupManager::Open(result, false, true).Subscribe();
    ASSERT_TRUE(Run("wait \"ステージクリア\"\nframes 10\nexpect \"+30\""));
    const std::uint32_t goldBefore = manager.UserEntity()->Gold();
    EXPECT_EQ(result->Boxes().size(), 2u);

    ASSERT_TRUE(Run("wait Next\ntap Next\nframes 10\ntap Box"));
    EXPECT_TRUE(result->Opening());
    ASSERT_TRUE(Run("frames 120"));
    EXPECT_FALSE(result->Opening());
    EXPECT_EQ(result->TreasureOpenCount(), 1);
    const std::uint32_t afterFirst = result->ShownGold();
    EXPECT_GE(afterFirst, goldBefore + 20) << "the first box is free and gives 20 to 50 gold";
    EXPECT_LE(afterFirst, goldBefore + 50);
}

// The weasel's box is a roll of the run's one random source, which every effect on the map and in battle draws on,
// so whether one play drops it rests on everything drawn before. A player who wants the box plays the shrine road
// again until it drops, and so does this test: the box, once found, opens for its gold, and the stage reads as
// mastered with the next stage open.
TEST_F(SortieRoad, TheWeaselsBoxTurnsUpOnAnotherPlayOfTheShrineRoadAndOpensForItsGold) {
    constexpr int kMostPlays = 20;  // a drop of 39 % missed twenty times over is one run in 19,000
    ASSERT_TRUE(Run(std::string(kToTheMap) + "tap StageNode2\nwait Stage2"));
    StageClearPopup* result = nullptr;
    int plays = 1;
    for (;; ++plays) {
        ASSERT_TRUE(Run("tap Stage2\nwait \"出撃準備\"\n" + kFellTheWeaselToTheResult + "expect \"+71\""))
            << "play " << plays;
        result = yk::Runtime::Current().FindObjectOfType<StageClearPopup>();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(Run("frames 240\ntap Gains/Next\nwait Drops/Buttons/End"));
        if (!result->Boxes().empty()) break;
        ASSERT_LT(plays, kMostPlays) << "the weasel dropped no box in " << plays << " plays";
        ASSERT_TRUE(
            Run("expect \"宝箱は見つからなかった\"\ntap \"おわる\"\nwait-scene Sortie\nwait Stage2\nframes 60"));
    }
    ASSERT_EQ(result->Boxes().size(), 1u) << "the weasel is the road's one enemy";
    const auto& treasure = *Manager().DB()->TreasureTable().FindByID(static_cast<std::uint32_t>(result->Boxes()[0]));
    const std::uint32_t goldBefore = result->ShownGold();
    ASSERT_TRUE(Run("tap Box\nwait \"入手アイテム\"\nframes 60"));
    EXPECT_GE(result->ShownGold(), goldBefore + treasure.MinGold) << "after " << plays << " plays";
    EXPECT_LE(result->ShownGold(), goldBefore + treasure.MaxGold);
    ASSERT_TRUE(Run("tap Touch\nwait-gone \"入手アイテム\"\ntap \"おわる\"\nwait-scene Sortie\nwait Stage3"));
    EXPECT_TRUE(Run("expect \"制覇\"\nexpect \"NEW\""));
}

// The first chapter's boss box holds two runes and two books: once the box is open every reward cell of the result
// shows its picture, the gold's too, and its name and count fit their boxes.
TEST_F(SortieRoad, TheResultsRewardCellsShowTheirPictures) {
    ASSERT_TRUE(Run(kToTheMap));
    auto& manager = Manager();
    manager.SetCurrentStageData(*manager.DB()->StageTable().FindByID(2));
    TorvaneEngine::GameplaySystem::DropTreasureIDs = {30001};
    auto* result = OrvLib::Extensions::Utility::EngineUtility::Instantiate<StageClearPopup>(
        nullptr, "Prefab/Battle/Popup/PopupStageClear");
    ASSERT_NE(result, nullptr);
    auto hero = manager.Characters()->List()->front();
    result->SetData(*manager.DB()->StageTable().FindByID(2), 30, {true, false, true}, {hero}, {0}, {1}, "宵の参道",
                    manager.UserEntity()->ToAPIData());
    PopupManager::Open(result, false, true).Subscribe();
    ASSERT_TRUE(
        Run("wait \"ステージクリア\"\nwait Next\ntap Next\nframes 10\ntap Box\nwait \"入手アイテム\"\n"
            "frames 240\ntap Touch\nwait-gone \"入手アイテム\"\nframes 30\n" +
            ShotInBuild("result-rewards.png") + "\ncheck"));
    const auto cells = yk::Runtime::Current().FindObjectsOfType<collection::GetItem>();
    ASSERT_EQ(cells.size(), 4u) << "the gold, two runes and the books";
    for (const auto* cell : cells) {
        const auto* icon = cell->Owner().GetTransform().Find("Cell/Icon");
        ASSERT_NE(icon, nullptr);
        const auto* image = icon->Owner().GetComponent<yk::ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->Sprite(), nullptr) << cell->Owner().Name();
        EXPECT_EQ(image->Color().a, 1.0f) << cell->Owner().Name();
    }
}

TEST_F(SortieRoad, AtTheHighestRankTheResultShowsAFullGaugeAndMax) {
    ASSERT_TRUE(Run(kToTheMap));
    auto& manager = Manager();
    manager.SetCurrentStageData(*manager.DB()->StageTable().FindByID(2));
    TorvaneEngine::GameplaySystem::DropTreasureIDs = {};
    auto* result = OrvLib::Extensions::Utility::EngineUtility::Instantiate<StageClearPopup>(
        nullptr, "Prefab/Battle/Popup/PopupStageClear");
    ASSERT_NE(result, nullptr);
    // The shipped ranks end at 100: no row lies above it.
    auto user = manager.UserEntity()->ToAPIData();
    user.Level = 100;
    user.CurrentExp = 40;
    auto hero = manager.Characters()->List()->front();
    result->SetData(*manager.DB()->StageTable().FindByID(2), 30, {true, false, true}, {hero}, {0}, {1}, "宵の参道",
                    user);
    PopupManager::Open(result, false, true).Subscribe();
    ASSERT_TRUE(Run("wait \"ステージクリア\"\nframes 10\n" + yk::testing::ShotInBuild("result-max-rank.png")));
    EXPECT_TRUE(Run("expect \"MAX\"\nexpect \"Lv.100\""));
    auto* rank = static_cast<yk::Component&>(*result).Owner().GetTransform().Find("Content/Gains/Rank/Gauge");
    ASSERT_NE(rank, nullptr);
    auto* gauge = rank->Owner().GetComponent<yk::ui::Slider>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->Value(), gauge->MaxValue());
}

// The map has the faces of the party in its textures already, so the stand-by window shows the leader's from the
// frame it opens in, not blank until a later one.
TEST_F(SortieRoad, TheStandByWindowShowsThePartysFacesFromItsFirstFrame) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_TRUE(Run("tap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\""));
    auto* list = yk::Runtime::Current().FindObjectOfType<collection::PartyList>();
    ASSERT_NE(list, nullptr);
    const auto* face = list->Owner().GetTransform().Find("Slots/Slot0/Face");
    ASSERT_NE(face, nullptr);
    const auto* image = face->Owner().GetComponent<yk::ui::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->Sprite(), nullptr);
    EXPECT_EQ(image->Sprite()->name, "wf001");
}

TEST_F(SortieRoad, ALoginBonusOfFewerThanTenDaysLeavesTheOtherDaysBlank) {
    ASSERT_TRUE(Run(kToTheMap));
    // The game's tables with only the first three days of the bonus; the server keeps its own ten.
    ShortenTables([](const master::MemoryDatabase& db, master::ImmutableBuilder& builder) {
        builder.ReplaceAll(FirstRows(db.LoginBonusDetailTable().Rows(), 3));
    });

    ASSERT_TRUE(Run("tap Home\nwait-scene Home\nwait CloseBonus\nframes 60"));
    using Popup::LoginBonusPopup::Presentation::View::LoginBonusNodeView;
    auto* popup =
        yk::Runtime::Current().FindObjectOfType<Popup::LoginBonusPopup::Presentation::View::LoginBonusPopupView>();
    ASSERT_NE(popup, nullptr);
    const auto* parent = popup->Owner().GetTransform().Find("Content/Days");
    ASSERT_NE(parent, nullptr);
    std::vector<LoginBonusNodeView*> nodes;
    for (const auto& child : parent->Owner().Children())
        if (auto* node = child->GetComponent<LoginBonusNodeView>()) nodes.push_back(node);
    ASSERT_EQ(nodes.size(), 10u) << "ten days are always laid out";
    for (std::size_t day = 0; day < nodes.size(); ++day)
        EXPECT_EQ(nodes[day]->Icon()->Sprite() != nullptr, day < 3) << "day " << day + 1;
    ASSERT_TRUE(Run("tap CloseBonus\nwait-gone CloseBonus\nframes 30"));
}

TEST_F(SortieRoad, WithoutTipsAndWithTwoItemRowsTheScreensShowWhatThereIs) {
    // Its catalogue keeps two items, so the login bonus's days that give others have no picture to show.
    options.checkScreens = false;
    ASSERT_TRUE(Run(kToTheMap));
    ShortenTables([](const master::MemoryDatabase& db, master::ImmutableBuilder& builder) {
        builder.ReplaceAll(FirstRows(db.ItemTable().Rows(), 2));
        builder.ReplaceAll(std::vector<master::Tips>{});
    });
    ASSERT_EQ(Manager().DB()->ItemTable().Rows().back().ID, 102u);

    // Ten points spent, so that the recovery opens.
    Await(Manager().UserRepository()->EnterStageAsync(UserID(), "", Manager().CurrentParty().ID(), 10, false, false,
                                                      false, {1}));
    // The change of scene shows no tip; the stamina recovery lists the one stamina item held among the two rows.
    ASSERT_TRUE(Run(yk::testing::kMapToHome));
    ASSERT_NE(FadePanel::Instance(), nullptr);
    EXPECT_EQ(FadePanel::Instance()->TipText(), "");
    ASSERT_TRUE(Run("frames 60\ntap StaminaPlus\nwait \"スタミナ回復\"\nframes 10"));
    EXPECT_EQ(yk::Runtime::Current().FindObjectsOfType<ItemNode>().size(), 1u);
}

TEST_F(SortieRoad, TooLittleStaminaOpensTheRecoveryAndSendsNothing) {
    ASSERT_TRUE(Run(kToTheMap));
    const auto& repository = Manager().UserRepository();
    // Spend all but two points on one entry, as a costly sortie would.
    const auto before = static_cast<std::int32_t>(Manager().NowStamina());
    Await(
        repository->EnterStageAsync(UserID(), "", Manager().CurrentParty().ID(), before - 2, false, false, false, {1}));
    ASSERT_TRUE(Run(kThroughHomeToTheMap +
                    "frames 120\ntap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\"\nframes 20"));
    ASSERT_LT(Manager().NowStamina(), 5u);
    ASSERT_TRUE(Run("tap \"出撃\"\nwait \"スタミナ回復\""));
    EXPECT_TRUE(Run("expect \"出撃準備\"")) << "the stand-by window stays as it was";
}

TEST_F(SortieRoad, TheChapterListSwitchesTheMapToAnotherChapter) {
    ASSERT_TRUE(Run(kToTheMap));
    // Read the stories up to the second chapter's first stage, as the server allows for any stage.
    const auto& repository = Manager().UserRepository();
    for (std::uint32_t stage = 2; stage <= 9; ++stage) Await(repository->ReadStoryAsync(UserID(), stage, {}));
    ASSERT_TRUE(Run(kThroughHomeToTheMap + "frames 900\nwait StageNode6"));
    // Two characters joined on the way: each is presented once, the second after the first is confirmed.
    ASSERT_TRUE(
        Run("wait \"OK\"\nframes 30\ntap \"OK\"\nframes 60\nwait \"OK\"\nframes 30\ntap \"OK\"\nframes 60\n"
            "wait-gone \"OK\"\nframes 30"));
    ASSERT_TRUE(
        Run("tap ChapterSelect\nwait \"第二章 黒き峰\"\nframes 10\ntap \"第二章 黒き峰\"\nframes 5\ntap \"決定\"\n"
            "frames 400\nwait StageNode7"));
    EXPECT_FALSE(Run("expect StageNode6")) << "the first chapter's nodes are gone";
    auto* scene = yk::Runtime::Current().FindObjectOfType<SortieScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->SelectedChapterID(), 102u);
    EXPECT_EQ(scene->MyNodeIndex(), 0);
}

TEST_F(SortieRoad, TheQuestClearPopupOpensAnUnpaidBoxQuestionClosesAndEndsOnTheMap) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_TRUE(Run(yk::testing::kMapToHome));
    // No template holds the popup: it is put together here as a scene would.
    const auto make = [] {
        auto& object = yk::Runtime::Current().CreateObject("QuestClear", nullptr, true);
        auto& popup = object.AddComponent<QuestClearPopup>();
        PopupManager::Open(&popup, false, true).Subscribe();
        return yk::Ref<QuestClearPopup>(popup);
    };
    const auto quest = make();
    ASSERT_TRUE(Run("frames 5"));
    quest->OpenTreasureBox();
    ASSERT_TRUE(Run("wait \"ゴールドを使って宝箱を開けますか？\""));
    auto* box = dynamic_cast<collection::OpenTreasureBoxPopup*>(quest->Popup());
    ASSERT_NE(box, nullptr) << "the box question of the stage result";
    EXPECT_TRUE(box->DeleteOnClose);
    quest->OnTapClose();
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_FALSE(quest) << "closing deletes the popup";
    EXPECT_TRUE(Run("expect MenuButton")) << "home stays as it was";

    const auto ending = make();
    ASSERT_TRUE(Run("frames 5"));
    ending->OnTapEnd();
    ASSERT_TRUE(Run("wait-scene Sortie\nframes 120\nwait StageNode2"));
}

}  // namespace
