/*
 * Turns a character's master id and worn equipment into something visible. For the model,
 * equipment ids are resolved through the user's list to master rows, whose skin names are merged
 * into one generated skin on a newly instantiated rig. For the flat picture, the costume row alone
 * selects a file path, which is then loaded into an image. Earlier models are not remembered in a
 * variable but searched for by type, so a build must clear them before it adds its own.
 * PreviewCamera shares no state with the builders and relies only on the models standing at the
 * origin.
 */
#include "outgame/collection/characters/character_preview.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "framework/popups/window.h"
#include "framework/util/engine_utility.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/objects/runtime.h"
#include "platform/stage/camera.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterStandingImage)
YK_COMPONENT(collection::PreviewCamera)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr std::string_view kGeneratedSkin = "My Generated Skin";
// Counted from zero, so this is the eighth matching row. kRowsForChosenRow has to stay above it,
// or the index in StandingPicturePath could run past the end.
constexpr std::size_t kChosenStandingRow = 7;
constexpr std::size_t kRowsForChosenRow = 8;

// Models are found by component type, not by who made them, so a skeleton animation that
// BuildPreview did not create can be removed too.
void RemovePreviews(PreviewRemoval removal) {
    if (removal == PreviewRemoval::None) return;
    auto& runtime = yk::Runtime::Current();
    std::vector<yk::Ref<yk::GameObject>> doomed;
    if (removal == PreviewRemoval::First) {
        if (auto* first = runtime.FindObjectOfType<yk::anim::SkeletonAnimation>()) doomed.emplace_back(first->Owner());
    } else {
        for (auto* model : runtime.FindObjectsOfType<yk::anim::SkeletonAnimation>())
            doomed.emplace_back(model->Owner());
    }
    // Switched off first, so that a later look-up in this frame no longer finds what is about to go.
    for (auto& object : doomed) {
        if (!object) continue;
        object->SetActive(false);
        yk::Destroy(object.Get());
    }
}

}  // namespace

// Id 1 has no case of its own and shares the default with 0 and with ids above 5. BuildPreview
// puts "Rig/" in front, so id 3 loads "Rig/003Ostrel/0003_UiRigModel".
std::string GetSkeletonModelName(std::uint32_t masterId) {
    switch (masterId) {
        case 2: return "002Tavi/0002_UiRigModel";
        case 3: return "003Ostrel/0003_UiRigModel";
        case 4: return "004Dovi/0004_UiRigModel";
        case 5: return "005Ylvan/0005_UiRigModel";
        default: return "001Vessa/0001_UiRigModel";
    }
}

// Four digits is a minimum width: 12 becomes "sk0012", while a five-digit id is written in full.
std::string AnimationName(std::uint32_t masterId, std::string_view suffix) {
    return fmt::format("sk{:04}{}", masterId, suffix);
}

std::string DefaultStandingPicture(std::uint32_t masterId) {
    switch (masterId) {
        case 1: return "Texture/Character/001Vessa/001vessa_smile.png";
        case 2: return "Texture/Character/002Tavi/002tavi_smile.png";
        case 3: return "Texture/Character/003Ostrel/003ostrel_smile.png";
        case 4: return "Texture/Character/004Dovi/004dovi_smile.png";
        case 5: return "Texture/Character/005Ylvan/005ylvan_smile.png";
        default: return "";
    }
}

std::string StandingPicturePath(const master::MemoryDatabase& db, std::uint32_t masterId,
                                const master::Equipment& costume) {
    if (costume.SkinName.View() == kOriginalCostume) return DefaultStandingPicture(masterId);
    std::vector<const master::CharacterStandingImage*> rows;
    // Rows are matched on StatusID only, and masterId serves just the default picture. Table order
    // is kept, because the position among the matches decides which picture is used.
    for (const auto& row : db.CharacterStandingImageTable().Rows())
        if (row.StatusID == costume.StatusID) rows.push_back(&row);
    // Nine matches give rows[7], three give rows[0], and none falls through to the default
    // picture.
    if (rows.size() >= kRowsForChosenRow) return rows[kChosenStandingRow]->FilePath.Str();
    if (!rows.empty()) return rows.front()->FilePath.Str();
    return DefaultStandingPicture(masterId);
}

void AddSkinEntries(const yk::anim::Skin& source, yk::anim::Skin& destination) {
    for (auto& entry : source.Entries()) destination.Set(entry.slot, entry.name, entry.attachment);
}

std::shared_ptr<userdata::UserEquipmentEntity> FindUserEquipment(const userdata::UserEquipmentListEntity& equipments,
                                                                 const userdata::Text& id) {
    // A null text and an empty one both mean that nothing is equipped. Leaving here keeps them
    // from matching a piece whose own id is unset.
    if (!id || id->empty()) return nullptr;
    const auto list = equipments.List();
    const auto found = std::ranges::find_if(*list, [&](const auto& piece) { return piece->ID() == id; });
    return found == list->end() ? nullptr : *found;
}

std::vector<master::Row<master::Equipment>> WornEquipment(const master::MemoryDatabase& db,
                                                          const userdata::UserEquipmentListEntity& equipments,
                                                          const userdata::UserCharacterEntity& character) {
    std::vector<master::Row<master::Equipment>> rows;
    // The weapon comes before the costume because BuildPreview merges in this order, so the
    // costume wins where both fill the same slot and name.
    for (const auto* id : {&character.WeaponID(), &character.CostumeID()}) {
        const auto piece = FindUserEquipment(equipments, *id);
        if (!piece) continue;
        if (auto row = db.EquipmentTable().TryFindByID(piece->MasterID())) rows.push_back(std::move(row));
    }
    return rows;
}

yk::anim::SkeletonAnimation* BuildPreview(std::uint32_t masterId,
                                          std::span<const master::Row<master::Equipment>> pieces,
                                          const PreviewOptions& options) {
    // This has to run before the new model exists. The removal searches by type and would
    // otherwise find the new model as well.
    RemovePreviews(options.removal);
    const std::string address = "Rig/" + GetSkeletonModelName(masterId);
    auto* model = EngineUtility::Instantiate<yk::anim::SkeletonAnimation>(nullptr, std::string_view(address));
    // The old models have already been removed by now, so a failed build does not bring them back.
    // An instance that is not Valid() is returned as it is, without animation or merged skin.
    if (!model || !model->Valid()) {
        yk::Log::Error("no preview model at {}", address);
        return model;
    }
    model->GetTransform().SetLocalPosition({0, 0, 0});
    // The pieces are merged into a skin of this model's own, so the rig's skins are only read and
    // stay as they are for later builds.
    auto skin = std::make_shared<yk::anim::Skin>(std::string(kGeneratedSkin));
    model->SetAnimation(AnimationName(masterId, options.suffix), options.loop);
    for (const auto& piece : pieces) {
        if (!piece) continue;
        if (auto source = model->Rig()->FindSkin(piece->SkinName.View())) AddSkinEntries(*source, *skin);
    }
    model->SetSkin(std::move(skin));
    // The slots are reset once the new skin is in place, so that they take their attachments from
    // it. The animation is applied last, so that its pose goes on top of the setup pose.
    model->GetSkeleton().SetSlotsToSetupPose();
    model->ApplyNow();
    return model;
}

yk::anim::SkeletonAnimation* LoadPreviewRig(const master::MemoryDatabase& db,
                                            const userdata::UserEquipmentListEntity& equipments,
                                            const userdata::UserCharacterEntity& character,
                                            const PreviewOptions& options) {
    const auto pieces = WornEquipment(db, equipments, character);
    return BuildPreview(character.MasterID(), pieces, options);
}

std::shared_ptr<userdata::UserCharacterEntity> PartyLeader() {
    auto* manager = GameManager::Instance();
    if (!manager || !manager->Parties() || !manager->Characters()) return nullptr;
    const auto parties = manager->Parties()->List();
    const auto index = manager->CurrentPartyNum();
    // The party number is used as an index from zero: with three parties 0 to 2 pass, while -1 and
    // 3 give null.
    if (index < 0 || static_cast<std::size_t>(index) >= parties->size()) return nullptr;
    const auto& leaderId = (*parties)[static_cast<std::size_t>(index)]->MainCharacterID();
    const auto characters = manager->Characters()->List();
    const auto found = std::ranges::find_if(*characters, [&](const auto& c) { return c->ID() == leaderId; });
    return found == characters->end() ? nullptr : *found;
}

yk::anim::SkeletonAnimation* LoadPreviewPartyLeaderRig() {
    auto* manager = GameManager::Instance();
    const auto leader = PartyLeader();
    const auto db = manager ? manager->DB() : nullptr;
    // The order of the tests matters: db is non-null only when manager is, so manager is not
    // dereferenced before it is known to exist. Leaving here also keeps the models already in the
    // scene, since BuildPreview is not reached.
    if (!leader || !db || !manager->Equipments()) {
        yk::Log::Warning("no party leader to preview");
        return nullptr;
    }
    return LoadPreviewRig(*db, *manager->Equipments(), *leader);
}

// _instance is not registered, because OnEnable creates it at run time.
void PreviewCamera::Describe(yk::Type<PreviewCamera>& type) {
    type.Field("_camera", &PreviewCamera::_camera)
        .Field("_viewport", &PreviewCamera::_viewport)
        .Field("_center", &PreviewCamera::_center)
        .Field("_onlyOnTop", &PreviewCamera::_onlyOnTop);
}

void PreviewCamera::OnEnable() {
    if (_instance) return;
    auto* camera = EngineUtility::Instantiate<yk::stage::Camera>(nullptr, _camera);
    if (!camera) {
        yk::Log::Error("{}: no preview camera template", Path());
        return;
    }
    // The owning object is kept rather than the camera component, so that OnDisable destroys the
    // whole instance.
    _instance = &camera->Owner();
    camera->SetViewport(_viewport);
    // BuildPreview puts models at z 0, so -10 leaves a distance between them and the camera.
    camera->GetTransform().SetPosition({_center.x, _center.y, -10});
    // The first state is set at once instead of waiting for LateUpdate, so a camera made under
    // another window does not start enabled.
    camera->SetEnabled(!_onlyOnTop || OnTop());
}

// Clearing the reference lets the next OnEnable build a new camera and makes a second call
// harmless, which OnDestroy relies on.
void PreviewCamera::OnDisable() {
    if (_instance) yk::Destroy(_instance.Get());
    _instance = nullptr;
}

void PreviewCamera::OnDestroy() {
    OnDisable();
}

// Windows can open or close above this one without telling the camera, so its state is worked out
// again on each update. Without _onlyOnTop the state from OnEnable stays.
void PreviewCamera::LateUpdate() {
    if (!_instance || !_onlyOnTop) return;
    if (auto* camera = _instance->GetComponent<yk::stage::Camera>()) camera->SetEnabled(OnTop());
}

bool PreviewCamera::OnTop() const {
    const auto* window = Owner().GetComponentInParent<OrvLib::UI::Window>();
    if (!window) return true;
    const yk::GameObject* parent = window->Owner().Parent();
    if (!parent || parent->Children().empty()) return true;
    // The last active sibling counts as the top one. With children A, this window and an inactive
    // C, C is skipped and the result is true; once C is active it is false.
    for (auto it = parent->Children().rbegin(); it != parent->Children().rend(); ++it)
        if ((*it)->ActiveSelf()) return it->get() == &window->Owner();
    return true;
}

void CharacterStandingImage::Describe(yk::Type<CharacterStandingImage>& type) {
    type.Field("_standingImg", &CharacterStandingImage::_standingImg)
        .Inject(&CharacterStandingImage::_masterDbEntity)
        .Inject(&CharacterStandingImage::_userEquipmentListEntity);
}

// An image without a sprite is hidden until SetStandingImg's callback turns it on. One that
// already has a sprite stays visible.
void CharacterStandingImage::Awake() {
    if (_standingImg && !_standingImg->Sprite()) _standingImg->SetEnabled(false);
}

// Null is stored too: it starts no load, the shown picture stays, and later SetStandingImg calls
// return early.
void CharacterStandingImage::SetCharacterDeta(std::shared_ptr<userdata::UserCharacterEntity> character) {
    _data = std::move(character);
    if (_data) SetStandingImg(_data->MasterID());
}

// The costume is taken from _data, so masterId only matters when a default picture is chosen. If a
// link in the chain is missing, the image is left as it was.
void CharacterStandingImage::SetStandingImg(std::uint32_t masterId) {
    if (!_data || !_masterDbEntity || !_userEquipmentListEntity) return;
    const auto db = _masterDbEntity->DB();
    if (!db) return;
    const auto costume = FindUserEquipment(*_userEquipmentListEntity, _data->CostumeID());
    if (!costume) return;
    const auto row = db->EquipmentTable().TryFindByID(costume->MasterID());
    if (!row) return;
    const std::string path = StandingPicturePath(*db, masterId, *row);
    if (path.empty()) return;
    // The callback captures this local copy and not the component, because the sprite may arrive
    // after the component has gone.
    yk::Ref<yk::ui::Image> image = _standingImg;
    LoadSpriteInto(image, path, [image](std::shared_ptr<render::Sprite> sprite) {
        image->SetEnabled(true);
        image->SetSprite(std::move(sprite));
        image->SetColor(render::Color::White());
    });
}

}  // namespace collection
