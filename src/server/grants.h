#pragma once

// What the rules share to give and take: currencies, stacks, pieces, characters and stages. A grant of an unknown
// master id is refused; a spend the account cannot afford is refused before anything changes.

#include <cstdint>
#include <limits>

#include "server/account.h"
#include "server/rule_context.h"

namespace server {

/// Every total the client reads is parsed signed, so totals stop at this.
inline constexpr std::uint32_t kMaxTotal = std::numeric_limits<std::int32_t>::max();

/// `total` + `amount`, stopping at kMaxTotal (a total already above it is kept).
std::uint32_t SaturatingAdd(std::uint32_t total, std::uint64_t amount);

void AddGold(Account& account, std::uint64_t amount);
void AddFreeOrbs(Account& account, std::uint64_t amount);
std::uint64_t OrbsHeld(const Account& account);
/// Free orbs go first. Refuses when the account holds fewer than `count`.
void SpendOrbs(Account& account, std::uint32_t count);
/// Refuses when the account holds less gold than `amount`.
void SpendGold(Account& account, std::uint32_t amount);

/// The account's stack of that item, made empty when it has none. Refuses an unknown item.
ServerShared::UserItem& StackOf(const RuleContext& context, Account& account, std::uint32_t itemId);
ServerShared::UserItem& AddItems(const RuleContext& context, Account& account, std::uint32_t itemId,
                                 std::uint64_t count);
/// Refuses when the stack holds fewer than `count`.
void SpendItems(ServerShared::UserItem& stack, std::uint32_t count, const char* what);

enum class GearSource { Gained, StartingKit };
/// A new piece at grade 0. Gained pieces count towards the weapon and costume missions; a character's own starting
/// gear does not.
ServerShared::UserEquipment& AddEquipment(const RuleContext& context, Account& account, std::uint32_t equipmentId,
                                          std::uint32_t level, GearSource source = GearSource::Gained);

/// The account's record of that character, made with its starting kit equipped when it has none. Refuses an
/// unknown character.
ServerShared::UserCharacter& GrantCharacter(const RuleContext& context, Account& account, std::uint32_t characterId);

/// Opens the lowest stage above `stageId` unless it is open already; after the last stage nothing opens.
void OpenStageAfter(const RuleContext& context, Account& account, std::uint32_t stageId);
ServerShared::UserStage& OpenStage(const RuleContext& context, Account& account, std::uint32_t stageId);
/// Gives every event stage a record, as all are open from the start.
void OpenEventStages(const RuleContext& context, Account& account);

}  // namespace server
