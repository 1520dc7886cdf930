// One user character in full: name, limit breaks, level and combat values with equipment, skills, equipped pieces,
// animated preview and standing picture; and the windows that change them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/protocol/user_data.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "shell/core/tutorial_popup.h"

namespace collection {

class CharacterIcon;
class PartyMemberIcon;
class CharacterStandingImage;
class CharacterDetailPopup;

enum class EquipmentCategory : std::uint8_t { Weapon = 1, Costume = 2, Accessory = 3 };

/// A window that the detail window opens for one category of equipment (the equipment list, the upgrade
/// selection): its template's root carries a component with this interface.
class IEquipmentWindow {
public:
    virtual ~IEquipmentWindow() = default;
    /// `piece` is the one worn in that category, or null.
    virtual void Initialize(std::shared_ptr<userdata::UserCharacterEntity> character, CharacterDetailPopup* detail,
                            EquipmentCategory category, std::shared_ptr<userdata::UserEquipmentEntity> piece) = 0;
};

/// The combat values of a character with its weapon, costume and accessory (a missing piece adds nothing).
struct CharacterValues {
    int health = 0;
    int attack = 0;
    int speed = 0;
};
CharacterValues CharacterValuesWithEquipment(const master::MemoryDatabase& db, const master::Character& character,
                                             std::uint32_t level, std::uint32_t limitBreaks,
                                             const userdata::UserEquipmentEntity* weapon,
                                             const userdata::UserEquipmentEntity* costume,
                                             const userdata::UserEquipmentEntity* accessory);

/// The name shown for a character: the user's own name for the hero (master id 1), the master name otherwise.
std::string CharacterDisplayName(std::uint32_t masterId, const master::Character& row);

/// The detail window. `SetCharacterData` may run again at any time (after a limit break or an equipment change)
/// and rebuilds everything, the preview included; the roster icon and the party slot that opened it are refreshed
/// when it closes.
class CharacterDetailPopup : public OrvLib::UI::Window {
public:
    static constexpr std::uint32_t TUTORIAL_TYPE = 3;

    static void Describe(yk::Type<CharacterDetailPopup>& type);

    void SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> data);
    void SetData(PartyMemberIcon* partyMemberIcon, CharacterIcon* characterIcon);
    void SetSkillIcon(std::int32_t slot, std::shared_ptr<render::Sprite> sprite,
                      const userdata::UserCharacterEntity& character);
    void OnChangeWeapon(userdata::Text id);
    void OnChangeCostume(userdata::Text id);

    void OnTapEvolution();
    void OnTapSkill(std::int32_t slot);
    void OnTapWeapon();
    void OnTapCostume();
    void OnTapAccessory();
    void OnTapUpgradeWeapon();
    void OnTapUpgradeCostume();
    void OnTapClose();

    /// The character formula plus the weapon's and the costume's values from their records, truncated once.
    static int CalculateAtk(const master::MemoryDatabase& db, const master::Character& character,
                            const ServerShared::UserEquipment& weapon, const ServerShared::UserEquipment& costume,
                            std::uint32_t level, std::uint32_t limitBreakNum);
    static int CalculateVit(const master::MemoryDatabase& db, const master::Character& character,
                            const ServerShared::UserEquipment& weapon, const ServerShared::UserEquipment& costume,
                            std::uint32_t level, std::uint32_t limitBreakNum);
    static int CalculateSpd(const master::MemoryDatabase& db, const master::Character& character,
                            const ServerShared::UserEquipment& weapon, const ServerShared::UserEquipment& costume,
                            std::uint32_t level, std::uint32_t limitBreakNum);

    const std::shared_ptr<userdata::UserCharacterEntity>& Data() const { return _data; }
    const std::shared_ptr<userdata::UserEquipmentEntity>& Weapon() const { return _weapon; }
    const std::shared_ptr<userdata::UserEquipmentEntity>& Costume() const { return _costume; }
    const std::shared_ptr<userdata::UserEquipmentEntity>& Accessory() const { return _accessory; }

private:
    void ShowPiece(const std::shared_ptr<userdata::UserEquipmentEntity>& piece, const yk::Ref<yk::ui::Image>& thumbnail,
                   const yk::Ref<yk::ui::Text>& level, const yk::Ref<yk::ui::Image>& star);
    void OpenEquipmentWindow(const char* path, EquipmentCategory category,
                             std::shared_ptr<userdata::UserEquipmentEntity> piece);
    void LoadPreview();

    yk::Ref<yk::ui::Text> _txtName;
    yk::Ref<yk::ui::Text> _txtLevel;
    yk::Ref<yk::ui::Text> _txtHealth;
    yk::Ref<yk::ui::Text> _txtAttack;
    yk::Ref<yk::ui::Text> _txtSpeed;
    yk::Ref<yk::ui::Image> _imgWeapon;
    yk::Ref<yk::ui::Image> _imgCostume;
    yk::Ref<yk::ui::Text> _txtWeaponLevel;
    yk::Ref<yk::ui::Text> _txtCostumeLevel;
    yk::Ref<yk::ui::Image> _imgWeaponStar;
    yk::Ref<yk::ui::Image> _imgCostumeStar;
    yk::Ref<yk::ui::Image> _imgLimitBreakStar;
    std::vector<yk::Ref<yk::ui::Image>> _skillIcons;
    yk::Ref<TutorialPopup> _tutorialPanel;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;

    std::shared_ptr<userdata::UserCharacterEntity> _data;
    master::Row<master::Character> _masterData;
    std::shared_ptr<userdata::UserEquipmentEntity> _weapon;
    std::shared_ptr<userdata::UserEquipmentEntity> _costume;
    std::shared_ptr<userdata::UserEquipmentEntity> _accessory;
    yk::Ref<CharacterIcon> _characterIcon;
    yk::Ref<PartyMemberIcon> _partyMemberIcon;
    yk::Ref<CharacterStandingImage> _charaStandingImg;
};

}  // namespace collection
