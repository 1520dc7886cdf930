#include "outgame/sortie/map/map_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

/// How far along a ray from `origin` a point stays strictly inside the box: the part of [0, inf) inside it, or none.
std::optional<std::pair<float, float>> InsideAlongRay(glm::vec2 origin, glm::vec2 direction, NodeBox box,
                                                      glm::vec2 node) {
    float from = 0, to = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        const float low = node[axis] + box.offset[axis] - box.half[axis];
        const float high = node[axis] + box.offset[axis] + box.half[axis];
        if (direction[axis] == 0) {
            if (origin[axis] <= low || origin[axis] >= high) return std::nullopt;
            continue;
        }
        float a = (low - origin[axis]) / direction[axis], b = (high - origin[axis]) / direction[axis];
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    }
    if (from >= to) return std::nullopt;
    return std::pair{from, to};
}

/// How far a road leaving the node at `node` along `direction` runs over the node's face and name plate.
float DistanceOutOfNode(glm::vec2 node, glm::vec2 direction) {
    float out = 0;
    // The two boxes overlap: the road is out once it has left whichever of them it is in, twice over.
    for (int pass = 0; pass < 2; ++pass)
        for (const NodeBox& box : {kNodeFace, kNodePlate})
            if (const auto inside = InsideAlongRay(node, direction, box, node); inside && inside->first <= out)
                out = std::max(out, inside->second);
    return out;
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
    const float distance = glm::distance(previous, current);
    if (previous == glm::vec2(0, 0) || distance <= 0) return points;
    const glm::vec2 direction = (current - previous) / distance;
    const float start = DistanceOutOfNode(previous, direction);
    const float end = distance - DistanceOutOfNode(current, -direction);
    if (end < start) return points;
    const int count = static_cast<int>((end - start) / LantanDistance) + 1;
    const float first = (start + end - LantanDistance * static_cast<float>(count - 1)) / 2;
    for (int i = 0; i < count; ++i)
        points.push_back(previous + direction * (first + LantanDistance * static_cast<float>(i)));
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
