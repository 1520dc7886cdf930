// The compact mission lists in the running game: each kind's missions from the content's tables, one row for each
// thing they count.
#include <gtest/gtest.h>

#include "framework/util/engine_utility.h"
#include "masterdata/immutable_builder.h"
#include "masterdata/master_db_entity.h"
#include "outgame/sortie/notices/mission_popup.h"
#include "platform/objects/runtime.h"
#include "shell/core/app_popups.h"
#include "support/driver_test.h"

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// Id and Type are enough here: the type stands for the thing counted, and the id shows which row
// was kept.
master::MissionDetails Detail(std::uint32_t id, std::uint8_t type) {
    master::MissionDetails row;
    row.Id = id;
    row.Type = type;
    return row;
}

// The first row of each type is kept, and the result follows the input rather than the type's
// value. Types 0, 0, 6, 0, 12, 6 on ids 1 to 6 leave ids 1, 3 and 5, and an empty input gives an
// empty list.
TEST(MissionCompactList, EachCountShowsItsFirstMissionInTheOrderItFirstComes) {
    const auto firsts = Popup::MissionPopup::FirstOfEachCount(
        {Detail(1, 0), Detail(2, 0), Detail(3, 6), Detail(4, 0), Detail(5, 12), Detail(6, 6)});
    std::vector<std::uint32_t> ids;
    for (const auto& row : firsts) ids.push_back(row.Id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 5}));
    EXPECT_TRUE(Popup::MissionPopup::FirstOfEachCount({}).empty());
}

class MissionListJourney : public yk::testing::DriverTest {
protected:
    void SetUp() override { ASSERT_TRUE(Run(std::string(yk::testing::kRestartedAtHome) + "frames 30")); }

    // The wait holds the script until the page object exists, so later taps and expects don't run
    // against a popup still being set up. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void OpenLists() {
        auto* popup =
            EngineUtility::Instantiate<MissionPopup>(nullptr, std::string_view("Prefab/Home/MissionListPopup"));
        ASSERT_NE(popup, nullptr);
        PopupManager::Open(popup, false, true).Subscribe();
        ASSERT_TRUE(Run("wait Content/Permanent/Page\nframes 10"));
    }
};

// The content's permanent missions count nine things (two of them login days), its daily ones three and its
// limited ones two.
TEST_F(MissionListJourney, EveryKindListsTheFirstMissionOfEachCountFivePerPage) {
    OpenLists();
    EXPECT_TRUE(
        Run("expect \"1/2\"\nexpect \"通算3日ログインする\"\nexpect \"主人公で10回出撃する\"\n"
            "expect \"武器を1つ手に入れる\"\nexpect \"X 5\""));
    // Absence is checked by a script whose expect has to fail, hence EXPECT_FALSE around Run.
    EXPECT_FALSE(Run("expect \"通算7日ログインする\"")) << "a second login-days mission shares the first's row";
    EXPECT_FALSE(Run("expect \"期間限定\"")) << "permanent missions have no time limit";

    ASSERT_TRUE(Run("tap Content/Tabs/Daily\nframes 10"));
    EXPECT_TRUE(Run("expect \"1/1\"\nexpect \"ログインする\"\nexpect \"宝箱を1回開ける\"\nexpect \"X 1\""));
    // Three daily counts fill Node1 to Node3 of a page that has room for five, so Node4 is the
    // first that must not be found.
    EXPECT_TRUE(Run("expect Content/Daily/Rows/Node3\nexpect \"期間限定\""));
    EXPECT_FALSE(Run("expect Content/Daily/Rows/Node4")) << "a row the page does not fill is hidden";

    ASSERT_TRUE(Run("tap Content/Tabs/Limited\nframes 10"));
    EXPECT_TRUE(Run("expect \"タヴィで5回出撃する\"\nexpect \"宝箱を20回開ける\"\nexpect \"X 10\""));
    ASSERT_TRUE(Run("tap CloseMissions\nwait-gone Content/Limited"));
}

TEST_F(MissionListJourney, AKindWithoutItsMissionRowListsNothing) {
    auto& entity = *yk::Runtime::Current().Services().Resolve<master::IMasterDbEntity>();
    auto builder = entity.DB()->ToImmutableBuilder();
    // ReplaceAll takes the table's whole new content, so every mission but those of type 3 is
    // copied over. The detail rows are left alone, and the swap comes before the popup opens so
    // that its lists are built from the changed tables.
    std::vector<master::Mission> missions;
    for (const auto& row : entity.DB()->MissionTable().Rows())
        if (row.Type != 3) missions.push_back(row);
    builder.ReplaceAll(missions);
    entity.UpdateDataBase(std::make_shared<const master::MemoryDatabase>(builder.Build()));

    OpenLists();
    ASSERT_TRUE(Run("tap Content/Tabs/Limited\nframes 10"));
    // The page number stays at 1 while the page count drops to 0.
    EXPECT_TRUE(Run("expect \"1/0\""));
    EXPECT_FALSE(Run("expect Content/Limited/Rows/Node1"));
    EXPECT_FALSE(Run("expect \"宝箱を20回開ける\"")) << "its details stay out of every list";
}

}  // namespace
