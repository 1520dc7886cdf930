/*
 * Compares a character before and after its next limit break and carries the limit break out.
 * Initialize fills both columns and the rune counts. OnTapLimitBreak locks the buttons, gives the
 * character to the animation's rig and starts LimitBreak, which changes the local entities, awaits
 * the repository and then calls Initialize again. The end of the animation arrives through
 * EvolutionAnimRigPreview at EvolutionAnimEnd, which decides which buttons work again. OnTapCancel
 * hands the changed character back to the detail window.
 */
#include "outgame/collection/characters/character_evolution_popup.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "battle/formulas/battle_utility.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/objects/runtime.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterEvolutionPopup)
YK_COMPONENT(collection::EvolutionAnimRigPreview)

namespace collection {
namespace {

// The hero's name as it occurs in item names; Initialize replaces it with the name the user chose.
constexpr std::string_view kHeroName = "ヴェサ";
// What one limit break adds to the level cap in the "after" column. That column uses this step
// rather than the level table, so the two have to agree.
constexpr std::uint32_t kCapStep = 10;
const render::Color kMore{0, 1, 1, 1};
const render::Color kLess{1, 0, 0, 1};
const render::Color kShort{1, 1, 0, 1};

// Continues the search behind the inserted text, so a replacement that itself contains the
// searched text is not replaced again and the loop ends. An empty search text would match at every
// position, hence the early return.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Accepts a text only if all of it is one integer: "120" gives 120, while "120a", an empty text
// and a number too large for the type give no value.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void SetText(const yk::Ref<yk::ui::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void SetInteractable(const yk::Ref<yk::ui::Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

}  // namespace

// Takes the highest level among the rows of this limit break count, so the rows may be in any
// order. A count without rows throws, which keeps a missing row from passing as a cap of 0.
std::uint32_t LevelCap(const master::MemoryDatabase& db, std::uint32_t evolutionNum) {
    std::optional<std::uint32_t> cap;
    for (const auto& row : db.CharacterLevelTable().Rows())
        if (row.Evolution == evolutionNum) cap = std::max<std::uint32_t>(cap.value_or(0), row.Level);
    if (!cap) throw std::out_of_range(fmt::format("no level row for limit break {}", evolutionNum));
    return *cap;
}

// Returns the first item with this master id, or null when the user has none; RuneLineFor counts
// null as zero runes.
std::shared_ptr<userdata::UserItemEntity> FindUserItem(const userdata::UserItemListEntity& items,
                                                       std::uint32_t masterId) {
    const auto list = items.List();
    const auto found = std::ranges::find_if(*list, [&](const auto& item) { return item->MasterID() == masterId; });
    return found == list->end() ? nullptr : *found;
}

// The next limit break costs one rune more than the number already made. At count 2 the cost is 3:
// with 5 runes held the line shows 2 left in red and allows it, with 1 held it shows a shortage of
// 2 in yellow and does not. At the top grade the letter stands in for the remainder.
RuneLine RuneLineFor(std::uint32_t evolutionNum, const userdata::UserItemEntity* runes) {
    const std::uint32_t held = runes ? runes->Num() : 0;
    if (evolutionNum >= CharacterEvolutionPopup::MAX_GRADE)
        return {std::to_string(held), CharacterEvolutionPopup::MAX_GRADE_LETTER, render::Color::White(), false};
    const std::uint32_t cost = evolutionNum + 1;
    // Tested before subtracting, because the counts are unsigned and 1 - 3 would wrap to a huge
    // number.
    if (held >= cost) return {std::to_string(held), std::to_string(held - cost), kLess, true};
    return {std::to_string(held), fmt::format("{}個不足", cost - held), kShort, false};
}

// Compares the displayed texts as numbers: 100 to 120 gives the "more" colour, 120 to 100 the
// "less" colour. Equal values, or a text that is not a number, give white.
render::Color StatusColor(std::string_view before, std::string_view after) {
    const auto b = ParseInteger(before);
    const auto a = ParseInteger(after);
    if (!a || !b || *a == *b) return render::Color::White();
    return *a > *b ? kMore : kLess;
}

void CharacterEvolutionPopup::Describe(yk::Type<CharacterEvolutionPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_imgCharacter", &CharacterEvolutionPopup::_imgCharacter)
        .Field("_imgLimitBreakItem", &CharacterEvolutionPopup::_imgLimitBreakItem)
        .Field("_txtLimitBreakItemName", &CharacterEvolutionPopup::_txtLimitBreakItemName)
        .Field("_txtBeforeName", &CharacterEvolutionPopup::_txtBeforeName)
        .Field("_txtBeforeEvolveNum", &CharacterEvolutionPopup::_txtBeforeEvolveNum)
        .Field("_txtBeforeHealth", &CharacterEvolutionPopup::_txtBeforeHealth)
        .Field("_txtBeforeAttack", &CharacterEvolutionPopup::_txtBeforeAttack)
        .Field("_txtBeforeSpeed", &CharacterEvolutionPopup::_txtBeforeSpeed)
        .Field("_txtBeforeMaxLevel", &CharacterEvolutionPopup::_txtBeforeMaxLevel)
        .Field("_txtAfterName", &CharacterEvolutionPopup::_txtAfterName)
        .Field("_txtAfterEvolveNum", &CharacterEvolutionPopup::_txtAfterEvolveNum)
        .Field("_txtAfterHealth", &CharacterEvolutionPopup::_txtAfterHealth)
        .Field("_txtAfterAttack", &CharacterEvolutionPopup::_txtAfterAttack)
        .Field("_txtAfterSpeed", &CharacterEvolutionPopup::_txtAfterSpeed)
        .Field("_txtAfterMaxLevel", &CharacterEvolutionPopup::_txtAfterMaxLevel)
        .Field("_txtLimitBreakItemNumBefore", &CharacterEvolutionPopup::_txtLimitBreakItemNumBefore)
        .Field("_txtLimitBreakItemNumAfter", &CharacterEvolutionPopup::_txtLimitBreakItemNumAfter)
        .Field("_btnLimitBreak", &CharacterEvolutionPopup::_btnLimitBreak)
        .Field("_btnClose", &CharacterEvolutionPopup::_btnClose)
        .Inject(&CharacterEvolutionPopup::_masterDbEntity)
        .Inject(&CharacterEvolutionPopup::_userEntity)
        .Inject(&CharacterEvolutionPopup::_userRepository)
        .Inject(&CharacterEvolutionPopup::_userItemListEntity)
        .Method("OnTapLimitBreak", &CharacterEvolutionPopup::OnTapLimitBreak)
        .Method("OnTapCancel", &CharacterEvolutionPopup::OnTapCancel)
        .Method("EvolutionAnimEnd", &CharacterEvolutionPopup::EvolutionAnimEnd);
}

// Runs when the popup is set up and again after each limit break, so it writes every label anew.
// It can switch the limit break button off but never on; that is left to EvolutionAnimEnd.
void CharacterEvolutionPopup::Initialize(master::Row<master::Character> characterMaster,
                                         std::shared_ptr<userdata::UserCharacterEntity> character) {
    _characterMaster = std::move(characterMaster);
    _owndCharacter = std::move(character);
    const auto db = _masterDbEntity->DB();
    const std::uint32_t count = _owndCharacter->EvolutionNum();
    const std::uint32_t masterId = _owndCharacter->MasterID();
    // Looked up before any label is written, so a count without level rows throws while the labels
    // are still unchanged.
    const std::uint32_t cap = LevelCap(*db, count);

    LoadSpriteInto(_imgLimitBreakItem, fmt::format("Sprite/Item/Runes/runes_{:03}.png", masterId));
    const auto rune = db->ItemTable().FindByID(_characterMaster->LimitBreakItemID);
    SetText(_txtLimitBreakItemName, ReplaceAll(rune->Name.Str(), kHeroName, _userEntity->Name().value_or("")));
    // Null when the user holds no such rune. LimitBreak tests for this and stops.
    _owndLimitBreakItem = FindUserItem(*_userItemListEntity, rune->ID);
    LoadSpriteInto(_imgCharacter, FaceSpriteAddress(masterId));

    const std::string name = CharacterDisplayName(masterId, *_characterMaster);
    SetText(_txtBeforeName, name);
    SetText(_txtAfterName, name);

    const auto level = _owndCharacter->Level();
    SetText(_txtBeforeEvolveNum, std::to_string(count));
    SetText(_txtBeforeMaxLevel, std::to_string(cap));
    SetText(_txtBeforeHealth, std::to_string(BattleUtility::CalculateCharacterHp(*_characterMaster, level, count)));
    SetText(_txtBeforeAttack, std::to_string(BattleUtility::CalculateCharacterAtk(*_characterMaster, level, count)));
    SetText(_txtBeforeSpeed, std::to_string(BattleUtility::CalculateCharacterSpd(*_characterMaster, level, count)));

    // At the top grade there is no next step to calculate, so the grade letter fills the "after"
    // column.
    if (count >= MAX_GRADE) {
        SetText(_txtAfterName, name);
        for (const auto* label :
             {&_txtAfterEvolveNum, &_txtAfterMaxLevel, &_txtAfterHealth, &_txtAfterAttack, &_txtAfterSpeed})
            SetText(*label, MAX_GRADE_LETTER);
        SetInteractable(_btnLimitBreak, false);
    } else {
        // The level stays the same in both columns, so the differences come from the limit break
        // alone.
        const std::uint32_t next = count + 1;
        SetText(_txtAfterEvolveNum, std::to_string(next));
        SetText(_txtAfterMaxLevel, std::to_string(cap + kCapStep));
        SetText(_txtAfterHealth, std::to_string(BattleUtility::CalculateCharacterHp(*_characterMaster, level, next)));
        SetText(_txtAfterAttack, std::to_string(BattleUtility::CalculateCharacterAtk(*_characterMaster, level, next)));
        SetText(_txtAfterSpeed, std::to_string(BattleUtility::CalculateCharacterSpd(*_characterMaster, level, next)));
    }

    const RuneLine runes = RuneLineFor(count, _owndLimitBreakItem.get());
    SetText(_txtLimitBreakItemNumBefore, runes.held);
    SetText(_txtLimitBreakItemNumAfter, runes.after);
    if (_txtLimitBreakItemNumAfter) _txtLimitBreakItemNumAfter->SetColor(runes.afterColor);
    if (!runes.enough || count > 9) SetInteractable(_btnLimitBreak, false);
    // Must come after the labels are filled, since it reads their texts back to choose the
    // colours.
    SetStatusColor();
}

void CharacterEvolutionPopup::SetData(CharacterDetailPopup* detail) {
    _characterDetailPopup = detail;
}

// Colours each "after" label by comparing its text with the "before" label beside it. The table
// holds pointers to the members, so a new pair of labels needs only one more entry. At the top
// grade, or without a "before" label, the colour is white.
void CharacterEvolutionPopup::SetStatusColor() {
    const bool final = _owndCharacter && _owndCharacter->EvolutionNum() >= MAX_GRADE;
    const std::pair<const yk::Ref<yk::ui::Text>*, const yk::Ref<yk::ui::Text>*> pairs[] = {
        {&_txtBeforeEvolveNum, &_txtAfterEvolveNum}, {&_txtBeforeHealth, &_txtAfterHealth},
        {&_txtBeforeAttack, &_txtAfterAttack},       {&_txtBeforeSpeed, &_txtAfterSpeed},
        {&_txtBeforeMaxLevel, &_txtAfterMaxLevel},
    };
    for (const auto& [before, after] : pairs) {
        if (!*after) continue;
        const render::Color color =
            final || !*before ? render::Color::White() : StatusColor((*before)->GetText(), (*after)->GetText());
        (*after)->SetColor(color);
    }
}

// Both buttons are locked first, so a second tap cannot spend runes twice and the popup cannot be
// closed halfway. The loading panel enabled here is disabled again in LimitBreak.
void CharacterEvolutionPopup::OnTapLimitBreak() {
    SetInteractable(_btnLimitBreak, false);
    SetInteractable(_btnClose, false);
    auto* manager = GameManager::Instance();
    if (manager) {
        manager->EnableLoadingPanel();
        manager->PlayTapSE();
    }
    yk::GameObject* canvas = yk::Runtime::Current().Find("AnimCanvas");
    yk::GameObject* anim = nullptr;
    if (canvas)
        for (const auto& child : canvas->Children())
            if (child->Name() == "EvolutionAnim") anim = child.get();
    _evolutionAnim = anim;
    if (anim) {
        // The rig receives its character while the object is inactive, so the preview is set up
        // before the animation object becomes active.
        anim->SetActive(false);
        if (auto* preview = anim->GetComponent<EvolutionAnimRigPreview>())
            preview->SetCharacterData(_owndCharacter, this);
        anim->SetActive(true);
    }
    LimitBreak();
    // Without the animation nothing would ever end it.
    if (!anim) EvolutionAnimEnd();
}

// Changes the local count and runes before the request is sent. Without a rune entity nothing is
// changed or sent, but the loading panel still has to be taken down.
yk::Task<> CharacterEvolutionPopup::LimitBreak() {
    auto* manager = GameManager::Instance();
    if (!_owndLimitBreakItem) {
        if (manager) manager->DisableLoadingPanel();
        co_return;
    }
    _owndCharacter->AddEvolutionNum(1);
    // The count has already been raised, so it equals the cost that RuneLineFor showed: going from
    // 2 to 3 uses 3 runes. Swapping these two lines would charge one rune too few.
    _owndLimitBreakItem->Use(_owndCharacter->EvolutionNum());
    co_await _userRepository->AddCharacterLimitBreakAsync(_owndCharacter->ID(), _owndLimitBreakItem->ID());
    // The manager is fetched again because the pointer from before the wait may no longer be
    // valid.
    if ((manager = GameManager::Instance())) manager->DisableLoadingPanel();
    if (_owndCharacter->EvolutionNum() > 9) SetInteractable(_btnLimitBreak, false);
    // Refills both columns from the raised count, so the former "after" values move to the
    // "before" side.
    Initialize(_characterMaster, _owndCharacter);
}

// Called by the animation, or directly by OnTapLimitBreak when there is none. Closing becomes
// possible in either case, while another limit break also needs a grade below the top and enough
// runes.
void CharacterEvolutionPopup::EvolutionAnimEnd() {
    SetInteractable(_btnClose, true);
    const std::uint32_t count = _owndCharacter->EvolutionNum();
    // More runes than the count is the same as at least count + 1, the next cost: at count 3, 4
    // runes are enough and 3 are not.
    const bool enough = _owndLimitBreakItem && _owndLimitBreakItem->Num() > count;
    SetInteractable(_btnLimitBreak, count < MAX_GRADE && enough);
}

// Gives the character to the detail window before closing, which makes that window rebuild its
// stars, values and preview with the new count.
void CharacterEvolutionPopup::OnTapCancel() {
    if (_characterDetailPopup) _characterDetailPopup->SetCharacterData(_owndCharacter);
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void EvolutionAnimRigPreview::Describe(yk::Type<EvolutionAnimRigPreview>& type) {
    type.Method("RigSetWait", &EvolutionAnimRigPreview::RigSetWait)
        .Method("RigSetTechnique02", &EvolutionAnimRigPreview::RigSetTechnique02)
        .Method("SeFire", &EvolutionAnimRigPreview::SeFire)
        .Method("EvolutionAnimEnd", &EvolutionAnimRigPreview::EvolutionAnimEnd);
}

// Stores both arguments before Initialize, which needs the character to build the rig. The popup
// is kept so that the end of the animation can be reported to it.
void EvolutionAnimRigPreview::SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> character,
                                               CharacterEvolutionPopup* popup) {
    _character = std::move(character);
    _popup = popup;
    Initialize();
}

// Takes the database and the equipment list from the game manager, as this component has none
// injected. If the character or either of these is missing, no rig is loaded.
void EvolutionAnimRigPreview::Initialize() {
    auto* manager = GameManager::Instance();
    const auto db = manager ? manager->DB() : nullptr;
    if (!_character || !db || !manager->Equipments()) return;
    _skeleton = LoadPreviewRig(*db, *manager->Equipments(), *_character, {.removal = PreviewRemoval::First});
}

// The animation's name is built from the master id and a suffix, so each character plays its own
// version. Without a loaded rig the call does nothing.
void EvolutionAnimRigPreview::RigSetWait() {
    if (_skeleton && _character) _skeleton->SetAnimation(AnimationName(_character->MasterID(), "_wait01"), true);
}

void EvolutionAnimRigPreview::RigSetTechnique02() {
    if (_skeleton && _character) _skeleton->SetAnimation(AnimationName(_character->MasterID(), "_technique02"), false);
}

void EvolutionAnimRigPreview::SeFire() {
    if (auto* manager = GameManager::Instance()) manager->PlayEvolutionAnimSE();
}

// Passes the end of the animation on to the popup, whose buttons stay locked until then.
void EvolutionAnimRigPreview::EvolutionAnimEnd() {
    if (_popup) _popup->EvolutionAnimEnd();
}

}  // namespace collection
