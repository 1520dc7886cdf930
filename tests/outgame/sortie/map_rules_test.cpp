#include "outgame/sortie/map/map_rules.h"

#include <gtest/gtest.h>

#include "masterdata/immutable_builder.h"
#include "masterdata/master_db_file.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "platform/render/content_assets.h"
#include "platform/render/image.h"

namespace {

using sortie::StageMark;

master::Stage MakeStage(std::uint32_t id, std::uint32_t node, std::uint8_t type) {
    master::Stage stage;
    stage.ID = id;
    stage.StageNodeID = node;
    stage.StageType = type;
    return stage;
}

master::StageNode MakeNode(std::uint32_t id, std::uint32_t chapter) {
    master::StageNode node;
    node.ID = id;
    node.ChapterID = chapter;
    node.PosX = static_cast<std::int32_t>(id) * 150;
    node.PosY = 10;
    return node;
}

/// Chapter 101 holds nodes 1-5 with a story (1) and battles (2-6); chapter 102 node 6 with stage 7; chapter 103
/// node 7 with stage 8.
class MapRules : public ::testing::Test {
protected:
    MapRules() {
        auto builder = master::MemoryDatabase().ToImmutableBuilder();
        std::vector<master::Chapter> chapters(3);
        for (std::uint32_t i = 0; i < 3; ++i) chapters[i].ID = 101 + i;
        builder.ReplaceAll(chapters);
        builder.ReplaceAll(std::vector<master::StageNode>{MakeNode(1, 101), MakeNode(2, 101), MakeNode(3, 101),
                                                          MakeNode(4, 101), MakeNode(5, 101), MakeNode(6, 102),
                                                          MakeNode(7, 103)});
        builder.ReplaceAll(std::vector<master::Stage>{MakeStage(1, 1, 0), MakeStage(2, 2, 1), MakeStage(3, 2, 1),
                                                      MakeStage(4, 3, 1), MakeStage(5, 4, 1), MakeStage(6, 5, 1),
                                                      MakeStage(7, 6, 1), MakeStage(8, 7, 1)});
        db = builder.Build();
    }

    /// Opens the stages with the given mission flags (all three the same).
    void Open(std::initializer_list<std::pair<std::uint32_t, bool>> stages) {
        auto records = std::make_shared<std::vector<std::shared_ptr<ServerShared::UserStage>>>();
        for (const auto& [id, done] : stages) {
            auto record = std::make_shared<ServerShared::UserStage>();
            record->ID = "s" + std::to_string(id);
            record->MasterID = id;
            record->Mission01Flag = record->Mission02Flag = record->Mission03Flag = done;
            records->push_back(record);
        }
        list.Update(ServerShared::Array<std::shared_ptr<ServerShared::UserStage>>(*records));
    }
    const sortie::StageRecords& Records() const { return *list.List(); }
    StageMark Mark(std::uint32_t stageID, std::uint32_t nodeID) const {
        return sortie::MarkOf(db, *db.StageTable().FindByID(stageID), *sortie::FindStageRecord(Records(), stageID),
                              *db.StageNodeTable().FindByID(nodeID), Records());
    }

    master::MemoryDatabase db;
    userdata::UserStageListEntity list;
};

TEST(Lanterns, StandEvery75UnitsOnTheRoadBetweenTheNodesFacesAndNamePlates) {
    struct Case {
        glm::vec2 from, to;
        std::vector<glm::vec2> lanterns;
    };
    const Case cases[] = {
        // Side by side: a face and half a lantern (68) at each end leave 14 units, one lantern at their middle.
        {{10, 0}, {160, 0}, {{85, 0}}},
        {{10, 0}, {400, 0}, {{92.5f, 0}, {167.5f, 0}, {242.5f, 0}, {317.5f, 0}}},  // 254 units free: four, centred
        {{0, 10}, {100, 10}, {}},                                                  // the faces' boxes meet: none
        // Upwards the road leaves the lower node's face at 80 and meets the upper one's plate at 96 below it.
        {{0, 10}, {0, 235}, {{0, 114.5f}}},
        {{0, 10}, {0, 400}, {{0, 122}, {0, 197}, {0, 272}}},
        {{0, 0}, {300, 0}, {}},  // the previous node at the origin gets none
    };
    for (const auto& c : cases) {
        const auto points = sortie::LanternPoints(c.from, c.to);
        ASSERT_EQ(points.size(), c.lanterns.size()) << c.to.x << "," << c.to.y;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.lanterns[i].x, 0.01f) << c.to.x << "," << c.to.y << " #" << i;
            EXPECT_NEAR(points[i].y, c.lanterns[i].y, 0.01f) << c.to.x << "," << c.to.y << " #" << i;
        }
    }
}

// On every road of the shipped maps, slanting ones included, no lantern stands on a node's face or name plate.
TEST(Lanterns, StandOffEveryNodeOnTheShippedRoads) {
    const auto db = std::make_shared<const master::MemoryDatabase>(
        master::ReadMasterDbFile(yk::ContentFolderBesideProgram()), true);
    const auto overlaps = [](glm::vec2 lantern, glm::vec2 node, sortie::NodeBox box) {
        const glm::vec2 centre = node + box.offset;
        const glm::vec2 half = box.half + sortie::kLanternHalf;
        return std::abs(lantern.x - centre.x) < half.x && std::abs(lantern.y - centre.y) < half.y;
    };
    for (const auto& chapter : db->ChapterTable().Rows()) {
        const auto nodes = sortie::ChapterNodes(*db, chapter.ID);
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const glm::vec2 from(nodes[i - 1].PosX, nodes[i - 1].PosY), to(nodes[i].PosX, nodes[i].PosY);
            for (const glm::vec2 lantern : sortie::LanternPoints(from, to))
                for (const glm::vec2 node : {from, to})
                    for (const auto& box : {sortie::kNodeFace, sortie::kNodePlate})
                        EXPECT_FALSE(overlaps(lantern, node, box))
                            << nodes[i].Name.Str() << ": lantern at " << lantern.x << "," << lantern.y;
        }
    }
}

// Every lantern of the shipped maps stands on the road painted in its chapter's background, which stretches over
// the 1280 by 720 map with the nodes' origin at its centre. The road is the one sandy colour of the maps: far more
// red and green than blue, darkened at the edges by the vignette; grass, trees, water and hills are bluish.
TEST(Lanterns, StandOnTheRoadPaintedInTheirChaptersBackground) {
    struct Mounted {
        Mounted() { yk::Content::Mount(yk::ContentFolderBesideProgram()); }
        ~Mounted() { yk::Content::Unmount(); }
    } mounted;
    const auto db = std::make_shared<const master::MemoryDatabase>(
        master::ReadMasterDbFile(yk::ContentFolderBesideProgram()), true);
    const auto onRoad = [](render::Color32 c) { return c.r >= c.b + 40 && c.g >= c.b + 25; };
    for (const auto& chapter : db->ChapterTable().Rows()) {
        const auto pictures = render::PicturesOf({chapter.StageImageName.Str()});
        ASSERT_EQ(pictures.size(), 1U) << chapter.StageImageName.Str();
        const render::Image background = render::LoadImage(yk::Content::Root() / pictures.front().file);
        const glm::vec2 scale(static_cast<float>(background.width) / 1280, static_cast<float>(background.height) / 720);
        const auto nodes = sortie::ChapterNodes(*db, chapter.ID);
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const glm::vec2 from(nodes[i - 1].PosX, nodes[i - 1].PosY), to(nodes[i].PosX, nodes[i].PosY);
            for (const glm::vec2 lantern : sortie::LanternPoints(from, to)) {
                const glm::vec2 pixel = glm::vec2(lantern.x + 640, 360 - lantern.y) * scale;
                const render::Color32 c = background.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
                EXPECT_TRUE(onRoad(c)) << nodes[i - 1].Name.Str() << " to " << nodes[i].Name.Str() << ": lantern at "
                                       << lantern.x << "," << lantern.y << " over " << int{c.r} << "," << int{c.g}
                                       << "," << int{c.b};
            }
        }
    }
}

// The leader's figure, 120 by 150 and standing 30 above its lower edge, on a map of 1280 by 720.
TEST(Leader, StandsOnItsNodeOrAtTheNearestPointWhereItCoversNothing) {
    const sortie::MapBox figure{{-60, -30}, {60, 120}}, map{{-640, -360}, {640, 360}};
    const sortie::MapBox button{{400, 280}, {620, 340}}, plate{{380, 160}, {560, 190}};
    struct Case {
        glm::vec2 node;
        std::vector<sortie::MapBox> keepOff;
        glm::vec2 stands;
    };
    const Case cases[] = {
        {{0, 0}, {button, plate}, {0, 0}},          // nothing in the way
        {{470, 100}, {button}, {470, 100}},         // under the button, clear of it
        {{470, 220}, {button}, {470, 160}},         // under the button: a little lower
        {{470, 220}, {button, plate}, {340, 220}},  // lower would cover the plate: beside both
        {{600, 0}, {}, {580, 0}},                   // at the map's edge: within it
        {{0, 0}, {map}, {0, 0}},                    // nowhere free: on the node
    };
    for (const auto& c : cases) {
        const glm::vec2 at = sortie::StandPoint(c.node, figure, c.keepOff, map);
        EXPECT_NEAR(at.x, c.stands.x, 0.01f) << c.node.x << "," << c.node.y << " with " << c.keepOff.size();
        EXPECT_NEAR(at.y, c.stands.y, 0.01f) << c.node.x << "," << c.node.y << " with " << c.keepOff.size();
    }
}

TEST_F(MapRules, NodesShowWhileTheyHoldAnOpenedStageAndAreCompleteWithEveryBattleMission) {
    Open({{1, false}, {2, true}, {3, false}, {4, true}});
    EXPECT_EQ(sortie::ProgressOf(db, 1, Records()).openedStages, 1);
    EXPECT_TRUE(sortie::ProgressOf(db, 1, Records()).complete) << "a story stage has no missions";
    EXPECT_EQ(sortie::ProgressOf(db, 2, Records()).openedStages, 2);
    EXPECT_FALSE(sortie::ProgressOf(db, 2, Records()).complete);
    EXPECT_TRUE(sortie::ProgressOf(db, 3, Records()).complete);
    EXPECT_EQ(sortie::ProgressOf(db, 4, Records()).openedStages, 0);
    EXPECT_FALSE(sortie::LaterChapterReached(db, 101, Records()));
    Open({{7, false}});
    EXPECT_TRUE(sortie::LaterChapterReached(db, 101, Records()));
    EXPECT_FALSE(sortie::LaterChapterReached(db, 102, Records()));
}

TEST_F(MapRules, AStageIsClearedOnceALaterStageNodeOrChapterIsOpened) {
    Open({{1, false}, {2, true}, {3, true}});
    EXPECT_EQ(Mark(1, 1), StageMark::Clear) << "stage 2 is open; a story is never complete";
    EXPECT_EQ(Mark(2, 2), StageMark::Complete);
    EXPECT_EQ(Mark(3, 2), StageMark::New) << "nothing after it is open";
    Open({{4, false}});
    EXPECT_EQ(Mark(3, 2), StageMark::Complete);
    EXPECT_EQ(Mark(4, 3), StageMark::New);

    // The node's last stage also counts as cleared when a stage of the next node id, or of a later chapter, opens
    // without the next stage id.
    list.Clear();
    Open({{2, false}, {4, true}});
    EXPECT_EQ(Mark(2, 2), StageMark::Clear) << "stage 3 is not open, but node 3 is";
    Open({{6, true}, {8, false}});
    EXPECT_EQ(Mark(6, 5), StageMark::Complete);
}

TEST_F(MapRules, ChaptersAreListedUpToTheFirstOneWithoutAnOpenedStage) {
    Open({{1, false}});
    ASSERT_EQ(sortie::ReachedChapters(db, Records()).size(), 1u);
    Open({{8, false}});
    EXPECT_EQ(sortie::ReachedChapters(db, Records()).size(), 1u) << "102 is not reached, so 103 is not listed";
    Open({{7, false}});
    const auto reached = sortie::ReachedChapters(db, Records());
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_EQ(reached.back().ID, sortie::kComingSoonChapterID);
}

TEST_F(MapRules, UnknownSavedChaptersAndNodesFallBackToTheStart) {
    EXPECT_EQ(sortie::ShownChapter(db, 0), 101u);
    EXPECT_EQ(sortie::ShownChapter(db, 102), 102u);
    EXPECT_EQ(sortie::ShownChapter(db, 999), 101u);
    EXPECT_EQ(sortie::ShownNodeIndex(4, 5), 4);
    EXPECT_EQ(sortie::ShownNodeIndex(5, 5), 0);
    EXPECT_EQ(sortie::ShownNodeIndex(-1, 5), 0);
    EXPECT_EQ(sortie::ShownNodeIndex(0, 0), 0);
}

}  // namespace
