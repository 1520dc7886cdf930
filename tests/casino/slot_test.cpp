/*
 * Checks the slot machine in layers: the weights of its flags, the draw that picks one, the slide
 * of the left reel, the grid the reels stop on, and last the whole machine built from its
 * template. A spin draws one number, the running sum of the weights turns it into a flag, and the
 * flag selects the table that says how many cells the left reel slides on. Scripted draws make
 * each of these steps predictable.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "casino/slot/app_main_board.h"
#include "casino/slot/reel_grid.h"
#include "casino/test_random.h"

namespace {

/// A board whose draws are given in advance.
struct ScriptedBoard {
    // The board is the first member, so it is constructed before the script and the list of
    // bounds. That works because the function only captures this and isn't called until a spin.
    // The captured pointer also means that the object must stay where it was built.
    explicit ScriptedBoard(std::vector<int> draws)
        : board([this](int min, int max) {
              bounds.emplace_back(min, max);
              // A spin beyond the script throws from at() instead of repeating a draw.
              return script.at(next++);
          }),
          script(std::move(draws)) {}

    AppMainBoard board;
    std::vector<int> script;
    size_t next = 0;
    std::vector<std::pair<int, int>> bounds;
};

// Spins a new board once, so that no earlier draw can influence the flag.
int FlagFor(int draw) {
    ScriptedBoard scripted({draw});
    scripted.board.Run();
    return scripted.board.CurrentFlag();
}

TEST(SlotFlagTable, EachSettingWeighsWhatTheMachineExpects) {
    const std::array<int, 6> sums = {18934, 19120, 19326, 19480, 19936, 20251};
    for (const auto& set : AppMainBoard::flagTable) {
        for (int setting = 0; setting < 6; ++setting) {
            const auto& row = set[setting];
            // The last entry is left out because it is the weight of no flag. The sums are the
            // same for both sets, so the differences of the second set cancel out within each row.
            EXPECT_EQ(std::accumulate(row.begin(), row.end() - 1, 0), sums[setting]) << "setting " << setting + 1;
            // A weight of the full range pushes the running sum above any draw, so the search
            // always ends at this entry at the latest.
            EXPECT_EQ(row[AppMainBoard::FLAG_NOFLAG], 65536);
            // A weight of 0 doesn't move the running sum, so these flags can't be drawn.
            for (const int never : {20, 35, 38, 40, 43}) EXPECT_EQ(row[never], 0);
        }
    }
    // The second set differs only at the replay and flags 34 and 39.
    EXPECT_EQ(AppMainBoard::flagTable[1][0][0], 8385);
    EXPECT_EQ(AppMainBoard::flagTable[1][5][34], 600);
    EXPECT_EQ(AppMainBoard::flagTable[1][3][39], 66);
    EXPECT_EQ(AppMainBoard::flagTable[0][3][AppMainBoard::FLAG_CHERRY], 820);
}

TEST(SlotDraw, TakesTheFirstFlagWhoseRunningSumExceedsTheDraw) {
    EXPECT_EQ(FlagFor(0), AppMainBoard::FLAG_REPLAY);
    // The draws sit at the edges of the ranges. The replay weighs 8941 and so takes 0 to 8940, the
    // cherry takes the 800 draws from 8954 to 9753, and the bell the 8000 from 10893 to 18892.
    // From 18934, the sum for setting one, there is no flag.
    EXPECT_EQ(FlagFor(8940), AppMainBoard::FLAG_REPLAY);
    EXPECT_EQ(FlagFor(8941), 1);
    EXPECT_EQ(FlagFor(8953), 4);
    EXPECT_EQ(FlagFor(8954), AppMainBoard::FLAG_CHERRY);
    EXPECT_EQ(FlagFor(9753), AppMainBoard::FLAG_CHERRY);
    EXPECT_EQ(FlagFor(10892), 24);
    EXPECT_EQ(FlagFor(10893), AppMainBoard::FLAG_BELL);
    EXPECT_EQ(FlagFor(18892), AppMainBoard::FLAG_BELL);
    EXPECT_EQ(FlagFor(18893), 26);
    EXPECT_EQ(FlagFor(18933), 42);
    EXPECT_EQ(FlagFor(18934), AppMainBoard::FLAG_NOFLAG);
    EXPECT_EQ(FlagFor(65535), AppMainBoard::FLAG_NOFLAG);
}

TEST(SlotDraw, DrawsBelow65536OncePerSpin) {
    ScriptedBoard scripted({5, 20000});
    // Before the first spin the flag is -1, which is not a valid index into the weights.
    EXPECT_EQ(scripted.board.CurrentFlag(), -1);
    scripted.board.Run();
    scripted.board.Run();
    EXPECT_EQ(scripted.board.CurrentFlag(), AppMainBoard::FLAG_NOFLAG);
    const std::vector<std::pair<int, int>> bounds = {{0, 65536}, {0, 65536}};
    EXPECT_EQ(scripted.bounds, bounds);
}

TEST(SlotDraw, FollowsTheWeightsOfSettingOne) {
    AppMainBoard board(casino::testing::Seeded(11));
    constexpr int spins = 200000;
    std::array<int, OrvSlot::FlagCount> seen{};
    for (int i = 0; i < spins; ++i) {
        board.Run();
        // The checked access makes a flag outside the table fail the test instead of writing past
        // the array.
        ++seen.at(board.CurrentFlag());
    }
    const auto& weights = AppMainBoard::flagTable[0][0];
    int remaining = 65536;
    for (int flag = 0; flag < OrvSlot::FlagCount; ++flag) {
        // Cuts the last weight down to what the earlier flags leave: 65536 - 18934 = 46602, or
        // about 71 percent of the spins.
        const int weight = std::min(weights[flag], remaining);
        remaining -= weight;
        const double p = weight / 65536.0;
        const double expected = spins * p;
        // Allows five standard deviations of a binomial count. The replay is expected about 27286
        // times and may be off by some 768. The extra 1 keeps the allowance above zero for flags
        // of weight 0.
        const double allowance = 5 * std::sqrt(spins * p * (1 - p)) + 1;
        EXPECT_NEAR(seen[flag], expected, allowance) << "flag " << flag;
    }
}

TEST(SlotStop, OnlyReplayAndBellSlideTheLeftReel) {
    // Gives the slide for one draw and one bottom cell, on a new board each time.
    const auto slideAfter = [](int draw, std::optional<int> bottomCell) {
        ScriptedBoard scripted({draw});
        scripted.board.Run();
        return scripted.board.LeftStopSlide(bottomCell);
    };
    constexpr int replay = 0;
    constexpr int bell = 11000;
    constexpr int cherry = 9000;
    // These checks tie the sample draws to their flags, so a change of the weights shows up here
    // and not as a puzzling slide below.
    ASSERT_EQ(FlagFor(bell), AppMainBoard::FLAG_BELL);
    ASSERT_EQ(FlagFor(cherry), AppMainBoard::FLAG_CHERRY);
    EXPECT_EQ(slideAfter(bell, 12), 0);
    EXPECT_EQ(slideAfter(bell, 3), 4);
    EXPECT_EQ(slideAfter(replay, 10), 5);
    EXPECT_EQ(slideAfter(replay, 19), 3);
    EXPECT_EQ(slideAfter(cherry, 10), 0);
    // Without a cell in the bottom row there is nothing to look up, so the reel doesn't slide.
    EXPECT_EQ(slideAfter(replay, std::nullopt), 0);
    AppMainBoard board(casino::testing::Lowest);
    EXPECT_EQ(board.GetReelTable(AppMainBoard::FLAG_NOFLAG), nullptr);
    EXPECT_EQ(board.GetReelTable(AppMainBoard::FLAG_BELL), &AppMainBoard::BellTable);
    EXPECT_EQ(board.GetReelTable(AppMainBoard::FLAG_REPLAY), &AppMainBoard::ReplayTable);
}

TEST(SlotBoard, OnlyTheMachineKnowsHowToSetUp) {
    // Implements only what the base class leaves open, so the call to Setup below reaches the base
    // version, which throws.
    struct BareBoard : OrvSlot::MainBoardBase {
        using MainBoardBase::MainBoardBase;
        const OrvSlot::FlagTableSet& GetFlagTable() const override { return AppMainBoard::flagTable[0]; }
        const OrvSlot::StopTable* GetReelTable(int) const override { return nullptr; }
    };
    BareBoard bare(casino::testing::Lowest);
    EXPECT_THROW(bare.Setup(), std::logic_error);
    AppMainBoard board(casino::testing::Lowest);
    EXPECT_NO_THROW(board.Setup());
}

// One position with the row it falls in and the places where the reel comes to rest. Rows 0, 1 and
// 2 belong to the stops 0, -3 and -6, and every other stop gives -1.
struct GridCase {
    float y;
    int row;
    float stopped;  // with no slide
    float slidTwo;
};

TEST(ReelGrid, FloorsNegativePositionsOntoTheGrid) {
    // Cells are 3 units apart and each step of slide lowers the stop by 3: -4.2 settles at -6 in
    // row 2, and two steps further at -12. Rounding towards zero would fail at -1.2, which has to
    // go down to -3.
    const std::vector<GridCase> cases = {
        {0.0f, 0, 0.0f, -6.0f},   {1.5f, 0, 0.0f, -6.0f},       {-0.5f, 0, 0.0f, -6.0f},   {-1.2f, 1, -3.0f, -9.0f},
        {-3.0f, 1, -3.0f, -9.0f}, {-4.2f, 2, -6.0f, -12.0f},    {-6.0f, 2, -6.0f, -12.0f}, {-7.5f, -1, -9.0f, -15.0f},
        {2.5f, -1, 3.0f, -3.0f},  {-30.0f, -1, -30.0f, -36.0f},
    };
    for (const GridCase& c : cases) {
        EXPECT_EQ(OrvSlot::CellRow(c.y), c.row) << c.y;
        // Exact comparison is fine here, since the multiples of 3 in this table have exact float
        // values.
        EXPECT_EQ(OrvSlot::StopPosition(c.y, 0), c.stopped) << c.y;
        EXPECT_EQ(OrvSlot::StopPosition(c.y, 2), c.slidTwo) << c.y;
    }
}

}  // namespace

// ---- the machine, built from its template on the real frame loop ----

#include "casino/slot/app_slot.h"
#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/os/files.h"
#include "platform/render/content_assets.h"
#include "platform/render/window.h"
#include "platform/runtime_fixture.h"
#include "platform/stage/sprite_renderer.h"

namespace {

class SlotMachineTest : public yk::testing::RuntimeTest {
protected:
    SlotMachineTest() {
        // The content has to be mounted and its loaders registered before the template is
        // instantiated. The offscreen window is a member, so it already exists at this point.
        yk::Content::Mount(yk::ContentFolderBesideProgram());
        render::RegisterContentLoaders();
        yk::UseMountedContent();
        yk::GameObject* root = yk::Instantiate("Prefab/Casino/Slot");
        EXPECT_NE(root, nullptr);
        slot = root->GetComponent<AppSlot>();
        // Reads the draws through the fixture at the time of the spin, so a test can fill them in
        // after construction. It has to do so before the first StartRoll, or at() throws.
        slot->SetRandom([this](int, int) { return draws.at(next++); });
        Frames(1);
        for (auto* reel : root->GetComponentsInChildren<OrvSlot::Reel>()) reels.push_back(reel);
    }

    render::Window window{{.offscreen = true}};
    AppSlot* slot = nullptr;
    std::vector<OrvSlot::Reel*> reels;
    std::vector<int> draws;
    std::size_t next = 0;
};

TEST_F(SlotMachineTest, ReelsAreBuiltFromTheirStripsAsCellsOfThreeUnits) {
    ASSERT_EQ(reels.size(), 3u);
    const auto& left = reels[0]->Cells();
    ASSERT_EQ(left.size(), 20u);
    EXPECT_EQ(left[0]->ReelType(), OrvSlot::ReelTypes::RedSeven);
    EXPECT_EQ(left[19]->ReelType(), OrvSlot::ReelTypes::Bar);
    EXPECT_EQ(left[7]->Owner().Name(), "Reel_7");
    // Cell i starts 3 * i units below the first, so cell 7 is at -21 and the whole strip of 20
    // cells is 60 units long.
    EXPECT_FLOAT_EQ(left[7]->GetTransform().LocalPosition().y, -21.0f);
    const auto size = left[7]->Owner().GetComponent<yk::stage::SpriteRenderer>()->BoundsSize();
    EXPECT_NEAR(size.x, 3.0f, 1e-4f);
    EXPECT_NEAR(size.y, 3.0f, 1e-4f);
    EXPECT_EQ(reels[1]->Cells()[0]->ReelType(), OrvSlot::ReelTypes::Bell) << "each reel has its own strip";
}

TEST_F(SlotMachineTest, ASpinWrapsRoundTheStripAndTheLeftStopSlidesByTheFlagsTable) {
    draws = {8940, 20000};  // a replay, then no flag
    slot->StartRoll();
    EXPECT_EQ(slot->MainBoard()->CurrentFlag(), AppMainBoard::FLAG_REPLAY);
    // That makes 72 units, more than the 60 of the strip, so every cell has wrapped at least once.
    Frames(90);  // 1.5 s at 48 units a second: past the wrap at -30
    for (const auto& cell : reels[0]->Cells()) EXPECT_GE(cell->GetTransform().Position().y, -30.0f);
    ASSERT_NE(reels[0]->BottomCell(), nullptr);
    EXPECT_EQ(reels[0]->BottomCell()->CurrentPos(), 2);

    // Stopping moves the cells, so the bottom cell and the position must be read first. The first
    // cell stands for the whole reel.
    const int bottom = reels[0]->BottomCell()->Index();
    const float before = reels[0]->Cells()[0]->GetTransform().LocalPosition().y;
    slot->StopLeftRoll();
    const float after = reels[0]->Cells()[0]->GetTransform().LocalPosition().y;
    EXPECT_FLOAT_EQ(after, OrvSlot::StopPosition(before, AppMainBoard::ReplayTable[bottom]));
    EXPECT_FALSE(reels[0]->IsSpin());
    EXPECT_TRUE(reels[0]->IsStoping());
    EXPECT_TRUE(reels[1]->IsSpin());

    Frames(5);
    EXPECT_FLOAT_EQ(reels[0]->Cells()[0]->GetTransform().LocalPosition().y, after) << "a stopped reel stays";
    slot->StopLeftRoll();
    EXPECT_FLOAT_EQ(reels[0]->Cells()[0]->GetTransform().LocalPosition().y, after) << "stopping twice does nothing";

    const float middle = reels[1]->Cells()[0]->GetTransform().LocalPosition().y;
    slot->StopMiddleRoll();
    // The middle reel stops with a slide of 0 although the flag is a replay, so the table applies
    // to the left reel alone.
    EXPECT_FLOAT_EQ(reels[1]->Cells()[0]->GetTransform().LocalPosition().y, OrvSlot::StopPosition(middle, 0));

    // The right reel was never stopped, and the new start still draws: the second number, 20000,
    // lies above the weighted range and gives no flag.
    slot->StartRoll();
    EXPECT_EQ(slot->MainBoard()->CurrentFlag(), AppMainBoard::FLAG_NOFLAG) << "every start draws again";
}

}  // namespace
