/*
 * Changes an account's currencies, item stacks, equipment, characters and stages in place on
 * behalf of the rules. Credits go through SaturatingAdd, while spends compare first and subtract
 * after, so an unsigned balance cannot wrap below zero. Stacks, characters and stages are looked
 * up before one is made, whereas AddEquipment adds a new piece on every call. A broken rule ends
 * in Refuse, which the code here relies on not to return.
 */
#include "server/grants.h"

#include <algorithm>

#include <fmt/format.h>

#include "server/refusal.h"

namespace server {
namespace {

constexpr std::uint8_t kWeapon = 1;
constexpr std::uint8_t kCostume = 2;

// At 2147483647 the signed counter stays put instead of turning negative.
void Count(std::int32_t& counter) {
    counter = static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(counter), 1));
}

}  // namespace

// The sum is formed in 64 bits and then capped: 2147483640 plus 10 gives 2147483647. A total
// already past the cap is returned early, since capping it would take away what the account holds.
std::uint32_t SaturatingAdd(std::uint32_t total, std::uint64_t amount) {
    if (total >= kMaxTotal) return total;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{total} + amount, kMaxTotal));
}

void AddGold(Account& account, std::uint64_t amount) {
    account.Gold = SaturatingAdd(account.Gold, amount);
}

void AddFreeOrbs(Account& account, std::uint64_t amount) {
    account.FreeOrb = SaturatingAdd(account.FreeOrb, amount);
}

// Widened before adding, as two 32-bit balances can together exceed 32 bits.
std::uint64_t OrbsHeld(const Account& account) {
    return std::uint64_t{account.FreeOrb} + account.Orb;
}

void SpendOrbs(Account& account, std::uint32_t count) {
    if (OrbsHeld(account) < count) {
        Refuse(RefusalCode::FailedPrecondition, fmt::format("{} orb(s) needed, {} held", count, OrbsHeld(account)));
    }
    // With FreeOrb 30, Orb 50 and a count of 40, fromFree is 30, FreeOrb drops to 0 and Orb to 40.
    // The check above ensures that Orb covers the rest.
    const std::uint32_t fromFree = std::min(account.FreeOrb, count);
    account.FreeOrb -= fromFree;
    account.Orb -= count - fromFree;
}

void SpendGold(Account& account, std::uint32_t amount) {
    if (account.Gold < amount) {
        Refuse(RefusalCode::FailedPrecondition, fmt::format("{} gold needed, {} held", amount, account.Gold));
    }
    account.Gold -= amount;
}

// The reference points into account.Items, so use it before another stack is added.
ServerShared::UserItem& StackOf(const RuleContext& context, Account& account, std::uint32_t itemId) {
    if (ServerShared::UserItem* stack = FindItemByMaster(account, itemId)) return *stack;
    if (!context.master.Item(itemId)) Refuse(RefusalCode::NotFound, fmt::format("no item {}", itemId));
    return account.Items.emplace_back(ServerShared::UserItem{.ID = context.NewId(), .MasterID = itemId, .Num = 0});
}

ServerShared::UserItem& AddItems(const RuleContext& context, Account& account, std::uint32_t itemId,
                                 std::uint64_t count) {
    ServerShared::UserItem& stack = StackOf(context, account, itemId);
    stack.Num = SaturatingAdd(stack.Num, count);
    return stack;
}

// `what` only names the item in the refusal. A stack spent down to 0 keeps its record.
void SpendItems(ServerShared::UserItem& stack, std::uint32_t count, const char* what) {
    if (stack.Num < count) {
        Refuse(RefusalCode::FailedPrecondition, fmt::format("{}: {} needed, {} held", what, count, stack.Num));
    }
    stack.Num -= count;
}

ServerShared::UserEquipment& AddEquipment(const RuleContext& context, Account& account, std::uint32_t equipmentId,
                                          std::uint32_t level, GearSource source) {
    // The row must be known before a counter or the list is touched. Its Category picks the
    // counter, and a piece of any other category is added uncounted.
    const master::Equipment* row = context.master.Equipment(equipmentId);
    if (!row) Refuse(RefusalCode::NotFound, fmt::format("no equipment {}", equipmentId));
    if (source == GearSource::Gained) {
        if (row->Category == kWeapon) Count(account.Counters.WeaponGetNum);
        if (row->Category == kCostume) Count(account.Counters.CostumeGetNum);
    }
    return account.Equipments.emplace_back(
        ServerShared::UserEquipment{.ID = context.NewId(), .MasterID = equipmentId, .Level = level});
}

ServerShared::UserCharacter& GrantCharacter(const RuleContext& context, Account& account, std::uint32_t characterId) {
    // An owned character comes back unchanged, so a repeated grant adds no second kit.
    if (ServerShared::UserCharacter* owned = FindCharacterByMaster(account, characterId)) return *owned;
    if (!context.master.Character(characterId))
        Refuse(RefusalCode::NotFound, fmt::format("no character {}", characterId));
    const StartingKit& kit = context.master.KitOf(characterId);
    // The id is copied out because the next AddEquipment appends to the same list and may move
    // this record.
    const std::string weapon = *AddEquipment(context, account, kit.weaponMasterId, 1, GearSource::StartingKit).ID;
    const std::string costume = *AddEquipment(context, account, kit.costumeMasterId, 1, GearSource::StartingKit).ID;
    return account.Characters.emplace_back(ServerShared::UserCharacter{.ID = context.NewId(),
                                                                       .MasterID = characterId,
                                                                       .Level = 1,
                                                                       .Skill01Id = kit.skillId,
                                                                       .WeaponID = weapon,
                                                                       .CostumeID = costume,
                                                                       .AccessoryID = ""});
}

ServerShared::UserStage& OpenStage(const RuleContext& context, Account& account, std::uint32_t stageId) {
    if (ServerShared::UserStage* open = FindStageByMaster(account, stageId)) return *open;
    return account.Stages.emplace_back(ServerShared::UserStage{.ID = context.NewId(), .MasterID = stageId});
}

void OpenStageAfter(const RuleContext& context, Account& account, std::uint32_t stageId) {
    if (const std::optional<std::uint32_t> next = context.master.NextStageAfter(stageId))
        OpenStage(context, account, *next);
}

void OpenEventStages(const RuleContext& context, Account& account) {
    for (const master::ValentineStage& event : context.master.Db().ValentineStageTable().Rows()) {
        // Skipping events that have a record lets the call be repeated; it adds only what is
        // missing.
        if (FindEventStageByMaster(account, event.ID)) continue;
        account.EventStages.push_back(ServerShared::UserEventStage{.ID = context.NewId(), .MasterID = event.ID});
    }
}

}  // namespace server
