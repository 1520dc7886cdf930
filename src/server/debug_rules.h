#pragma once

// The debug grants and the admin service's mail. They answer only when the server was started with its debug
// services; the debug menu adds what they answer to its own lists.

#include <cstdint>
#include <map>
#include <string>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/user_data.h"

namespace server {

/// Answers the stack with `Num` = the amount added, which the client adds to what it holds.
ServerShared::UserItem DebugAddItem(const RuleContext& context, Account& account, std::uint32_t itemID,
                                    std::uint32_t num);
ServerShared::UserEquipment DebugAddEquipment(const RuleContext& context, Account& account,
                                              std::uint32_t equipmentMasterID);
ServerShared::UserCharacter DebugAddCharacter(const RuleContext& context, Account& account,
                                              std::uint32_t characterMasterId);
/// The orb balances afterwards under the keys "Orb" and "FreeOrb".
std::map<std::string, std::uint32_t> DebugAddOrb(const RuleContext& context, Account& account, std::uint32_t value);
std::uint32_t DebugAddGold(const RuleContext& context, Account& account, std::uint32_t value);

/// Refuses a mail whose attachments name an unknown kind or master id.
void CheckMailContent(const RuleContext& context, const ServerShared::MailContent& content);
/// Puts one copy of the mail into the account.
void DeliverMail(const RuleContext& context, Account& account, const ServerShared::MailContent& content);

}  // namespace server
