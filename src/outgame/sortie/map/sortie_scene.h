// The chapter map: the chapter's nodes with lanterns between them, the party leader who walks from node to node,
// and the ways to a node's stage list, to another chapter and home.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "masterdata/master_db_entity.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/assets/template.h"
#include "platform/async/routine.h"
#include "platform/objects/type.h"
#include "platform/stage/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "shell/core/app_scene.h"
#include "shell/core/remote_config.h"

class SortieScene;
class ChapterSelectPopup;

/// One node of the map. Its look comes from the node template's clips, each of which sets the whole look alone.
class StageNode : public yk::Component {
public:
    static void Describe(yk::Type<StageNode>& type);

    void SetStageNode(master::StageNode data, std::int32_t index, SortieScene& scene);
    /// Starts the leader's walk to this node.
    void OnClickStageNode();
    /// Plays one of the node template's clips; false when the template lacks it.
    bool Play(std::string_view clip);

    void EnableNewImage();
    void DisableNewImage();
    void EnableClearImage();
    void EnableComplete();

    const master::StageNode& Data() const { return _data; }
    std::int32_t NodeIndex() const { return _nodeIndex; }

private:
    yk::Ref<yk::GameObject> _newImg;
    yk::Ref<yk::GameObject> _clearImg;
    yk::Ref<yk::GameObject> _completeImg;
    yk::Ref<SortieScene> _sortieScene;
    std::int32_t _nodeIndex = 0;
    master::StageNode _data;
};

/// The party leader's figure on the map: the leader's menu model, wearing the leader's weapon and costume, kept at
/// the world origin and filmed by its own camera into the figure's frame on the map. The model is made again when it
/// has gone (another screen may have taken the model's place).
class SortieSceneRigAnim : public yk::Component {
public:
    static void Describe(yk::Type<SortieSceneRigAnim>& type);

    /// The leader: the first character of the current party.
    void SetCharacterData();
    /// Replaces the first skeleton in the scene with the leader's model, waiting.
    void LoadPreviewRig();
    void RigSetRun();
    void RigIsRun();
    void RigSetWait();
    void RigSetRight();
    void RigSetLeft();
    static std::string GetSkeletonModelName(std::uint32_t masterID);
    /// Copies the entries of a rig's skin into the skin being built; a missing source adds nothing.
    static void AddSkinEntries(const yk::anim::Skin* source, yk::anim::Skin& destination);

    /// True while the leader's model is alive and active.
    bool HasModel() const;
    /// The leader's four-digit animation prefix: "sk0003".
    std::string AnimationPrefix() const;

    void LateUpdate() override;

    yk::Ref<yk::anim::SkeletonAnimation> SdCharacter;
    yk::Ref<yk::GameObject> SdCharacterObj;

private:
    void FollowFrame();

    yk::Ref<yk::stage::Camera> _leaderCamera;
    yk::Ref<yk::stage::Camera> _mapCamera;
    yk::Ref<yk::GameObject> _frame;
    std::int32_t _modelLayer = 10;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
    std::shared_ptr<userdata::UserCharacterListEntity> _characters;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _equipments;
};

/// The root of the Sortie scene. The map shows the nodes of the chapter on show that hold an opened stage; a node
/// opened since the last visit is revealed lantern by lantern. Taps on nodes are ignored while nodes are being built
/// or the leader is stepping. The leader's node and the chapter are saved when the scene is left; the node whose
/// stage list was opened last is kept for the whole run and reopens its list at the next entry.
class SortieScene : public AppSceneBase {
public:
    static void Describe(yk::Type<SortieScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;

    void CreateStageNodes();
    void ChangeChapter(std::uint32_t chapterID);
    void SaveChangeChapter(std::uint32_t chapterID);
    void OnClickStageNode(const master::StageNode& node);
    void NodeSdCharacterMoveStart(std::int32_t index, master::StageNode node);
    void OnTapChapterSelect();
    void OnTapHome();
    void SelectStageNode(master::StageNode node) { _selectedStageNodeData = std::move(node); }

    std::uint32_t SelectedChapterID() const { return _selectedChapterID; }
    const std::optional<master::StageNode>& SelectedStageNodeData() const { return _selectedStageNodeData; }
    std::int32_t MyNodeIndex() const { return _myNodeIndex; }
    bool MoveToFlag() const { return _moveToFlag; }

    /// The node whose stage list reopens at the next entry; kept by id, so that it outlives a swap of the tables.
    static std::optional<std::uint32_t>& TempSaveStageNodeID();
    static void ClearTempSaveStageNode() { TempSaveStageNodeID().reset(); }

    static constexpr std::uint32_t TUTORIAL_TYPE = 1;

    std::vector<glm::vec2> StageNodesPosXY;
    float SdCharaSpeed = 1;

private:
    yk::Routine CreateStageNodesRoutine();
    /// A node of the chapter's road at its place, the `shownIndex`th of those shown. Throws without its template.
    StageNode& AddStageNode(const master::StageNode& node, std::int32_t shownIndex);
    /// A lantern on the road between two nodes. Throws without its template.
    yk::GameObject& AddLantern(glm::vec2 point);
    yk::Routine NodeSdCharacterMove(std::int32_t index, master::StageNode node);
    yk::Routine GroundSe();
    bool ChapterSelectPopupAlive() const;
    void NewCharacterCheck();
    void ChangeChapterFastPos();
    /// Where the leader stands for the node at `node` (in map units).
    glm::vec2 StandPoint(glm::vec2 node) const;
    void PlaceFigure(glm::vec2 position);
    void FigureOnTop();
    void ClearMap();
    void SaveNodeIndex(std::int32_t index);
    userdata::SystemData& System() const;
    std::shared_ptr<const master::MemoryDatabase> Db() const;
    std::shared_ptr<const userdata::UserStageListEntity::Elements> StageRecords() const;

    yk::Ref<yk::GameObject> _popupCanvas;
    yk::Ref<yk::GameObject> _stageNodeParent;
    yk::TemplateRef _stageNodePrefab;
    yk::TemplateRef _lanternPrefab;
    yk::Ref<yk::ui::Image> _bg;
    yk::Ref<yk::GameObject> _tutorialPanel;
    std::string _bgm;
    yk::Ref<yk::GameObject> SdCharaRawImage;
    yk::Ref<SortieSceneRigAnim> _sortieSceneRigAnim;
    yk::Ref<yk::ui::Selectable> BtnChapterSelect;

    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<shell::RemoteConfig> _remoteConfig;

    std::vector<yk::Ref<yk::GameObject>> _stageNodeList;
    std::vector<yk::Ref<yk::GameObject>> _stageLanternList;
    std::int32_t _myNodeIndex = 0;
    bool _newCharacterFlag = false;
    yk::Ref<ChapterSelectPopup> _chapterSelectPopup;
    bool _moveToFlag = false;
    bool _sdCharaMoveTo = false;
    std::uint32_t _selectedChapterID = 0;
    std::optional<master::StageNode> _selectedStageNodeData;
    yk::RoutineHandle _buildRoutine;
};
