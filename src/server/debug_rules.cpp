/*
 * Adds items, equipment, characters, currency and mails to an account directly, using the same
 * grant helpers as the account rules where one fits. Changes are made to the Account in memory,
 * and saving it is left to the caller. Mail takes two steps: CheckMailContent refuses bad
 * attachments without touching an account, and DeliverMail then appends the mail without checking
 * again, so the check has to come first.
 */
#include "server/debug_rules.h"

#include <fmt/format.h>

#include "server/grants.h"
#include "server/refusal.h"

namespace server {

// The reply carries the amount added, not the new total.
ServerShared::UserItem DebugAddItem(const RuleContext& context, Account& account, std::uint32_t itemID,
                                    std::uint32_t num) {
    ServerShared::UserItem& stack = StackOf(context, account, itemID);
    // Kept because the addition saturates: if only 4 more fit and 10 are asked for, the reply says
    // 4.
    const std::uint32_t before = stack.Num;
    stack.Num = SaturatingAdd(stack.Num, num);
    return {.ID = stack.ID, .MasterID = stack.MasterID, .Num = stack.Num - before};
}

ServerShared::UserEquipment DebugAddEquipment(const RuleContext& context, Account& account,
                                              std::uint32_t equipmentMasterID) {
    return AddEquipment(context, account, equipmentMasterID, 1);
}

ServerShared::UserCharacter DebugAddCharacter(const RuleContext& context, Account& account,
                                              std::uint32_t characterMasterId) {
    return GrantCharacter(context, account, characterMasterId);
}

// Returns both balances after the grant, not the amount added.
std::map<std::string, std::uint32_t> DebugAddOrb(const RuleContext&, Account& account, std::uint32_t value) {
    AddFreeOrbs(account, value);
    return {{"Orb", account.Orb}, {"FreeOrb", account.FreeOrb}};
}

// Returns the new balance, so a caller cannot read the amount added from it alone.
std::uint32_t DebugAddGold(const RuleContext&, Account& account, std::uint32_t value) {
    AddGold(account, value);
    return account.Gold;
}

// Needs no account, so one check can serve a mail meant for many. Amounts are not checked, only
// kinds and ids.
void CheckMailContent(const RuleContext& context, const ServerShared::MailContent& content) {
    // A nil list is read as an empty one, so a mail without attachments passes.
    for (const auto& item : content.MailItems.value_or(std::vector<std::shared_ptr<ServerShared::MailItem>>{})) {
        // Null entries are skipped here because DeliverMail drops them as well.
        if (!item) continue;
        switch (item->MailItemType) {
            // Gold and orbs have no master record, so their ItemID is not looked at.
            case ServerShared::MailItemType::Gold:
            case ServerShared::MailItemType::Orb: break;
            case ServerShared::MailItemType::Item:
                if (!context.master.Item(item->ItemID))
                    Refuse(RefusalCode::NotFound, fmt::format("no item {}", item->ItemID));
                break;
            case ServerShared::MailItemType::Equipment:
                if (!context.master.Equipment(item->ItemID)) {
                    Refuse(RefusalCode::NotFound, fmt::format("no equipment {}", item->ItemID));
                }
                break;
            // Reached by kinds without a case above, including a number that names no enumerator.
            default:
                Refuse(RefusalCode::InvalidArgument,
                       fmt::format("no attachment kind {}", static_cast<std::int32_t>(item->MailItemType)));
        }
    }
}

void DeliverMail(const RuleContext& context, Account& account, const ServerShared::MailContent& content) {
    std::vector<std::shared_ptr<ServerShared::MailItem>> items;
    for (const auto& item : content.MailItems.value_or(std::vector<std::shared_ptr<ServerShared::MailItem>>{})) {
        // Each attachment is copied, so accounts that receive the same content do not share
        // attachment objects.
        if (item) items.push_back(std::make_shared<ServerShared::MailItem>(*item));
    }
    // Appended at the end, which MailsOnWire relies on to list the newest first. A nil title or
    // text is stored as an empty one, and the zero expiry is replaced when the mail is sent.
    account.Mails.push_back({.Id = context.NewId(),
                             .Title = content.Title.value_or(""),
                             .Content = content.Content.value_or(""),
                             .ExpiredTime = {},
                             .Items = std::move(items)});
}

}  // namespace server
