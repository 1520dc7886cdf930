/*
 * Runs upgrade attempts on one piece of equipment: it shows the odds and the expected values,
 * rolls the outcome, and spends the items. `Initialize` fills the window from the piece, the item
 * stacks and the rates. A tap goes through `UpgradeNextFrame` to `Upgrade`, where `CalcRate` rolls
 * and changes the piece's grade at once; the resulting grade is then sent, the skills it opened
 * are announced, and `Initialize` runs again on the changed data. The labels are state as well as
 * output, since the colours are worked out from their texts, so texts must be written before
 * colours. `SetContext` supplies the character and the windows to refresh on closing.
 */
#include "outgame/collection/items/equipment_upgrade_popup.h"

#include <algorithm>

#include "battle/formulas/battle_utility.h"
#include "framework/debug.h"
#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_skills.h"
#include "outgame/collection/common/loading_block.h"
#include "outgame/collection/items/bag_popup.h"
#include "outgame/collection/items/equipment_popup.h"
#include "platform/os/random.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"
#include "shell/core/tutorial_popup.h"

YK_COMPONENT(collection::CalcSuccessRate)
YK_COMPONENT(collection::UpgradeAnimSe)
YK_COMPONENT(collection::EquipmentUpgradePopup)

namespace collection {
namespace {

// Master ids of the item stacks. The book spent depends on the category, while the protective
// device serves both.
constexpr std::uint32_t kWeaponBook = 301;
constexpr std::uint32_t kCostumeBook = 302;
constexpr std::uint32_t kProtectiveDevice = 303;
constexpr const char* kArrow = "   →   ";
constexpr const char* kNoRate = "-%";
constexpr render::Color kWhite{1, 1, 1, 1};
constexpr render::Color kCyan{0, 1, 1, 1};
constexpr render::Color kYellow{1, 1, 0, 1};
constexpr render::Color kRed{1, 0, 0, 1};

void SetText(const yk::Ref<yk::ui::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetColor(const yk::Ref<yk::ui::Text>& text, render::Color color) {
    if (text) text->SetColor(color);
}

// Returns a reference, so the empty text for a missing label has to be static to outlive the call.
const std::string& TextOf(const yk::Ref<yk::ui::Text>& text) {
    static const std::string none;
    return text ? text->GetText() : none;
}

/// A label's number, or none for "ー", "1個不足" and anything else that is not one.
std::optional<std::int64_t> NumberIn(const std::string& text) {
    // Empty text counts as no number rather than 0, which keeps an unwired label from being
    // coloured as a rise or a fall.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // "120" builds up as 1, 12, 120. A sign is not a digit, so "-5" gives none.
        value = value * 10 + (c - '0');
    }
    return value;
}

/// Cyan for a rise, yellow for a fall, white for no change or no next value.
render::Color StatusColor(const std::string& before, const std::string& after) {
    if (after == EquipmentUpgradePopup::MAX_GRADE_LETTER) return kWhite;
    const auto b = NumberIn(before);
    const auto a = NumberIn(after);
    if (!a || !b) return kWhite;
    if (*b < *a) return kCyan;
    if (*b > *a) return kYellow;
    return kWhite;
}

/// Cyan when more are left than held, red when fewer, yellow when one is missing.
render::Color ItemColor(const std::string& before, const std::string& after) {
    if (after == EquipmentUpgradePopup::MAX_GRADE_LETTER) return kWhite;
    // Decided by the text itself, ahead of the numbers: a label that is not a number would end up
    // white below.
    if (after == EquipmentUpgradePopup::ZERO_ITEM_LETTER) return kYellow;
    const auto b = NumberIn(before);
    const auto a = NumberIn(after);
    if (!a || !b) return kWhite;
    if (*b < *a) return kCyan;
    // The usual case of spending: 5 held and 4 left gives red.
    if (*b > *a) return kRed;
    return kWhite;
}

std::string Percent(std::uint32_t rate) {
    return std::to_string(rate) + "%";
}

}  // namespace

// Has no default case, so a value outside the enum falls through to an empty message.
std::string UpgradeResultMessage(UpgradeResult result) {
    switch (result) {
        case UpgradeResult::Plus: return "強化に成功しました！";
        case UpgradeResult::Unchanged: return "強化値は変わりませんでした";
        case UpgradeResult::MinusOne: return "強化に失敗しました";
        case UpgradeResult::MinusTwo: return "強化に大失敗しました…";
    }
    return {};
}

// Cuts the range 0 to 99 into bands from the top down: success, unchanged, minus one, minus two.
// With rates 50, 30, 15 and 5 and no protection, 50 to 99 succeeds, 20 to 49 changes nothing, 5 to
// 19 loses one grade and 0 to 4 loses two. The last band takes whatever the others leave, so the
// four rates are expected to add up to 100.
UpgradeResult RollOutcome(std::int32_t r, const master::EquipmentUpgrade& rates, bool protect) {
    const auto plus1 = static_cast<std::int32_t>(rates.PlusRate1);
    const auto plus0 = static_cast<std::int32_t>(rates.PlusRate0);
    const auto minus1 = static_cast<std::int32_t>(rates.MinusRate1);
    const auto minus2 = static_cast<std::int32_t>(rates.MinusRate2);
    if (r >= 100 - plus1) return UpgradeResult::Plus;
    // Protection moves both losing bands into this one. With the rates 50, 30, 15 and 5 it grows
    // from 80 to 100, so every roll below 50 leaves the grade unchanged.
    const std::int32_t unchanged = plus0 + plus1 + (protect ? minus1 + minus2 : 0);
    if (r >= 100 - unchanged) return UpgradeResult::Unchanged;
    // Without protection the lower bound of minus one is 100 - 15 - 80 = 5 for those rates. With
    // protection it equals the bound just tested, so minus one cannot come out.
    const std::int32_t limit = protect ? 100 : 100 - minus1;
    if (r >= limit - unchanged) return UpgradeResult::MinusOne;
    return UpgradeResult::MinusTwo;
}

// The grade is unsigned, so losses are checked before the subtraction: grade 1 with a loss of two
// gives 0 instead of wrapping round. Success is not capped here; `Initialize` disables the button
// at the top grade.
std::uint32_t GradeAfter(std::uint32_t grade, UpgradeResult result) {
    switch (result) {
        case UpgradeResult::Plus: return grade + 1;
        case UpgradeResult::Unchanged: return grade;
        case UpgradeResult::MinusOne: return grade >= 1 ? grade - 1 : 0;
        case UpgradeResult::MinusTwo: return grade >= 2 ? grade - 2 : 0;
    }
    return grade;
}

// A row belongs to the grade being tried for, so callers pass the current grade plus one. The
// first match is copied out; none means that no attempt can be offered at this step.
std::optional<master::EquipmentUpgrade> UpgradeRatesFor(const master::MemoryDatabase& db, std::uint32_t grade) {
    const auto& rows = db.EquipmentUpgradeTable().Rows();
    const auto found = std::ranges::find(rows, grade, &master::EquipmentUpgrade::Grade);
    if (found == rows.end()) return std::nullopt;
    return *found;
}

void CalcSuccessRate::Describe(yk::Type<CalcSuccessRate>& type) {
    type.Inject(&CalcSuccessRate::_masterDbEntity);
}

// `gradeNum` is the grade being tried for, not the one held. The piece is changed in place, so its
// grade is already the new one when this returns.
UpgradeResult CalcSuccessRate::CalcRate(std::int32_t gradeNum, bool protect,
                                        std::shared_ptr<userdata::UserEquipmentEntity> data) {
    _data = std::move(data);
    _gradeNum = gradeNum;
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    const auto rates = db ? UpgradeRatesFor(*db, static_cast<std::uint32_t>(std::max(gradeNum, 0))) : std::nullopt;
    // Stays the result when no rates are found: nothing is rolled and the grade does not move.
    UpgradeResult result = UpgradeResult::Unchanged;
    if (rates) {
        const std::int32_t r = yk::Random::Shared().Range(0, 100);
        Debug::Log("r = " + std::to_string(r));
        result = RollOutcome(r, *rates, protect);
    }
    SetGradeText(result);
    return result;
}

// Applies the result to the piece as well as writing the texts. From grade 5 a loss of two takes 2
// away and leaves the texts "3" and "4".
void CalcSuccessRate::SetGradeText(UpgradeResult result) {
    if (!_data) return;
    const std::uint32_t before = _data->UpgradeNum();
    const std::uint32_t after = GradeAfter(before, result);
    // The differences are unsigned, so each is taken only in the direction in which it is
    // positive; an unchanged grade calls neither.
    if (after > before) _data->AddUpgradeNum(after - before);
    if (after < before) _data->TakeUpgradeNum(before - after);
    _beforeGradeNum = std::to_string(after);
    // Not limited to the top grade: `Upgrade` shows the letter in its place there.
    _afterGradeNum = std::to_string(after + 1);
}

void UpgradeAnimSe::Describe(yk::Type<UpgradeAnimSe>& type) {
    type.Method("SeFire", &UpgradeAnimSe::SeFire);
}

// Reached through the name registered above; no code in this file calls it.
void UpgradeAnimSe::SeFire() {
    if (auto* manager = GameManager::Instance()) manager->PlayEvolutionAnimSE();
}

void EquipmentUpgradePopup::Describe(yk::Type<EquipmentUpgradePopup>& type) {
    using P = EquipmentUpgradePopup;
    type.Base<OrvLib::UI::Window>()
        .Field("_imgTitleWeapon", &P::_imgTitleWeapon)
        .Field("_imgTitleCostume", &P::_imgTitleCostume)
        .Field("_imgEquipment", &P::_imgEquipment)
        .Field("_txtEquipmentName", &P::_txtEquipmentName)
        .Field("_txtBeforeHP", &P::_txtBeforeHP)
        .Field("_txtBeforeAtk", &P::_txtBeforeAtk)
        .Field("_txtBeforeSpd", &P::_txtBeforeSpd)
        .Field("_txtBeforeUpgradeNum", &P::_txtBeforeUpgradeNum)
        .Field("_txtAfterHP", &P::_txtAfterHP)
        .Field("_txtAfterAtk", &P::_txtAfterAtk)
        .Field("_txtAfterSpd", &P::_txtAfterSpd)
        .Field("_txtAfterUpgradeNum", &P::_txtAfterUpgradeNum)
        .Field("_txtUpgradeItemNumBefore", &P::_txtUpgradeItemNumBefore)
        .Field("_txtUpgradeItemNumAfter", &P::_txtUpgradeItemNumAfter)
        .Field("_txtUpgradeItem", &P::_txtUpgradeItem)
        .Field("_imgUpgradeItem", &P::_imgUpgradeItem)
        .Field("_btnUpgrade", &P::_btnUpgrade)
        .Field("_txtAnimBeforeAfter", &P::_txtAnimBeforeAfter)
        .Field("_txtAnimUpGarade", &P::_txtAnimUpGarade)
        .Field("_txtProtectDeviceNumBefore", &P::_txtProtectDeviceNumBefore)
        .Field("_txtProtectDeviceNumAfter", &P::_txtProtectDeviceNumAfter)
        .Field("_tglProtect", &P::_tglProtect)
        .Field("_sprWeaponUpgrade", &P::_sprWeaponUpgrade)
        .Field("_sprCostumeUpgrade", &P::_sprCostumeUpgrade)
        .Field("_txtPlusRate1", &P::_txtPlusRate1)
        .Field("_txtPlusRate0", &P::_txtPlusRate0)
        .Field("_txtMinusRate1", &P::_txtMinusRate1)
        .Field("_txtMinusRate2", &P::_txtMinusRate2)
        .Field("_calcSuccessRate", &P::_calcSuccessRate)
        .Field("_upgradeAnime", &P::_upgradeAnime)
        .Field("_tutorialPanel", &P::_tutorialPanel)
        .Inject(&P::_accountEntity)
        .Inject(&P::_systemDataEntity)
        .Inject(&P::_masterDbEntity)
        .Inject(&P::_userRepository)
        .Inject(&P::_userItemListEntity)
        .Inject(&P::_userEquipmentListEntity)
        .Method("OnTapUpgrade", &P::OnTapUpgrade)
        .Method("ProtectOn", &P::ProtectOn)
        .Method("OnTapClose", &P::OnTapClose);
}

// Any of the three may be null; the closing and skill steps test them before use. They are kept
// apart from `Initialize`, so the repeated call after each attempt does not have to pass them
// again.
void EquipmentUpgradePopup::SetContext(std::shared_ptr<userdata::UserCharacterEntity> character,
                                       CharacterDetailPopup* detail, UpgradeEquipmentSelectPopup* parent) {
    UserCharacter = std::move(character);
    characterDetailPopup = yk::Ref<CharacterDetailPopup>(detail);
    _parent = yk::Ref<UpgradeEquipmentSelectPopup>(parent);
}

// Runs on opening and again after every attempt, when `Upgrade` passes the window's own members.
// Taking the pointers by value keeps that sound, as they are copied before the members are
// assigned.
void EquipmentUpgradePopup::Initialize(std::shared_ptr<userdata::UserEquipmentEntity> data, EquipmentCategory category,
                                       std::shared_ptr<render::Sprite> sprite) {
    if (_tutorialPanel)
        if (auto* tutorial = _tutorialPanel->GetComponent<TutorialPopup>()) tutorial->Initialize(TUTORIAL_TYPE);
    _data = std::move(data);
    _category = category;
    _sprite = std::move(sprite);
    if (!_sprite) Debug::Log("_sprite = null");
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // Without a piece or master data only the tutorial has been set up, and the labels and the
    // button stay as they were.
    if (!_data || !db) return;

    const bool weapon = _category == EquipmentCategory::Weapon;
    if (_imgTitleWeapon) _imgTitleWeapon->Owner().SetActive(weapon);
    if (_imgTitleCostume) _imgTitleCostume->Owner().SetActive(!weapon);
    SetText(_txtUpgradeItem, weapon ? "武器強化の書" : "衣装強化の書");
    if (_imgUpgradeItem) _imgUpgradeItem->SetSprite(weapon ? _sprWeaponUpgrade : _sprCostumeUpgrade);
    if (_userItemListEntity) {
        // A missing stack may leave these null; below, null and a count of 0 are treated alike.
        _upgradeItem = FindStack(*_userItemListEntity, weapon ? kWeaponBook : kCostumeBook);
        _protectiveDevice = FindStack(*_userItemListEntity, kProtectiveDevice);
    }

    const auto equipment = db->EquipmentTable().FindByID(_data->MasterID());
    const auto status = db->EquipmentStatusTable().FindByID(equipment->StatusID);
    const std::uint32_t grade = Grade();
    // The same row that `CalcRate` looks up for the attempt, so the odds shown are the odds
    // rolled: at grade 4 both use the row for 5.
    _rates = UpgradeRatesFor(*db, grade + 1);

    if (_imgEquipment && _sprite) _imgEquipment->SetSprite(_sprite);
    SetText(_txtEquipmentName, equipment->Name.Str());

    const bool top = grade >= MAX_GRADE;
    // Both columns use the piece's present level, so the difference between them comes from the
    // grade alone.
    SetText(_txtBeforeHP, std::to_string(BattleUtility::CalculateEquipmentHp(*status, grade, _data->Level())));
    SetText(_txtBeforeAtk, std::to_string(BattleUtility::CalculateEquipmentAtk(*status, grade, _data->Level())));
    SetText(_txtBeforeSpd, std::to_string(BattleUtility::CalculateEquipmentSpd(*status, grade, _data->Level())));
    SetText(_txtAfterHP, top ? MAX_GRADE_LETTER
                             : std::to_string(BattleUtility::CalculateEquipmentHp(*status, grade + 1, _data->Level())));
    SetText(_txtAfterAtk,
            top ? MAX_GRADE_LETTER
                : std::to_string(BattleUtility::CalculateEquipmentAtk(*status, grade + 1, _data->Level())));
    SetText(_txtAfterSpd,
            top ? MAX_GRADE_LETTER
                : std::to_string(BattleUtility::CalculateEquipmentSpd(*status, grade + 1, _data->Level())));

    // After the first attempt the grade texts come from the roll, which already floored them.
    if (_firstTime) {
        SetText(_txtBeforeUpgradeNum, std::to_string(grade));
        SetText(_txtAfterUpgradeNum, top ? MAX_GRADE_LETTER : std::to_string(grade + 1));
    }
    // Reads the labels written above, the grade pair included, so it must come after them.
    SetStatusColor();

    bool canUpgrade = false;
    if (_upgradeItem && _upgradeItem->Num() > 0) {
        SetText(_txtUpgradeItemNumBefore, std::to_string(_upgradeItem->Num()));
        // The count is above 0 in this branch, so the subtraction cannot wrap.
        SetText(_txtUpgradeItemNumAfter, top ? MAX_GRADE_LETTER : std::to_string(_upgradeItem->Num() - 1));
        canUpgrade = true;
    } else {
        SetText(_txtUpgradeItemNumBefore, "0");
        SetText(_txtUpgradeItemNumAfter, ZERO_ITEM_LETTER);
    }

    if (_protectiveDevice && _protectiveDevice->Num() > 0) {
        const std::uint32_t count = _protectiveDevice->Num();
        SetText(_txtProtectDeviceNumBefore, std::to_string(count));
        // The switch is offered only when the next step has a chance of losing one grade.
        if (_tglProtect) _tglProtect->SetInteractable(_rates && _rates->MinusRate1 != 0);
        if (top) {
            if (_tglProtect) _tglProtect->SetIsOn(false);
            // Cleared by hand, because `ProtectOn` returns at the top grade before it reads the
            // switch.
            _protect = false;
            SetText(_txtProtectDeviceNumAfter, MAX_GRADE_LETTER);
        } else {
            // Previews the cost: with 3 devices it shows 2 while protection is on, and 3 while it
            // is off.
            SetText(_txtProtectDeviceNumAfter, std::to_string(_protect ? count - 1 : count));
        }
    } else {
        if (_tglProtect) {
            // Switched off without notice, so that filling the window does not set off the
            // switch's handler and its tap sound.
            _tglProtect->SetIsOnWithoutNotify(false);
            _tglProtect->SetInteractable(false);
        }
        _protect = false;
        SetText(_txtProtectDeviceNumBefore, "0");
        SetText(_txtProtectDeviceNumAfter, "0");
    }
    // The colours compare the two texts, so both stacks must have been written by now.
    SetColor(_txtUpgradeItemNumAfter, ItemColor(TextOf(_txtUpgradeItemNumBefore), TextOf(_txtUpgradeItemNumAfter)));
    SetColor(_txtProtectDeviceNumAfter,
             ItemColor(TextOf(_txtProtectDeviceNumBefore), TextOf(_txtProtectDeviceNumAfter)));

    // Needs all three: a book to spend, a grade below the top, and a row of rates for the next
    // step. This also undoes the disabling that `Upgrade` does for the length of an attempt.
    if (_btnUpgrade) _btnUpgrade->SetInteractable(canUpgrade && !top && _rates.has_value());
    if (top) {
        for (const auto* text : {&_txtPlusRate1, &_txtPlusRate0, &_txtMinusRate1, &_txtMinusRate2})
            SetText(*text, kNoRate);
        return;
    }
    WriteRates();
    // Comes after the plain rates and writes over them if protection is still on from the attempt
    // before.
    UseProtectDevice();
}

void EquipmentUpgradePopup::WriteRates() {
    if (!_rates) {
        for (const auto* text : {&_txtPlusRate1, &_txtPlusRate0, &_txtMinusRate1, &_txtMinusRate2})
            SetText(*text, kNoRate);
        return;
    }
    SetText(_txtPlusRate1, Percent(_rates->PlusRate1));
    SetText(_txtPlusRate0, Percent(_rates->PlusRate0));
    SetText(_txtMinusRate1, Percent(_rates->MinusRate1));
    SetText(_txtMinusRate2, Percent(_rates->MinusRate2));
}

// Shows the same shift that `RollOutcome` makes: rates of 30, 15 and 5 become 50%, 0% and 0%. The
// success label is not written in that case, as protection does not alter it, and so relies on
// `WriteRates` having filled it.
void EquipmentUpgradePopup::UseProtectDevice() {
    if (_protect && _rates) {
        SetText(_txtMinusRate1, "0%");
        SetText(_txtMinusRate2, "0%");
        SetText(_txtPlusRate0, Percent(_rates->PlusRate0 + _rates->MinusRate1 + _rates->MinusRate2));
        return;
    }
    // Keeps the dashes at the top grade even if a row of rates was found.
    if (Grade() >= MAX_GRADE) {
        for (const auto* text : {&_txtPlusRate1, &_txtPlusRate0, &_txtMinusRate1, &_txtMinusRate2})
            SetText(*text, kNoRate);
        return;
    }
    WriteRates();
}

void EquipmentUpgradePopup::SetStatusColor() {
    const std::pair<const yk::Ref<yk::ui::Text>*, const yk::Ref<yk::ui::Text>*> pairs[] = {
        {&_txtBeforeHP, &_txtAfterHP},
        {&_txtBeforeAtk, &_txtAfterAtk},
        {&_txtBeforeSpd, &_txtAfterSpd},
        {&_txtBeforeUpgradeNum, &_txtAfterUpgradeNum},
    };
    for (const auto& [before, after] : pairs) SetColor(*after, StatusColor(TextOf(*before), TextOf(*after)));
}

// Follows the switch and only previews the cost; the device itself is spent in `Upgrade`.
void EquipmentUpgradePopup::ProtectOn() {
    shell::PlayTapSE();
    // At the top grade the count label holds the letter, which must not be replaced by a number.
    if (Grade() >= MAX_GRADE) return;
    _protect = _tglProtect && _tglProtect->IsOn();
    const std::uint32_t count = _protectiveDevice ? _protectiveDevice->Num() : 0;
    // The count is tested as well, so the subtraction below cannot go under 0.
    if (_protect && count > 0) {
        SetText(_txtProtectDeviceNumAfter, std::to_string(count - 1));
        SetColor(_txtProtectDeviceNumAfter, kRed);
    } else {
        SetText(_txtProtectDeviceNumAfter, std::to_string(count));
        SetColor(_txtProtectDeviceNumAfter, kWhite);
    }
    UseProtectDevice();
}

void EquipmentUpgradePopup::OnTapUpgrade() {
    shell::PlayOkSE();
    // Switched off here and on again one frame later, so that each attempt starts the animation
    // afresh instead of from where the last one ended.
    if (_upgradeAnime) _upgradeAnime->SetActive(false);
    StartRoutine(UpgradeNextFrame());
}

yk::Routine EquipmentUpgradePopup::UpgradeNextFrame() {
    // Held from the tap until the window has been refreshed, or the call has failed, or the window has gone.
    const LoadingBlock block;
    // Sets the switching off and on apart; `Upgrade` fills the animation's texts only after this.
    co_await yk::NextFrame();
    if (_upgradeAnime) _upgradeAnime->SetActive(true);
    co_await Upgrade();
}

yk::Task<> EquipmentUpgradePopup::Upgrade() {
    // Disabled for the length of the call so that one tap makes one attempt; the refresh at the
    // end decides whether another is possible.
    if (_btnUpgrade) _btnUpgrade->SetInteractable(false);
    if (!_data || !_calcSuccessRate || !_upgradeItem || _upgradeItem->Num() == 0) co_return;
    // Must be read before the roll, which changes the grade that `Grade` returns.
    const std::uint32_t before = Grade();
    // Passes the grade being tried for: a piece at 4 is rolled with the rates for 5.
    const UpgradeResult result = _calcSuccessRate->CalcRate(static_cast<std::int32_t>(before) + 1, _protect, _data);
    // `Grade` is already the new value here, so a success from 4 reads 4 on the left and 5 on the
    // right.
    SetText(_txtAnimBeforeAfter, std::to_string(before) + kArrow + std::to_string(Grade()));
    SetText(_txtAnimUpGarade, UpgradeResultMessage(result));
    _upgradeItem->Use(1);

    const auto db = _masterDbEntity->DB();
    const auto category = db->EquipmentTable().FindByID(_data->MasterID())->Category;
    const bool protect = _tglProtect && _tglProtect->IsOn();
    // Carries the grade reached, not the outcome of the roll. The result animation, the sound and
    // the new skills wait for this call, so a failed one shows none of them.
    co_await _userRepository->UpgradeEquipmentAsync(_accountEntity->Account().UserID, _data->ID(), Grade(),
                                                    _upgradeItem->ID(), protect, category);

    if (_upgradeAnime)
        if (auto* animator = _upgradeAnime->GetComponent<yk::anim::Animator>()) animator->SetTrigger("AnimOn");
    // The numeric value of the result picks the sound, so the order of the enum matters to the
    // sound list.
    if (auto* manager = GameManager::Instance()) manager->PlayUpgradeSE(static_cast<std::int32_t>(result));
    // Needs the grade after the roll, since it compares each skill's condition with the grade the
    // piece has now.
    UpgradeNewSkill();

    if (_btnUpgrade) _btnUpgrade->SetInteractable(true);
    // Despite the name this is the grade after the roll: a success from 4 to 5 now shows "5" here
    // and "6" as the next.
    SetText(_txtBeforeUpgradeNum, _calcSuccessRate->BeforeGradeNum());
    if (Grade() >= MAX_GRADE) {
        SetText(_txtAfterUpgradeNum, MAX_GRADE_LETTER);
        if (_btnUpgrade) _btnUpgrade->SetInteractable(false);
    } else {
        SetText(_txtAfterUpgradeNum, _calcSuccessRate->AfterGradeNum());
    }
    // One device goes on every protected attempt, whether or not it prevented a loss. This comes
    // before the refresh, which then shows the reduced count.
    if (_protect && _protectiveDevice && _protectiveDevice->Num() > 0) {
        _protectiveDevice->Use(1);
        // That was the last one: protection is turned off so that the next attempt is neither
        // rolled nor shown as protected.
        if (_protectiveDevice->Num() == 0 && _tglProtect) {
            _tglProtect->SetIsOn(false);
            _tglProtect->SetInteractable(false);
            _protect = false;
        }
    }
    _firstTime = false;
    // Works out everything again from the changed piece and stacks: values, counts, rates, colours
    // and the button.
    Initialize(_data, _category, _sprite);
}

// Looks at all the character's pieces, not just the one upgraded, so a skill that another piece
// opened but that was never shown is announced too.
void EquipmentUpgradePopup::UpgradeNewSkill() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db || !UserCharacter || !_userEquipmentListEntity || !_systemDataEntity) return;
    // A reference into the system data: the ids added below are remembered there, and the list is
    // created on first use.
    auto& seen = _systemDataEntity->SystemData()->AlreadySeenEquipSkillIDs;
    if (!seen) seen = std::vector<std::uint32_t>{};
    for (const auto& piece : *_userEquipmentListEntity->List()) {
        const auto row = db->EquipmentTable().TryFindByID(piece->MasterID());
        if (!row || row->CharacterID != UserCharacter->MasterID()) continue;
        for (const auto& condition : db->CharacterSkillOpenConditionTable().Rows()) {
            // `Arg1` is the master id of the piece and `Arg2` the lowest grade that opens the
            // skill: with 3, a piece at grade 2 is passed over and one at 3 or higher opens it.
            if (condition.Arg1 != piece->MasterID() || condition.Arg2 > piece->UpgradeNum()) continue;
            auto skill = db->CharacterSkillTable().FindByID(condition.SkillID);
            const bool queued = std::ranges::any_of(_newSkills, [&](const auto& s) { return s->ID == skill->ID; });
            // Several conditions or copies of a piece can lead to one skill; it is queued once,
            // and not at all if it was shown before.
            if (queued || std::ranges::find(*seen, skill->ID) != seen->end()) continue;
            _newSkills.push_back(skill);
            seen->push_back(skill->ID);
        }
    }
    if (_newSkills.empty()) return;
    auto* canvas = yk::Runtime::Current().Find("AnimCanvas");
    yk::Transform* banner = canvas ? canvas->GetTransform().Find("NewSkillGetAnimPopup") : nullptr;
    auto* popup = banner ? banner->Owner().GetComponent<NewSkillGetAnimPopup>() : nullptr;
    if (!popup) {
        // Without the banner in the scene the queue is emptied, so these skills are not carried
        // over into the next attempt.
        _newSkills.clear();
        return;
    }
    // The whole queue is handed over before the banner is switched on and told to start, so it has
    // its full list from the beginning.
    for (auto& skill : _newSkills) popup->SetList(skill);
    _newSkills.clear();
    banner->Owner().SetActive(true);
    popup->NewSkillAnimCheck();
}

void EquipmentUpgradePopup::OnTapClose() {
    shell::PlayCancelSE();
    DeleteOnClose = true;
    // The detail window is refreshed first, as the character's values may have changed with the
    // grade.
    if (characterDetailPopup && UserCharacter) characterDetailPopup->SetCharacterData(UserCharacter);
    // Rebuilds the selection list with the new grades. The null stands for the worn piece, which
    // that window ignores.
    if (_parent) _parent->Initialize(UserCharacter, characterDetailPopup.Get(), _category, nullptr);
    Close(true).Subscribe();
}

}  // namespace collection
