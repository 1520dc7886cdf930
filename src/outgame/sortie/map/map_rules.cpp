/*
 * Answers the map's questions from two inputs, the master rows and the user's stage records, and
 * keeps no state of its own. Progress rests on one fact: a stage is opened when a record with its
 * id exists, and the node, chapter and mark rules build on that test. The geometric half places
 * lanterns by cutting the stretches covered by each node out of the straight road between them,
 * and places the leader by trying a finite set of positions around the obstacles.
 */
#include "outgame/sortie/map/map_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace sortie {

namespace {

// The StageType whose missions count towards a node's completion in ProgressOf; MarkOf instead
// tests for type 0, the stages that have no complete mark.
constexpr std::uint8_t kBattleStage = 1;

bool AllMissions(const userdata::UserStageEntity& record) {
    return record.Mission01Flag() && record.Mission02Flag() && record.Mission03Flag();
}

// Scans the stage rows and stops at the first opened one, so a node id without any stages simply
// gives false. MarkOf relies on that when it asks about the id after the last node.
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
    // Each axis narrows this range to the part between the box's two edges, and what survives both
    // axes lies inside. Starting at 0 drops whatever lies behind the origin.
    float from = 0, to = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        const float low = node[axis] + box.offset[axis] - box.half[axis];
        const float high = node[axis] + box.offset[axis] + box.half[axis];
        // A ray parallel to this axis never crosses its edges, so it is either between them all
        // along or never; testing here also avoids dividing by zero. An origin exactly on an edge
        // counts as outside.
        if (direction[axis] == 0) {
            if (origin[axis] <= low || origin[axis] >= high) return std::nullopt;
            continue;
        }
        float a = (low - origin[axis]) / direction[axis], b = (high - origin[axis]) / direction[axis];
        // A negative direction meets the high edge first, so the two distances have to be put in
        // order.
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    }
    if (from >= to) return std::nullopt;
    return std::pair{from, to};
}

/// How far a road leaving the node at `node` along `direction` runs over the node's face and name plate, with half
/// a lantern around them.
float DistanceOutOfNode(glm::vec2 node, glm::vec2 direction) {
    // From a node straight to the right, the grown face ends at 48 + 20 = 68 and the plate's top
    // edge only touches the road, giving 68. Straight down, the face ends at 48 + 32 = 80 but the
    // plate reaches 48 + 16 + 32 = 96, giving 96.
    float out = 0;
    // The two boxes overlap: the road is out once it has left whichever of them it is in, twice over.
    for (int pass = 0; pass < 2; ++pass)
        for (const NodeBox& box : {kNodeFace, kNodePlate})
            if (const auto inside = InsideAlongRay(node, direction, {box.offset, box.half + kLanternHalf}, node);
                inside && inside->first <= out)
                out = std::max(out, inside->second);
    return out;
}

/// Rounding slack, so that a figure set flush against an edge counts as clear of it.
constexpr float kFlush = 0.01f;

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

// Stages without a record are passed over, so a node with nothing opened still reports complete as
// true; read it together with openedStages. With two of three battle stages opened and one of them
// lacking a mission, the result is 2 and false.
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

// Compares ids and ignores gaps, unlike ReachedChapters: a record in chapter 103 counts for 101
// even when 102 has none.
bool LaterChapterReached(const master::MemoryDatabase& db, std::uint32_t chapterID, const StageRecords& records) {
    return std::ranges::any_of(db.ChapterTable().Rows(), [&](const master::Chapter& chapter) {
        return chapter.ID > chapterID && ChapterHasOpenedStage(db, chapter.ID, records);
    });
}

std::vector<master::Chapter> ReachedChapters(const master::MemoryDatabase& db, const StageRecords& records) {
    std::vector<master::Chapter> reached;
    for (const auto& chapter : db.ChapterTable().Rows()) {
        // Stops rather than skips: with stages opened in 101 and 103 but not in 102, just 101 is
        // listed.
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
    // The sign is tested before the cast to an unsigned type. An empty chapter also yields 0, so
    // the result is a valid index only when there are nodes.
    if (savedIndex < 0 || static_cast<std::size_t>(savedIndex) >= nodeCount) return 0;
    return savedIndex;
}

std::vector<glm::vec2> LanternPoints(glm::vec2 previous, glm::vec2 current) {
    std::vector<glm::vec2> points;
    const float distance = glm::distance(previous, current);
    // A previous point at the origin means no road, and coinciding points would make the division
    // below divide by zero.
    if (previous == glm::vec2(0, 0) || distance <= 0) return points;
    const glm::vec2 direction = (current - previous) / distance;
    const float start = DistanceOutOfNode(previous, direction);
    const float end = distance - DistanceOutOfNode(current, -direction);
    if (end < start) return points;
    // For nodes at (100, 0) and (400, 0) the free stretch runs from 68 to 232. Its 164 units hold
    // two whole intervals, hence three lanterns; the first is at (68 + 232 - 150) / 2 = 75, which
    // puts them at x 175, 250 and 325.
    const int count = static_cast<int>((end - start) / LantanDistance) + 1;
    const float first = (start + end - LantanDistance * static_cast<float>(count - 1)) / 2;
    for (int i = 0; i < count; ++i)
        points.push_back(previous + direction * (first + LantanDistance * static_cast<float>(i)));
    return points;
}

// A name plate for a node at (100, 200) is centred on (100, 152) and spans (10, 136) to (190,
// 168).
MapBox Placed(NodeBox box, glm::vec2 point) {
    const glm::vec2 centre = point + box.offset;
    return {centre - box.half, centre + box.half};
}

glm::vec2 StandPoint(glm::vec2 node, MapBox figure, std::span<const MapBox> keepOff, MapBox bounds) {
    const auto fits = [&](glm::vec2 at) {
        // Shrinking the figure slightly lets the flush positions tried below pass despite
        // rounding.
        const MapBox placed = figure.Moved(at).Grown(-kFlush);
        if (placed.low.x < bounds.low.x || placed.low.y < bounds.low.y || placed.high.x > bounds.high.x ||
            placed.high.y > bounds.high.y)
            return false;
        return std::ranges::none_of(keepOff, [&](const MapBox& box) { return placed.Overlaps(box); });
    };
    if (fits(node)) return node;
    // The nearest free point has each coordinate either the node's or set so that the figure's edge meets an edge of
    // a box it keeps off or of the bounds.
    std::vector<float> xs{node.x, bounds.low.x - figure.low.x, bounds.high.x - figure.high.x};
    std::vector<float> ys{node.y, bounds.low.y - figure.low.y, bounds.high.y - figure.high.y};
    // A figure reaching 20 to either side of its point, kept off a box from x 10 to 60, gets the
    // candidates -10 and 80, where it touches the box from the left or the right.
    for (const MapBox& box : keepOff) {
        xs.insert(xs.end(), {box.low.x - figure.high.x, box.high.x - figure.low.x});
        ys.insert(ys.end(), {box.low.y - figure.high.y, box.high.y - figure.low.y});
    }
    std::optional<glm::vec2> nearest;
    for (const float x : xs)
        for (const float y : ys)
            if (const glm::vec2 at{x, y};
                (!nearest || glm::distance(at, node) < glm::distance(*nearest, node)) && fits(at))
                nearest = at;
    return nearest.value_or(node);
}

StageMark MarkOf(const master::MemoryDatabase& db, const master::Stage& stage, const userdata::UserStageEntity& record,
                 const master::StageNode& node, const StageRecords& records) {
    // Relies on ids that follow one another: with stage 5 at hand, a record for stage 6 is enough.
    // A stage with nothing opened beyond it stays New, whatever its missions say.
    const bool cleared = IsOpened(records, stage.ID + 1) || NodeHasOpenedStage(db, node.ID + 1, records) ||
                         LaterChapterReached(db, node.ChapterID, records);
    if (!cleared) return StageMark::New;
    if (stage.StageType == 0) return StageMark::Clear;
    return AllMissions(record) ? StageMark::Complete : StageMark::Clear;
}

}  // namespace sortie
