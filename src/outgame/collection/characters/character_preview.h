// The two ways of showing a character outside battle: its animated model at the scene origin, dressed in its
// equipped weapon and costume, and its flat standing picture, which follows the costume.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "masterdata/master_db_entity.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/skeleton_data.h"
#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"

namespace collection {

/// The model template under "Rig/" of a character master id; ids without a model of their own use the hero's.
std::string GetSkeletonModelName(std::uint32_t masterId);

/// "sk", the master id as four digits, and the suffix: AnimationName(1, "_wait01") is "sk0001_wait01".
std::string AnimationName(std::uint32_t masterId, std::string_view suffix);

/// The default costume's picture of a master id; "" for an id without one.
std::string DefaultStandingPicture(std::uint32_t masterId);

/// The skin name of the costume that shows the default picture.
inline constexpr std::string_view kOriginalCostume = "original_costume";

/// The picture of a character wearing `costume`: the default picture for the original costume, else the eighth row
/// of the costume's status when it has eight or more, else its first row, else the default picture.
std::string StandingPicturePath(const master::MemoryDatabase& db, std::uint32_t masterId,
                                const master::Equipment& costume);

/// Copies every attachment of `source` into `destination`, replacing entries of the same slot and name.
void AddSkinEntries(const yk::anim::Skin& source, yk::anim::Skin& destination);

/// The user's piece with this id, or null ("" and unknown ids give null).
std::shared_ptr<userdata::UserEquipmentEntity> FindUserEquipment(const userdata::UserEquipmentListEntity& equipments,
                                                                 const userdata::Text& id);

/// The equipment rows a character wears: its weapon's, then its costume's, each left out when the piece or its
/// row is missing.
std::vector<master::Row<master::Equipment>> WornEquipment(const master::MemoryDatabase& db,
                                                          const userdata::UserEquipmentListEntity& equipments,
                                                          const userdata::UserCharacterEntity& character);

/// Which of the scene's models a new preview replaces.
enum class PreviewRemoval { Every, First, None };

/// How a preview is built: the animation played on track 0 and the models it replaces.
struct PreviewOptions {
    std::string suffix = "_wait01";
    bool loop = true;
    PreviewRemoval removal = PreviewRemoval::Every;
};

/// Builds a model of the master id at the origin, wearing the skins of `pieces` merged in order (later pieces win
/// on the same attachment; a skin the rig lacks is left out), playing the options' animation. The models it
/// replaces are collected before any is destroyed. Null when the model template is missing. Hold the result
/// weakly: the next preview destroys it.
yk::anim::SkeletonAnimation* BuildPreview(std::uint32_t masterId,
                                          std::span<const master::Row<master::Equipment>> pieces,
                                          const PreviewOptions& options = {});

/// The preview of a user character in its equipped weapon and costume.
yk::anim::SkeletonAnimation* LoadPreviewRig(const master::MemoryDatabase& db,
                                            const userdata::UserEquipmentListEntity& equipments,
                                            const userdata::UserCharacterEntity& character,
                                            const PreviewOptions& options = {});

/// The user character in the current party's main slot, or null when it names none.
std::shared_ptr<userdata::UserCharacterEntity> PartyLeader();

/// The preview of the current party's leader; nothing when the party names no held character.
yk::anim::SkeletonAnimation* LoadPreviewPartyLeaderRig();

/// Films the previews at the scene origin into a part of the screen while its object is on: the camera is a root
/// object of its own, made from `_camera` and placed at `_center`. With `_onlyOnTop` it films only while its
/// window is the newest of its popup layer, so that windows opened over it are not drawn over.
class PreviewCamera : public yk::Component {
public:
    static void Describe(yk::Type<PreviewCamera>& type);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool OnTop() const;

    yk::TemplateRef _camera;
    glm::vec4 _viewport{0, 0, 1, 1};
    glm::vec2 _center{0, 4};
    bool _onlyOnTop = true;
    yk::Ref<yk::GameObject> _instance;
};

/// Shows a character's standing picture in an image, from its costume. The image stays off until a picture
/// arrives and keeps its last picture until the next character is set.
class CharacterStandingImage : public yk::Component {
public:
    static void Describe(yk::Type<CharacterStandingImage>& type);

    void Awake() override;
    void SetCharacterDeta(std::shared_ptr<userdata::UserCharacterEntity> character);
    void SetStandingImg(std::uint32_t masterId);

private:
    yk::Ref<yk::ui::Image> _standingImg;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
};

}  // namespace collection
