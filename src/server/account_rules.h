#pragma once

// The account operations: making one, signing in, the snapshot, the take-over look-up, the mission counters and
// the sign-in links.

#include <string>

#include "server/account.h"
#include "server/rule_context.h"
#include "service/protocol/outputs.h"

namespace server {

/// A new account named `name`: rank 1, the hero with its kit, five parties led by the hero, the first stage, every
/// event stage, the stock of the settings and a welcome mail. Refuses an empty name.
Account NewAccount(const RuleContext& context, const ServerShared::Text& name);

/// Counts a day of play once per UTC+9 day.
std::string Login(const RuleContext& context, Account& account);
ServerShared::Outputs::GetUserOutput GetUser(const RuleContext& context, Account& account);
ServerShared::Outputs::GetMissionCountsOutput GetMissionCounts(const RuleContext& context, Account& account);

/// True when `token` is the account's take-over code; compares in constant time.
bool TokenMatches(const Account& account, const ServerShared::Text& token);

// The sign-in links answer empty texts: credentials are neither kept nor echoed.
ServerShared::Outputs::UpdateTwitterDataOutput UpdateTwitterData(const RuleContext& context, Account& account,
                                                                 ServerShared::Text token, ServerShared::Text secret);
ServerShared::Outputs::UpdatePlatformConnectionDataOutput UpdatePlatformConnectionData(const RuleContext& context,
                                                                                       Account& account,
                                                                                       ServerShared::Text token);

/// The account's mails as the client reads them, newest first.
std::vector<std::shared_ptr<ServerShared::UserMail>> MailsOnWire(const Account& account);

}  // namespace server
