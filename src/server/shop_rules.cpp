/*
 * Turns a shop request into a lookup of the offer's master row, a payment and a grant, in that
 * order. The item and equipment entry points only fix the currency and pass on to a shared helper
 * for their kind of goods; gold has its own path because it is paid for in orbs alone. Each reply
 * carries the balances as they stand after the purchase.
 */
#include "server/shop_rules.h"

#include <fmt/format.h>

#include "server/grants.h"
#include "server/refusal.h"

namespace server {
namespace {

enum class Currency { Orb, Gold };

// Callers pass both prices of the offer; only the one in the chosen currency is charged, and the
// other is ignored.
void Pay(Account& account, Currency currency, std::uint32_t orbPrice, std::uint32_t goldPrice) {
    if (currency == Currency::Orb) {
        SpendOrbs(account, orbPrice);
    } else {
        SpendGold(account, goldPrice);
    }
}

ServerShared::Outputs::BuyEquipmentOutput BuyEquipment(const RuleContext& context, Account& account,
                                                       std::uint32_t offerId, Currency currency) {
    const master::FashionShop* offer = context.master.FashionShop(offerId);
    // The offer is dereferenced right after this, so the code relies on Refuse not returning.
    // Nothing has been charged at this point.
    if (!offer) Refuse(RefusalCode::NotFound, fmt::format("no FashionShop offer {}", offerId));
    Pay(account, currency, offer->PriceOrb, offer->PriceGold);
    // Every purchase is a new piece, a second copy or one for a character not yet owned included.
    const ServerShared::UserEquipment& piece = AddEquipment(context, account, offer->EquipmentID, 1);
    return {.Orb = account.Orb,
            .FreeOrb = account.FreeOrb,
            .Gold = account.Gold,
            .BoughtEquipment = std::make_shared<ServerShared::UserEquipment>(piece)};
}

ServerShared::Outputs::BuyItemOutput BuyItem(const RuleContext& context, Account& account, std::uint32_t offerId,
                                             Currency currency) {
    const master::OtherShop* offer = context.master.OtherShop(offerId);
    if (!offer) Refuse(RefusalCode::NotFound, fmt::format("no OtherShop offer {}", offerId));
    Pay(account, currency, offer->PriceOrb, offer->PriceGold);
    // One unit is added per purchase. The reply gets its own copy of the returned stack, so later
    // changes to the account do not reach it.
    const ServerShared::UserItem& stack = AddItems(context, account, offer->ItemID, 1);
    return {.Orb = account.Orb,
            .FreeOrb = account.FreeOrb,
            .Gold = account.Gold,
            .BoughtItem = std::make_shared<ServerShared::UserItem>(stack)};
}

}  // namespace

ServerShared::Outputs::BuyEquipmentOutput BuyEquipmentByOrb(const RuleContext& context, Account& account,
                                                            std::uint32_t fashionShopMasterId) {
    return BuyEquipment(context, account, fashionShopMasterId, Currency::Orb);
}

ServerShared::Outputs::BuyEquipmentOutput BuyEquipmentByGold(const RuleContext& context, Account& account,
                                                             std::uint32_t fashionShopMasterId) {
    return BuyEquipment(context, account, fashionShopMasterId, Currency::Gold);
}

ServerShared::Outputs::BuyItemOutput BuyItemByOrb(const RuleContext& context, Account& account,
                                                  std::uint32_t itemShopMasterId) {
    return BuyItem(context, account, itemShopMasterId, Currency::Orb);
}

ServerShared::Outputs::BuyItemOutput BuyItemByGold(const RuleContext& context, Account& account,
                                                   std::uint32_t itemShopMasterId) {
    return BuyItem(context, account, itemShopMasterId, Currency::Gold);
}

ServerShared::Outputs::BuyGoldOutput BuyGold(const RuleContext& context, Account& account,
                                             std::uint32_t goldShopMasterId) {
    const master::GoldShop* offer = context.master.GoldShop(goldShopMasterId);
    if (!offer) Refuse(RefusalCode::NotFound, fmt::format("no GoldShop offer {}", goldShopMasterId));
    // The charge comes before the grant, and both numbers come from the row: the request chooses
    // an offer, not an amount.
    SpendOrbs(account, offer->PriceOrb);
    AddGold(account, offer->GoldNum);
    return {.Orb = account.Orb, .FreeOrb = account.FreeOrb, .Gold = account.Gold};
}

}  // namespace server
