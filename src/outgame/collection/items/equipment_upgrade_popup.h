// Raising an equipment piece's grade with an upgrade book: the roll on the device, its four outcomes, the
// protective device that turns losses into "unchanged", and the window that shows the chances and the result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "platform/animation/animator.h"
#include "platform/async/routine.h"
#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class UpgradeEquipmentSelectPopup;

inline constexpr const char* kEquipmentUpgradePopupPath = "Prefab/Home/Equipment/EquipmentUpgradePopup";

/// The outcome of one attempt, numbered as the result animation and its sound number them.
enum class UpgradeResult : std::int32_t { MinusTwo = 0, MinusOne = 1, Unchanged = 2, Plus = 3 };

/// The message shown for an outcome.
std::string UpgradeResultMessage(UpgradeResult result);

/// The outcome of roll `r` (0..99) under the rates of the target grade. Rising takes the top `PlusRate1` rolls;
/// with protection every other roll leaves the grade; without it the rolls below fall by one, then by two.
UpgradeResult RollOutcome(std::int32_t r, const master::EquipmentUpgrade& rates, bool protect);

/// The grade after an outcome of an attempt on a piece at `grade`, never below 0.
std::uint32_t GradeAfter(std::uint32_t grade, UpgradeResult result);

/// The first rate row for reaching `grade`, in table order, or none.
std::optional<master::EquipmentUpgrade> UpgradeRatesFor(const master::MemoryDatabase& db, std::uint32_t grade);

/// Rolls an upgrade and applies its outcome to the piece in memory; the texts it leaves are the grade now and the
/// next target grade.
class CalcSuccessRate : public yk::Component {
public:
    static void Describe(yk::Type<CalcSuccessRate>& type);

    /// Rolls towards `gradeNum` (the piece's grade + 1) and returns the outcome. Without a rate row for that grade
    /// nothing changes and the result is "unchanged".
    UpgradeResult CalcRate(std::int32_t gradeNum, bool protect, std::shared_ptr<userdata::UserEquipmentEntity> data);

    const std::string& BeforeGradeNum() const { return _beforeGradeNum; }
    const std::string& AfterGradeNum() const { return _afterGradeNum; }

private:
    void SetGradeText(UpgradeResult result);

    std::string _beforeGradeNum;
    std::string _afterGradeNum;
    std::int32_t _gradeNum = 0;
    std::shared_ptr<userdata::UserEquipmentEntity> _data;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
};

/// Plays the limit-break animation sound from the result animation.
class UpgradeAnimSe : public yk::Component {
public:
    static void Describe(yk::Type<UpgradeAnimSe>& type);
    void SeFire();
};

/// The upgrade window of one weapon or costume: values now and at the next grade, books and devices held and left,
/// the four chances, and the button that spends a book. The grade changes in memory before it is sent; the skills
/// that the character's equipment grades open are announced once per device. At grade 10, without a book, or
/// without rates for the next grade, the button is off.
class EquipmentUpgradePopup : public OrvLib::UI::Window {
public:
    static constexpr std::uint32_t MAX_GRADE = 10;
    static constexpr const char* MAX_GRADE_LETTER = "ー";
    static constexpr const char* ZERO_ITEM_LETTER = "1個不足";
    static constexpr std::uint32_t TUTORIAL_TYPE = 4;

    static void Describe(yk::Type<EquipmentUpgradePopup>& type);

    void Initialize(std::shared_ptr<userdata::UserEquipmentEntity> data, EquipmentCategory category,
                    std::shared_ptr<render::Sprite> sprite);
    /// The owner of the piece, the detail window and the selection window to refresh on close; any may be none.
    void SetContext(std::shared_ptr<userdata::UserCharacterEntity> character, CharacterDetailPopup* detail,
                    UpgradeEquipmentSelectPopup* parent);

    void OnTapUpgrade();
    void ProtectOn();
    void OnTapClose();

    bool Protect() const { return _protect; }
    const std::shared_ptr<userdata::UserEquipmentEntity>& Data() const { return _data; }

private:
    yk::Routine UpgradeNextFrame();
    yk::Task<> Upgrade();
    void UseProtectDevice();
    void SetStatusColor();
    void WriteRates();
    void UpgradeNewSkill();
    std::uint32_t Grade() const { return _data ? _data->UpgradeNum() : 0; }

    yk::Ref<yk::ui::Image> _imgTitleWeapon;
    yk::Ref<yk::ui::Image> _imgTitleCostume;
    yk::Ref<yk::ui::Image> _imgEquipment;
    yk::Ref<yk::ui::Text> _txtEquipmentName;
    yk::Ref<yk::ui::Text> _txtBeforeHP;
    yk::Ref<yk::ui::Text> _txtBeforeAtk;
    yk::Ref<yk::ui::Text> _txtBeforeSpd;
    yk::Ref<yk::ui::Text> _txtBeforeUpgradeNum;
    yk::Ref<yk::ui::Text> _txtAfterHP;
    yk::Ref<yk::ui::Text> _txtAfterAtk;
    yk::Ref<yk::ui::Text> _txtAfterSpd;
    yk::Ref<yk::ui::Text> _txtAfterUpgradeNum;
    yk::Ref<yk::ui::Text> _txtUpgradeItemNumBefore;
    yk::Ref<yk::ui::Text> _txtUpgradeItemNumAfter;
    yk::Ref<yk::ui::Text> _txtUpgradeItem;
    yk::Ref<yk::ui::Image> _imgUpgradeItem;
    yk::Ref<yk::ui::Button> _btnUpgrade;
    yk::Ref<yk::ui::Text> _txtAnimBeforeAfter;
    yk::Ref<yk::ui::Text> _txtAnimUpGarade;
    yk::Ref<yk::ui::Text> _txtProtectDeviceNumBefore;
    yk::Ref<yk::ui::Text> _txtProtectDeviceNumAfter;
    yk::Ref<yk::ui::Toggle> _tglProtect;
    std::shared_ptr<render::Sprite> _sprWeaponUpgrade;
    std::shared_ptr<render::Sprite> _sprCostumeUpgrade;
    yk::Ref<yk::ui::Text> _txtPlusRate1;
    yk::Ref<yk::ui::Text> _txtPlusRate0;
    yk::Ref<yk::ui::Text> _txtMinusRate1;
    yk::Ref<yk::ui::Text> _txtMinusRate2;
    yk::Ref<CalcSuccessRate> _calcSuccessRate;
    yk::Ref<yk::GameObject> _upgradeAnime;
    yk::Ref<yk::GameObject> _tutorialPanel;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;

    std::shared_ptr<userdata::UserItemEntity> _upgradeItem;
    std::shared_ptr<userdata::UserItemEntity> _protectiveDevice;
    bool _protect = false;
    bool _firstTime = true;
    std::optional<master::EquipmentUpgrade> _rates;
    std::shared_ptr<userdata::UserEquipmentEntity> _data;
    EquipmentCategory _category = EquipmentCategory::Weapon;
    std::shared_ptr<render::Sprite> _sprite;
    yk::Ref<CharacterDetailPopup> characterDetailPopup;
    std::shared_ptr<userdata::UserCharacterEntity> UserCharacter;
    yk::Ref<UpgradeEquipmentSelectPopup> _parent;
    std::vector<master::Row<master::CharacterSkill>> _newSkills;
};

}  // namespace collection
