/*
 * Declares one call per pair of goods and currency; each changes the account in place and returns
 * the resulting balances, with the bought piece or stack where there is one.
 */
#pragma once

// The shops: prices come from the master row that the request names; an equal balance suffices.

#include <cstdint>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/outputs.h"

namespace server {

// The id names a FashionShop row, not a piece of equipment; an unknown id is refused as NotFound.
ServerShared::Outputs::BuyEquipmentOutput BuyEquipmentByOrb(const RuleContext& context, Account& account,
                                                            std::uint32_t fashionShopMasterId);
ServerShared::Outputs::BuyEquipmentOutput BuyEquipmentByGold(const RuleContext& context, Account& account,
                                                             std::uint32_t fashionShopMasterId);
ServerShared::Outputs::BuyItemOutput BuyItemByOrb(const RuleContext& context, Account& account,
                                                  std::uint32_t itemShopMasterId);
ServerShared::Outputs::BuyItemOutput BuyItemByGold(const RuleContext& context, Account& account,
                                                   std::uint32_t itemShopMasterId);
// Paid in orbs only, so there is no currency choice.
ServerShared::Outputs::BuyGoldOutput BuyGold(const RuleContext& context, Account& account,
                                             std::uint32_t goldShopMasterId);

}  // namespace server
