// What the chapter map, the stage list and the chapter list read from the master rows and the user's stage records:
// which nodes show, which are complete, which stages count as cleared, which chapters are reached, where the
// lanterns between two nodes stand and where the leader stands for a node.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "masterdata/memory_database.h"
#include "service/userdata/list_entities.h"

namespace sortie {

using StageRecords = userdata::UserStageListEntity::Elements;

/// The chapter a new player starts on, and the one shown when the saved chapter is unknown.
inline constexpr std::uint32_t kFirstChapterID = 101;
/// The chapter that is listed as still to come.
inline constexpr std::uint32_t kComingSoonChapterID = 103;
/// Map units per lantern interval.
inline constexpr float LantanDistance = 75;

/// The user's record of a stage, or none when the stage is not opened.
std::shared_ptr<userdata::UserStageEntity> FindStageRecord(const StageRecords& records, std::uint32_t stageID);
bool IsOpened(const StageRecords& records, std::uint32_t stageID);

/// The nodes of a chapter in ascending id.
std::vector<master::StageNode> ChapterNodes(const master::MemoryDatabase& db, std::uint32_t chapterID);
/// The stages of a node in ascending id.
std::vector<master::Stage> NodeStages(const master::MemoryDatabase& db, std::uint32_t nodeID);

/// How a node stands on the map: how many of its stages are opened, and whether every opened battle stage has all
/// three missions.
struct NodeProgress {
    int openedStages = 0;
    bool complete = true;
};
NodeProgress ProgressOf(const master::MemoryDatabase& db, std::uint32_t nodeID, const StageRecords& records);

/// True when a stage of any chapter after `chapterID` is opened.
bool LaterChapterReached(const master::MemoryDatabase& db, std::uint32_t chapterID, const StageRecords& records);

/// The chapters listed for a switch: in key order, up to the first chapter without an opened stage.
std::vector<master::Chapter> ReachedChapters(const master::MemoryDatabase& db, const StageRecords& records);

/// The chapter to show for a saved choice: the first chapter for none (0) or an id the tables lack.
std::uint32_t ShownChapter(const master::MemoryDatabase& db, std::uint32_t savedChapterID);
/// The saved node index when it is one of the chapter's nodes, else 0.
std::int32_t ShownNodeIndex(std::int32_t savedIndex, std::size_t nodeCount);

/// A rectangle around a node's point on the map: its centre's offset from the point, and its half size.
struct NodeBox {
    glm::vec2 offset{0}, half{0};
};
/// What a node covers on the map: its face (96 by 96 at the point) and its name plate (180 by 32, hanging from the
/// face's lower edge; Prefab/Sortie/StageNode).
inline constexpr NodeBox kNodeFace{{0, 0}, {48, 48}};
inline constexpr NodeBox kNodePlate{{0, -48}, {90, 16}};
/// Half a lantern (40 by 64, Prefab/Sortie/Lantern): how far a lantern's point keeps off a node's face and plate.
inline constexpr glm::vec2 kLanternHalf{20, 32};

/// The lanterns between two shown nodes: every 75 units along the stretch of road that lies outside both nodes'
/// face and name plate, centred on it, one at its middle when it is shorter. None when the nodes' boxes meet, or
/// when the previous node stands at the origin.
std::vector<glm::vec2> LanternPoints(glm::vec2 previous, glm::vec2 current);

/// A rectangle on the map in map units: its lower left and upper right corners.
struct MapBox {
    glm::vec2 low{0}, high{0};
    /// Boxes whose edges only touch do not overlap.
    bool Overlaps(const MapBox& other) const {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
    MapBox Moved(glm::vec2 by) const { return {low + by, high + by}; }
    MapBox Grown(float by) const { return {low - by, high + by}; }
};
/// Where a node's box lies for a node at `point`.
MapBox Placed(NodeBox box, glm::vec2 point);

/// Where the leader stands for the node at `node`, its figure's box given from the point it stands on: on the node
/// when the figure there covers none of `keepOff` and lies within `bounds`; else at the nearest point where it does;
/// on the node when there is none.
glm::vec2 StandPoint(glm::vec2 node, MapBox figure, std::span<const MapBox> keepOff, MapBox bounds);

/// The mark of a shown stage in its node's list.
enum class StageMark { New, Clear, Complete };
/// A stage counts as cleared when the next stage id, a stage of the next node id or a stage of a later chapter is
/// opened. A cleared battle stage is complete with all three missions; a story stage is never more than cleared.
StageMark MarkOf(const master::MemoryDatabase& db, const master::Stage& stage, const userdata::UserStageEntity& record,
                 const master::StageNode& node, const StageRecords& records);

}  // namespace sortie
