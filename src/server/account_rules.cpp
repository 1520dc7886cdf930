/*
 * Makes new accounts, counts login days and turns the stored record into the replies that the
 * client reads. The functions work on an Account in memory and never call the store, so a change
 * lasts only if the caller writes the account back. GetUser is more than a read: it may open event
 * stages and settle stamina before it copies the account into the reply. Replies are built from
 * copies, so the stored record keeps its own form, such as mails in creation order with a zero
 * expiry date.
 */
#include "server/account_rules.h"

#include <algorithm>

#include "server/grants.h"
#include "server/refusal.h"
#include "server/stamina.h"
#include "server/time_text.h"

namespace server {
namespace {

// The character master id granted to each new account; it must exist in the master, as NewAccount
// builds the parties around it.
constexpr std::uint32_t kHeroId = 1;
constexpr int kPartyCount = 5;

// Copies each record into an object of its own, so a later change to the account does not reach a
// reply already built. An empty list gives an array that is present but empty, not nil.
template <class T>
ServerShared::Array<std::shared_ptr<T>> Shared(const std::vector<T>& records) {
    std::vector<std::shared_ptr<T>> shared;
    shared.reserve(records.size());
    for (const T& record : records) shared.push_back(std::make_shared<T>(record));
    return shared;
}

// Builds the mail from the settings: gold first if there is any, then one attachment per
// configured item. With neither, the mail still goes out with an empty list. The expiry stays zero
// here because MailsOnWire fills in the date that is sent.
ServerShared::UserMail WelcomeMail(const RuleContext& context) {
    const NewAccountSettings& settings = context.settings;
    std::vector<std::shared_ptr<ServerShared::MailItem>> items;
    if (settings.mailGold > 0) {
        items.push_back(std::make_shared<ServerShared::MailItem>(
            ServerShared::MailItem{.MailItemType = ServerShared::MailItemType::Gold, .Num = settings.mailGold}));
    }
    for (const auto& [id, count] : settings.mailItems) {
        items.push_back(std::make_shared<ServerShared::MailItem>(
            ServerShared::MailItem{.MailItemType = ServerShared::MailItemType::Item, .ItemID = id, .Num = count}));
    }
    return {.Id = context.NewId(),
            .Title = settings.mailTitle,
            .Content = settings.mailBody,
            .ExpiredTime = {},
            .Items = std::move(items)};
}

}  // namespace

// The order matters: the hero is granted before the parties, which store its id. The name is
// checked first, so a refusal comes before any id is drawn.
Account NewAccount(const RuleContext& context, const ServerShared::Text& name) {
    if (!name || name->empty()) Refuse(RefusalCode::InvalidArgument, "a new account needs a name");
    const NewAccountSettings& settings = context.settings;
    Account account;
    account.ID = context.NewId();
    account.Name = *name;
    account.Token = context.NewId();
    account.Gold = SaturatingAdd(0, settings.gold);
    account.FreeOrb = SaturatingAdd(0, settings.freeOrbs);
    account.SkipTicket = settings.skipTickets;
    // Stamina starts full, with Current equal to Max, so UpdatedAt has no meaning until some is
    // spent.
    account.Stamina = {.ID = context.NewId(),
                       .Max = settings.stamina,
                       .Current = settings.stamina,
                       .UpdatedAt = UnixSeconds(context.now)};
    account.Counters.Id = context.NewId();

    // The id is copied, not referenced, so it stays valid however the character list grows later.
    // The dereference relies on the granted character having an id.
    const std::string hero = *GrantCharacter(context, account, kHeroId).ID;
    // The names run from "パーティ1" to "パーティ5". The two empty sub slots hold empty texts, not nil.
    for (int i = 0; i < kPartyCount; ++i) {
        account.Parties.push_back({.ID = context.NewId(),
                                   .Name = "パーティ" + std::to_string(i + 1),
                                   .MainCharacterID = hero,
                                   .SubCharacter1ID = "",
                                   .SubCharacter2ID = ""});
    }
    OpenStage(context, account, context.master.FirstStageId());
    OpenEventStages(context, account);
    for (const auto& [id, count] : settings.items) AddItems(context, account, id, count);
    if (settings.welcomeMail) account.Mails.push_back(WelcomeMail(context));
    return account;
}

// Both paths return an empty text, so the result does not tell whether a day was counted. With
// LastLoginDay 20000, another login on day 20000 leaves the counters alone, and one on day 20001
// adds one.
std::string Login(const RuleContext& context, Account& account) {
    Counters& counters = account.Counters;
    const std::int64_t today = TokyoDay(context.now);
    // The total is tested too because LastLoginDay is 0 in a new account; a first login therefore
    // counts whatever the day number is.
    if (counters.TotalLoginDays > 0 && counters.LastLoginDay == today) return "";
    counters.LastLoginDay = today;
    counters.TotalLoginDays =
        static_cast<std::int32_t>(SaturatingAdd(static_cast<std::uint32_t>(counters.TotalLoginDays), 1));
    return "";
}

// Walks the stored list backwards, since new mails are appended at its end.
std::vector<std::shared_ptr<ServerShared::UserMail>> MailsOnWire(const Account& account) {
    std::vector<std::shared_ptr<ServerShared::UserMail>> mails;
    mails.reserve(account.Mails.size());
    for (auto mail = account.Mails.rbegin(); mail != account.Mails.rend(); ++mail) {
        // The copy is shallow: its attachments are the same objects as the account's, so only
        // fields of the mail itself may be changed here.
        auto copy = std::make_shared<ServerShared::UserMail>(*mail);
        // Nothing expires; the client does not read the date.
        copy->ExpiredTime = ToTimestamp(FromUnixSeconds(4102358400));  // 2099-12-31T00:00:00Z
        // A nil attachment list goes out as an empty one.
        if (!copy->Items) copy->Items.emplace();
        mails.push_back(std::move(copy));
    }
    return mails;
}

ServerShared::Outputs::GetUserOutput GetUser(const RuleContext& context, Account& account) {
    OpenEventStages(context, account);  // events added to the master since the account was made
    // Settled before the copies below are taken, so the reply and the account that the caller may
    // save show the same stamina.
    SettleStamina(account.Stamina, context.now);

    auto player = std::make_shared<ServerShared::PlayerData>();
    player->Orb = account.Orb;
    player->FreeOrb = account.FreeOrb;
    player->AccountConnectionToken = account.Token;
    player->ID = account.ID;
    player->Name = account.Name;
    player->Level = account.Level;
    player->CurrentExp = account.CurrentExp;
    player->Gold = account.Gold;
    player->Stamina = std::make_shared<ServerShared::UserStamina>(StaminaOnWire(account.Stamina));
    player->Characters = Shared(account.Characters);
    player->Parties = Shared(account.Parties);
    player->Equipments = Shared(account.Equipments);
    player->Stages = Shared(account.Stages);
    player->EventStages = Shared(account.EventStages);
    player->Mails = MailsOnWire(account);
    player->Items = Shared(account.Items);
    // Present but empty, whatever the account's own LoginBonuses map holds.
    player->LoginBonuses.emplace();
    player->SkipTicket = account.SkipTicket;
    player->LoginBonusCounts = "";
    // The orb balances go out twice, beside the player data and inside it; both are read from the
    // same account fields.
    return {.Orb = account.Orb, .FreeOrb = account.FreeOrb, .PlayerData = std::move(player)};
}

// Reads the counters without changing the account. HeguiBeatNum has no stored counter and is sent
// as an empty map; LastLoginDay is not sent.
ServerShared::Outputs::GetMissionCountsOutput GetMissionCounts(const RuleContext&, Account& account) {
    const Counters& counters = account.Counters;
    return {.Id = counters.Id,
            .TotalLoginDays = counters.TotalLoginDays,
            .CharacterUseCount = counters.CharacterUseCount,
            .HeguiBeatNum = std::map<std::uint32_t, std::uint32_t>{},
            .MainStoryPlayNum = counters.MainStoryPlayNum,
            .WeaponGetNum = counters.WeaponGetNum,
            .CostumeGetNum = counters.CostumeGetNum,
            .WeaponUpgradeNum = counters.WeaponUpgradeNum,
            .CharacterEvolveNum = counters.CharacterEvolveNum,
            .OpenTreasureNum = counters.OpenTreasureNum,
            .MedalGetNum = counters.MedalGetNum};
}

bool TokenMatches(const Account& account, const ServerShared::Text& token) {
    // Without the test for an empty stored token, an empty text would match an account that has
    // none, because the loop would compare nothing and leave the difference at 0.
    if (!token || token->size() != account.Token.size() || account.Token.empty()) return false;
    unsigned char difference = 0;
    // The loop runs to the end even after a mismatch, so its time does not show where the first
    // wrong character is. "ab" against "ac" gives 0 for the first pair and 1 for the second, so
    // the result is false.
    for (std::size_t i = 0; i < token->size(); ++i) {
        difference |= static_cast<unsigned char>((*token)[i] ^ account.Token[i]);
    }
    return difference == 0;
}

// Neither text is read and the account is left as it was.
ServerShared::Outputs::UpdateTwitterDataOutput UpdateTwitterData(const RuleContext&, Account&, ServerShared::Text,
                                                                 ServerShared::Text) {
    return {.Token = "", .Secret = ""};
}

ServerShared::Outputs::UpdatePlatformConnectionDataOutput UpdatePlatformConnectionData(const RuleContext&, Account&,
                                                                                       ServerShared::Text) {
    return {.Token = ""};
}

}  // namespace server
