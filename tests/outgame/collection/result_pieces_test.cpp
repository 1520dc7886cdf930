// The pieces that the stage result and the map show, in the running game: the level panel with the new-skill
// banner, the obtained-items popup, the paid box's question, and the chain of new-character windows.
#include <gtest/gtest.h>

#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_get_popup.h"
#include "outgame/collection/characters/character_skills.h"
#include "outgame/collection/items/character_level_view.h"
#include "outgame/collection/items/reward_cells.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace collection {

/// Stands in for the stage result: counts the level panels and takes the boxes the question hands over.
class ResultStandIn : public yk::Component, public ILevelViewOwner, public ITreasureOpener {
public:
    void CharacterLevelViewCheck() override { ++started; }
    void ButtonNextActive() override { ++finished; }
    // The button is ignored; the box numbers are kept in the order they arrive.
    void OnTapOpenTreasure(std::int32_t treasureId, yk::ui::Button*) override { opened.push_back(treasureId); }

    int started = 0;
    int finished = 0;
    std::vector<std::int32_t> opened;
};
YK_COMPONENT(collection::ResultStandIn)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;
using yk::testing::ShotInBuild;

// The restart script is joined to the next command without a separator, so it has to end its own
// last line.
const std::string kToHome = std::string(yk::testing::kRestartedAtHome) + "frames 30";

class ResultPiecesTest : public yk::testing::DriverTest {
protected:
    void SetUp() override {
        options.game.debug = true;
        ASSERT_TRUE(Run(kToHome));
    }

    yk::Container& Services() { return yk::Runtime::Current().Services(); }
    GameManager& Manager() { return *GameManager::Instance(); }

    // Gives null when the user does not hold the character, so a test that adds one must refresh
    // the user data before it asks.
    std::shared_ptr<userdata::UserCharacterEntity> Character(std::uint32_t masterId) {
        for (const auto& character : *Manager().Characters()->List())
            if (character->MasterID() == masterId) return character;
        return nullptr;
    }

    /// A canvas of the scene holding the stand-in result.
    ResultStandIn& StandIn() {
        // The prefab brings the skill banner along as a direct child, which the queue test looks
        // up by name.
        auto* canvas = EngineUtility::Instantiate(nullptr, std::string_view("Prefab/Home/AnimCanvas"));
        canvas->SetName("SkillGetCanvas");
        return canvas->AddComponent<ResultStandIn>();
    }

    // The opening is started but not waited for: callers fill the popup first and then run frames
    // before they look at it.
    template <class T>
    T* OpenPopup(const char* path) {
        auto* popup = EngineUtility::Instantiate<T>(nullptr, std::string_view(path));
        EXPECT_NE(popup, nullptr) << path;
        PopupManager::Open(popup, false, true).Subscribe();
        return popup;
    }

    // Collects the models of the whole running game, so a count of one also proves that the model
    // shown before is gone.
    std::vector<yk::anim::SkeletonAnimation*> Models() {
        return yk::Runtime::Current().FindObjectsOfType<yk::anim::SkeletonAnimation>();
    }
};

TEST_F(ResultPiecesTest, TheLevelPanelReplaysTheGainAndAnnouncesTheOpenedSkill) {
    ResultStandIn& result = StandIn();
    auto* view = EngineUtility::Instantiate<CharacterLevelView>(
        &result.Owner(), std::string_view("Prefab/Battle/Popup/CharacterLevelView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsEnd());  // idle until started
    // Level 7 needs 90 EXP; 88 held and 5 gained: the bar fills on the second frame and level 8 opens a skill.
    view->Initialize(Character(1), 88, 7, 5);
    EXPECT_EQ(result.started, 1);
    EXPECT_FALSE(view->IsEnd());
    // 88 + 5 = 93 passes the 90 that level 7 needs. The first frame still reads level 7, the
    // second already level 8.
    ASSERT_TRUE(Run("frames 1\nexpect \"Lv. 7\"\nframes 1\nexpect \"Lv. 8\""));
    ASSERT_TRUE(Run("frames 4"));
    EXPECT_TRUE(view->IsEnd());
    EXPECT_EQ(result.finished, 0);  // 0.3 s after the end
    // At 60 frames a second, 0.3 s is 18 frames, so 20 are enough for the delayed call that the
    // check above found still outstanding.
    ASSERT_TRUE(Run("frames 20"));
    EXPECT_EQ(result.finished, 1);
    // Stops the test here on a wrong count, because front() on an empty list is undefined.
    ASSERT_EQ(view->NewSkills().size(), 1u);
    EXPECT_EQ(view->NewSkills().front()->ID, 12u);
    // The banner shows the skill and folds itself away at the end of its show.
    EXPECT_TRUE(Run("expect \"疾風突き\""));
    auto* banner = yk::Runtime::Current().FindObjectOfType<NewSkillGetAnimPopup>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->Showing());
    EXPECT_TRUE(Run("wait-gone \"疾風突き\""));
    // Once the banner has gone, the loading panel must no longer block.
    EXPECT_FALSE(Manager().LoadingPanelBlocks());
}

TEST_F(ResultPiecesTest, TheBannerShowsQueuedSkillsOneAfterAnother) {
    ResultStandIn& result = StandIn();
    yk::GameObject* object = nullptr;
    for (const auto& child : result.Owner().Children())
        if (child->Name() == "NewSkillGetAnimPopup") object = child.get();
    ASSERT_NE(object, nullptr);
    auto* banner = object->GetComponent<NewSkillGetAnimPopup>();
    const auto db = Manager().DB();
    // Both skills are queued before the object is activated. Activation takes 11 off the queue and
    // shows it, which leaves 12 as the one still waiting.
    banner->SetList(db->CharacterSkillTable().FindByID(11));
    banner->SetList(db->CharacterSkillTable().FindByID(12));
    object->SetActive(true);
    banner->NewSkillAnimCheck();  // a show runs: this does not cut it short
    EXPECT_EQ(banner->SkillName(), "三日月斬り");
    EXPECT_EQ(banner->Queued(), 1u);
    EXPECT_TRUE(Run("wait \"疾風突き\""));
    EXPECT_EQ(banner->Queued(), 0u);
    EXPECT_TRUE(Run("wait-gone \"疾風突き\""));
    // With the queue empty, the banner switches its own object off.
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(ResultPiecesTest, ObtainedItemsShowGoldThenItemsThenEquipmentOneASecond) {
    auto* popup = EngineUtility::Instantiate<ItemGetPopup>(nullptr, std::string_view(ItemGetPopup::kTemplate));
    ASSERT_NE(popup, nullptr);
    // The lists are filled before the popup opens, since the rows are played from them one by one.
    popup->GetItems = {{.MasterID = 401, .Num = 2}, {.MasterID = 101, .Num = 3}};
    popup->GetEquipments = {{.MasterID = 1102, .Level = 1}};
    popup->GetGoald = 0;
    PopupManager::Open(popup, false, true).Subscribe();
    // Rows come 60 frames apart. Starting the checks at frame 30 puts them near the middle of each
    // interval: the rune at 30, the second item at 90, the equipment at 150.
    ASSERT_TRUE(Run("frames 30"));
    // No gold: the gold line is hidden. The hero's rune is named after the user.
    EXPECT_TRUE(Run("wait-gone \"ゴールド\""));
    EXPECT_TRUE(Run(fmt::format("expect \"{}のルーン\"", Manager().UserEntity()->Name().value_or(""))));
    // A script whose expect finds nothing returns false, which is how absence is tested here. The
    // item is second in the list and not due yet.
    EXPECT_FALSE(Run("expect \"みたらし団子\""));
    EXPECT_TRUE(Run("frames 60\nexpect \"みたらし団子\"\nexpect \"X 3\""));
    // Touches are refused while rows are still to come; they are accepted only after the last row
    // has had its time.
    EXPECT_FALSE(popup->AcceptsTouch());
    EXPECT_TRUE(Run("frames 60\nexpect \"紅灯の太刀\"\nexpect \"Level:1\""));
    EXPECT_TRUE(Run("frames 70"));
    EXPECT_TRUE(popup->AcceptsTouch());
    EXPECT_TRUE(Run("tap Touch\nwait-gone \"紅灯の太刀\""));
}

/// An object's left and right edges in world units.
struct Span {
    float left, right;
};
// Corner 0 is the lower left and corner 2 the upper right, so these two are enough for a rectangle
// that is not rotated.
Span SpanOf(const yk::GameObject& object) {
    const auto corners = object.GetRectTransform()->WorldCorners();
    return {corners[0].x, corners[2].x};
}

// One reward, then a full box: each row keeps its own height and lines up with the gold row above it.
TEST_F(ResultPiecesTest, ObtainedItemsRowsKeepTheirSizeInLineWithTheGold) {
    for (const std::size_t count : {1u, 3u}) {
        auto* popup = EngineUtility::Instantiate<ItemGetPopup>(nullptr, std::string_view(ItemGetPopup::kTemplate));
        ASSERT_NE(popup, nullptr);
        const std::vector<TreasureItem> items = {
            {.MasterID = 401, .Num = 1}, {.MasterID = 101, .Num = 3}, {.MasterID = 301, .Num = 2}};
        popup->GetItems = {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count)};
        popup->GetGoald = 120;
        PopupManager::Open(popup, false, true).Subscribe();
        // Waits a second for each row and half a second more: 90 frames for one reward, 210 for
        // three. The rows are counted and measured only after that.
        ASSERT_TRUE(Run(fmt::format("frames {}\n", 60 * count + 30) +
                        ShotInBuild(fmt::format("item-get-{}.png", count)) + "\ncheck"));
        const auto* list = popup->Owner().GetTransform().Find("Content/Items");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Owner().Children().size(), count);
        const Span gold = SpanOf(popup->Owner().GetTransform().Find("Content/Gold")->Owner());
        // Stands for "no row yet", so the first row is not compared. Afterwards it holds the
        // bottom edge of the row before.
        float below = -1e9f;
        for (const auto& row : list->Owner().Children()) {
            const Span span = SpanOf(*row);
            EXPECT_EQ(row->GetRectTransform()->Size(), glm::vec2(520, 96)) << "the template's own size, " << count;
            EXPECT_FLOAT_EQ(span.left, gold.left) << count;
            EXPECT_FLOAT_EQ(span.right, gold.right) << count;
            const float top = row->GetRectTransform()->WorldCorners()[2].y;
            if (below > -1e9f) EXPECT_LT(top, below) << "rows stand one under another";
            below = row->GetRectTransform()->WorldCorners()[0].y;
        }
        // The popup has to be gone before the next round opens another with the same title and the
        // same Touch target.
        ASSERT_TRUE(Run("tap Touch\nwait-gone \"入手アイテム\""));
    }
}

// The amounts of the paid box's question end on one line, whether the box can be paid or not, and the button that
// buys gold stands clear below the last of them.
TEST_F(ResultPiecesTest, ThePaidBoxsAmountsEndInOneColumn) {
    ResultStandIn& result = StandIn();
    // 1234 pays for the box and 5 does not, so the second round puts the message about missing
    // gold where the remainder would stand.
    for (const std::uint32_t gold : {1234u, 5u}) {
        auto* popup = OpenPopup<OpenTreasureBoxPopup>(OpenTreasureBoxPopup::kTemplate);
        popup->SetData(&result, 10001, nullptr, 1, nullptr);
        popup->TextNeedGoldChange(gold);
        ASSERT_TRUE(Run("frames 20\n" + ShotInBuild(fmt::format("paid-box-{}.png", gold)) + "\ncheck"));
        const auto& content = popup->Owner().GetTransform().Find("Content")->Owner();
        const float right = SpanOf(content.GetTransform().Find("Cost/Num")->Owner()).right;
        for (const char* amount : {"Held/Num", "After/Num"})
            EXPECT_FLOAT_EQ(SpanOf(content.GetTransform().Find(amount)->Owner()).right, right) << amount << " " << gold;
        const auto after = content.GetTransform().Find("After")->Owner().GetRectTransform()->WorldCorners();
        const float buyTop = content.GetTransform().Find("BuyOrb")->Owner().GetRectTransform()->WorldCorners()[2].y;
        // The gap is measured against the After row's own height: a row 40 units high needs at
        // least 20 units between its bottom and the button's top.
        EXPECT_GE(after[0].y - buyTop, (after[2].y - after[0].y) / 2) << "half a row between them, " << gold;
        popup->OnTapClose();
        ASSERT_TRUE(Run("frames 20"));
    }
}

TEST_F(ResultPiecesTest, APaidBoxAsksForTheGoldAndIsRefusedWithoutIt) {
    ResultStandIn& result = StandIn();
    struct Case {
        std::int32_t opened;
        std::uint32_t gold;
        const char* cost;
        const char* after;
        bool canOpen;
    };
    // Each box opened costs 10. With 9 gold one is missing, shown in red; 10 is the exact limit
    // and leaves 0; two boxes cost 20, and 1234 - 20 is shown as 1,214. The refused case must stay
    // first, because it checks that no box has been handed over so far.
    const Case cases[] = {
        {1, 9, "10", "<color=#ff0000>1</color>個足りません", false},
        {1, 10, "10", "0", true},
        {2, 1234, "20", "1,214", true},
    };
    std::int32_t box = 10001;
    for (const auto& c : cases) {
        auto* popup = OpenPopup<OpenTreasureBoxPopup>(OpenTreasureBoxPopup::kTemplate);
        popup->SetData(&result, box, nullptr, c.opened, nullptr);
        popup->TextNeedGoldChange(c.gold);
        ASSERT_TRUE(Run("frames 20"));
        EXPECT_TRUE(Run(fmt::format("expect \"{}\"", c.cost))) << c.gold;
        EXPECT_TRUE(Run(fmt::format("expect \"{}\"", c.after))) << c.gold;
        EXPECT_EQ(popup->CanOpen(), c.canOpen) << c.gold;
        // Called directly, even when the gold is short, so the popup itself has to refuse. It then
        // stays open and offers the button that buys gold.
        popup->OpenTreasureBox();
        ASSERT_TRUE(Run("frames 20"));
        if (!c.canOpen) {
            EXPECT_TRUE(result.opened.empty());
            EXPECT_TRUE(Run("expect BuyOrb"));
            popup->OnTapClose();  // No still closes
            ASSERT_TRUE(Run("wait-gone BuyOrb"));
        }
        ++box;
    }
    // Box 10001 was refused; the two paid ones arrived once each and in order.
    EXPECT_EQ(result.opened, (std::vector<std::int32_t>{10002, 10003}));
}

TEST_F(ResultPiecesTest, NewCharactersArePresentedOneAfterAnotherThenTheLeaderReturns) {
    const auto& debug = Services().Resolve<service::RpcContext>()->DebugService();
    const auto user = Services().Resolve<userdata::AccountEntity>()->Account().UserID;
    Await(debug.AddCharacter(user, 4));
    Await(debug.AddCharacter(user, 2));
    // Loads the two characters just added into the client's user data; without it Character(4)
    // could not find the new one.
    Await(Services().Resolve<userdata::IUserUseCase>()->GetAsync());
    // Taken by reference, so the later checks see what the windows add to the list.
    auto& seen = Services().Resolve<userdata::SystemDataEntity>()->SystemData()->AlreadySeenGetCharacterIDs;
    seen = std::vector<std::uint32_t>{4};  // the map presents the first one and notes it

    CharacterGetPopup::OpenFor(Character(4));
    ASSERT_TRUE(Run("wait Yes\nframes 5"));
    // A single model means the leader's figure is put away while a window presents someone.
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0004_fall");
    ASSERT_TRUE(Run("frames 120"));
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0004_wait01");  // the fall ends in the idle

    // Confirming the first window opens the next for character 2, who is not in the list yet, and
    // notes the number at once, before that window is confirmed.
    ASSERT_TRUE(Run("tap Yes\nframes 5"));
    EXPECT_EQ(*seen, (std::vector<std::uint32_t>{4, 2}));
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0002_fall");

    // Nobody is left to present, so the list stays as it is and character 1 stands idle again.
    // That character gets no window although the list lacks the number.
    ASSERT_TRUE(Run("tap Yes\nwait-gone Yes\nframes 5"));
    EXPECT_EQ(*seen, (std::vector<std::uint32_t>{4, 2}));
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models().front()->CurrentAnimationName(), "sk0001_wait01");
}

}  // namespace
}  // namespace collection
