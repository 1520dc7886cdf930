/*
 * Declares the rules that edit an account's equipment, characters and parties. They share one
 * shape: RuleContext supplies the master data, Account is changed in place, and the remaining
 * parameters are the client's values. Ids passed as Text name the account's own records, not
 * master rows. A call that breaks a rule is refused instead of returning an error in its output.
 */
#pragma once

// Growth: the player's edits of equipment, characters and parties. The client has already decided (an upgrade's
// roll, a skill's unlock); the server checks ownership, kinds and costs and stores the result.

#include <cstdint>
#include <vector>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/outputs.h"

namespace server {

// `afterUpgradeNum` is the resulting grade, not a step: at most one above the current grade and at
// most two below it. `useItemID` names the stack of books that pays for the attempt.
ServerShared::Outputs::UpgradeEquipmentOutput UpgradeEquipment(const RuleContext& context, Account& account,
                                                               ServerShared::Text equipmentID,
                                                               std::uint32_t afterUpgradeNum,
                                                               ServerShared::Text useItemID, bool useProtectDevice,
                                                               std::uint8_t equipmentCategory);
// `skills` replaces all three slots at once and must have exactly three entries, with 0 for an
// empty one.
ServerShared::Outputs::UpdateCharacterSkillsOutput UpdateCharacterSkills(const RuleContext& context, Account& account,
                                                                         ServerShared::Text characterId,
                                                                         ServerShared::Array<std::uint32_t> skills);
// The piece must be a weapon whose master row names this character.
ServerShared::Outputs::UpdateCharacterWeaponOutput UpdateCharacterWeapon(const RuleContext& context, Account& account,
                                                                         ServerShared::Text characterId,
                                                                         ServerShared::Text weaponID);
// Follows the same rule as the weapon, for the costume slot.
ServerShared::Outputs::UpdateCharacterCostumeOutput UpdateCharacterCostume(const RuleContext& context, Account& account,
                                                                           ServerShared::Text characterId,
                                                                           ServerShared::Text costumeID);
// Adds one limit break, ten at most, paid from the stack `useItemID` names.
ServerShared::Outputs::AddCharacterLimitBreakOutput AddCharacterLimitBreak(const RuleContext& context, Account& account,
                                                                           ServerShared::Text characterId,
                                                                           ServerShared::Text useItemID);
// Takes three entries with the leader first. The other two may be null or empty, but no character
// may appear twice.
ServerShared::Outputs::UpdatePartyOutput UpdateParty(const RuleContext& context, Account& account,
                                                     ServerShared::Text partyID,
                                                     ServerShared::Array<ServerShared::Text> characterIDs);
/// Removes an unequipped piece for its sale price; answers the gold afterwards.
std::uint32_t SellEquipment(const RuleContext& context, Account& account, ServerShared::Text equipmentID);

}  // namespace server
