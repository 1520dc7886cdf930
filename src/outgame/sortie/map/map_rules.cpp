#include "outgame/sortie/map/map_rules.h"

#include <algorithm>
#include <cmath>

namespace sortie {

namespace {

constexpr std::uint8_t kBattleStage = 1;

bool AllMissions(const userdata::UserStageEntity& record) {
    return record.Mission01Flag() && record.Mission02Flag() && record.Mission03Flag();
}

bool NodeHasOpenedStage(const master::MemoryDatabase& db, std::uint32_t nodeID, const StageRecords& records) {
    return std::ranges::any_of(db.StageTable().Rows(), [&](const master::Stage& stage) {
        return stage.StageNodeID == nodeID && IsOpened(records, stage.ID);
    });
}

bool ChapterHasOpenedStage(const master::MemoryDatabase& db, std::uint32_t chapterID, const StageRecords& records) {
    return std::ranges::any_of(db.StageNodeTable().Rows(), [&](const master::StageNode& node) {
        return node.ChapterID == chapterID && NodeHasOpenedStage(db, node.ID, records);
    });
}

}  // namespace

std::shared_ptr<userdata::UserStageEntity> FindStageRecord(const StageRecords& records, std::uint32_t stageID) {
    const auto found = std::ranges::find_if(records, [&](const auto& record) { return record->MasterID() == stageID; });
    return found == records.end() ? nullptr : *found;
}

bool IsOpened(const StageRecords& records, std::uint32_t stageID) {
    return FindStageRecord(records, stageID) != nullptr;
}

std::vector<master::StageNode> ChapterNodes(const master::MemoryDatabase& db, std::uint32_t chapterID) {
    std::vector<master::StageNode> nodes;
    for (const auto& node : db.StageNodeTable().Rows())
        if (node.ChapterID == chapterID) nodes.push_back(node);
    return nodes;
}

std::vector<master::Stage> NodeStages(const master::MemoryDatabase& db, std::uint32_t nodeID) {
    std::vector<master::Stage> stages;
    for (const auto& stage : db.StageTable().Rows())
        if (stage.StageNodeID == nodeID) stages.push_back(stage);
    return stages;
}

NodeProgress ProgressOf(const master::MemoryDatabase& db, std::uint32_t nodeID, const StageRecords& records) {
    NodeProgress progress;
    for (const auto& stage : NodeStages(db, nodeID)) {
        const auto record = FindStageRecord(records, stage.ID);
        if (!record) continue;
        ++progress.openedStages;
        if (stage.StageType == kBattleStage && !AllMissions(*record)) progress.complete = false;
    }
    return progress;
}

bool LaterChapterReached(const master::MemoryDatabase& db, std::uint32_t chapterID, const StageRecords& records) {
    return std::ranges::any_of(db.ChapterTable().Rows(), [&](const master::Chapter& chapter) {
        return chapter.ID > chapterID && ChapterHasOpenedStage(db, chapter.ID, records);
    });
}

std::vector<master::Chapter> ReachedChapters(const master::MemoryDatabase& db, const StageRecords& records) {
    std::vector<master::Chapter> reached;
    for (const auto& chapter : db.ChapterTable().Rows()) {
        if (!ChapterHasOpenedStage(db, chapter.ID, records)) break;
        reached.push_back(chapter);
    }
    return reached;
}

std::uint32_t ShownChapter(const master::MemoryDatabase& db, std::uint32_t savedChapterID) {
    if (savedChapterID != 0 && db.ChapterTable().TryFindByID(savedChapterID)) return savedChapterID;
    return kFirstChapterID;
}

std::int32_t ShownNodeIndex(std::int32_t savedIndex, std::size_t nodeCount) {
    if (savedIndex < 0 || static_cast<std::size_t>(savedIndex) >= nodeCount) return 0;
    return savedIndex;
}

std::vector<glm::vec2> LanternPoints(glm::vec2 previous, glm::vec2 current) {
    std::vector<glm::vec2> points;
    if (previous == glm::vec2(0, 0)) return points;
    // 32-bit distance over 32-bit spacing, truncated: 150 units give exactly two intervals.
    const float distance = glm::distance(previous, current);
    const int intervals = static_cast<int>(distance / LantanDistance);
    for (int i = 1; i < intervals; ++i)
        points.push_back(previous + (current - previous) * (static_cast<float>(i) / static_cast<float>(intervals)));
    return points;
}

StageMark MarkOf(const master::MemoryDatabase& db, const master::Stage& stage, const userdata::UserStageEntity& record,
                 const master::StageNode& node, const StageRecords& records) {
    const bool cleared = IsOpened(records, stage.ID + 1) || NodeHasOpenedStage(db, node.ID + 1, records) ||
                         LaterChapterReached(db, node.ChapterID, records);
    if (!cleared) return StageMark::New;
    if (stage.StageType == 0) return StageMark::Clear;
    return AllMissions(record) ? StageMark::Complete : StageMark::Clear;
}

}  // namespace sortie
