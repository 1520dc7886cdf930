/*
 * Carries out the requests for mails, login bonuses and event points directly on the caller's
 * Account. Each rule first finds its record or master row and refuses with NotFound when there is
 * none, then changes the account and answers with the resulting state. Payments go through the
 * shared grant functions, and what has been paid is remembered in the account itself: a flag on
 * the mail, a count and a time for each campaign. These marks are what keep a repeated request
 * from paying twice.
 */
#include "server/reward_rules.h"

#include <fmt/format.h>

#include "server/account_rules.h"
#include "server/grants.h"
#include "server/refusal.h"
#include "server/time_text.h"

namespace server {
namespace {

// Compared directly with the Type of a master row, so the numbers must stay in step with the
// master data.
enum LoginBonusReward : std::uint8_t { kGold = 1, kOrbs = 2, kItem = 3, kEquipment = 4 };

// Returns a reference into the account, so what the caller writes to the mail is a change to the
// account.
ServerShared::UserMail& OwnMail(Account& account, const ServerShared::Text& id) {
    ServerShared::UserMail* mail = FindMail(account, id);
    if (!mail) Refuse(RefusalCode::NotFound, "no such mail");
    return *mail;
}

// The two login-bonus answers are distinct types with the same two maps, hence the template. Both
// maps get an entry for each campaign in the account, so their keys match.
template <class Output>
Output LoginBonusMaps(const Account& account) {
    Output output;
    for (const auto& [campaign, state] : account.LoginBonuses) {
        output.LoginBonusCounts->emplace(campaign, state.Count);
        output.LoginBonusGetTime->emplace(campaign, state.LastClaim);
    }
    return output;
}

void GrantLoginBonusDay(const RuleContext& context, Account& account, const master::LoginBonusDetail& day) {
    switch (day.Type) {
        case kGold: AddGold(account, day.Num); break;
        case kOrbs: AddFreeOrbs(account, day.Num); break;
        case kItem: AddItems(context, account, day.ItemID.value_or(0), day.Num); break;
        case kEquipment:
            // Equipment is added by one call for each piece, so a Num of 2 makes two calls, while
            // items go in as one call with the whole amount.
            for (std::uint32_t i = 0; i < day.Num; ++i) AddEquipment(context, account, day.ItemID.value_or(0), 1);
            break;
        default: break;  // a kind the game does not know gives nothing
    }
}

}  // namespace

ServerShared::Outputs::GetMailsOutput GetMails(const RuleContext&, Account& account) {
    return {.Mails = MailsOnWire(account)};
}

ServerShared::Outputs::ReceiveUserMailItemsOutput ReceiveUserMailItems(const RuleContext& context, Account& account,
                                                                       ServerShared::Text userMailId) {
    ServerShared::UserMail& mail = OwnMail(account, userMailId);
    if (!mail.IsReceivedItems) {
        // A mail without a list counts as one with an empty list: it pays nothing but is still
        // marked as received.
        const auto items = mail.Items.value_or(std::vector<std::shared_ptr<ServerShared::MailItem>>{});
        for (const auto& item : items) {
            if (!item) continue;
            switch (item->MailItemType) {
                case ServerShared::MailItemType::Item: AddItems(context, account, item->ItemID, item->Num); break;
                case ServerShared::MailItemType::Gold: AddGold(account, item->Num); break;
                case ServerShared::MailItemType::Orb: AddFreeOrbs(account, item->Num); break;
                case ServerShared::MailItemType::Equipment:
                    for (std::uint32_t i = 0; i < item->Num; ++i) AddEquipment(context, account, item->ItemID, 1);
                    break;
            }
        }
        // Set only after all attachments are paid. If a grant refuses halfway, the rollback takes
        // back what was already added and the mail can be claimed again. IsRead is left alone;
        // OpenUserMail sets it.
        mail.IsReceivedItems = true;
    }
    return {.AfterFreeOrb = account.FreeOrb, .AfterGold = account.Gold};
}

Nil OpenUserMail(const RuleContext&, Account& account, ServerShared::Text userMailId) {
    OwnMail(account, userMailId).IsRead = true;
    return {};
}

ServerShared::Outputs::GetLoginBonusDataOutput GetLoginBonusData(const RuleContext&, Account& account) {
    return LoginBonusMaps<ServerShared::Outputs::GetLoginBonusDataOutput>(account);
}

// Count is both the number of days claimed in this round and the index of the next one. In a
// three-day campaign the claims pay days[0], days[1] and days[2]; Count then is 3, which goes back
// to 0 for a Loop campaign and otherwise stops further claims.
ServerShared::Outputs::GetLoginBonusOutput GetLoginBonus(const RuleContext& context, Account& account,
                                                         std::uint32_t loginBonusMasterID, std::uint8_t,
                                                         std::optional<std::uint32_t>, std::uint32_t) {
    const master::LoginBonus* campaign = context.master.LoginBonus(loginBonusMasterID);
    if (!campaign) Refuse(RefusalCode::NotFound, fmt::format("no login bonus {}", loginBonusMasterID));
    const std::vector<master::LoginBonusDetail>& days = context.master.LoginBonusDays(loginBonusMasterID);
    const auto found = account.LoginBonuses.find(loginBonusMasterID);
    LoginBonusState state = found == account.LoginBonuses.end() ? LoginBonusState{} : found->second;
    // A default LastClaim means never claimed. Otherwise the calendar day decides, not the hours
    // passed since the last claim.
    const bool claimedToday = state.LastClaim != wire::Timestamp{} &&
                              TokyoDay(FromUnixSeconds(state.LastClaim.seconds)) == TokyoDay(context.now);
    // Already claimed today, or a one-off campaign past its last day: nothing, and no refusal.
    if (claimedToday || state.Count >= days.size())
        return LoginBonusMaps<ServerShared::Outputs::GetLoginBonusOutput>(account);

    // The index is in range because the test above returned for Count >= days.size(), which also
    // covers a campaign without rows.
    GrantLoginBonusDay(context, account, days[state.Count]);
    ++state.Count;
    state.LastClaim = ToTimestamp(context.now);
    // A repeating campaign starts over after its last day, or the client would ask for a day past the end forever.
    if (state.Count == days.size() && campaign->Type == master::LoginBonusType::Loop) state.Count = 0;
    // `state` is a copy, so nothing is remembered until this line, which also creates the entry on
    // a first claim.
    account.LoginBonuses[loginBonusMasterID] = state;
    return LoginBonusMaps<ServerShared::Outputs::GetLoginBonusOutput>(account);
}

ServerShared::Outputs::GetEventPointOutput GetEventPoint(const RuleContext& context, Account& account,
                                                         std::uint32_t eventMasterId) {
    if (!context.master.Event(eventMasterId)) Refuse(RefusalCode::NotFound, fmt::format("no event {}", eventMasterId));
    // The first request for an event adds its record, so this query can change the account. The
    // event is checked beforehand, so an unknown id leaves no record behind.
    auto found = std::ranges::find_if(account.EventPoints,
                                      [&](const EventPoint& point) { return point.EventMasterId == eventMasterId; });
    const EventPoint& point =
        found != account.EventPoints.end()
            ? *found
            : account.EventPoints.emplace_back(EventPoint{.Id = context.NewId(), .EventMasterId = eventMasterId});
    return {.Id = point.Id, .EventMasterId = point.EventMasterId, .Point = point.Point};
}

// Takes the id of the account's record, which GetEventPoint returns as Id, not the event's master
// id.
ServerShared::Outputs::AddEventPointOutput AddEventPoint(const RuleContext&, Account& account,
                                                         ServerShared::Text eventPointId, std::uint32_t addPoint) {
    EventPoint* point = FindEventPoint(account, eventPointId);
    if (!point) Refuse(RefusalCode::NotFound, "no such event-point record");
    point->Point = SaturatingAdd(point->Point, addPoint);
    return {.Id = point->Id, .AfterPoint = point->Point};
}

}  // namespace server
