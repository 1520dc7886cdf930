/*
 * Fills the character detail window and opens the windows that change the character.
 * SetCharacterData is the entry point: it looks up the master row, the skills and the worn pieces,
 * sums the combat values, and keeps what it found in members that the tap handlers pass on. The
 * opened windows get the same shared character entity and a pointer to this window, so they can
 * change the one and call back into the other. SetCharacterData therefore has to run before the
 * tap handlers are used. OnTapClose passes the final state to the roster icon and the party slot.
 */
#include "outgame/collection/characters/character_detail_popup.h"

#include <fmt/format.h>

#include "battle/formulas/battle_utility.h"
#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_evolution_popup.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/characters/character_skills.h"
#include "outgame/collection/characters/party_list.h"
#include "outgame/collection/common/sprite_loading.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterDetailPopup)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kEvolutionPopupPath = "Prefab/Home/CharacteEvolutionPopup";
constexpr const char* kSkillPopupPath = "Prefab/Home/CharacterSkillPopup";
constexpr const char* kEquipmentPopupPath = "Prefab/Home/Equipment/EquipmentPopup";
constexpr const char* kUpgradeSelectPopupPath = "Prefab/Home/Equipment/UpgradeEquipmentSelectPopup";
// The value is appended directly to the caption, so the padding and the full-width colon have to
// be part of these constants.
constexpr const char* kLevelCaption = "レベル     ：";
constexpr const char* kHealthCaption = "体力         ：";
constexpr const char* kAttackCaption = "攻撃力     ：";
constexpr const char* kSpeedCaption = "機動力     ：";

// Throws when the template yields no such component, so callers can use the returned pointer
// without a null test.
template <class T>
T* InstantiatePopup(const char* path) {
    auto* popup = EngineUtility::Instantiate<T>(nullptr, std::string_view(path));
    if (!popup) throw std::runtime_error(std::string("no template ") + path);
    return popup;
}

/// A protocol record seen as a user piece, for the growth formulas.
struct RecordPiece {
    // Held by reference, so the record must outlive the adapter. The Calculate functions below
    // build the adapter as a local and use it for a single sum.
    const ServerShared::UserEquipment& record;
    std::uint32_t MasterID() const { return record.MasterID; }
    std::uint32_t Level() const { return record.Level; }
    std::uint32_t UpgradeNum() const { return record.UpgradeNum; }
};

}  // namespace

// Starts from the character's own formulas and adds each piece to all three values. Null pieces
// are handed to the equipment formulas untested, so those have to accept null. For example, a
// character with 100 health, a weapon worth 20, no costume and an accessory worth 5 ends with 125.
CharacterValues CharacterValuesWithEquipment(const master::MemoryDatabase& db, const master::Character& character,
                                             std::uint32_t level, std::uint32_t limitBreaks,
                                             const userdata::UserEquipmentEntity* weapon,
                                             const userdata::UserEquipmentEntity* costume,
                                             const userdata::UserEquipmentEntity* accessory) {
    CharacterValues values;
    values.health = BattleUtility::CalculateCharacterHp(character, level, limitBreaks);
    values.attack = BattleUtility::CalculateCharacterAtk(character, level, limitBreaks);
    values.speed = BattleUtility::CalculateCharacterSpd(character, level, limitBreaks);
    for (const auto* piece : {weapon, costume, accessory}) {
        values.health += BattleUtility::CalculateUserEquipmentHp(db, piece);
        values.attack += BattleUtility::CalculateUserEquipmentAtk(db, piece);
        values.speed += BattleUtility::CalculateUserEquipmentSpd(db, piece);
    }
    return values;
}

// Master id 1 takes the user's name, and a user without a name gives an empty string, not the
// master name. The master name is the fallback only when there is no game manager or no user
// entity yet.
std::string CharacterDisplayName(std::uint32_t masterId, const master::Character& row) {
    if (masterId == 1)
        if (auto* manager = GameManager::Instance(); manager && manager->UserEntity())
            return manager->UserEntity()->Name().value_or("");
    return row.Name.Str();
}

// Works on protocol records instead of user entities, and takes no accessory, so the result can be
// lower than the attack from CharacterValuesWithEquipment for the same character.
int CharacterDetailPopup::CalculateAtk(const master::MemoryDatabase& db, const master::Character& character,
                                       const ServerShared::UserEquipment& weapon,
                                       const ServerShared::UserEquipment& costume, std::uint32_t level,
                                       std::uint32_t limitBreakNum) {
    const RecordPiece w{weapon}, c{costume};
    return BattleUtility::CalculateCharacterAtk(character, level, limitBreakNum) +
           BattleUtility::CalculateUserEquipmentAtk(db, &w) + BattleUtility::CalculateUserEquipmentAtk(db, &c);
}

// "Vit" is the health value here: it comes from the Hp formulas, again with the weapon and costume
// only.
int CharacterDetailPopup::CalculateVit(const master::MemoryDatabase& db, const master::Character& character,
                                       const ServerShared::UserEquipment& weapon,
                                       const ServerShared::UserEquipment& costume, std::uint32_t level,
                                       std::uint32_t limitBreakNum) {
    const RecordPiece w{weapon}, c{costume};
    return BattleUtility::CalculateCharacterHp(character, level, limitBreakNum) +
           BattleUtility::CalculateUserEquipmentHp(db, &w) + BattleUtility::CalculateUserEquipmentHp(db, &c);
}

int CharacterDetailPopup::CalculateSpd(const master::MemoryDatabase& db, const master::Character& character,
                                       const ServerShared::UserEquipment& weapon,
                                       const ServerShared::UserEquipment& costume, std::uint32_t level,
                                       std::uint32_t limitBreakNum) {
    const RecordPiece w{weapon}, c{costume};
    return BattleUtility::CalculateCharacterSpd(character, level, limitBreakNum) +
           BattleUtility::CalculateUserEquipmentSpd(db, &w) + BattleUtility::CalculateUserEquipmentSpd(db, &c);
}

// Each string is registered beside its member, and renaming the member in C++ leaves the string as
// it was. Anything that refers to a field or method by its registered name depends on that string.
void CharacterDetailPopup::Describe(yk::Type<CharacterDetailPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtName", &CharacterDetailPopup::_txtName)
        .Field("_txtLevel", &CharacterDetailPopup::_txtLevel)
        .Field("_txtHealth", &CharacterDetailPopup::_txtHealth)
        .Field("_txtAttack", &CharacterDetailPopup::_txtAttack)
        .Field("_txtSpeed", &CharacterDetailPopup::_txtSpeed)
        .Field("_imgWeapon", &CharacterDetailPopup::_imgWeapon)
        .Field("_imgCostume", &CharacterDetailPopup::_imgCostume)
        .Field("_txtWeaponLevel", &CharacterDetailPopup::_txtWeaponLevel)
        .Field("_txtCostumeLevel", &CharacterDetailPopup::_txtCostumeLevel)
        .Field("_imgWeaponStar", &CharacterDetailPopup::_imgWeaponStar)
        .Field("_imgCostumeStar", &CharacterDetailPopup::_imgCostumeStar)
        .Field("_imgLimitBreakStar", &CharacterDetailPopup::_imgLimitBreakStar)
        .Field("_skillIcons", &CharacterDetailPopup::_skillIcons)
        .Field("_tutorialPanel", &CharacterDetailPopup::_tutorialPanel)
        .Inject(&CharacterDetailPopup::_masterDbEntity)
        .Inject(&CharacterDetailPopup::_userEquipmentListEntity)
        .Method("OnTapEvolution", &CharacterDetailPopup::OnTapEvolution)
        .Method("OnTapSkill", &CharacterDetailPopup::OnTapSkill)
        .Method("OnTapWeapon", &CharacterDetailPopup::OnTapWeapon)
        .Method("OnTapCostume", &CharacterDetailPopup::OnTapCostume)
        .Method("OnTapAccessory", &CharacterDetailPopup::OnTapAccessory)
        .Method("OnTapUpgradeWeapon", &CharacterDetailPopup::OnTapUpgradeWeapon)
        .Method("OnTapUpgradeCostume", &CharacterDetailPopup::OnTapUpgradeCostume)
        .Method("OnTapClose", &CharacterDetailPopup::OnTapClose);
}

// Rebuilds the window from the entity. The order matters: the master row comes before the name and
// the values that read it, and the three worn pieces are looked up before the values are summed. A
// null entity is stored and nothing else is changed.
void CharacterDetailPopup::SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> data) {
    _data = std::move(data);
    if (!_data) return;
    const auto db = _masterDbEntity->DB();
    _charaStandingImg = Owner().GetComponentInChildren<CharacterStandingImage>(true);
    _masterData = db->CharacterTable().FindByID(_data->MasterID());

    if (_txtName) _txtName->SetText(CharacterDisplayName(_data->MasterID(), *_masterData));
    if (_tutorialPanel) _tutorialPanel->Initialize(TUTORIAL_TYPE);
    if (_imgLimitBreakStar) _imgLimitBreakStar->SetSprite(CommonAtlasSprite(StarSpriteName(_data->EvolutionNum())));
    LoadPreview();

    const auto slots = SkillSlots(*_data);
    // Stops at the shorter of the two lists: with four slots and three icons, the first three
    // slots are shown. A slot id of 0 means that no skill sits there.
    for (std::size_t i = 0; i < slots.size() && i < _skillIcons.size(); ++i) {
        const auto& icon = _skillIcons[i];
        if (!icon) continue;
        if (slots[i] == 0) {
            // Comes before the sprite is cleared, so that a load started earlier for this icon is
            // superseded and does not fill the emptied slot.
            SupersedeSpriteLoads(*icon);
            icon->SetEnabled(false);
            icon->SetSprite(nullptr);
            continue;
        }
        // An icon that was switched off for an empty slot on an earlier run has to be switched on
        // again here.
        icon->SetEnabled(true);
        LoadSpriteInto(icon, db->CharacterSkillTable().FindByID(slots[i])->IconName.Str());
    }

    _weapon = FindUserEquipment(*_userEquipmentListEntity, _data->WeaponID());
    ShowPiece(_weapon, _imgWeapon, _txtWeaponLevel, _imgWeaponStar);
    _costume = FindUserEquipment(*_userEquipmentListEntity, _data->CostumeID());
    ShowPiece(_costume, _imgCostume, _txtCostumeLevel, _imgCostumeStar);
    // The accessory has no picture or level label in this window. It is kept for the combat values
    // and for OnTapAccessory.
    _accessory = FindUserEquipment(*_userEquipmentListEntity, _data->AccessoryID());

    // The evolution number is what the formulas take as the limit break count.
    const auto values = CharacterValuesWithEquipment(*db, *_masterData, _data->Level(), _data->EvolutionNum(),
                                                     _weapon.get(), _costume.get(), _accessory.get());
    if (_txtLevel) _txtLevel->SetText(fmt::format("{}{}", kLevelCaption, _data->Level()));
    if (_txtHealth) _txtHealth->SetText(fmt::format("{}{}", kHealthCaption, values.health));
    if (_txtAttack) _txtAttack->SetText(fmt::format("{}{}", kAttackCaption, values.attack));
    if (_txtSpeed) _txtSpeed->SetText(fmt::format("{}{}", kSpeedCaption, values.speed));

    if (_charaStandingImg) _charaStandingImg->SetCharacterDeta(_data);
}

// Shows one worn piece in the widgets passed in, which lets the weapon and the costume share the
// code. Each widget may be missing on its own. The level and star come from the user's piece, the
// thumbnail from its master row.
void CharacterDetailPopup::ShowPiece(const std::shared_ptr<userdata::UserEquipmentEntity>& piece,
                                     const yk::Ref<yk::ui::Image>& thumbnail, const yk::Ref<yk::ui::Text>& level,
                                     const yk::Ref<yk::ui::Image>& star) {
    if (!piece) return;
    const auto row = _masterDbEntity->DB()->EquipmentTable().FindByID(piece->MasterID());
    if (level) level->SetText(fmt::format("Lv.{}", piece->Level()));
    if (star) star->SetSprite(CommonAtlasSprite(StarSpriteName(piece->UpgradeNum())));
    if (thumbnail) LoadSpriteInto(thumbnail, row->ThumbnailName.Str());
}

// Reads the equipment through the character entity, so a new weapon or costume id must already be
// stored there when this runs.
void CharacterDetailPopup::LoadPreview() {
    collection::LoadPreviewRig(*_masterDbEntity->DB(), *_userEquipmentListEntity, *_data);
}

// Either pointer may be null, since OnTapClose tests both before using them.
void CharacterDetailPopup::SetData(PartyMemberIcon* partyMemberIcon, CharacterIcon* characterIcon) {
    _partyMemberIcon = partyMemberIcon;
    _characterIcon = characterIcon;
}

// Sets one icon directly from a sprite the caller already has. All icons are first switched on or
// off from the slots of the character passed in, not from _data: slot ids 5, 0 and 7 leave the
// middle icon off. This happens even when the slot index is out of range, which only skips the
// sprite.
void CharacterDetailPopup::SetSkillIcon(std::int32_t slot, std::shared_ptr<render::Sprite> sprite,
                                        const userdata::UserCharacterEntity& character) {
    const auto slots = SkillSlots(character);
    for (std::size_t i = 0; i < slots.size() && i < _skillIcons.size(); ++i)
        if (_skillIcons[i]) _skillIcons[i]->SetEnabled(slots[i] != 0);
    if (slot < 0 || static_cast<std::size_t>(slot) >= _skillIcons.size()) return;
    if (const auto& icon = _skillIcons[static_cast<std::size_t>(slot)]) {
        // An earlier load for the same icon must not replace the sprite set on the next line.
        SupersedeSpriteLoads(*icon);
        icon->SetSprite(std::move(sprite));
    }
}

// Stores the new id and then reloads the preview, in that order because the preview reads the
// entity. The thumbnail, the combat values and _weapon change only when SetCharacterData runs
// again.
void CharacterDetailPopup::OnChangeWeapon(userdata::Text id) {
    _data->UpdateWeapon(std::move(id));
    LoadPreview();
}

void CharacterDetailPopup::OnChangeCostume(userdata::Text id) {
    _data->UpdateCostume(std::move(id));
    LoadPreview();
}

// The popup works on the same entity as this window, so a limit break made there is already in
// _data when the popup calls SetCharacterData on closing. It is given its data before it is
// opened.
void CharacterDetailPopup::OnTapEvolution() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    auto* popup = InstantiatePopup<CharacterEvolutionPopup>(kEvolutionPopupPath);
    popup->Initialize(_masterData, _data);
    popup->SetData(this);
    PopupManager::Open(popup, false, true).Subscribe();
}

void CharacterDetailPopup::OnTapSkill(std::int32_t slot) {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    auto* popup = InstantiatePopup<CharacterSkillPopup>(kSkillPopupPath);
    popup->Initialize(slot, _data, this);
    PopupManager::Open(popup, false, true).Subscribe();
}

// Opens any template whose root has both an IEquipmentWindow and a Window. The two are looked up
// separately because the interface is not itself a window type.
void CharacterDetailPopup::OpenEquipmentWindow(const char* path, EquipmentCategory category,
                                               std::shared_ptr<userdata::UserEquipmentEntity> piece) {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    auto* object = EngineUtility::Instantiate(nullptr, std::string_view(path));
    if (!object) throw std::runtime_error(std::string("no template ") + path);
    IEquipmentWindow* equipment = nullptr;
    // IEquipmentWindow is a plain interface, so it is found by casting each component in turn; the
    // first one that implements it is used.
    for (const auto& component : object->Components())
        if ((equipment = dynamic_cast<IEquipmentWindow*>(component.get()))) break;
    auto* window = object->GetComponent<OrvLib::UI::Window>();
    if (!equipment || !window) {
        // The object already exists at this point, so it is destroyed before the throw and no
        // unusable window stays behind.
        yk::Destroy(object);
        throw std::runtime_error(std::string("no equipment window in ") + path);
    }
    equipment->Initialize(_data, this, category, std::move(piece));
    PopupManager::Open(window, false, true).Subscribe();
}

void CharacterDetailPopup::OnTapWeapon() {
    OpenEquipmentWindow(kEquipmentPopupPath, EquipmentCategory::Weapon, _weapon);
}

void CharacterDetailPopup::OnTapCostume() {
    OpenEquipmentWindow(kEquipmentPopupPath, EquipmentCategory::Costume, _costume);
}

void CharacterDetailPopup::OnTapAccessory() {
    OpenEquipmentWindow(kEquipmentPopupPath, EquipmentCategory::Accessory, _accessory);
}

// Passes null even when a weapon is worn, so for the upgrade window a null piece does not mean an
// empty slot. The worn piece can still be found through the character entity.
void CharacterDetailPopup::OnTapUpgradeWeapon() {
    OpenEquipmentWindow(kUpgradeSelectPopupPath, EquipmentCategory::Weapon, nullptr);
}

void CharacterDetailPopup::OnTapUpgradeCostume() {
    OpenEquipmentWindow(kUpgradeSelectPopupPath, EquipmentCategory::Costume, nullptr);
}

// Updates the icons before closing, because limit breaks or equipment changes made meanwhile are
// in _data but not yet on them. DeleteOnClose is set before Close so that it is in place when
// closing starts.
void CharacterDetailPopup::OnTapClose() {
    if (_characterIcon) _characterIcon->SetCharacterData(_data);
    if (_partyMemberIcon) _partyMemberIcon->SetLimitBreakStar(_data->EvolutionNum());
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

}  // namespace collection
