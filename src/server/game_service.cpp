/*
 * Answers a request by looking its path up in one table of operations and running the handler
 * found there. Session::Answer first turns away unknown, disabled and maintenance-blocked calls,
 * then builds a Call, which carries the session's store, the time and one master catalog through
 * the whole request. Handlers made by OnAccount decode the arguments and let Call::OnAccount check
 * for a resend, load the account, run the rule and store the result. Sign-up, master and admin
 * operations have handlers of their own. Refusals and malformed bodies travel as exceptions, which
 * Answer maps to a status.
 */
#include "server/game_service.h"

#include <functional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include <fmt/format.h>

#include "server/account_rules.h"
#include "server/debug_rules.h"
#include "server/growth_rules.h"
#include "server/refusal.h"
#include "server/reward_rules.h"
#include "server/server_log.h"
#include "server/shop_rules.h"
#include "server/stage_rules.h"
#include "server/time_text.h"
#include "service/protocol/refusal_reasons.h"
#include "wire/decode_error.h"

namespace server {

// Debug and Admin operations are answered only when the debug services are on; User operations are
// the ones that maintenance stops.
enum class ServiceKind { User, Debug, Admin };
// A read may still change the account (stamina settling, a first event-point record); it starts as a reader and
// takes the write lock only when it has something to store.
enum class Access { Read, Write };
// How an identical resend is told from real play (see ReplayGuard): by the account's stored last request, by the
// guard's twins, or not at all because a repeat is harmless.
enum class Replay { None, Consecutive, Twin };
// Whose account a call works on: the user named by its first argument, or the caller of the metadata.
enum class Who { UserArgument, Caller };

using Handler = std::function<wire::Bytes(GameService::Call&)>;

// One row of the table. Access and replay take effect inside Call::OnAccount; a handler that does
// not go through it opens its own transactions and has to deal with resends itself.
struct GameService::Operation {
    ServiceKind service = ServiceKind::User;
    Access access = Access::Write;
    Replay replay = Replay::None;
    Handler run;
};

// Lives for one request. The shared_ptr keeps the call on one catalog even if UpdateMaster swaps
// in another meanwhile, and now is read once, so a rule that has to run twice sees the same time.
struct GameService::Call {
    GameService& service;
    AccountStore& store;
    const Request& request;
    const Operation& operation;
    std::string method;
    WallTime now;
    std::shared_ptr<const MasterCatalog> master;
    std::uint64_t ticket = 0;

    RuleContext Context() const {
        return {.master = *master,
                .settings = service._settings,
                .now = now,
                .ids = service._ids,
                .debugEnabled = service._options.debugServices};
    }

    /// The last non-empty "userid" entry, or "".
    std::string Caller() const {
        // Walks from the back: the entries "a", "b" and "" give "b".
        for (auto id = request.userIds.rbegin(); id != request.userIds.rend(); ++id) {
            if (!id->empty()) return *id;
        }
        return {};
    }

    std::string UserOfArgument(const ServerShared::Text& argument) const {
        if (!argument || argument->empty()) Refuse(RefusalCode::NotFound, "no user id");
        // The debug and admin clients send no metadata; the user's own calls must name themselves.
        const std::string caller = operation.service == ServiceKind::User ? Caller() : std::string();
        if (!caller.empty() && caller != *argument) {
            Refuse(RefusalCode::PermissionDenied, "the user named differs from the caller");
        }
        return *argument;
    }

    std::string UserOfCaller() const {
        std::string caller = Caller();
        if (caller.empty()) Refuse(RefusalCode::NotFound, "no user id");
        return caller;
    }

    using AccountRule = std::function<wire::Bytes(const RuleContext&, Account&)>;

    // Looks for a resend in two places: first the guard, whose reply goes out without loading the
    // account, then the account's stored last request, inside the transaction. The ticket is kept
    // on the call so that Answer can report the outcome to the guard.
    wire::Bytes OnAccount(const std::string& user, const AccountRule& rule) {
        const ReplayGuard::Arrival arrival =
            service._replays.Arrive(user, method, request.body, operation.replay == Replay::Twin);
        ticket = arrival.ticket;
        if (arrival.replay) return *arrival.replay;
        // The stored reply may be used when the guard has no history to go by, as after a restart,
        // or reports this request as the same as the previous one. Otherwise an equal body counts
        // as real play and the rule runs.
        const bool mayReplayStored =
            operation.replay == Replay::Consecutive && (!arrival.historyKnown || arrival.sameAsPrevious);

        if (operation.access == Access::Write)
            return InTransaction(AccountStore::Mode::Write, user, rule, mayReplayStored);
        // A reader that turns out to have something to store may find the database busy with
        // another session. The attempt is then dropped and the rule runs again on a freshly loaded
        // account in write mode, so a rule must have no effects outside the account it is given.
        // Arrive is not called again, so the retry keeps its ticket.
        try {
            return InTransaction(AccountStore::Mode::Read, user, rule, mayReplayStored);
        } catch (const sql::Error& error) {
            if (!error.IsBusy()) throw;
            return InTransaction(AccountStore::Mode::Write, user, rule, mayReplayStored);
        }
    }

    // Load, rule and update share one transaction, so the update rests on the account as it was
    // loaded. An unknown user, a refusal by the rule and a replayed reply all leave before
    // UpdateAccount and Commit.
    wire::Bytes InTransaction(AccountStore::Mode mode, const std::string& user, const AccountRule& rule,
                              bool mayReplayStored) {
        AccountStore::Transaction transaction(store, mode);
        const std::optional<wire::Bytes> stored = store.LoadAccount(user);
        if (!stored) Refuse(RefusalCode::NotFound, std::string(ServerShared::kUnknownUser));
        Account account = Decode(*stored);
        // Method and body must both match. The old reply then goes out byte for byte and the rule
        // does not run, so a resent ClearStage is not applied twice.
        if (mayReplayStored && account.Last && account.Last->Method == method &&
            account.Last->Body.bytes == request.body) {
            return account.Last->Reply.bytes;
        }
        wire::Bytes reply = rule(Context(), account);
        // A write drops the earlier request even when it keeps none itself. After EnterStage and
        // then BuyGold, Last is empty, so the stored copy cannot answer a second EnterStage with
        // the same body. Read operations leave Last as it was.
        if (operation.access == Access::Write) {
            account.Last.reset();
            if (operation.replay == Replay::Consecutive) account.Last = LastRequest{method, {request.body}, {reply}};
        }
        // Comparing the encodings finds whatever the rule changed, so rules need not report it. An
        // unchanged account is not written, which lets a read finish as a plain reader.
        const wire::Bytes after = EncodeAccount(account);
        if (after != *stored) store.UpdateAccount(user, after);
        transaction.Commit();
        return reply;
    }

    // If a DecodeError left here, Answer would take it for a malformed request and blame the
    // client for damaged stored data. As a runtime_error it is logged and answered as an internal
    // failure.
    static Account Decode(const wire::Bytes& stored) {
        try {
            return DecodeAccount(stored);
        } catch (const wire::DecodeError& error) {
            throw std::runtime_error(std::string("a stored account does not decode: ") + error.what());
        }
    }

    void SetMaintenanceFlag(bool on) { service._maintenance = on; }
    void SwapMaster(std::shared_ptr<const MasterCatalog> next) { service.SwapMaster(std::move(next)); }
    const NewAccountSettings& Settings() const { return service._settings; }
    const std::string& MasterDigest() const { return service._masterDigest; }
};

namespace {

// Rules may take their arguments by const reference, while the decoded tuple has to own the
// values.
template <class T>
using Plain = std::remove_cvref_t<T>;

// True just for Appended<T>, which marks an argument that a call may leave out at the end of its
// array.
template <class T>
constexpr bool kAppended = false;
template <class T>
constexpr bool kAppended<Appended<T>> = true;

// On the wire an Appended argument is its bare value; the wrapper is put back here.
template <class T>
T ReadArgument(wire::Reader& in) {
    if constexpr (kAppended<T>)
        return {wire::Read<decltype(T::value)>(in)};
    else
        return wire::Read<T>(in);
}

/// The arguments of a call: none is a nil, one is that value alone, more are an array of them in order, which may
/// leave out the appended ones at its end. Anything else, trailing bytes included, is malformed.
template <class... A>
std::tuple<A...> DecodeArguments(std::span<const std::uint8_t> body) {
    wire::Reader in(body);
    std::tuple<A...> arguments;
    if constexpr (sizeof...(A) == 0) {
        in.ReadNil();
    } else if constexpr (sizeof...(A) == 1) {
        std::get<0>(arguments) = wire::Read<A...>(in);
    } else {
        // With three arguments of which one is appended, kRequired is 3 - 1 = 2: arrays of 2 and 3
        // pass, 1 and 4 are malformed. Appended arguments must come last in a rule's signature,
        // because values are matched by position alone.
        constexpr std::size_t kRequired = sizeof...(A) - (std::size_t{kAppended<A>} + ...);
        const std::size_t count = in.ReadArrayHeader();
        if (count < kRequired || count > sizeof...(A)) {
            throw wire::DecodeError(
                kRequired == sizeof...(A)
                    ? fmt::format("expected an array of {} arguments", sizeof...(A))
                    : fmt::format("expected an array of {} to {} arguments", kRequired, sizeof...(A)));
        }
        // The comma fold runs left to right, so the reads follow the order on the wire. With count
        // 2 and three arguments, index++ < count holds for 0 and 1 and fails for 2, and the third
        // argument keeps the value the tuple was created with.
        std::size_t index = 0;
        std::apply(
            [&](auto&... argument) {
                ((index++ < count ? void(argument = ReadArgument<Plain<decltype(argument)>>(in)) : void()), ...);
            },
            arguments);
    }
    if (!in.AtEnd()) throw wire::DecodeError("bytes after the arguments");
    return arguments;
}

// Turns a plain rule into a Handler. The argument types are deduced from the rule's signature, so
// changing that signature changes the request format. With UserArgument the user id is one more
// value in front: DebugAddItem, which takes itemID and num, is sent as an array of three, the user
// id, itemID and num.
template <class R, class... A>
Handler OnAccount(Who who, R (*rule)(const RuleContext&, Account&, A...)) {
    return [who, rule](GameService::Call& call) -> wire::Bytes {
        if (who == Who::UserArgument) {
            const auto arguments = DecodeArguments<ServerShared::Text, Plain<A>...>(call.request.body);
            // Capturing the arguments by reference works because Call::OnAccount runs the rule
            // before it returns. They are handed over as const, since the rule may run a second
            // time after a busy database.
            return call.OnAccount(call.UserOfArgument(std::get<0>(arguments)),
                                  [&](const RuleContext& context, Account& account) {
                                      return std::apply(
                                          [&](const ServerShared::Text&, const Plain<A>&... argument) {
                                              return wire::Serialize(rule(context, account, argument...));
                                          },
                                          arguments);
                                  });
        }
        const auto arguments = DecodeArguments<Plain<A>...>(call.request.body);
        return call.OnAccount(call.UserOfCaller(), [&](const RuleContext& context, Account& account) {
            return std::apply(
                [&](const Plain<A>&... argument) { return wire::Serialize(rule(context, account, argument...)); },
                arguments);
        });
    };
}

GameService::Operation UserOp(Access access, Replay replay, Handler run) {
    return {ServiceKind::User, access, replay, std::move(run)};
}

// The name alone, or the name and the device's key for this sign-up: the same key answers the account it made
// first, so a device that died before it kept the id gets that account and not a second one.
wire::Bytes CreateUser(GameService::Call& call) {
    const std::span<const std::uint8_t> body = call.request.body;
    // A MessagePack array header (0x90 to 0x9F, 0xDC or 0xDD) means both arguments were sent: a
    // pair starts with 0x92, and 0x92 & 0xF0 is 0x90. Any other body is read as the lone name,
    // which does not travel in an array. The empty check must come first, as body[0] needs a byte
    // to read.
    const bool withKey = !body.empty() && ((body[0] & 0xF0) == 0x90 || body[0] == 0xDC || body[0] == 0xDD);
    const auto [name, key] =
        withKey ? DecodeArguments<ServerShared::Text, ServerShared::Text>(body)
                : std::tuple{std::get<0>(DecodeArguments<ServerShared::Text>(body)), ServerShared::Text()};
    const bool keyed = key && !key->empty();
    // The key is looked up and noted under one write transaction, so two sign-ups with the same
    // key cannot both find it unused and make two accounts. A null or empty key counts as none,
    // and such a call makes a new account each time.
    AccountStore::Transaction transaction(call.store, AccountStore::Mode::Write);
    if (keyed) {
        if (std::optional<std::string> made = call.store.SignedUp(*key)) {
            transaction.Commit();
            return wire::Serialize(ServerShared::Outputs::CreateUserOutput{.UserID = std::move(*made)});
        }
    }
    const Account account = NewAccount(call.Context(), name);
    call.store.InsertAccount(account.ID, EncodeAccount(account), UnixSeconds(call.now));
    if (keyed) call.store.NoteSignUp(*key, account.ID);
    transaction.Commit();
    return wire::Serialize(ServerShared::Outputs::CreateUserOutput{.UserID = account.ID});
}

// Sent at the first tap, before any account exists: an unknown or empty caller signs in to nothing.
wire::Bytes LoginCall(GameService::Call& call) {
    DecodeArguments<>(call.request.body);
    const std::string caller = call.Caller();
    // The account is looked up first because Call::OnAccount refuses an unknown user, where this
    // call has to answer an empty string. The lookup's transaction is finished before OnAccount
    // opens its own on the same store.
    if (!caller.empty()) {
        AccountStore::Transaction transaction(call.store, AccountStore::Mode::Read);
        const bool known = call.store.LoadAccount(caller).has_value();
        transaction.Commit();
        if (known)
            return call.OnAccount(caller, [](const RuleContext& context, Account& account) {
                return wire::Serialize(Login(context, account));
            });
    }
    return wire::Serialize(std::string());
}

wire::Bytes LookUpTakeOver(GameService::Call& call) {
    const auto [userId, token] = DecodeArguments<ServerShared::Text, ServerShared::Text>(call.request.body);
    // An unknown user and a token that does not match both leave this empty UserId as the answer;
    // neither is a refusal.
    ServerShared::Outputs::GetUserDataFromUserIdAndAccountConnectionDataOutput output{.UserId = ""};
    if (userId && !userId->empty()) {
        AccountStore::Transaction transaction(call.store, AccountStore::Mode::Read);
        if (const std::optional<wire::Bytes> stored = call.store.LoadAccount(*userId)) {
            if (TokenMatches(GameService::Call::Decode(*stored), token)) output.UserId = *userId;
        }
        transaction.Commit();
    }
    return wire::Serialize(output);
}

wire::Bytes MasterUpdateDate(GameService::Call& call) {
    // Asks for a nil body, so stray arguments are malformed and not ignored.
    DecodeArguments<>(call.request.body);
    return wire::Serialize(call.master->InstalledAt());
}

wire::Bytes MasterData(GameService::Call& call) {
    DecodeArguments<>(call.request.body);
    wire::Writer out;
    out.WriteBin(call.master->Blob());
    return std::move(out).Take();
}

wire::Bytes SendMail(GameService::Call& call) {
    const auto [content] = DecodeArguments<ServerShared::MailContent>(call.request.body);
    // Checked once, before the write transaction starts, so a mail that is refused holds up no
    // other session and touches no account.
    CheckMailContent(call.Context(), content);
    AccountStore::Transaction transaction(call.store, AccountStore::Mode::Write);
    // The commit comes after the last account, so the mail is not stored for some accounts and
    // missing for others. The ids are listed in this same transaction, which is why the loaded
    // account is dereferenced without a check. These updates bypass InTransaction and leave Last
    // to the account, so a mail sent between a request and its resend does not drop the stored
    // reply.
    for (const std::string& id : call.store.AccountIds()) {
        Account account = GameService::Call::Decode(*call.store.LoadAccount(id));
        DeliverMail(call.Context(), account, content);
        call.store.UpdateAccount(id, EncodeAccount(account));
    }
    transaction.Commit();
    return wire::Serialize(ServerShared::UserItem{.ID = "", .MasterID = 0, .Num = 0});
}

wire::Bytes SetMaintenanceMode(GameService::Call& call) {
    const auto [on] = DecodeArguments<bool>(call.request.body);
    AccountStore::Transaction transaction(call.store, AccountStore::Mode::Write);
    call.store.SetMaintenance(on);
    transaction.Commit();
    // Set after the commit, so a failed write leaves the running server as it was. Maintenance
    // stops only user operations, so this call can still switch it off again.
    call.SetMaintenanceFlag(on);
    return wire::Serialize(Nil{});
}

wire::Bytes UpdateMaster(GameService::Call& call) {
    const auto [blob] = DecodeArguments<Blob>(call.request.body);
    std::shared_ptr<const MasterCatalog> next;
    try {
        next = MasterCatalog::Load(blob.bytes, ToTimestamp(call.now));
        // The settings passed this check against the first catalog at start, so a replacement has
        // to pass it too. Either failure is answered as InvalidArgument with its reason; left
        // uncaught it would be reported as an internal failure.
        call.Settings().CheckAgainst(*next);
    } catch (const std::runtime_error& rejected) {
        Refuse(RefusalCode::InvalidArgument, rejected.what());
    }
    AccountStore::Transaction transaction(call.store, AccountStore::Mode::Write);
    // The upload is filed under the digest of the content build the server was started with, not
    // under its own. The next start with the same build then finds an equal digest and keeps the
    // upload; its own digest would match no build and the upload would be replaced.
    call.store.SaveMaster(
        {.blob = blob.bytes, .installedAt = next->InstalledAt(), .sourceDigest = call.MasterDigest()});
    transaction.Commit();
    // Swapped only once it is stored. Calls under way finish on the catalog they began with.
    call.SwapMaster(std::move(next));
    return wire::Serialize(Nil{});
}

using Table = std::unordered_map<std::string, GameService::Operation>;

// Built once, when first asked for, and only read afterwards, so sessions on several threads can
// share it without a lock. The keys are full request paths, such as "/IUserService/GetUser".
const Table& Operations() {
    static const Table table = [] {
        using enum Access;
        using enum Replay;
        const Who user = Who::UserArgument;
        const Who caller = Who::Caller;
        Table ops;
        const auto add = [&](std::string_view service, std::string_view name, GameService::Operation op) {
            // emplace keeps the first entry for a path, so a second row with the same service and
            // name would have no effect.
            ops.emplace(fmt::format("/{}/{}", service, name), std::move(op));
        };
        const auto userOp = [&](std::string_view name, Access access, Replay replay, Handler run) {
            add("IUserService", name, UserOp(access, replay, std::move(run)));
        };
        // A replay mark would do nothing here, since CreateUser does not enter Call::OnAccount;
        // its sign-up key catches resends instead.
        userOp("CreateUser", Write, None, CreateUser);
        userOp("Login", Read, None, LoginCall);
        userOp("GetUser", Read, None, OnAccount(user, GetUser));
        userOp("GetUserDataFromUserIdAndAccountConnectionData", Read, None, LookUpTakeOver);
        userOp("GetMissionCounts", Read, None, OnAccount(user, GetMissionCounts));
        userOp("GetLoginBonusData", Read, None, OnAccount(user, GetLoginBonusData));
        userOp("GetLoginBonus", Write, None, OnAccount(user, GetLoginBonus));
        // Consecutive calls keep their request and reply in the account itself, so a resend can be
        // recognised after a restart. An account holds one such request, and the next write
        // replaces or clears it.
        userOp("EnterStage", Write, Consecutive, OnAccount(user, EnterStage));
        userOp("ClearStage", Write, Consecutive, OnAccount(user, ClearStage));
        userOp("Continue", Write, Consecutive, OnAccount(user, Continue));
        // Twin calls keep no reply in the account; telling a resend from a second purchase or
        // upgrade is left to the guard.
        userOp("UpgradeEquipment", Write, Twin, OnAccount(user, UpgradeEquipment));
        // With caller the body holds no user id: the account is the one named in the metadata, and
        // a call that names none is refused.
        userOp("UpdateCharacterSkills", Write, None, OnAccount(caller, UpdateCharacterSkills));
        userOp("UpdateCharacterWeapon", Write, None, OnAccount(caller, UpdateCharacterWeapon));
        userOp("UpdateCharacterCostume", Write, None, OnAccount(caller, UpdateCharacterCostume));
        userOp("AddCharacterLimitBreak", Write, Twin, OnAccount(caller, AddCharacterLimitBreak));
        userOp("UpdateParty", Write, None, OnAccount(caller, UpdateParty));
        userOp("ReadStory", Write, None, OnAccount(user, ReadStory));
        userOp("OpenTreasure", Write, Consecutive, OnAccount(user, OpenTreasure));
        userOp("RecoveryStamina", Write, Twin, OnAccount(user, RecoveryStamina));
        userOp("BuyEquipmentByOrb", Write, Twin, OnAccount(user, BuyEquipmentByOrb));
        userOp("BuyEquipmentByGold", Write, Twin, OnAccount(user, BuyEquipmentByGold));
        userOp("BuyItemByOrb", Write, Twin, OnAccount(user, BuyItemByOrb));
        userOp("BuyItemByGold", Write, Twin, OnAccount(user, BuyItemByGold));
        userOp("BuyGold", Write, Twin, OnAccount(user, BuyGold));
        userOp("GetMails", Read, None, OnAccount(user, GetMails));
        userOp("ReceiveUserMailItems", Write, None, OnAccount(caller, ReceiveUserMailItems));
        userOp("OpenUserMail", Write, None, OnAccount(caller, OpenUserMail));
        userOp("UpdateTwitterData", Read, None, OnAccount(user, UpdateTwitterData));
        userOp("UpdatePlatformConnectionData", Read, None, OnAccount(user, UpdatePlatformConnectionData));
        userOp("GetMasterUpdateDate", Read, None, MasterUpdateDate);
        userOp("GetMasterData", Read, None, MasterData);
        userOp("SellEquipment", Write, None, OnAccount(caller, SellEquipment));
        userOp("GetEventPoint", Read, None, OnAccount(user, GetEventPoint));
        userOp("AddEventPoint", Write, Twin, OnAccount(caller, AddEventPoint));

        const auto debugOp = [&](std::string_view name, Handler run) {
            add("IDebugService", name, {ServiceKind::Debug, Write, Twin, std::move(run)});
        };
        debugOp("AddItem", OnAccount(user, DebugAddItem));
        debugOp("AddEquipment", OnAccount(user, DebugAddEquipment));
        debugOp("AddCharacter", OnAccount(user, DebugAddCharacter));
        debugOp("AddOrb", OnAccount(user, DebugAddOrb));
        debugOp("AddGold", OnAccount(user, DebugAddGold));

        add("IAdminService", "SendMail", {ServiceKind::Admin, Write, None, SendMail});
        add("IAdminService", "SetMaintenanceMode", {ServiceKind::Admin, Write, None, SetMaintenanceMode});
        add("IAdminService", "UpdateMaster", {ServiceKind::Admin, Write, None, UpdateMaster});
        return ops;
    }();
    return table;
}

Response Refused(int status, std::string reason) {
    return {.status = status, .reason = std::move(reason)};
}

}  // namespace

GameService::GameService(std::filesystem::path databaseFile, std::shared_ptr<const MasterCatalog> master,
                         NewAccountSettings settings, std::string masterDigest, const Clock& clock, const IdSource& ids,
                         Options options)
    : _databaseFile(std::move(databaseFile)),
      _settings(std::move(settings)),
      _masterDigest(std::move(masterDigest)),
      _clock(clock),
      _ids(ids),
      _options(options),
      _replays(clock),
      _master(std::move(master)) {
    // Picks up the maintenance mode stored by an earlier run, so a restart does not end it.
    AccountStore store(_databaseFile);
    _maintenance = store.Maintenance();
}

GameService::~GameService() {
    // Sessions closing at the same moment each leave the log to the other; fold it in now that all are gone.
    try {
        // An exception leaving a destructor would end the program, so a failure is only logged and
        // the stop goes on.
        AccountStore(_databaseFile).Checkpoint();
    } catch (const std::exception& error) {
        LogError(std::string("the database log was not folded in at stop: ") + error.what());
    }
}

std::unique_ptr<GameService::Session> GameService::OpenSession() {
    return std::unique_ptr<Session>(new Session(*this));
}

// The pointer is copied under the lock, and the copy keeps its catalog alive after a later swap.
std::shared_ptr<const MasterCatalog> GameService::Master() const {
    const std::lock_guard lock(_masterMutex);
    return _master;
}

void GameService::SwapMaster(std::shared_ptr<const MasterCatalog> master) {
    const std::lock_guard lock(_masterMutex);
    _master = std::move(master);
}

// Each session opens a store of its own, so the transaction of one session is not shared with
// another.
GameService::Session::Session(GameService& service) : _service(service), _store(service._databaseFile) {}

// The hook sees refusals as well as replies, because Answer has already turned exceptions into
// responses.
Response GameService::Session::Handle(const Request& request) {
    Response response = Answer(request);
    if (_service._options.onAnswer) _service._options.onAnswer(request, response);
    return response;
}

Response GameService::Session::Answer(const Request& request) {
    const Table& table = Operations();
    const auto found = table.find(request.path);
    if (found == table.end()) return Refused(static_cast<int>(RefusalCode::Unimplemented), "no such operation");
    const Operation& operation = found->second;
    // Comes before a Call exists and before the guard hears of the request, so there is no ticket
    // to report. The status is the same as for an unknown path.
    if (operation.service != ServiceKind::User && !_service._options.debugServices) {
        return Refused(static_cast<int>(RefusalCode::Unimplemented), "the debug services are not enabled");
    }
    if (operation.service == ServiceKind::User && _service.Maintenance()) {
        return Refused(Response::kMaintenance, "under maintenance");
    }

    Call call{.service = _service,
              .store = _store,
              .request = request,
              .operation = operation,
              .method = request.path,
              .now = _service._clock.Now(),
              .master = _service.Master()};
    // The guard is told of a failed call too, with no reply to hand on. A call that ended before
    // Call::OnAccount reports ticket 0.
    const auto refuse = [&](int status, std::string reason) {
        _service._replays.Answered(call.ticket, std::nullopt);
        return Refused(status, std::move(reason));
    };
    try {
        wire::Bytes reply = operation.run(call);
        _service._replays.Answered(call.ticket, reply);
        return {.status = Response::kOk, .body = std::move(reply), .ticket = call.ticket};
    } catch (const Refusal& refusal) {
        return refuse(static_cast<int>(refusal.Code()), refusal.what());
    } catch (const wire::DecodeError& error) {
        return refuse(static_cast<int>(RefusalCode::InvalidArgument),
                      std::string("malformed request: ") + error.what());
    } catch (const std::exception& error) {
        // The cause goes to the log, while the client gets a fixed text without internal details.
        LogError(fmt::format("{} failed: {}", request.path, error.what()));
        return refuse(Response::kInternal, "the server failed to handle the request");
    }
}

}  // namespace server
