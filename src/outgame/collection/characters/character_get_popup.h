// Presents each newly obtained character once, one window after the other, falling into view.
#pragma once

#include <memory>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/skeleton_animation.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"

namespace collection {

/// The first held character, in list order, that has not been presented yet (the hero never is), or null.
std::shared_ptr<userdata::UserCharacterEntity> NextUnseenCharacter(const userdata::UserCharacterListEntity& characters,
                                                                   const std::vector<std::uint32_t>& seen);

/// One new character's window. Confirming records the next unseen character as seen and opens its window, then
/// puts the party leader's model back; the next window replaces it on its own first frame, so the leader stays only
/// after the last one. The seen list changes in memory; the opener saves it.
class CharacterGetPopup : public OrvLib::UI::Window {
public:
    static constexpr const char* kTemplate = "Prefab/Sortie/CharacterGetPopup";

    static void Describe(yk::Type<CharacterGetPopup>& type);

    /// Makes the window for a character and opens it in the scene's layer.
    static CharacterGetPopup* OpenFor(std::shared_ptr<userdata::UserCharacterEntity> character);

    void Start() override;
    void SetData(std::shared_ptr<userdata::UserCharacterEntity> data) { _data = std::move(data); }
    void OnTapYes();
    void RigSetWait();
    void RigSetAnimAttack01();
    void LoadPreviewRig();
    void LoadPreviewPartyLeaderRig();

    const std::shared_ptr<userdata::UserCharacterEntity>& Data() const { return _data; }

private:
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    yk::Ref<yk::anim::SkeletonAnimation> _sdCharacter;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
    bool _newCharacterFlag = true;
};

}  // namespace collection
