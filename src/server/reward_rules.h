#pragma once

// Rewards that wait for the player: mail attachments, login bonuses and event points.

#include <cstdint>
#include <optional>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/outputs.h"

namespace server {

ServerShared::Outputs::GetMailsOutput GetMails(const RuleContext& context, Account& account);
/// Pays a mail's attachments once; asking again answers the totals and pays nothing.
ServerShared::Outputs::ReceiveUserMailItemsOutput ReceiveUserMailItems(const RuleContext& context, Account& account,
                                                                       ServerShared::Text userMailId);
Nil OpenUserMail(const RuleContext& context, Account& account, ServerShared::Text userMailId);

ServerShared::Outputs::GetLoginBonusDataOutput GetLoginBonusData(const RuleContext& context, Account& account);
/// Claims today's day of a campaign from the server's own table; the client's idea of the reward is ignored.
ServerShared::Outputs::GetLoginBonusOutput GetLoginBonus(const RuleContext& context, Account& account,
                                                         std::uint32_t loginBonusMasterID, std::uint8_t type,
                                                         std::optional<std::uint32_t> itemID, std::uint32_t num);

ServerShared::Outputs::GetEventPointOutput GetEventPoint(const RuleContext& context, Account& account,
                                                         std::uint32_t eventMasterId);
ServerShared::Outputs::AddEventPointOutput AddEventPoint(const RuleContext& context, Account& account,
                                                         ServerShared::Text eventPointId, std::uint32_t addPoint);

}  // namespace server
