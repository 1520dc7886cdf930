// The news window's carousel in the real game: an endless list of the news rows that moves on by itself, follows the
// finger, holds its timer while held, and snaps the nearest headline onto its centre when let go.
#include <gtest/gtest.h>

#include <optional>

#include "masterdata/immutable_builder.h"
#include "outgame/sortie/notices/news_popup.h"
#include "platform/input/event_pump.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/text.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace {

using yk::ui::LoopListView;

constexpr const char* kFirst = "宵灯りの世界へようこそ！";
constexpr const char* kSecond = "バレンタイン梅の夜祭 開催中";
constexpr const char* kThird = "毎日ログインボーナス実施中";

class NewsWindow : public yk::testing::DriverTest {
protected:
    void OpenTheNews() {
        ASSERT_TRUE(Run(yk::testing::kToTheMap));
        ASSERT_TRUE(GoHome());
        ASSERT_TRUE(Run("tap News\nwait CloseNews\nframes 2"));
    }
    static LoopListView& List() {
        auto lists = yk::Runtime::Current().FindObjectsOfType<LoopListView>();
        if (lists.empty()) throw std::logic_error("no carousel");
        return *lists.front();
    }
    static yk::ui::LoopListItem* Shown(int index) {
        for (auto* item : List().ShownItems())
            if (item->ItemIndex() == index) return item;
        return nullptr;
    }
    /// How far the item of that index stands from the carousel's centre; none when it is not shown.
    static std::optional<float> OffsetOf(int index) {
        auto* item = Shown(index);
        if (!item) return std::nullopt;
        return item->Owner().GetRectTransform()->anchoredPosition.x;
    }
    static std::string HeadlineOf(int index) {
        auto* item = Shown(index);
        auto* headline = item ? item->Owner().GetTransform().Find("Headline") : nullptr;
        auto* text = headline ? headline->Owner().GetComponent<yk::ui::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
    /// The item nearest the centre, its headline and how far it is from the centre.
    static std::tuple<int, std::string, float> Centred() {
        const int index = List().CurSnapNearItemIndex();
        return {index, HeadlineOf(index), OffsetOf(index).value_or(9999)};
    }
    glm::vec2 Centre() { return Drive().RectOf("Carousel").Center(); }
    void Press(glm::vec2 at) {
        Drive().Host().Pump().PushMouseMove(at);
        Drive().Host().Pump().PushMouseButton(yk::input::MouseButton::Left, true, at);
        Drive().RunFrames(1);
    }
    /// Moves the held pointer there in `frames` even steps.
    void MoveTo(glm::vec2 from, glm::vec2 to, int frames) {
        for (int step = 1; step <= frames; ++step) {
            Drive().Host().Pump().PushMouseMove(glm::mix(from, to, static_cast<float>(step) / frames));
            Drive().RunFrames(1);
        }
    }
    void Release(glm::vec2 at) {
        Drive().Host().Pump().PushMouseButton(yk::input::MouseButton::Left, false, at);
        Drive().RunFrames(1);
    }
};

using Centring = std::tuple<int, std::string, float>;

TEST_F(NewsWindow, MovesOnEveryThreeSecondsWithoutEndOverTheRows) {
    ASSERT_NO_FATAL_FAILURE(OpenTheNews());
    EXPECT_EQ(Centred(), (Centring{0, kFirst, 0}));
    EXPECT_EQ(HeadlineOf(-1), "");  // an item as wide as the carousel: its neighbours are out of view
    ASSERT_TRUE(Run("frames 170"));
    EXPECT_EQ(Centred(), (Centring{0, kFirst, 0}));
    // The advance eases the next item onto the centre within a fraction of a second.
    ASSERT_TRUE(Run("frames 40"));
    EXPECT_EQ(Centred(), (Centring{1, kSecond, 0}));
    ASSERT_TRUE(Run("frames 180"));
    EXPECT_EQ(Centred(), (Centring{2, kThird, 0}));
    ASSERT_TRUE(Run("frames 180"));
    EXPECT_EQ(Centred(), (Centring{3, kFirst, 0})) << "after the last row comes the first again";
}

TEST_F(NewsWindow, ItsIntervalIsCountedInTheGamesTime) {
    ASSERT_NO_FATAL_FAILURE(OpenTheNews());
    yk::Runtime::Current().SetTimeScale(0.5f);
    ASSERT_TRUE(Run("frames 300"));
    EXPECT_EQ(std::get<0>(Centred()), 0) << "five seconds at half speed are two and a half of the game's";
    ASSERT_TRUE(Run("frames 120"));
    EXPECT_EQ(std::get<0>(Centred()), 1);
    yk::Runtime::Current().SetTimeScale(1);
}

TEST_F(NewsWindow, FollowsTheFingerHoldsItsTimerWhileHeldAndSnapsTheNearestItemWhenLetGo) {
    ASSERT_NO_FATAL_FAILURE(OpenTheNews());
    ASSERT_TRUE(Run("frames 60"));
    const glm::vec2 centre = Centre(), leftwards = centre - glm::vec2(500, 0);
    Press(centre);
    MoveTo(centre, leftwards, 10);
    ASSERT_TRUE(List().IsDraggingNow());
    // The items follow the finger, beyond the drag threshold that starts a drag.
    EXPECT_LT(*OffsetOf(0), -450.0f);
    EXPECT_GT(*OffsetOf(0), -510.0f);
    ASSERT_EQ(std::get<0>(Centred()), 1);

    // Held for longer than the interval, the carousel stays where the finger holds it.
    const float held = *OffsetOf(0);
    Drive().RunFrames(300);
    EXPECT_EQ(*OffsetOf(0), held);

    Release(leftwards);
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_EQ(Centred(), (Centring{1, kSecond, 0})) << "the nearest item snaps onto the centre";
    // The interval starts again at the release.
    ASSERT_TRUE(Run("frames 140"));
    EXPECT_EQ(Centred(), (Centring{1, kSecond, 0}));
    ASSERT_TRUE(Run("frames 40"));
    EXPECT_EQ(Centred(), (Centring{2, kThird, 0}));

    // A short drag the other way snaps back.
    Press(centre);
    MoveTo(centre, centre + glm::vec2(200, 0), 10);
    Release(centre + glm::vec2(200, 0));
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_EQ(Centred(), (Centring{2, kThird, 0}));
}

TEST_F(NewsWindow, WithoutRowsShowsNothingAndStandsStill) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(GoHome());
    auto builder = GameManager::Instance()->DB()->ToImmutableBuilder();
    builder.ReplaceAll(std::vector<master::News>{});
    yk::Runtime::Current().Services().Resolve<master::IMasterDbEntity>()->UpdateDataBase(
        std::make_shared<const master::MemoryDatabase>(builder.Build()));
    ASSERT_TRUE(Run("tap News\nwait CloseNews\nframes 400"));
    EXPECT_TRUE(List().ShownItems().empty());
    ASSERT_TRUE(Run("drag Carousel CloseNews\nframes 60"));
    EXPECT_TRUE(List().ShownItems().empty());
    ASSERT_TRUE(Run("tap CloseNews\nwait-gone CloseNews"));
}

}  // namespace
