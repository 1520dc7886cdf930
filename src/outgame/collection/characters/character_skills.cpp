/*
 * Works out which skills a character has opened, lets the player assign them to slots and
 * announces new ones. One condition table serves two readings: Arg1 and Arg2 are matched against a
 * character and its level, and also against an equipment piece and its upgrade number.
 * CharacterSkillPopup needs Initialize before its other methods; icon taps change only the
 * selection, and OnTapAccept carries it to the character, the detail window and the repository.
 * NewSkillGetAnimPopup is a queue paced by its animation: Show takes one skill out, and
 * AnimationEnd starts the next or switches the banner off.
 */
#include "outgame/collection/characters/character_skills.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/common/ordering.h"
#include "outgame/collection/common/sprite_loading.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterSkillPopup)
YK_COMPONENT(collection::NewSkillGetAnimPopup)

namespace collection {
namespace {

constexpr const char* kRemove = "外す";
constexpr const char* kDecide = "決定";
constexpr const char* kUnselected = "未選択";
// Has to agree with ItemsInPage, which sets the page count, and with the four entries of
// _iconTapSubscription. If they differ, skills drop off the pages or at() throws.
constexpr std::size_t kIconsInPage = 4;

bool Holds(const std::vector<SkillRow>& skills, std::uint32_t id) {
    return std::ranges::any_of(skills, [id](const SkillRow& skill) { return skill->ID == id; });
}

}  // namespace

std::vector<SkillRow> OwnedSkills(const master::MemoryDatabase& db, const userdata::UserCharacterEntity& character,
                                  const userdata::UserEquipmentListEntity& equipments) {
    const auto& conditions = db.CharacterSkillOpenConditionTable().Rows();
    std::vector<SkillRow> skills;
    // Arg2 is the lowest level that opens the skill: at level 10 a row with 10 counts and one with
    // 11 does not.
    for (const auto& row : conditions)
        if (row.Arg1 == character.MasterID() && row.Arg2 <= character.Level())
            skills.push_back(db.CharacterSkillTable().FindByID(row.SkillID));
    const auto pieces = equipments.List();
    for (const auto& piece : *pieces) {
        const auto equipment = db.EquipmentTable().TryFindByID(piece->MasterID());
        // Holding a piece is enough, as nothing here asks whether it is worn. Only pieces tied to
        // this character count.
        if (!equipment || equipment->CharacterID != character.MasterID()) continue;
        for (const auto& row : conditions) {
            if (row.Arg1 != piece->MasterID() || row.Arg2 > piece->UpgradeNum()) continue;
            // Without this test, two copies of one piece would list its skills twice, and so would
            // a skill that the level has already opened.
            if (Holds(skills, row.SkillID)) continue;
            skills.push_back(db.CharacterSkillTable().FindByID(row.SkillID));
        }
    }
    StableSortBy(skills, [](const SkillRow& skill) { return skill->ID; });
    return skills;
}

// The result is cumulative: level 10 also includes the skills opened at levels 1 to 9.
std::vector<SkillRow> LevelSkills(const master::MemoryDatabase& db, std::uint32_t masterId, std::uint32_t level) {
    std::vector<SkillRow> skills;
    for (const auto& row : db.CharacterSkillOpenConditionTable().Rows())
        if (row.Arg1 == masterId && row.Arg2 <= level) skills.push_back(db.CharacterSkillTable().FindByID(row.SkillID));
    return skills;
}

// The array is a copy, so changing it leaves the character alone until the UpdateSkill calls in
// OnTapAccept. An id of 0 means an empty slot.
std::array<std::uint32_t, 3> SkillSlots(const userdata::UserCharacterEntity& character) {
    return {character.Skill01Id(), character.Skill02Id(), character.Skill03Id()};
}

// _slotNum, _data and _parent are not registered here; they arrive through Initialize, which reads
// the injected entities and so must run after injection.
void CharacterSkillPopup::Describe(yk::Type<CharacterSkillPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_skillIcons", &CharacterSkillPopup::_skillIcons)
        .Field("_txtSlot", &CharacterSkillPopup::_txtSlot)
        .Field("_txtSkillName", &CharacterSkillPopup::_txtSkillName)
        .Field("_txtSkillDescription", &CharacterSkillPopup::_txtSkillDescription)
        .Field("_txtPage", &CharacterSkillPopup::_txtPage)
        .Field("_skillIcon", &CharacterSkillPopup::_skillIcon)
        .Field("_setSkillBtn", &CharacterSkillPopup::_setSkillBtn)
        .Inject(&CharacterSkillPopup::_systemDataEntity)
        .Inject(&CharacterSkillPopup::_masterDbEntity)
        .Inject(&CharacterSkillPopup::_userEquipmentListEntity)
        .Inject(&CharacterSkillPopup::_userCharacterListEntity)
        .Inject(&CharacterSkillPopup::_userRepository)
        .Method("OnTapAccept", &CharacterSkillPopup::OnTapAccept)
        .Method("OnTapCancel", &CharacterSkillPopup::OnTapCancel)
        .Method("OnTapRight", &CharacterSkillPopup::OnTapRight)
        .Method("OnTapLeft", &CharacterSkillPopup::OnTapLeft);
}

// slotNum counts from zero and must be 0 to 2, since at() throws beyond that. The label adds one,
// so slot 0 reads "スロット01".
void CharacterSkillPopup::Initialize(std::int32_t slotNum, std::shared_ptr<userdata::UserCharacterEntity> data,
                                     CharacterDetailPopup* parent) {
    _slotNum = slotNum;
    _data = std::move(data);
    _parent = parent;
    const auto db = _masterDbEntity->DB();
    _owndSkills = OwnedSkills(*db, *_data, *_userEquipmentListEntity);
    // Fewer than five skills make one page, which also keeps an empty list at "1/1". Above that
    // the float division is rounded up: 5 / 4 = 1.25 gives 2 pages, 8 gives 2 and 9 gives 3.
    _maxPageNum = _owndSkills.size() < 5
                      ? 1
                      : static_cast<std::int32_t>(std::ceil(static_cast<float>(_owndSkills.size()) / ItemsInPage));
    if (_txtSlot) _txtSlot->SetText(fmt::format("スロット{:02}", _slotNum + 1));
    const std::uint32_t current = SkillSlots(*_data).at(static_cast<std::size_t>(_slotNum));
    if (current != 0) {
        ShowSkill(db->CharacterSkillTable().FindByID(current));
        // Showing the current skill does not select it. Accepting without tapping an icon
        // therefore writes 0 and empties the slot, as this label says.
        SetAcceptLabel(kRemove);
    } else {
        if (_txtSkillName) _txtSkillName->SetText(kUnselected);
        if (_txtSkillDescription) _txtSkillDescription->SetText("");
        SetAcceptLabel(kDecide);
    }
    RefreshSkillList();
}

void CharacterSkillPopup::RefreshSkillList() {
    if (_txtPage) _txtPage->SetText(fmt::format("{}/{}", _currentPageNum + 1, _maxPageNum));
    // Pages count from zero, so page 1 starts at skill 4. The loop also stops at the number of
    // buttons, so a layout with fewer than four is not overrun.
    const std::size_t first = static_cast<std::size_t>(_currentPageNum) * kIconsInPage;
    for (std::size_t i = 0; i < kIconsInPage && i < _skillIcons.size(); ++i) RefreshSkillIcon(first, i);
}

void CharacterSkillPopup::RefreshSkillIcon(std::size_t first, std::size_t index) {
    auto& button = _skillIcons.at(index);
    if (!button) return;
    // The buttons are reused for each page, so the old listener has to go first. Otherwise one tap
    // would also report the skill from the page shown before. A stored 0 means that no listener is
    // attached.
    if (_iconTapSubscription.at(index) != 0) button->onClick.RemoveListener(_iconTapSubscription.at(index));
    _iconTapSubscription.at(index) = 0;
    // Buttons past the last skill are hidden: with six skills, page 1 starts at 4 and fills
    // indexes 0 and 1, while 2 and 3 are switched off.
    if (first + index >= _owndSkills.size()) {
        button->Owner().SetActive(false);
        return;
    }
    button->Owner().SetActive(true);
    const SkillRow skill = _owndSkills[first + index];
    auto& transform = button->GetTransform();
    // The button's children are used by position: the first holds the icon and the second the mark
    // for a new skill. Changing their order in the layout breaks this.
    if (transform.ChildCount() > 0)
        if (auto* icon = transform.Child(0)->Owner().GetComponent<yk::ui::Image>())
            LoadSpriteInto(yk::Ref<yk::ui::Image>(icon), skill->IconName.Str());
    if (transform.ChildCount() > 1) {
        auto& seen = _systemDataEntity->SystemData()->AlreadySeenSkillIDs;
        if (!seen) seen.emplace();
        const bool isNew = std::ranges::find(*seen, skill->ID) == seen->end();
        transform.Child(1)->Owner().SetActive(isNew);
        // Being shown once counts as seen, so the mark is gone at the next refresh. The id is only
        // in memory until CloseWindow saves it.
        if (isNew) seen->push_back(skill->ID);
    }
    _iconTapSubscription.at(index) = button->onClick.AddListener([this, skill] { OnTapIcon(skill); });
    const auto slots = SkillSlots(*_data);
    // A skill that already sits in one of the three slots cannot be tapped, which keeps it from
    // being put into a second one.
    button->SetInteractable(std::ranges::find(slots, skill->ID) == slots.end());
}

// Only the window changes here. The character keeps its slots until OnTapAccept, so cancelling has
// nothing to undo.
void CharacterSkillPopup::OnTapIcon(SkillRow skill) {
    if (auto* manager = GameManager::Instance()) manager->PlaySetSE();
    const std::uint32_t current = SkillSlots(*_data).at(static_cast<std::size_t>(_slotNum));
    SetAcceptLabel(skill->ID == current ? kRemove : kDecide);
    _selectedSkill = skill;
    ShowSkill(skill);
}

void CharacterSkillPopup::OnTapRight() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    // Paging wraps around: with three pages, right from page 2 goes to 0, and OnTapLeft goes from
    // 0 to 2. A single page stays at 0.
    _currentPageNum = _currentPageNum + 1 >= _maxPageNum ? 0 : _currentPageNum + 1;
    RefreshSkillList();
}

void CharacterSkillPopup::OnTapLeft() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    _currentPageNum = _currentPageNum <= 0 ? _maxPageNum - 1 : _currentPageNum - 1;
    RefreshSkillList();
}

void CharacterSkillPopup::OnTapAccept() {
    if (auto* manager = GameManager::Instance()) manager->PlayOkSE();
    auto skills = SkillSlots(*_data);
    // Only this slot changes; the other two are written back with the values just read. No
    // selection means 0, which empties the slot.
    skills.at(static_cast<std::size_t>(_slotNum)) = _selectedSkill ? _selectedSkill->ID : 0;
    _data->UpdateSkill01(skills[0]);
    _data->UpdateSkill02(skills[1]);
    _data->UpdateSkill03(skills[2]);
    // The list may hold another object for the same character, which would keep the old skills. It
    // is matched by id and brought up to date, while _data itself is skipped.
    for (const auto& character : *_userCharacterListEntity->List())
        if (character != _data && character->ID() == _data->ID()) character->Update(*_data);

    // Copied to a local so that the sprite callback holds the number and not this window, which
    // closes below.
    const std::int32_t slot = _slotNum;
    if (_selectedSkill && !_selectedSkill->IconName.View().empty()) {
        // The detail window outlives this one; the icon lands there even after this window has gone.
        yk::Ref<CharacterDetailPopup> detail = _parent;
        LoadSprite(_selectedSkill->IconName.Str(), [detail, slot, character = _data](auto sprite) {
            if (detail) detail->SetSkillIcon(slot, std::move(sprite), *character);
        });
    } else if (_parent) {
        // Reached when the slot was emptied or the skill names no icon; the detail window then
        // gets a null sprite for this slot.
        _parent->SetSkillIcon(slot, nullptr, *_data);
    }
    // All three slots are sent, not just the changed one. The call is not awaited, so the window
    // closes without waiting for the answer.
    _userRepository->UpdateCharacterSkillsAsync(_data->ID(), {skills.begin(), skills.end()}).Forget();
    CloseWindow();
}

void CharacterSkillPopup::OnTapCancel() {
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
    CloseWindow();
}

void CharacterSkillPopup::CloseWindow() {
    // Cancelling comes through here as well, so the skills marked as seen while paging are saved
    // whichever way the window closes.
    _systemDataEntity->Save();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

// Changes the display only and leaves _selectedSkill alone, so Initialize can use it for the skill
// already in the slot.
void CharacterSkillPopup::ShowSkill(const SkillRow& skill) {
    if (_txtSkillName) _txtSkillName->SetText(skill->Name.Str());
    if (_txtSkillDescription) _txtSkillDescription->SetText(skill->FravorText.Str());
    if (_skillIcon) LoadSpriteInto(_skillIcon, skill->IconName.Str());
}

void CharacterSkillPopup::SetAcceptLabel(const char* text) {
    if (!_setSkillBtn) return;
    if (auto* label = _setSkillBtn->Owner().GetComponentInChildren<yk::ui::Text>(true)) label->SetText(text);
}

void NewSkillGetAnimPopup::Describe(yk::Type<NewSkillGetAnimPopup>& type) {
    type.Field("_skillNameText", &NewSkillGetAnimPopup::_skillNameText)
        .Field("_animator", &NewSkillGetAnimPopup::_animator)
        .Method("SeFire", &NewSkillGetAnimPopup::SeFire)
        .Method("TouchBlockGeneration", &NewSkillGetAnimPopup::TouchBlockGeneration)
        .Method("TouchBlockOf", &NewSkillGetAnimPopup::TouchBlockOf)
        .Method("AnimationEnd", &NewSkillGetAnimPopup::AnimationEnd)
        .Method("NewSkillAnimCheck", &NewSkillGetAnimPopup::NewSkillAnimCheck);
}

// Skills should be queued before the object is switched on. With an empty queue nothing starts
// here, and a later SetList does not start a show by itself; NewSkillAnimCheck does.
void NewSkillGetAnimPopup::OnEnable() {
    if (!_showing) Show();
}

// Safe to call during a show: the skill waits in line and AnimationEnd picks it up.
void NewSkillGetAnimPopup::SetList(SkillRow skill) {
    _newSkills.push_back(std::move(skill));
}

void NewSkillGetAnimPopup::NewSkillAnimCheck() {
    if (!_showing) Show();
}

void NewSkillGetAnimPopup::Show() {
    if (_newSkills.empty()) return;
    // The row is copied because pop_front destroys the queue's own entry, and the name is still
    // read afterwards.
    const SkillRow skill = _newSkills.front();
    _newSkills.pop_front();
    _skillName = skill->Name.Str();
    if (_skillNameText) _skillNameText->SetText(_skillName);
    // Stays set until AnimationEnd, so each show has to finish with that call, or OnEnable and
    // NewSkillAnimCheck will not start another.
    _showing = true;
    if (_animator) _animator->SetTrigger("AnimOn");
}

void NewSkillGetAnimPopup::SeFire() {
    if (auto* manager = GameManager::Instance()) manager->PlayEvolutionAnimSE();
}

// Pairs with TouchBlockOf, which takes the same loading panel down again. Neither one touches the
// queue or _showing.
void NewSkillGetAnimPopup::TouchBlockGeneration() {
    if (auto* manager = GameManager::Instance()) manager->EnableLoadingPanelAlphaZero();
}

void NewSkillGetAnimPopup::TouchBlockOf() {
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

// With two skills queued, the end of the first show starts the second, and the end of that one
// switches the object off. _showing is cleared first, so the next activation can start a new show.
void NewSkillGetAnimPopup::AnimationEnd() {
    _showing = false;
    if (!_newSkills.empty()) {
        Show();
        return;
    }
    Owner().SetActive(false);
}

}  // namespace collection
