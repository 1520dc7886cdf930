/*
 * Applies the player's edits to equipment, characters and parties directly on the caller's
 * Account. Each rule first turns the record ids it was sent into records of that account, then
 * compares them with the master rows, and only then stores the new values. Costs are taken through
 * the shared spend functions, which refuse when the stack is too small. UpgradeEquipment can still
 * refuse after a first cost is taken, so it depends on the changes of a refused call being dropped
 * as a whole.
 */
#include "server/growth_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "server/grants.h"
#include "server/refusal.h"

namespace server {
namespace {

constexpr std::uint8_t kWeapon = 1;
constexpr std::uint8_t kCostume = 2;
constexpr std::uint32_t kTopGrade = 10;
// Counted from the current grade, so a piece at grade 5 may end at 3 but not at 2.
constexpr std::uint32_t kMaxFall = 2;  // a failed roll costs up to two grades
constexpr std::uint32_t kWeaponBook = 301;
// Taken by every piece that is not a weapon, whatever its category.
constexpr std::uint32_t kOtherBook = 302;
constexpr std::uint32_t kProtectDevice = 303;
constexpr std::uint32_t kMaxLimitBreaks = 10;
// Used for both skill slots and party slots. The rules below index 0 to 2 by hand, so a change
// here must be matched there.
constexpr std::size_t kSlots = 3;

// The search covers this account alone, which makes it the ownership check as well: an id that is
// not among its characters is refused as not found. The two helpers below work the same way for
// equipment and item stacks.
ServerShared::UserCharacter& OwnCharacter(Account& account, const ServerShared::Text& id) {
    ServerShared::UserCharacter* character = FindCharacter(account, id);
    if (!character) Refuse(RefusalCode::NotFound, "no such character record");
    return *character;
}

ServerShared::UserEquipment& OwnEquipment(Account& account, const ServerShared::Text& id) {
    ServerShared::UserEquipment* piece = FindEquipment(account, id);
    if (!piece) Refuse(RefusalCode::NotFound, "no such equipment record");
    return *piece;
}

ServerShared::UserItem& OwnItem(Account& account, const ServerShared::Text& id) {
    ServerShared::UserItem* stack = FindItem(account, id);
    if (!stack) Refuse(RefusalCode::NotFound, "no such item stack");
    return *stack;
}

// An owned piece may refer to a master id that the catalogue in use does not have. Such a piece is
// refused, so callers can read the row without a null check.
const master::Equipment& RowOf(const RuleContext& context, const ServerShared::UserEquipment& piece) {
    const master::Equipment* row = context.master.Equipment(piece.MasterID);
    if (!row) Refuse(RefusalCode::NotFound, fmt::format("no equipment {}", piece.MasterID));
    return *row;
}

// A character wears only its own pieces, each in its own slot.
void Equip(const RuleContext& context, Account& account, const ServerShared::Text& characterId,
           const ServerShared::Text& pieceId, std::uint8_t category,
           ServerShared::Text ServerShared::UserCharacter::* slot) {
    // Both ids are resolved within the same account before the slot is written, so neither side
    // can belong to somebody else.
    ServerShared::UserCharacter& character = OwnCharacter(account, characterId);
    const master::Equipment& row = RowOf(context, OwnEquipment(account, pieceId));
    if (row.Category != category)
        Refuse(RefusalCode::InvalidArgument, fmt::format("equipment {} does not go there", row.ID));
    if (row.CharacterID != character.MasterID) {
        Refuse(RefusalCode::InvalidArgument, fmt::format("equipment {} is made for another character", row.ID));
    }
    // The member pointer selects the field, which lets weapons and costumes share these checks.
    // The slot holds the piece's record id, not its master id, and the piece worn before simply
    // stays in the account's equipment.
    character.*slot = pieceId;
}

}  // namespace

// The last parameter is left unnamed because the category is read from the master row, not taken
// from the client.
ServerShared::Outputs::UpgradeEquipmentOutput UpgradeEquipment(const RuleContext& context, Account& account,
                                                               ServerShared::Text equipmentID,
                                                               std::uint32_t afterUpgradeNum,
                                                               ServerShared::Text useItemID, bool useProtectDevice,
                                                               std::uint8_t) {
    ServerShared::UserEquipment& piece = OwnEquipment(account, equipmentID);
    const master::Equipment& row = RowOf(context, piece);
    const std::uint32_t grade = piece.UpgradeNum;
    if (grade >= kTopGrade) Refuse(RefusalCode::FailedPrecondition, "the piece is at the top grade");
    // From grade 5 the accepted results are 3, 4, 5 and 6; from grade 0 they are 0 and 1. The fall
    // is tested by adding to the new grade, since grade - kMaxFall would wrap for grades 0 and 1.
    // The earlier tests stop huge values before that addition could wrap.
    if (afterUpgradeNum > kTopGrade || afterUpgradeNum > grade + 1 || afterUpgradeNum + kMaxFall < grade) {
        Refuse(RefusalCode::InvalidArgument, fmt::format("grade {} cannot follow grade {}", afterUpgradeNum, grade));
    }
    ServerShared::UserItem& book = OwnItem(account, useItemID);
    const std::uint32_t rightBook = row.Category == kWeapon ? kWeaponBook : kOtherBook;
    if (book.MasterID != rightBook)
        Refuse(RefusalCode::InvalidArgument, fmt::format("this piece takes item {}", rightBook));
    // The book is used up whatever the result, also when the grade stays the same or falls.
    SpendItems(book, 1, "upgrade book");
    if (useProtectDevice) {
        // The client names no stack for the device, so it is found by master id. A missing stack
        // and an empty one are both refused, by which time the book has already been taken.
        ServerShared::UserItem* device = FindItemByMaster(account, kProtectDevice);
        if (!device) Refuse(RefusalCode::FailedPrecondition, "no protective device");
        SpendItems(*device, 1, "protective device");
    }
    piece.UpgradeNum = afterUpgradeNum;
    // Counts accepted attempts on weapons, not gained grades: a call that lowers the grade adds
    // one too.
    if (row.Category == kWeapon) {
        account.Counters.WeaponUpgradeNum =
            static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(account.Counters.WeaponUpgradeNum), 1));
    }
    return {};
}

ServerShared::Outputs::UpdateCharacterSkillsOutput UpdateCharacterSkills(const RuleContext& context, Account& account,
                                                                         ServerShared::Text characterId,
                                                                         ServerShared::Array<std::uint32_t> skills) {
    ServerShared::UserCharacter& character = OwnCharacter(account, characterId);
    // The array itself may be null, so that is tested before its size. The exact size makes the
    // three fixed indexes below valid.
    if (!skills || skills->size() != kSlots) Refuse(RefusalCode::InvalidArgument, "a character has three skill slots");
    for (const std::uint32_t skill : *skills) {
        // Zero stands for an empty slot and needs no row. All ids are checked before the first
        // slot is written.
        if (skill != 0 && !context.master.Skill(skill))
            Refuse(RefusalCode::NotFound, fmt::format("no skill {}", skill));
    }
    // Unlocks are not checked again: all slots are resent, and a grade may have fallen since a skill was set.
    character.Skill01Id = (*skills)[0];
    character.Skill02Id = (*skills)[1];
    character.Skill03Id = (*skills)[2];
    return {};
}

ServerShared::Outputs::UpdateCharacterWeaponOutput UpdateCharacterWeapon(const RuleContext& context, Account& account,
                                                                         ServerShared::Text characterId,
                                                                         ServerShared::Text weaponID) {
    Equip(context, account, characterId, weaponID, kWeapon, &ServerShared::UserCharacter::WeaponID);
    return {};
}

ServerShared::Outputs::UpdateCharacterCostumeOutput UpdateCharacterCostume(const RuleContext& context, Account& account,
                                                                           ServerShared::Text characterId,
                                                                           ServerShared::Text costumeID) {
    Equip(context, account, characterId, costumeID, kCostume, &ServerShared::UserCharacter::CostumeID);
    return {};
}

ServerShared::Outputs::AddCharacterLimitBreakOutput AddCharacterLimitBreak(const RuleContext& context, Account& account,
                                                                           ServerShared::Text characterId,
                                                                           ServerShared::Text useItemID) {
    ServerShared::UserCharacter& character = OwnCharacter(account, characterId);
    ServerShared::UserItem& runes = OwnItem(account, useItemID);
    const master::Character* row = context.master.Character(character.MasterID);
    if (!row) Refuse(RefusalCode::NotFound, fmt::format("no character {}", character.MasterID));
    // EvolutionNum counts the breaks already made, so 9 still allows one more and 10 does not.
    if (character.EvolutionNum >= kMaxLimitBreaks) Refuse(RefusalCode::FailedPrecondition, "no limit break is left");
    if (runes.MasterID != row->LimitBreakItemID) {
        Refuse(RefusalCode::InvalidArgument, fmt::format("this character takes item {}", row->LimitBreakItemID));
    }
    // The n-th limit break takes n runes.
    SpendItems(runes, character.EvolutionNum + 1, "runes");
    // Raised only after the runes are paid, because the price is read from the old value. At
    // EvolutionNum 3 the call takes 4 runes and leaves 4; going from 0 to 10 takes 55 in all.
    ++character.EvolutionNum;
    account.Counters.CharacterEvolveNum =
        static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(account.Counters.CharacterEvolveNum), 1));
    return {};
}

ServerShared::Outputs::UpdatePartyOutput UpdateParty(const RuleContext&, Account& account, ServerShared::Text partyID,
                                                     ServerShared::Array<ServerShared::Text> characterIDs) {
    ServerShared::UserParty* party = FindParty(account, partyID);
    if (!party) Refuse(RefusalCode::NotFound, "no such party");
    if (!characterIDs || characterIDs->size() != kSlots)
        Refuse(RefusalCode::InvalidArgument, "a party has three slots");
    std::vector<std::string> members;
    // A null id becomes an empty string, so both forms mean an empty slot from here on.
    for (const ServerShared::Text& id : *characterIDs) members.push_back(id.value_or(""));
    if (members[0].empty()) Refuse(RefusalCode::InvalidArgument, "a party needs a leader");
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Empty slots are skipped, or two of them would count as the same character twice.
        if (members[i].empty()) continue;
        // Called only for its refusal; the record itself is not needed.
        OwnCharacter(account, members[i]);
        // Looking at later slots is enough, as earlier pairs were compared in earlier rounds. For
        // A, empty, A the first round finds the second A and refuses.
        if (std::find(members.begin() + static_cast<std::ptrdiff_t>(i) + 1, members.end(), members[i]) !=
            members.end()) {
            Refuse(RefusalCode::InvalidArgument, "a character stands in a party once");
        }
    }
    // Nothing is stored until every member has passed, so a refusal leaves the old party as it
    // was.
    party->MainCharacterID = members[0];
    party->SubCharacter1ID = members[1];
    party->SubCharacter2ID = members[2];
    return {};
}

std::uint32_t SellEquipment(const RuleContext& context, Account& account, ServerShared::Text equipmentID) {
    const ServerShared::UserEquipment& piece = OwnEquipment(account, equipmentID);
    // Every character of the account is searched, in all three slots, since erasing a worn piece
    // would leave a slot pointing at a record that is gone.
    const bool worn = std::ranges::any_of(account.Characters, [&](const ServerShared::UserCharacter& character) {
        return character.WeaponID == equipmentID || character.CostumeID == equipmentID ||
               character.AccessoryID == equipmentID;
    });
    if (worn) Refuse(RefusalCode::FailedPrecondition, "a worn piece cannot be sold");
    // Paid before the erase because `piece` refers to the record about to be removed. AddGold caps
    // the total, so near the limit the gain can be smaller than SalePrice.
    AddGold(account, RowOf(context, piece).SalePrice);
    std::erase_if(account.Equipments,
                  [&](const ServerShared::UserEquipment& owned) { return owned.ID == equipmentID; });
    return account.Gold;
}

}  // namespace server
