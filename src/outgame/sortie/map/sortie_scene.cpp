/*
 * Runs the chapter map: it builds the opened stage nodes with lanterns between them, stands the
 * party leader's figure at one node, walks it to a tapped one and then opens that node's stage
 * window. Enter and ChangeChapter both empty the map and start a build routine. A tap goes from
 * the node to the scene, which starts a walk routine; build and walk share `_moveToFlag`, and a
 * tap that finds it set is dropped. The leader is a skeleton drawn by its own camera, whose
 * viewport follows the figure's frame. Progress of the presentation lives in the system data,
 * saved on Leave.
 */
#include "outgame/sortie/map/sortie_scene.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "framework/sound/novel_sound_manager.h"
#include "outgame/collection/characters/character_get_popup.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/map/chapter_select_popup.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/map/stage_select_window.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/animation/animator.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/runtime.h"
#include "platform/ui/text.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"
#include "shell/core/tutorial_popup.h"

YK_COMPONENT(StageNode)
YK_COMPONENT(SortieSceneRigAnim)
YK_COMPONENT(SortieScene)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr float kMusicFade = 0.3f;
// Seconds between two lanterns lighting up on the way to a node that is shown for the first time.
constexpr float kLanternInterval = 0.5f;
constexpr float kNewNodeReveal = 1.0f;
constexpr float kWalkSoundInterval = 0.5f;
constexpr float kFigureScale = 2.0f;
/// Map units that the leader's frame keeps between itself and a name plate, a face or a button.
constexpr float kFigureGap = 2;
constexpr const char* kStageSelectPath = "Prefab/Sortie/StageSelectPopup";
constexpr const char* kChapterSelectPath = "Prefab/Sortie/ChapterSelectPopup";
constexpr const char* kGeneratedSkin = "My Generated Skin";

// Pads with zeros to four digits: 3 gives "0003". A larger id is printed in full, 12345 as
// "12345", and the buffer has room for the ten digits of the largest 32-bit value.
std::string FourDigits(std::uint32_t id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u", id);
    return digits;
}

yk::anim::ClipPlayer* ClipsOf(yk::GameObject& object) {
    return object.GetComponentInChildren<yk::anim::ClipPlayer>(true);
}

/// An object's rectangle in the map's units.
sortie::MapBox BoxOnMap(const yk::GameObject& object, const yk::Transform& map) {
    const auto corners = object.GetRectTransform()->WorldCorners();
    // The box starts inside out, so the first corner replaces both ends. `lowest()` is needed for
    // the high end, as `min()` of a float is a tiny positive number and would spoil boxes that lie
    // wholly below zero. For a turned rectangle the result is the upright box around it.
    sortie::MapBox box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const auto& corner : corners) {
        const glm::vec2 at(map.InverseTransformPoint(corner));
        box.low = glm::min(box.low, at);
        box.high = glm::max(box.high, at);
    }
    return box;
}

/// Places a map object at a map position: the anchored position of a UI rectangle, the local one otherwise.
void PlaceAt(yk::GameObject& object, glm::vec2 position) {
    if (auto* rect = object.GetRectTransform()) {
        rect->anchoredPosition = position;
        rect->ApplyAnchors();
        rect->MarkDirty();
        return;
    }
    object.GetTransform().SetLocalPosition({position, 0});
}

// A list that was never created counts as empty, so an absent list and a list without the id give
// the same answer.
bool Contains(const std::optional<std::vector<std::uint32_t>>& list, std::uint32_t id) {
    return list && std::ranges::find(*list, id) != list->end();
}

// Creates the list on first use. It does not look for duplicates; callers ask Contains first.
void Append(std::optional<std::vector<std::uint32_t>>& list, std::uint32_t id) {
    if (!list) list.emplace();
    list->push_back(id);
}

}  // namespace

// ---- StageNode ----

void StageNode::Describe(yk::Type<StageNode>& type) {
    type.Field("_newImg", &StageNode::_newImg)
        .Field("_clearImg", &StageNode::_clearImg)
        .Field("_completeImg", &StageNode::_completeImg)
        .Method("OnClickStageNode", &StageNode::OnClickStageNode)
        .Method("EnableNewImage", &StageNode::EnableNewImage)
        .Method("DisableNewImage", &StageNode::DisableNewImage)
        .Method("EnableClearImage", &StageNode::EnableClearImage)
        .Method("EnableComplete", &StageNode::EnableComplete);
}

void StageNode::SetStageNode(master::StageNode data, std::int32_t index, SortieScene& scene) {
    _data = std::move(data);
    _nodeIndex = index;
    _sortieScene = yk::Ref<SortieScene>(scene);
    // The template may carry a plate for the node's name.
    if (auto* plate = GetTransform().Find("Name/Text"))
        if (auto* text = plate->Owner().GetComponent<yk::ui::Text>()) text->SetText(_data.Name.Str());
}

// Hands over the index and a copy of the row given by SetStageNode. The scene decides whether the
// tap counts; a node whose scene is gone does nothing.
void StageNode::OnClickStageNode() {
    if (_sortieScene) _sortieScene->NodeSdCharacterMoveStart(_nodeIndex, _data);
}

// Returns false when the node has no clip player or the player lacks the clip, so a template may
// leave out some of the animations that the map build asks for.
bool StageNode::Play(std::string_view clip) {
    auto* clips = ClipsOf(Owner());
    return clips && clips->FindClip(clip) && clips->Play(clip);
}

void StageNode::EnableNewImage() {
    if (_newImg) _newImg->SetActive(true);
}

void StageNode::DisableNewImage() {
    if (_newImg) _newImg->SetActive(false);
}

void StageNode::EnableClearImage() {
    if (_clearImg) _clearImg->SetActive(true);
}

void StageNode::EnableComplete() {
    if (_completeImg) _completeImg->SetActive(true);
}

// ---- SortieSceneRigAnim ----

void SortieSceneRigAnim::Describe(yk::Type<SortieSceneRigAnim>& type) {
    type.Field("_leaderCamera", &SortieSceneRigAnim::_leaderCamera)
        .Field("_mapCamera", &SortieSceneRigAnim::_mapCamera)
        .Field("_frame", &SortieSceneRigAnim::_frame)
        .Field("_modelLayer", &SortieSceneRigAnim::_modelLayer)
        .Inject(&SortieSceneRigAnim::_characters)
        .Inject(&SortieSceneRigAnim::_masterDbEntity)
        .Inject(&SortieSceneRigAnim::_equipments);
}

// Picks the first character of the current party. `_data` is reset first and stays null if the
// manager, the character list or the party is missing or empty, or if the id is not in the list;
// LoadPreviewRig then leaves the scene as it is. Call this before LoadPreviewRig whenever the
// party may have changed.
void SortieSceneRigAnim::SetCharacterData() {
    _data = nullptr;
    auto* manager = GameManager::Instance();
    if (!manager || !_characters) return;
    const auto ids = manager->CurrentParty().CharacterIDs();
    if (ids.empty()) return;
    for (const auto& character : *_characters->List())
        if (character->ID() == ids.front()) _data = character;
}

// Ids 2 to 5 have a model each; id 1 and every other id share the model in the default case, so
// the path is never empty.
std::string SortieSceneRigAnim::GetSkeletonModelName(std::uint32_t masterID) {
    switch (masterID) {
        case 2: return "002Tavi/0002_UiRigModel";
        case 3: return "003Ostrel/0003_UiRigModel";
        case 4: return "004Dovi/0004_UiRigModel";
        case 5: return "005Ylvan/0005_UiRigModel";
        default: return "001Vessa/0001_UiRigModel";
    }
}

void SortieSceneRigAnim::AddSkinEntries(const yk::anim::Skin* source, yk::anim::Skin& destination) {
    if (source) destination.AddSkin(*source);
}

void SortieSceneRigAnim::LoadPreviewRig() {
    if (!_data) return;
    // The scene holds one figure: the first live skeleton that the run time knows goes, whatever made it.
    for (auto* skeleton : yk::Runtime::Current().FindObjectsOfType<yk::anim::SkeletonAnimation>(true)) {
        if (!skeleton->Owner().ActiveInHierarchy()) continue;
        yk::Runtime::Current().Destroy(skeleton->Owner());
        break;
    }
    auto* model = EngineUtility::Instantiate(nullptr, "Rig/" + GetSkeletonModelName(_data->MasterID()));
    if (!model) throw std::runtime_error("no leader model for character " + std::to_string(_data->MasterID()));
    // The layer is set on each object of the model, not just on its root, because a child does not
    // take it over from its parent here.
    model->ForEachInTree([this](yk::GameObject& object) { object.SetLayer(_modelLayer); });
    model->GetTransform().SetPosition({0, 0, 0});
    SdCharacterObj = yk::Ref<yk::GameObject>(model);
    SdCharacter = yk::Ref<yk::anim::SkeletonAnimation>(model->GetComponentInChildren<yk::anim::SkeletonAnimation>());
    // `Rig()` is dereferenced below, so an unusable skeleton ends here: the object stays in the
    // scene, but with no skin or animation set.
    if (!SdCharacter || !SdCharacter->Valid()) return;

    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (db && _equipments) {
        const auto& rig = *SdCharacter->Rig();
        // Skins are merged into a new one, so the rig's own shared skins stay unchanged. The
        // default skin goes in first as the base that the equipment is added to.
        auto skin = std::make_shared<yk::anim::Skin>(kGeneratedSkin);
        AddSkinEntries(rig.DefaultSkin().get(), *skin);
        // The weapon first, then the costume over it; a piece or skin the tables lack adds nothing.
        for (const auto& pieceID : {_data->WeaponID(), _data->CostumeID()}) {
            for (const auto& piece : *_equipments->List()) {
                if (piece->ID() != pieceID) continue;
                const auto row = db->EquipmentTable().TryFindByID(piece->MasterID());
                if (row) AddSkinEntries(rig.FindSkin(row->SkinName.View()).get(), *skin);
            }
        }
        SdCharacter->SetSkin(std::move(skin));
    }
    // The skin and the waiting animation are both set before ApplyNow, so that one call covers the
    // two.
    RigSetWait();
    SdCharacter->ApplyNow();
}

// All three must hold: the model object still exists, it is active, and its skeleton was found.
// LateUpdate and the walk use this to see whether the leader has to be loaded again.
bool SortieSceneRigAnim::HasModel() const {
    return SdCharacterObj && SdCharacterObj->ActiveInHierarchy() && SdCharacter;
}

// Builds the common start of the animation names from the character's master id: id 3 gives
// "sk0003", so running is "sk0003_run" and waiting "sk0003_wait01". Without a character it uses id
// 1.
std::string SortieSceneRigAnim::AnimationPrefix() const {
    return "sk" + FourDigits(_data ? _data->MasterID() : 1);
}

void SortieSceneRigAnim::RigSetRun() {
    if (SdCharacter) SdCharacter->SetAnimation(AnimationPrefix() + "_run", true);
}

// Called on every frame of a walk. It sets the animation only when another one is current, so the
// run is not restarted each frame, and a model reloaded in mid-walk, which begins with the waiting
// animation, goes back to running.
void SortieSceneRigAnim::RigIsRun() {
    if (SdCharacter && SdCharacter->CurrentAnimationName() != AnimationPrefix() + "_run") RigSetRun();
}

void SortieSceneRigAnim::RigSetWait() {
    if (SdCharacter) SdCharacter->SetAnimation(AnimationPrefix() + "_wait01", true);
}

void SortieSceneRigAnim::RigSetRight() {
    if (!SdCharacterObj) return;
    auto& transform = SdCharacterObj->GetTransform();
    transform.SetLocalScale({kFigureScale, transform.LocalScale().y, 1});
}

// Facing is the sign of the x scale: 2 for right, -2 for left, which mirrors the figure. The y
// scale is kept as the model has it.
void SortieSceneRigAnim::RigSetLeft() {
    if (!SdCharacterObj) return;
    auto& transform = SdCharacterObj->GetTransform();
    transform.SetLocalScale({-kFigureScale, transform.LocalScale().y, 1});
}

void SortieSceneRigAnim::LateUpdate() {
    // A window that shows a character of its own, a new character's, takes the scene's one figure: once no window
    // is open the leader stands on the map again.
    if (_data && !HasModel() && yk::Runtime::Current().FindObjectsOfType<OrvLib::UI::Window>().empty())
        LoadPreviewRig();
    // Runs after a possible reload and on every call, because the frame moves with the figure
    // during a walk.
    FollowFrame();
}

// The leader's camera draws into the part of the screen that the figure's frame covers on the map.
void SortieSceneRigAnim::FollowFrame() {
    if (!_leaderCamera || !_mapCamera || !_frame) return;
    auto* rect = _frame->GetRectTransform();
    if (!rect) return;
    const auto corners = rect->WorldCorners();
    // Starts inside out, so the first corner sets both ends. Corners that span (0.4, 0.3) to (0.6,
    // 0.7) of the map camera's view give a viewport at (0.4, 0.3) with width 0.2 and height 0.4.
    glm::vec2 low{1e9f}, high{-1e9f};
    for (const auto& corner : corners) {
        const glm::vec2 at = _mapCamera->WorldToViewport(corner);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    _leaderCamera->SetViewport({low.x, low.y, high.x - low.x, high.y - low.y});
}

// ---- SortieScene ----

void SortieScene::Describe(yk::Type<SortieScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_popupCanvas", &SortieScene::_popupCanvas)
        .Field("_stageNodeParent", &SortieScene::_stageNodeParent)
        .Field("_stageNodePrefab", &SortieScene::_stageNodePrefab)
        .Field("_lanternPrefab", &SortieScene::_lanternPrefab)
        .Field("_bg", &SortieScene::_bg)
        .Field("_tutorialPanel", &SortieScene::_tutorialPanel)
        .Field("_bgm", &SortieScene::_bgm)
        .Field("SdCharaRawImage", &SortieScene::SdCharaRawImage)
        .Field("_sortieSceneRigAnim", &SortieScene::_sortieSceneRigAnim)
        .Field("SdCharaSpeed", &SortieScene::SdCharaSpeed)
        .Field("BtnChapterSelect", &SortieScene::BtnChapterSelect)
        .Inject(&SortieScene::_systemDataEntity)
        .Inject(&SortieScene::_masterDbEntity)
        .Inject(&SortieScene::_userCharacterListEntity)
        .Inject(&SortieScene::_userStageListEntity)
        .Inject(&SortieScene::_userEntity)
        .Inject(&SortieScene::_remoteConfig)
        .Method("OnTapChapterSelect", &SortieScene::OnTapChapterSelect)
        .Method("OnTapHome", &SortieScene::OnTapHome);
}

// The node whose stage window was opened last. Being static, it outlives the scene object, so a
// build after coming back can open the same window again. Revealing a new node with lanterns or
// presenting a new character clears it.
std::optional<std::uint32_t>& SortieScene::TempSaveStageNodeID() {
    static std::optional<std::uint32_t> node;
    return node;
}

void SortieScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument) {}

yk::Observable<yk::Unit> SortieScene::Initialize() {
    return yk::Return(yk::Unit{});
}

// The popup manager receives this scene's canvas before the user data is requested; the returned
// phase is that of the request.
yk::Observable<yk::Unit> SortieScene::Prepare(bool) {
    auto* popups = PopupManager::Instance();
    if (popups && _popupCanvas) popups->CreateInSceneParent(*_popupCanvas);
    return PhaseOf(GetUserDatas());
}

void SortieScene::Enter(bool isSceneBack) {
    AppSceneBase::Enter(isSceneBack);
    if (_remoteConfig) _remoteConfig->FetchAsync();
    // Without a snapshot (a maintenance answer to the reload) there is no map to show; the error filter's popup leads
    // back to the title.
    if (!_userEntity || !_userEntity->Loaded() || !Db()) return;
    if (_tutorialPanel)
        if (auto* tutorial = _tutorialPanel->GetComponent<TutorialPopup>()) tutorial->Initialize(TUTORIAL_TYPE);
    if (_sortieSceneRigAnim) {
        // The order matters: LoadPreviewRig builds whatever character SetCharacterData has chosen.
        _sortieSceneRigAnim->SetCharacterData();
        _sortieSceneRigAnim->LoadPreviewRig();
    }
    auto& system = System();
    // The saved chapter is replaced by the one that ShownChapter allows, and the corrected id is
    // what the rest of the entry uses and Leave saves.
    system.AlreadySelectedChapterID = sortie::ShownChapter(*Db(), system.AlreadySelectedChapterID);
    // Allows one new-character popup for this entry; NewCharacterCheck takes the permission away
    // when it opens one.
    _newCharacterFlag = true;
    _myNodeIndex = system.MyStageNodeSaveIndex;
    if (FadePanel* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
    // An empty name or a clip that does not exist leaves the current music alone instead of
    // failing the entry.
    if (!_bgm.empty() && yk::Resources::Exists<audio::AudioClip>(_bgm))
        if (auto* sound = sortie::Sound()) sound->PlayBgm(yk::Resources::Load<audio::AudioClip>(_bgm), true);
    SaveChangeChapter(system.AlreadySelectedChapterID);
    // The scene may be entered again on the same object (a skip's result leads from here to here).
    StageNodesPosXY.clear();
    CreateStageNodes();
}

yk::Observable<yk::Unit> SortieScene::Leave() {
    if (auto* sound = sortie::Sound()) sound->StopBgm(kMusicFade);
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    // Writes out what the map changed in the system data: the chapter, the leader's node index,
    // and the lists of nodes and characters already presented.
    if (_systemDataEntity) _systemDataEntity->Save();
    return yk::Return(yk::Unit{});
}

void SortieScene::Reload() {
    throw std::logic_error("SortieScene.Reload is not implemented");
}

// Throws instead of returning null, so callers use the result unchecked. The reference lasts only
// as long as the entity's object, which is why the build routine holds a shared pointer of its
// own.
userdata::SystemData& SortieScene::System() const {
    if (!_systemDataEntity || !_systemDataEntity->SystemData()) throw std::logic_error("no system data");
    return *_systemDataEntity->SystemData();
}

std::shared_ptr<const master::MemoryDatabase> SortieScene::Db() const {
    return _masterDbEntity ? _masterDbEntity->DB() : nullptr;
}

// Without the entity this gives an empty list, not null, so progress can be worked out from it
// without a check.
std::shared_ptr<const userdata::UserStageListEntity::Elements> SortieScene::StageRecords() const {
    return _userStageListEntity ? _userStageListEntity->List()
                                : std::make_shared<const userdata::UserStageListEntity::Elements>();
}

// Destroys the objects first and then drops the references; entries whose object is already gone
// are skipped.
void SortieScene::ClearMap() {
    auto& runtime = yk::Runtime::Current();
    for (auto& object : _stageNodeList)
        if (object) runtime.Destroy(*object);
    for (auto& object : _stageLanternList)
        if (object) runtime.Destroy(*object);
    _stageNodeList.clear();
    _stageLanternList.clear();
}

// Switches the background and empties the map, but neither builds the new one nor touches the
// leader's index or StageNodesPosXY. Callers clear the positions and then call CreateStageNodes.
// An unknown chapter id keeps the old background.
void SortieScene::SaveChangeChapter(std::uint32_t chapterID) {
    _selectedChapterID = chapterID;
    if (const auto db = Db())
        if (const auto chapter = db->ChapterTable().TryFindByID(chapterID))
            collection::LoadSpriteInto(_bg, chapter->StageImageName.Str());
    // A build still revealing the old chapter would animate the nodes that go now and add its own to the new map.
    if (_buildRoutine) StopRoutine(_buildRoutine);
    _buildRoutine = {};
    // A stopped build never reaches its last lines, where it would lower this flag itself. Left
    // up, it would make the scene drop every later tap on a node.
    _moveToFlag = false;
    ClearMap();
}

// Unlike Enter, this puts the leader back on the first node. Both the member and the saved index
// are set to 0, since the build reads the first and the next entry reads the second.
void SortieScene::ChangeChapter(std::uint32_t chapterID) {
    SaveChangeChapter(chapterID);
    StageNodesPosXY.clear();
    _myNodeIndex = 0;
    System().MyStageNodeSaveIndex = 0;
    CreateStageNodes();
    ChangeChapterFastPos();
}

void SortieScene::ChangeChapterFastPos() {
    if (const auto db = Db()) {
        const auto nodes = sortie::ChapterNodes(*db, _selectedChapterID);
        if (!nodes.empty())
            PlaceFigure(StandPoint({static_cast<float>(nodes.front().PosX), static_cast<float>(nodes.front().PosY)}));
    }
}

// The leader's frame covers the node's face, but no name plate, no other node's face and no button of the screen:
// where it would, the leader stands beside its node.
glm::vec2 SortieScene::StandPoint(glm::vec2 node) const {
    const auto db = Db();
    const auto* figure = SdCharaRawImage ? SdCharaRawImage->GetRectTransform() : nullptr;
    const auto* map = _stageNodeParent ? _stageNodeParent->GetRectTransform() : nullptr;
    // Without tables, figure or map there is nothing to measure, so the leader stands on the node
    // itself.
    if (!db || !figure || !map) return node;
    std::vector<sortie::MapBox> keepOff;
    const auto records = StageRecords();
    for (const auto& row : sortie::ChapterNodes(*db, _selectedChapterID)) {
        // Nodes with no opened stage are not on the map, so their places need not be kept free.
        if (sortie::ProgressOf(*db, row.ID, *records).openedStages == 0) continue;
        const glm::vec2 at{static_cast<float>(row.PosX), static_cast<float>(row.PosY)};
        // The plate of the leader's own node is kept free too; only that node's face may be
        // covered. The exact comparison of floats works because both positions are converted from
        // the same whole numbers of the table.
        keepOff.push_back(sortie::Placed(sortie::kNodePlate, at).Grown(kFigureGap));
        if (at != node) keepOff.push_back(sortie::Placed(sortie::kNodeFace, at).Grown(kFigureGap));
    }
    // Buttons are looked for among the direct siblings of the map only. Their boxes are converted
    // to map units, as the node boxes already are.
    if (const auto* screen = _stageNodeParent->Parent())
        for (const auto& child : screen->Children())
            if (child.get() != _stageNodeParent.Get() && child->ActiveInHierarchy() && child->GetRectTransform() &&
                child->GetComponent<yk::ui::Selectable>())
                keepOff.push_back(BoxOnMap(*child, *map).Grown(kFigureGap));
    // `Rect()` gives a corner and a size, while a box wants two corners: (-50, -60, 100, 120)
    // becomes (-50, -60) to (50, 60).
    const glm::vec4 frame = figure->Rect();
    const glm::vec4 bounds = map->Rect();
    return sortie::StandPoint(node, {{frame.x, frame.y}, {frame.x + frame.z, frame.y + frame.w}}, keepOff,
                              {{bounds.x, bounds.y}, {bounds.x + bounds.z, bounds.y + bounds.w}});
}

void SortieScene::PlaceFigure(glm::vec2 position) {
    if (SdCharaRawImage) PlaceAt(*SdCharaRawImage, position);
}

// A later sibling is drawn over an earlier one, so the build calls this again after it has added
// nodes and lanterns.
void SortieScene::FigureOnTop() {
    if (SdCharaRawImage) SdCharaRawImage->GetTransform().SetAsLastSibling();
}

// Keeps the member and the saved index equal. Change the index through here, so that the next
// entry finds the leader where he stands now.
void SortieScene::SaveNodeIndex(std::int32_t index) {
    _myNodeIndex = index;
    System().MyStageNodeSaveIndex = index;
}

// Stops a running build first, as two at once would both append to the position and object lists.
void SortieScene::CreateStageNodes() {
    if (_buildRoutine) StopRoutine(_buildRoutine);
    _buildRoutine = StartRoutine(CreateStageNodesRoutine());
}

StageNode& SortieScene::AddStageNode(const master::StageNode& node, std::int32_t shownIndex) {
    auto* object = EngineUtility::Instantiate(_stageNodeParent.Get(), _stageNodePrefab);
    if (!object) throw std::runtime_error("no stage node template");
    auto* stageNode = object->GetComponent<StageNode>();
    if (!stageNode) throw std::runtime_error("the stage node template has no StageNode");
    object->SetName("StageNode" + std::to_string(node.ID));
    stageNode->SetStageNode(node, shownIndex, *this);
    // Listed as soon as it is named and filled, so ClearMap will destroy it. A missing template or
    // component throws before this.
    _stageNodeList.emplace_back(object);
    PlaceAt(*object, {static_cast<float>(node.PosX), static_cast<float>(node.PosY)});
    object->GetTransform().SetLocalScale({1, 1, 1});
    return *stageNode;
}

yk::GameObject& SortieScene::AddLantern(glm::vec2 point) {
    auto* lantern = EngineUtility::Instantiate(_stageNodeParent.Get(), _lanternPrefab);
    if (!lantern) throw std::runtime_error("no lantern template");
    _stageLanternList.emplace_back(lantern);
    PlaceAt(*lantern, point);
    lantern->GetTransform().SetLocalScale({1, 1, 1});
    return *lantern;
}

// Builds the map node by node. Nodes seen before appear with their lanterns at once; an unseen one
// is revealed with waits, so the routine can be stopped between any two steps by a chapter change.
// It appends to StageNodesPosXY, which must be empty at the start.
yk::Routine SortieScene::CreateStageNodesRoutine() {
    // Raised for the whole build, so a tap on a node already shown does not start a walk before
    // the map is complete.
    _moveToFlag = true;
    const auto db = Db();
    const auto records = StageRecords();
    // Held for the whole build: the saved lists are written across its waits.
    const std::shared_ptr<userdata::SystemData> systemData = _systemDataEntity->SystemData();
    auto& system = *systemData;
    const auto nodes = sortie::ChapterNodes(*db, _selectedChapterID);
    for (const auto& node : nodes)
        StageNodesPosXY.emplace_back(static_cast<float>(node.PosX), static_cast<float>(node.PosY));
    // A saved index outside this chapter (another chapter's, or older tables) starts the leader on the first node.
    SaveNodeIndex(sortie::ShownNodeIndex(_myNodeIndex, StageNodesPosXY.size()));
    // The check for an empty chapter is needed because `at()` would throw.
    if (!StageNodesPosXY.empty()) PlaceFigure(StandPoint(StageNodesPosXY.at(static_cast<std::size_t>(_myNodeIndex))));

    const std::uint32_t lastNodeID = nodes.empty() ? 0 : nodes.back().ID;
    glm::vec2 previousPosition{0, 0}, currentPosition{0, 0};
    yk::Ref<StageNode> previousNode;
    bool previousComplete = true;
    std::int32_t shown = 0;
    for (const auto& node : nodes) {
        const auto progress = sortie::ProgressOf(*db, node.ID, *records);
        if (progress.openedStages == 0) continue;
        // Held as a reference that can be tested, because the node object may be destroyed during
        // the waits below.
        yk::Ref<StageNode> current(&AddStageNode(node, shown++));

        previousPosition = currentPosition;
        currentPosition = {static_cast<float>(node.PosX), static_cast<float>(node.PosY)};
        // Asked before this node is recorded further down. A node not yet seen with three lanterns
        // takes 3 × 0.5 s for them and 1 s for itself, 2.5 s in all; a seen one takes no time.
        const bool seen = Contains(system.AlreadySeenStageNode, node.ID);
        if (!system.AlreadySeenStageNode) system.AlreadySeenStageNode.emplace();
        for (const glm::vec2 point : sortie::LanternPoints(previousPosition, currentPosition)) {
            yk::GameObject& lantern = AddLantern(point);
            if (seen) continue;
            // A reveal takes precedence over reopening the last stage window, so the remembered
            // node is dropped.
            ClearTempSaveStageNode();
            if (auto* manager = GameManager::Instance()) manager->PlayMapfireSE();
            if (auto* clips = ClipsOf(lantern)) clips->Play("Lantern");
            FigureOnTop();
            co_await yk::WaitForSeconds{kLanternInterval};
        }

        if (seen) {
            if (current) current->Play("NormalStageNodeAnim");
        } else {
            // Recorded after the lanterns but before the final wait: a build stopped among the
            // lanterns shows the reveal again next time, one stopped during the last second does
            // not.
            Append(system.AlreadySeenStageNode, node.ID);
            if (current) current->Play("NewStageNodeAnim");
            co_await yk::WaitForSeconds{kNewNodeReveal};
        }
        // An opened node that follows proves that the one before it is cleared. With A and B open,
        // A gets its clear animation in B's turn, and then the complete one if all of A was
        // complete.
        if (previousNode) {
            previousNode->Play("ClearStageNodeAnim");
            if (previousComplete) previousNode->Play("CompleteStageNodeAnim");
        }
        // The chapter's last node has no follower to prove it cleared, so a later chapter that has
        // been reached serves as the proof.
        if (node.ID == lastNodeID && sortie::LaterChapterReached(*db, _selectedChapterID, *records) && current) {
            current->Play("ClearStageNodeAnim");
            if (progress.complete) current->Play("CompleteStageNodeAnim");
        }
        FigureOnTop();
        previousNode = current;
        previousComplete = progress.complete;
    }

    // Comes before the remembered node is read: if a character popup opens, it clears that node,
    // and the two windows do not open together.
    NewCharacterCheck();
    if (const auto pending = TempSaveStageNodeID())
        if (const auto row = db->StageNodeTable().TryFindByID(*pending)) OnClickStageNode(*row);
    // Lowered last, so nodes react to taps only now.
    _moveToFlag = false;
    _buildRoutine = {};
}

// One presentation per entry: the popup itself goes on to the next unseen character when it is confirmed.
void SortieScene::NewCharacterCheck() {
    auto& system = System();
    if (!system.AlreadySeenGetCharacterIDs) system.AlreadySeenGetCharacterIDs.emplace();
    if (!_userCharacterListEntity) return;
    for (const auto& character : *_userCharacterListEntity->List()) {
        if (!_newCharacterFlag) break;
        const std::uint32_t id = character->MasterID();
        // Id 1 is never presented. Other characters are presented once, as the id is added to the
        // saved list below.
        if (id == 1 || Contains(system.AlreadySeenGetCharacterIDs, id)) continue;
        // Ends the loop on its next round. If nobody new is found the flag stays up, and a later
        // build in the same entry looks again.
        _newCharacterFlag = false;
        ClearTempSaveStageNode();
        Append(system.AlreadySeenGetCharacterIDs, id);
        collection::CharacterGetPopup::OpenFor(character);
    }
}

// Opens the stage window for a node. It is reached from a tap on the leader's own node, from the
// end of a walk, and from a build that finds a remembered node. The buttons are made before the
// window opens.
void SortieScene::OnClickStageNode(const master::StageNode& node) {
    const auto db = Db();
    if (!db) return;
    auto& window = sortie::MakeFromTemplate<StageSelectWindow>(kStageSelectPath);
    _selectedStageNodeData = node;
    window.CreateStageButtons(sortie::NodeStages(*db, node.ID), node);
    window.DeleteOnClose = true;
    sortie::OpenWindow(window);
    shell::PlayTapSE();
    // Remembered so that the next build can bring this window back.
    TempSaveStageNodeID() = node.ID;
}

void SortieScene::NodeSdCharacterMoveStart(std::int32_t index, master::StageNode node) {
    StartRoutine(NodeSdCharacterMove(index, std::move(node)));
}

// Walks the leader along the node indices to the goal, one node at a time, and then opens the
// stage window. The row is taken by value because the routine goes on after the tap's own call has
// returned.
yk::Routine SortieScene::NodeSdCharacterMove(std::int32_t index, master::StageNode node) {
    // Another screen may have replaced the leader's model with its own.
    if (_sortieSceneRigAnim && !_sortieSceneRigAnim->HasModel()) {
        _sortieSceneRigAnim->SetCharacterData();
        _sortieSceneRigAnim->LoadPreviewRig();
    }
    // A build or another walk is under way, so this tap is dropped, not queued.
    if (_moveToFlag) co_return;
    const std::int32_t goal = index;
    if (goal == _myNodeIndex) {
        OnClickStageNode(node);
        co_return;
    }
    std::int32_t from = _myNodeIndex;
    std::int32_t next = goal < from ? from - 1 : from + 1;
    if (_sortieSceneRigAnim) _sortieSceneRigAnim->RigSetRun();
    // A chapter change clears StageNodesPosXY, which the walk reads on every leg, so the button
    // stays off until the leader has arrived.
    if (BtnChapterSelect) BtnChapterSelect->SetInteractable(false);
    const std::int32_t step = goal < from ? -1 : 1;
    // Every node on the way is visited: from 1 to 3 the legs are 1-2 and 2-3, from 3 to 1 they are
    // 3-2 and 2-1.
    while (from != goal) {
        const glm::vec2 startNode = StageNodesPosXY.at(static_cast<std::size_t>(from));
        const glm::vec2 endNode = StageNodesPosXY.at(static_cast<std::size_t>(next));
        _moveToFlag = true;
        if (_sortieSceneRigAnim) {
            // Facing follows the nodes, not the stand points beside them. A leg straight up or
            // down keeps the last facing.
            if (startNode.x < endNode.x) _sortieSceneRigAnim->RigSetRight();
            if (startNode.x > endNode.x) _sortieSceneRigAnim->RigSetLeft();
        }
        const glm::vec2 start = StandPoint(startNode), end = StandPoint(endNode);
        float progress = 0;
        StartRoutine(GroundSe());
        _sdCharaMoveTo = true;
        while (_sdCharaMoveTo) {
            if (_sortieSceneRigAnim) _sortieSceneRigAnim->RigIsRun();
            // Progress is a share of the leg, so each leg takes the same time whatever its length:
            // at speed 2, frames of 0.1 s add 0.2 each and the leg ends after five. The clamp
            // below keeps a long frame from carrying the figure past its end.
            progress += SdCharaSpeed * yk::Runtime::Current().Time().deltaTime;
            PlaceFigure(glm::mix(start, end, std::clamp(progress, 0.0f, 1.0f)));
            if (progress >= 1) _sdCharaMoveTo = false;
            co_await yk::NextFrame{};
        }
        PlaceFigure(end);
        _moveToFlag = false;
        // Saved after each leg, so a walk that is cut short leaves the leader's index at the last
        // node he reached.
        SaveNodeIndex(next);
        from += step;
        next += step;
    }
    if (BtnChapterSelect) BtnChapterSelect->SetInteractable(true);
    if (_sortieSceneRigAnim) _sortieSceneRigAnim->RigSetWait();
    SaveNodeIndex(goal);
    OnClickStageNode(node);
}

bool SortieScene::ChapterSelectPopupAlive() const {
    return static_cast<bool>(_chapterSelectPopup);
}

// Plays the first step at once and then one each half second. The conditions are looked at only
// between sounds, so it ends up to half a second after the walk does.
yk::Routine SortieScene::GroundSe() {
    while (_moveToFlag && !ChapterSelectPopupAlive()) {
        if (auto* manager = GameManager::Instance()) manager->PlayMapwalkSE();
        co_await yk::WaitForSeconds{kWalkSoundInterval};
    }
}

void SortieScene::OnTapChapterSelect() {
    shell::PlayTapSE();
    auto& popup = sortie::MakeFromTemplate<ChapterSelectPopup>(kChapterSelectPath);
    // Kept so that GroundSe can tell whether the popup exists and falls silent while it does.
    _chapterSelectPopup = yk::Ref<ChapterSelectPopup>(popup);
    // The popup is given the current chapter and this scene before it opens.
    popup.SetSelectedChapterID(_selectedChapterID);
    popup.SetScene(*this);
    sortie::OpenWindow(popup);
}

void SortieScene::OnTapHome() {
    shell::PlayTapSE();
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToHome{}, false);
}
