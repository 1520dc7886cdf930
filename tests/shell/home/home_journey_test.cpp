// The home hub through the driver: the stamina clock and its recovery, the settings kept over a restart, help and
// a tutorial shown once, and the debug menu only in a debug build.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "framework/scrollview/scroller.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/string_extensions.h"
#include "masterdata/database_builder.h"
#include "masterdata/immutable_builder.h"
#include "masterdata/master_db_entity.h"
#include "outgame/sortie/notices/news_banner.h"
#include "platform/assets/content.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "resources/local_data_repository.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/game_manager.h"
#include "shell/core/recovery_stamina_popup.h"
#include "shell/home/debug_menu_popup.h"
#include "shell/home/home_scene.h"
#include "shell/home/setting_popup.h"
#include "shell/shell_journey.h"

namespace yk::testing {
namespace {

// Shared steps for tests that play the game through scripts of taps, waits and expectations. Run
// comes out false when a step fails, so EXPECT_FALSE around an "expect" line asserts that
// something is not on the screen.
class HomeJourneyTest : public DriverTest {
protected:
    // Resolves from the runtime that the driver holds at the time of the call. The tests ask again
    // after a restart instead of keeping an entity from before it.
    template <class T>
    std::shared_ptr<T> Service() {
        return Drive().Rt().Services().Resolve<T>();
    }

    /// A player with an account, at home after a second start.
    void ReachHome() {
        // The first start of a new player leads into the first story rather than home, which is
        // why a restart follows. A failed ASSERT leaves only this helper, and the calling test
        // goes on from there.
        ASSERT_TRUE(Run(kToTheFirstStory));
        ASSERT_TRUE(Run("restart"));
        ASSERT_TRUE(StartToHome(Drive()));
    }

    /// Spends stamina on the server as entering a stage does, while the story of the first start runs.
    void SpendStamina(std::int32_t points) {
        auto repository = Service<userdata::IUserRepository>();
        const auto userId = Service<userdata::AccountEntity>()->Account().UserID;
        // The call only starts the request. The game has to run on until the reply is in, and only
        // then can IsFaulted tell whether the server took the points.
        auto spent = repository->EnterStageAsync(userId, "", "", points, false, false, false, {});
        Drive().WaitFor("the stage's entry", [&] { return spent.IsDone(); });
        ASSERT_FALSE(spent.IsFaulted());
    }
};

TEST_F(HomeJourneyTest, StaminaCountsUpAPointEveryThreeMinutesAndIsRecoveredWithOrbs) {
    // The server keeps time by the system clock; the game's clock starts there too.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Drive().Clock().SetWall({std::chrono::duration_cast<std::chrono::seconds>(now).count(), 0});
    ASSERT_TRUE(Run(kToTheFirstStory));
    // A new player has the full 120, so the home screen shows 90 after the restart.
    SpendStamina(30);
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
    ASSERT_TRUE(Run("expect \"90 / 120\"\n" + ShotInBuild("home-stamina.png")));
    // One second more than the 180 that a point takes, so exactly one point is added.
    ASSERT_TRUE(Run("advance-clock 181\nframes 2\nexpect \"91 / 120\""));

    // Two of the new player's orbs: 20 points, previewed, then sent.
    const auto user = Service<userdata::UserEntity>();
    // Paid and free orbs are added up, so the checks do not depend on which of the two the
    // recovery spends.
    const std::uint32_t orbs = user->Orb() + user->FreeOrb();
    ASSERT_TRUE(Run("tap StaminaPlus\nwait Recovery\nframes 2"));
    EXPECT_FALSE(Run("expect \"使えるアイテムがありません\"")) << "the orbs are there to use";
    // Looked up while the window is open and last read before the recovery is sent, which ends
    // with the window closed.
    auto* popup = Drive().Rt().FindObjectOfType<RecoveryStaminaPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->BtnRecovery()->Interactable()) << "nothing chosen yet";
    // Each orb is worth 10 points: 91 + 2 * 10 = 111.
    ASSERT_TRUE(Run("tap OrbPlus\nframes 2\ntap OrbPlus\nframes 2\nexpect \"111\""));
    // A dumpling previewed and taken back: its entry stays in the map, at 0.
    ASSERT_TRUE(Run("tap ItemPlus\nframes 2\nexpect \"161\"\n" + ShotInBuild("home-recovery.png") +
                    "\ntap ItemMinus\nframes 2\n"
                    "expect \"111\""));
    // One dumpling previews 111 + 50 = 161. After it is taken back its key remains with a count of
    // 0, so an entry in this map does not mean that the item will be used.
    ASSERT_EQ(popup->UseItems().size(), 1u);
    EXPECT_EQ(popup->UseItems().begin()->second, 0u);
    ASSERT_TRUE(Run("tap Recovery\nwait \"回復しました\"\nexpect \"91\"\n" + ShotInBuild("home-recovered.png") +
                    "\ntap \"OK\"\n"
                    "wait-gone \"回復しました\"\nexpect \"111 / 120\""));
    // Only the two chosen orbs are gone, and the game manager's own count agrees with the counter
    // on the screen.
    EXPECT_EQ(user->Orb() + user->FreeOrb(), orbs - 2);
    EXPECT_EQ(GameManager::Instance()->NowStamina(), 111u);
}

TEST_F(HomeJourneyTest, WithoutOrbsOrStaminaItemsTheRecoveryWindowOffersNothing) {
    // Has to come before ReachHome, where the account is made. Item 201 restores no stamina, so
    // holding three of them still leaves nothing to offer.
    GiveNewAccounts("free_orbs\t0\nitem\t201\t3\n");
    ReachHome();
    ASSERT_TRUE(Run("tap StaminaPlus\nwait Recovery\nframes 30\n" + ShotInBuild("home-recovery-empty.png") +
                    "\nexpect \"使えるアイテムがありません\""));
    EXPECT_FALSE(Run("expect OrbPlus")) << "no orb row";
    EXPECT_FALSE(Run("expect ItemPlus")) << "an item that restores no stamina gets no row";
    ASSERT_TRUE(Run("expect-greyed Recovery"));
}

TEST_F(HomeJourneyTest, AMailboxWithoutMailSaysSo) {
    // Without the welcome mail the new account's mailbox is empty. The text looked for below,
    // "ようこそ", belongs to that mail.
    GiveNewAccounts("welcome_mail\tno\n");
    ReachHome();
    ASSERT_TRUE(
        Run("tap MenuButton\nframes 10\ntap Mail\nwait CloseMail\nframes 30\n" + ShotInBuild("home-mail-empty.png")));
    EXPECT_FALSE(Run("expect \"ようこそ\""));
    ASSERT_TRUE(Run("expect \"メールはありません\"\ntap CloseMail\nwait-gone CloseMail"));
}

TEST_F(HomeJourneyTest, TheNewsAndTheMailWithSomethingToListSayNothingOfAnEmptyList) {
    ReachHome();
    // The thirty frames give the list time to fill; a missing empty-list text says little before
    // that.
    ASSERT_TRUE(Run("tap News\nwait CloseNews\nframes 30\n" + ShotInBuild("home-news.png")));
    EXPECT_FALSE(Run("expect \"お知らせはありません\""));
    ASSERT_TRUE(
        Run("tap CloseNews\nwait-gone CloseNews\nframes 90\n"
            "tap MenuButton\nframes 10\ntap Mail\nwait CloseMail\nframes 30\n" +
            ShotInBuild("home-mail.png")));
    EXPECT_FALSE(Run("expect \"メールはありません\""));
}

TEST_F(HomeJourneyTest, VolumesAreKeptOverARestartOnceTheCloseButtonSavesThem) {
    ReachHome();
    // Dropping the handle on the caption takes it to the end of its track, so the volume is
    // exactly 0 and can be compared without a tolerance.
    ASSERT_TRUE(
        Run("tap Setting\nwait Tabs\ntap Tabs/Volume\nwait Volume/Se\n"
            "drag Volume/Se/Track/Handle Volume/SeCaption\nframes 5\n" +
            ShotInBuild("home-volume.png")));
    auto* sound = GameManager::Instance()->SoundManager();
    ASSERT_NE(sound, nullptr);
    // One slider sets both the effects and the ambience group, while the music, which was not
    // touched, stays at 1.
    EXPECT_EQ(sound->GetGroupVolume("Se"), 0.0f);
    EXPECT_EQ(sound->GetGroupVolume("Ambience"), 0.0f);
    EXPECT_EQ(sound->GetGroupVolume("Bgm"), 1.0f);
    // The close button is what writes the settings, so the restart below depends on this tap.
    ASSERT_TRUE(Run("tap Close\nwait-gone Tabs"));

    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
    // The stored value and the volume applied to the sound manager are checked apart: a setting
    // could be read back correctly and still not be put to use at the start.
    EXPECT_EQ(Service<userdata::SystemDataEntity>()->SystemData()->VolumeSE, 0.0f);
    EXPECT_EQ(GameManager::Instance()->SoundManager()->GetGroupVolume("Se"), 0.0f);
    EXPECT_EQ(Service<userdata::SystemDataEntity>()->SystemData()->VolumeBGM, 1.0f);
}

// A save that cannot be written (a folder has taken the settings file's place) is told, and the window stays open
// until the player chooses to close it without the settings kept; they hold for the run.
TEST_F(HomeJourneyTest, ASettingsSaveThatFailsIsToldAndTheWindowStaysUntilThePlayerClosesItUnsaved) {
    ReachHome();
    // The file's path is known only to the repository that writes to disk, not to the interface,
    // hence the cast. It gives null if another implementation is bound.
    auto* disk =
        dynamic_cast<OrvCA::LocalData::LocalDataRepository*>(Service<OrvCA::LocalData::ILocalDataRepository>().get());
    ASSERT_NE(disk, nullptr);
    const std::filesystem::path file = disk->FilePathOf("SystemData");
    // The file has to go first, since a folder cannot be made where a file stands. The inner
    // folder keeps the outer one from being empty, so a plain remove or a rename over it fails.
    // This comes after ReachHome so that both starts run with ordinary saves.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "taken");

    ASSERT_TRUE(
        Run("tap Setting\nwait Tabs\ntap Tabs/Volume\nwait Volume/Se\n"
            "drag Volume/Se/Track/Handle Volume/SeCaption\nframes 5\ntap Close\nwait Content/No\nframes 30"));
    EXPECT_TRUE(Drive().Find("\"設定を保存できませんでした\n保存せずに閉じますか？\""));
    EXPECT_TRUE(Run("expect Tabs")) << "the window closed as if saved";
    ASSERT_TRUE(Run(ShotInBuild("home-settings-not-saved.png")));

    // No keeps the window; Yes closes it, and the volume chosen holds for the run.
    ASSERT_TRUE(
        Run("tap Content/No\nwait-gone Content/No\nexpect Tabs\ntap Close\nwait Content/Yes\n"
            "tap Content/Yes\nwait-gone Tabs"));
    // The volume stays in force for the run although nothing was written, and the folder still
    // standing at the file's path shows that the save did not clear it away.
    EXPECT_EQ(GameManager::Instance()->SoundManager()->GetGroupVolume("Se"), 0.0f);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(HomeJourneyTest, TheProfileShowsTheIdAndTokenThatATakeOverAsksFor) {
    ReachHome();
    ASSERT_TRUE(Run("tap Setting\nwait Tabs\n" + ShotInBuild("home-profile.png")));
    // The screen is compared with the user entity itself, so the test holds whatever id and token
    // the server has given.
    const auto user = Service<userdata::UserEntity>();
    EXPECT_TRUE(Run("expect \"" + user->ID().value_or("") + "\"\nexpect \"" +
                    user->AccountConnectionToken().value_or("") + "\""));
    // The tab shown first counts as open: another tab replaces it. The open one is drawn raised in place of its
    // button.
    EXPECT_TRUE(Run("expect Tabs/ProfileOn"));
    EXPECT_FALSE(Run("expect Tabs/Profile"));
    ASSERT_TRUE(Run("tap Tabs/GameEnd\nwait \"ゲーム終了\""));
    // The caption belongs to the profile page. It would still be there if the page shown first
    // were not counted as open and so not closed by the new tab.
    EXPECT_FALSE(Run("expect UserIdCaption"));
    EXPECT_TRUE(Run("expect Tabs/GameEndOn\nexpect Tabs/Profile"));
    EXPECT_FALSE(Run("expect Tabs/ProfileOn"));
}

TEST_F(HomeJourneyTest, HelpShowsItsArticlesAndATutorialShowsOnlyTheFirstTime) {
    ReachHome();
    ASSERT_TRUE(Run("tap Help\nwait Title2\ntap Title2\nwait \"操作方法\"\nframes 2\n" + ShotInBuild("home-help.png")));
    EXPECT_TRUE(Run("expect \"1/1\""));
    // The title whose article shows is drawn unlike the others, until another is tapped.
    const auto face = [&](std::string_view title) {
        // Picks out the sprite drawn for a title's row. A title that is not on the screen gives
        // null, so both rows have to be present for a comparison to mean anything.
        auto* row = Drive().Find(title);
        return row ? row->GetComponent<ui::Image>()->Sprite() : nullptr;
    };
    EXPECT_NE(face("Title2"), face("Title1"));
    // Turning the one page round shows the same titles with the same article: its title stays chosen.
    for (const std::string_view page : {"\"次\"", "\"前\""}) {
        // With one page in all, next and previous both come round to the same page. The rows may
        // be filled again on the way, and the chosen title has to keep its look.
        ASSERT_TRUE(Run(fmt::format("frames 15\ntap {}\nframes 2", page)));
        EXPECT_NE(face("Title2"), face("Title1")) << page;
    }
    ASSERT_TRUE(Run("tap Title3\nframes 2"));
    // Choosing the third title gives the second its plain look back, so one title at a time is
    // marked.
    EXPECT_EQ(face("Title2"), face("Title1"));
    EXPECT_NE(face("Title3"), face("Title1"));
    ASSERT_TRUE(Run("tap Close\nframes 30\nwait-gone Title2"));

    // The card table's tutorial: two pages, the close button on the last.
    ASSERT_TRUE(
        Run("tap Casino\nwait-scene Casino\nwait \"ポーカー\"\nwait-gone Cover\ntap \"ポーカー\"\nwait-scene Poker\n"
            "wait Tutorial/Page\nwait-gone Cover\n" +
            ShotInBuild("home-tutorial.png")));
    // The first of the two pages offers no way to close, so the player has to turn to the last.
    EXPECT_FALSE(Run("expect Tutorial/Close"));
    ASSERT_TRUE(Run("tap Tutorial/Right\nframes 2\nwait Tutorial/Close\ntap Tutorial/Close\nwait-gone Tutorial/Page"));
    const auto seen = Service<userdata::SystemDataEntity>()->SystemData()->AlreadySeenTutorial;
    ASSERT_TRUE(seen.has_value());
    // Closing the tutorial records its number, 5, and the list must hold it once, without a
    // duplicate.
    EXPECT_EQ(std::count(seen->begin(), seen->end(), 5u), 1);

    // The cover has to be gone and ten more frames run before the check below, so that a tutorial
    // opening late would still be seen.
    ASSERT_TRUE(
        Run("tap Screen/Back\nwait-scene Casino\nwait-gone Cover\ntap \"ポーカー\"\nwait-scene Poker\n"
            "wait-gone Cover\nframes 10"));
    EXPECT_FALSE(Run("expect Tutorial/Page"));
}

TEST_F(HomeJourneyTest, MinimisingBlocksHomeAndRestoringFadesTheBlockAway) {
    ReachHome();
    auto* block = Drive().Find("PauseBlock/Block");
    ASSERT_NE(block, nullptr);
    auto* group = block->GetComponent<yk::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // A second round shows that the block comes back after it has faded once.
    for (int round = 0; round < 2; ++round) {
        Drive().Rt().SendApplicationPause(true);
        ASSERT_TRUE(Run("frames 2"));
        // The block is fully opaque within two frames of the pause, without a fade; only its
        // removal takes time, for which the script allows thirty frames.
        EXPECT_EQ(group->Alpha(), 1.0f) << round;
        EXPECT_TRUE(group->BlocksRaycasts()) << round;
        EXPECT_FALSE(Run("tap Help")) << "the block takes the tap";
        Drive().Rt().SendApplicationPause(false);
        ASSERT_TRUE(Run("frames 30"));
        EXPECT_EQ(group->Alpha(), 0.0f) << round;
        EXPECT_FALSE(group->BlocksRaycasts()) << round;
    }
    EXPECT_TRUE(Run("tap Help\nwait Title2"));
}

TEST_F(HomeJourneyTest, TheSupportPageIsTheShippedAddressWithTheUsersOwnToken) {
    ReachHome();
    const std::string userId = Service<userdata::AccountEntity>()->Account().UserID.value_or("");
    ASSERT_FALSE(userId.empty());
    // Holds no address when the support settings are absent or malformed, so it is checked before
    // it is dereferenced.
    const auto page = shell::SupportPageFor(userId);
    ASSERT_TRUE(page) << "the support settings are shipped and well formed";
    const std::string prefix = "https://support.yoiakari.example/contact?uid=";
    ASSERT_TRUE(page->starts_with(prefix)) << *page;
    // The support service, holding the same key and vector, reads the id back.
    const auto settings = Resources::Load<DataAsset>("Settings/Support");
    ASSERT_TRUE(settings);
    // The text "user_id=" and the id are encrypted first and the result is then escaped for the
    // query. With the key and vector both read from the settings, the same id gives the same text
    // each time, so the whole address can be compared.
    EXPECT_EQ(*page, prefix + shell::EscapeQueryValue(shell::Encrypt("user_id=" + userId,
                                                                     settings->data.Find("key")->AsString(),
                                                                     settings->data.Find("iv")->AsString())));
    ASSERT_TRUE(Run("tap Setting\nwait Tabs\ntap Tabs/Qa\nwait Contact\n" + ShotInBuild("home-support.png")));
}

/// Whether the mission tab `name` shows its "on" face.
bool ShowsOn(const drive::Driver& drive, const std::string& name) {
    const GameObject* face = drive.Find("Tabs/" + name + "/On");
    const auto* image = face ? face->GetComponent<ui::Image>() : nullptr;
    // A face that exists can still be off: its image may be disabled, or it or a parent may be
    // inactive.
    return image && image->Enabled() && face->ActiveInHierarchy();
}

TEST_F(HomeJourneyTest, TheFootersMissionButtonOpensTheMissionsWithTheirKindsTabOn) {
    ReachHome();
    ASSERT_TRUE(Run("expect MissionButton\n" + ShotInBuild("home-footer.png") +
                    "\ntap MissionButton\nwait \"デイリー\"\n"
                    "frames 30\n" +
                    ShotInBuild("home-footer-missions.png")));
    EXPECT_FALSE(Run("expect \"ミッションはありません\""));
    // It opens on the permanent missions; a tap on the tab that is on leaves it on.
    const std::vector<std::string> kinds{"Permanent", "Daily", "Event"};
    for (const std::string tapped : {"Permanent", "Daily", "Event"}) {
        ASSERT_TRUE(Run("tap Tabs/" + tapped + "\nframes 10"));
        // All three tabs are looked at after each tap, so a tab that stays on beside the tapped
        // one fails the test.
        for (const auto& kind : kinds) EXPECT_EQ(ShowsOn(Drive(), kind), kind == tapped) << kind << " after " << tapped;
    }
    ASSERT_TRUE(Run(ShotInBuild("home-missions-tabs.png")));
}

/// The headline of the strip's cell that stands nearest the viewport's middle, or "" when no cell shows.
std::string CentredHeadline(const GameObject& cells) {
    std::string headline;
    // Larger than any cell's distance, so the first active cell is always taken.
    float nearest = 1e9f;
    for (const auto& cell : cells.Children()) {
        if (!cell->ActiveSelf()) continue;
        // The anchored position is measured from the middle of the viewport, so its absolute value
        // is the distance to compare. Of two cells equally far away the earlier one is kept.
        const float x = std::abs(cell->GetRectTransform()->anchoredPosition.x);
        if (x >= nearest) continue;
        nearest = x;
        headline = cell->GetComponentInChildren<ui::Text>()->GetText();
    }
    return headline;
}

TEST_F(HomeJourneyTest, TheNewsStripCarriesEveryHeadlineAndADragComesToRestOnOne) {
    ReachHome();
    std::vector<std::string> headlines;
    for (const auto& row : Service<master::IMasterDbEntity>()->DB()->NewsTable().Rows())
        headlines.push_back(row.BannerImgName.Str());
    // With a single headline a drag could not bring up a different one.
    ASSERT_GE(headlines.size(), 2u);
    const GameObject& cells = *Drive().Find("Home/Screen/NewsBanner/Cells");
    EXPECT_EQ(CentredHeadline(cells), headlines[0]);
    // The strip is circular and may show a headline in more than one cell, so the texts are
    // compared as sets.
    std::set<std::string> carried;
    for (const auto& cell : cells.Children())
        if (cell->ActiveSelf()) carried.insert(cell->GetComponentInChildren<ui::Text>()->GetText());
    EXPECT_EQ(carried, std::set<std::string>(headlines.begin(), headlines.end())) << "the news, not placeholders";
    ASSERT_TRUE(Run(ShotInBuild("home-news-strip.png")));

    Drive().Drag("Home/Screen/NewsBanner", "Home/Screen/Standing");
    ASSERT_TRUE(Run("frames 120"));
    // The scroller lives in the container of the banner's installer and is not among the runtime's
    // services.
    auto* installer = Drive()
                          .Find("Home/Screen/NewsBanner")
                          ->GetComponent<Home::NewsBanner::Application::Installer::NewsBannerInstaller>();
    // Counted in cells, and not wrapped to the list: it goes below 0 when the strip is dragged
    // back past the first headline.
    const float position = installer->Container()->Resolve<OrvCA::UI::ScrollView::ScrollerEntity>()->Position();
    EXPECT_LE(position, -1) << "a drag to the right brings the earlier headlines";
    EXPECT_FLOAT_EQ(position, std::round(position)) << "the strip comes to rest on a cell";
    // Wraps the position into the list: with 5 headlines, -2 becomes index 3.
    const int shown = OrvCA::UI::ScrollView::CircularIndex(static_cast<int>(std::lround(position)),
                                                           static_cast<int>(headlines.size()));
    EXPECT_EQ(CentredHeadline(cells), headlines[static_cast<std::size_t>(shown)]);
}

TEST_F(HomeJourneyTest, TheSettingsHaveNoDebugButtonWithoutDebug) {
    ReachHome();
    ASSERT_TRUE(Run("tap Setting\nwait Tabs"));
    EXPECT_FALSE(Run("expect Content/Debug"));
    // The same key opens the debug options in a debug build, as the console test below shows.
    ASSERT_TRUE(Run("key F12\nframes 2"));
    EXPECT_FALSE(Run("expect FreeContinue/Switch")) << "no debug options either";
}

/// Home against a server whose master data holds no news and no event missions, as between two events.
class HomeBetweenEventsTest : public HomeJourneyTest {
protected:
    // The whole set-up stands in the constructor, so the server runs and its address is in the
    // options before the test body first drives the game.
    HomeBetweenEventsTest() {
        std::ifstream file(ContentBesideProgram() / "Master" / "Master.bin", std::ios::binary);
        const wire::Bytes shipped{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Starts from the shipped data and replaces two tables, so the rest of the game finds its
        // usual rows.
        const master::MemoryDatabase db(shipped);
        master::ImmutableBuilder builder = db.ToImmutableBuilder();
        builder.ReplaceAll(std::vector<master::News>{});
        std::vector<master::MissionDetails> missions;
        // Leaves out the event missions, which are those under master id 3, and keeps the others
        // so that the daily tab still has something to list.
        for (const auto& row : db.MissionDetailsTable().Rows())
            if (row.MissionMasterID != 3) missions.push_back(row);
        builder.ReplaceAll(std::move(missions));
        server::ServerOptions serverOptions;
        serverOptions.masterBlob = builder.Build().ToDatabaseBuilder().Build();
        // Port 0 lets the system pick a free one, and Start returns the port in use. The server's
        // data gets a folder of its own beneath the game's.
        const int port = _server.Start(*options.game.dataDir / "own-server", "127.0.0.1", 0, serverOptions);
        options.game.server = ServerAddress{"127.0.0.1", port};
    }
    // Runs before the base class is taken down, so the server has stopped by the time the driver
    // goes.
    ~HomeBetweenEventsTest() override { _server.Stop(); }

    server::GameServer _server;
};

TEST_F(HomeBetweenEventsTest, TheNewsAndTheEventMissionsShowEmptyLists) {
    ReachHome();
    ASSERT_TRUE(Run(ShotInBuild("home-without-news.png")));
    EXPECT_FALSE(Run("expect Screen/NewsBanner")) << "a strip with no news to carry is not shown";
    ASSERT_TRUE(Run("tap News\nwait CloseNews\nframes 30\n" + ShotInBuild("home-news-empty.png") +
                    "\nexpect \"お知らせはありません\"\ntap CloseNews\nwait-gone CloseNews"));
    // An empty list still counts as one page: the pager shows "1/1", not "0/0".
    ASSERT_TRUE(Run("tap MissionButton\nwait \"デイリー\"\nframes 30\ntap Tabs/Event\nframes 10\nexpect \"1/1\"\n" +
                    ShotInBuild("home-missions-empty.png") + "\nexpect \"ミッションはありません\""));
    ASSERT_TRUE(Run("tap Tabs/Daily\nframes 10"));
    EXPECT_FALSE(Run("expect \"ミッションはありません\"")) << "the daily missions are there";
    ASSERT_TRUE(Run("tap CloseMissions\nwait-gone CloseMissions"));
}

class DebugHomeJourneyTest : public HomeJourneyTest {
protected:
    // Set in the constructor so that the game already starts as a debug build.
    DebugHomeJourneyTest() { options.game.debug = true; }
};

TEST_F(DebugHomeJourneyTest, TheDebugMenuGrantsGoldAndOrbsThatTheHomeCountersFollow) {
    ReachHome();
    const auto user = Service<userdata::UserEntity>();
    const std::uint32_t gold = user->Gold();
    const std::uint32_t orbs = user->Orb() + user->FreeOrb();
    ASSERT_TRUE(Run("tap Setting\nwait Tabs\ntap Content/Debug\nwait OpenAll\n" + ShotInBuild("home-debug-menu.png")));
    ASSERT_TRUE(Run("tap Gold/Add\nframes 30\ntap Orb/Add\nframes 30"));
    // One tap grants 1000 gold or 100 orbs. The home counter groups the digits of the gold, while
    // the orbs are matched as plain digits.
    EXPECT_EQ(user->Gold(), gold + 1000);
    EXPECT_EQ(user->Orb() + user->FreeOrb(), orbs + 100);
    ASSERT_TRUE(Run("tap CloseMenu\nwait-gone OpenAll\nexpect \"" + OrvLib::Extensions::GroupDigits(gold + 1000) +
                    "\"\nexpect \"" + std::to_string(orbs + 100) + "\""));
}

TEST_F(DebugHomeJourneyTest, TheConsolesOptionsChangeACharactersLevelAndTheFreeContinueSwitch) {
    // This local name hides the fixture's own options for the rest of the test.
    DebugOptions& options = DebugOptions::Instance();
    options.SetSelectedCharacterIndex(0);  // the option set lives as long as the process
    ReachHome();
    EXPECT_FALSE(Run("expect FreeContinue/Switch")) << "hidden until asked for";
    ASSERT_TRUE(Run("key F12\nwait FreeContinue/Switch\nexpect \"OFF\"\n" + ShotInBuild("debug-options.png")));
    const std::int32_t level = options.CjracterLevel();
    // A level of -1 would mean that no character is selected, and the steps below need one.
    ASSERT_GE(level, 1);
    ASSERT_TRUE(Run("tap Level/Up\nframes 2\nexpect \"" + std::to_string(level + 1) + "\""));
    EXPECT_EQ(options.CjracterLevel(), level + 1);
    ASSERT_TRUE(Run("tap Character/Prev\nframes 2"));
    EXPECT_EQ(options.SelectedCharacterIndex(), 0) << "no index below the first";

    // Turned on and then off again, so the test ends with the mode as it began.
    ASSERT_TRUE(Run("tap FreeContinue/Switch\nframes 2\nexpect \"ON\""));
    EXPECT_TRUE(GameManager::Instance()->FreeContinueMode());
    ASSERT_TRUE(Run("tap FreeContinue/Switch\nframes 2\nexpect \"OFF\""));
    EXPECT_FALSE(GameManager::Instance()->FreeContinueMode());

    // Past the owned characters there is no level to read or write.
    const auto owned = static_cast<std::int32_t>(GameManager::Instance()->Characters()->List()->size());
    // Indexes start at 0, so the number of owned characters is the first index past the end. The
    // screen shows "-", and a tap on Up has to leave the level at -1.
    options.SetSelectedCharacterIndex(owned);
    ASSERT_TRUE(Run("frames 2\nexpect \"-\"\ntap Level/Up\nframes 2"));
    EXPECT_EQ(options.CjracterLevel(), -1);
    // Put back to the first character, because the options outlast this test.
    options.SetSelectedCharacterIndex(0);
    ASSERT_TRUE(Run("key F12\nframes 2\nwait-gone FreeContinue/Switch"));
}

}  // namespace
}  // namespace yk::testing
