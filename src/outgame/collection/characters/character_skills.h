// Character skills: which skills a character owns, the window that puts one into a slot, and the banner that
// announces newly available skills.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class CharacterDetailPopup;

using SkillRow = master::Row<master::CharacterSkill>;

/// The skills a character owns, sorted by id: those its level opens (a skill opened by two level rows is listed
/// twice), then those that the upgrade grade of the user's pieces made for this character opens, each once.
std::vector<SkillRow> OwnedSkills(const master::MemoryDatabase& db, const userdata::UserCharacterEntity& character,
                                  const userdata::UserEquipmentListEntity& equipments);

/// The skills that a level of a character opens, in table order (the equipment rows are not consulted).
std::vector<SkillRow> LevelSkills(const master::MemoryDatabase& db, std::uint32_t masterId, std::uint32_t level);

/// The three skill slots of a character, in slot order.
std::array<std::uint32_t, 3> SkillSlots(const userdata::UserCharacterEntity& character);

/// Puts one owned skill into one slot of a character, or empties the slot, four skills to a page. The choice is
/// applied to the cached character at once and then sent; closing never cancels the call.
class CharacterSkillPopup : public OrvLib::UI::Window {
public:
    static constexpr float ItemsInPage = 4.0f;

    static void Describe(yk::Type<CharacterSkillPopup>& type);

    void Initialize(std::int32_t slotNum, std::shared_ptr<userdata::UserCharacterEntity> data,
                    CharacterDetailPopup* parent);
    void RefreshSkillList();
    void RefreshSkillIcon(std::size_t first, std::size_t index);
    void OnTapIcon(SkillRow skill);
    void OnTapAccept();
    void OnTapCancel();
    void OnTapRight();
    void OnTapLeft();

    const std::vector<SkillRow>& OwndSkills() const { return _owndSkills; }
    std::int32_t MaxPageNum() const { return _maxPageNum; }

private:
    void ShowSkill(const SkillRow& skill);
    void SetAcceptLabel(const char* text);
    void CloseWindow();

    std::vector<yk::Ref<yk::ui::Button>> _skillIcons;
    yk::Ref<yk::ui::Text> _txtSlot;
    yk::Ref<yk::ui::Text> _txtSkillName;
    yk::Ref<yk::ui::Text> _txtSkillDescription;
    yk::Ref<yk::ui::Text> _txtPage;
    yk::Ref<yk::ui::Image> _skillIcon;
    yk::Ref<yk::ui::Button> _setSkillBtn;

    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;

    std::int32_t _slotNum = 0;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
    yk::Ref<CharacterDetailPopup> _parent;
    std::vector<SkillRow> _owndSkills;
    SkillRow _selectedSkill;
    std::int32_t _currentPageNum = 0;
    std::int32_t _maxPageNum = 1;
    std::array<int, 4> _iconTapSubscription{};
};

/// The banner that announces newly available skills one after another. Activating it, or `NewSkillAnimCheck`,
/// starts a show only when none runs; the end of a show starts the next queued skill, and the banner switches
/// itself off once the queue is empty.
class NewSkillGetAnimPopup : public yk::Component {
public:
    static void Describe(yk::Type<NewSkillGetAnimPopup>& type);

    void OnEnable() override;
    void SetList(SkillRow skill);
    void NewSkillAnimCheck();
    void SeFire();
    void TouchBlockGeneration();
    void TouchBlockOf();
    void AnimationEnd();

    bool Showing() const { return _showing; }
    std::size_t Queued() const { return _newSkills.size(); }
    const std::string& SkillName() const { return _skillName; }

private:
    void Show();

    std::deque<SkillRow> _newSkills;
    yk::Ref<yk::ui::Text> _skillNameText;
    yk::Ref<yk::anim::Animator> _animator;
    std::string _skillName;
    bool _showing = false;
};

}  // namespace collection
