/*
 * Keeps accounts, sign-up keys, settings and the master blob in one SQLite file. Prepare has to
 * run before a store is opened on a new or older file, because the constructor only sets
 * connection options and neither creates nor checks tables. The load and save methods each run one
 * statement on the store's connection, inside whichever Transaction is open; without one, SQLite
 * commits each statement by itself. Account data is opaque bytes here. Only Prepare turns SQLite
 * errors into StoreError; the other methods let sql::Error through.
 */
#include "server/account_store.h"

#include <array>

#include <fmt/format.h>

namespace server {
namespace {

constexpr std::int64_t kApplicationId = 0x594B5356;  // marks the file as this server's
// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 10000;

// Each entry takes the schema from the version before it to its own number (its index + 1).
constexpr std::array<std::string_view, 2> kMigrations = {
    R"(CREATE TABLE accounts (id TEXT PRIMARY KEY NOT NULL, created_at INTEGER NOT NULL, data BLOB NOT NULL)
           WITHOUT ROWID;
       CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;
       CREATE TABLE master (id INTEGER PRIMARY KEY CHECK (id = 1), blob BLOB NOT NULL,
           installed_seconds INTEGER NOT NULL, installed_nanos INTEGER NOT NULL, source_digest TEXT NOT NULL);)",
    R"(CREATE TABLE sign_ups (key TEXT PRIMARY KEY NOT NULL, account_id TEXT NOT NULL) WITHOUT ROWID;)",
};
// Follows the number of migrations, 2 at present. A schema change is a new entry at the end: a
// database already past an entry never runs it again, so editing an old one would leave existing
// files different from new ones.
constexpr auto kSchemaVersion = static_cast<std::int64_t>(kMigrations.size());

std::int64_t PragmaInt(sql::Connection& connection, std::string_view pragma) {
    sql::Statement statement = connection.Prepare(fmt::format("PRAGMA {}", pragma));
    return statement.Step() ? statement.Int(0) : 0;
}

// Only SQLite's own verdict makes a file damaged; a full disk or a file the server may not write is said as such.
std::string Failure(const sql::Error& error, const std::string& name, std::string_view doing) {
    // A full disk and damage have their own wording; `doing` is used only for the remaining
    // errors, as in "cannot check the database".
    if (error.IsFull()) return fmt::format("the disk is full: cannot write the database {} ({})", name, error.what());
    if (error.IsDamaged()) return fmt::format("the database {} is damaged: {}", name, error.what());
    return fmt::format("cannot {} the database {}: {}", doing, name, error.what());
}

// Refuses a file that Prepare must not touch. Its connection is closed on return, before Prepare
// opens its own.
void CheckExisting(const std::filesystem::path& file) {
    const std::string name = file.string();
    try {
        // Opened for writing, so that the first read rolls back a transaction that a killed server left half done.
        sql::Connection connection(file, sql::OpenMode::ReadWrite);
        sql::Statement check = connection.Prepare("PRAGMA quick_check");
        // An intact file yields the single row "ok"; any other text describes a problem, and the
        // first one is reported.
        while (check.Step()) {
            if (check.Text(0) != "ok")
                throw StoreError(fmt::format("the database {} is damaged: {}", name, check.Text(0)));
        }
        const std::int64_t application = PragmaInt(connection, "application_id");
        const std::int64_t version = PragmaInt(connection, "user_version");
        // A file with neither mark set, such as an empty one, is let through for Prepare to fill.
        // Application id 0 with version 3 is refused, as is any other foreign id.
        if (application != kApplicationId && !(application == 0 && version == 0)) {
            throw StoreError(fmt::format("{} is not a database of this server", name));
        }
        // Version 3 would be refused while this server knows 2; versions 0 and 1 pass and are
        // upgraded by Prepare.
        if (version > kSchemaVersion) {
            throw StoreError(fmt::format("the database {} has schema {}, newer than this server's {}", name, version,
                                         kSchemaVersion));
        }
    } catch (const sql::Error& error) {
        // The StoreErrors thrown above are not sql::Error, so they pass this handler with their
        // own text.
        throw StoreError(Failure(error, name, "check"));
    }
}

// Both settings belong to the connection and are not kept in the file, so each new connection
// needs them.
void Configure(sql::Connection& connection) {
    connection.Execute(fmt::format("PRAGMA busy_timeout = {}", kBusyTimeoutMs));
    connection.Execute("PRAGMA synchronous = NORMAL");
}

}  // namespace

void AccountStore::Prepare(const std::filesystem::path& file) {
    // Checked before the open below, which would create a missing file.
    if (std::filesystem::exists(file)) CheckExisting(file);
    try {
        sql::Connection connection(file, sql::OpenMode::ReadWriteCreate);
        Configure(connection);
        // WAL mode is recorded in the file, so later connections get it without asking. It has to
        // be set outside a transaction, where SQLite allows the change.
        connection.Execute("PRAGMA journal_mode = WAL");
        // Takes the write lock before the version is read, so two processes starting together
        // cannot both run the same migration.
        connection.Execute("BEGIN IMMEDIATE");
        // A new file at version 0 runs entries 0 and 1, a file at version 1 runs only entry 1, and
        // a file at version 2 runs none.
        for (std::int64_t version = PragmaInt(connection, "user_version"); version < kSchemaVersion; ++version) {
            connection.Execute(kMigrations[static_cast<std::size_t>(version)]);
        }
        // Both marks are written in the same transaction as the tables, so an interrupted upgrade
        // leaves the old schema with its old number.
        connection.Execute(fmt::format("PRAGMA user_version = {}", kSchemaVersion));
        connection.Execute(fmt::format("PRAGMA application_id = {}", kApplicationId));
        connection.Execute("COMMIT");
    } catch (const sql::Error& error) {
        throw StoreError(Failure(error, file.string(), "set up"));
    }
}

AccountStore::AccountStore(const std::filesystem::path& file) : _connection(file, sql::OpenMode::ReadWriteCreate) {
    Configure(_connection);
}

// Write mode takes the write lock at once, waiting up to the busy timeout; read mode takes no lock
// until its first statement. SQLite does not nest transactions, so a store can have one open at a
// time, and the store must outlive it.
AccountStore::Transaction::Transaction(AccountStore& store, Mode mode) : _store(store) {
    _store._connection.Execute(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

AccountStore::Transaction::~Transaction() {
    if (!_open) return;
    // An exception leaving a destructor would end the process, so a failed rollback is swallowed.
    try {
        _store._connection.Execute("ROLLBACK");
    } catch (const sql::Error&) {
        // SQLite has rolled back by itself after the error that brought us here.
    }
}

void AccountStore::Transaction::Commit() {
    _store._connection.Execute("COMMIT");
    // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
    _open = false;
}

std::optional<wire::Bytes> AccountStore::LoadAccount(const std::string& id) {
    sql::Statement select = _connection.Prepare("SELECT data FROM accounts WHERE id = ?1");
    select.Bind(1, id);
    if (!select.Step()) return std::nullopt;
    const std::span<const std::uint8_t> data = select.Bytes(0);
    // Copied because the span only borrows the column's bytes, which do not outlive the statement.
    return wire::Bytes(data.begin(), data.end());
}

// The id is the primary key, so a second insert of the same id is rejected instead of replacing
// the account.
void AccountStore::InsertAccount(const std::string& id, std::span<const std::uint8_t> data, std::int64_t createdAt) {
    _connection.Prepare("INSERT INTO accounts (id, created_at, data) VALUES (?1, ?2, ?3)")
        .Bind(1, id)
        .Bind(2, createdAt)
        .Bind(3, data)
        .Run();
}

// Leaves created_at alone, and an id without a row changes nothing; a new account needs
// InsertAccount.
void AccountStore::UpdateAccount(const std::string& id, std::span<const std::uint8_t> data) {
    _connection.Prepare("UPDATE accounts SET data = ?2 WHERE id = ?1").Bind(1, id).Bind(2, data).Run();
}

std::vector<std::string> AccountStore::AccountIds() {
    std::vector<std::string> ids;
    // The id breaks ties between accounts created at the same time, which keeps the order stable.
    sql::Statement select = _connection.Prepare("SELECT id FROM accounts ORDER BY created_at, id");
    while (select.Step()) ids.push_back(select.Text(0));
    return ids;
}

std::optional<std::string> AccountStore::SignedUp(const std::string& key) {
    sql::Statement select = _connection.Prepare("SELECT account_id FROM sign_ups WHERE key = ?1");
    select.Bind(1, key);
    if (!select.Step()) return std::nullopt;
    return select.Text(0);
}

// The key is the primary key, so one device key cannot be recorded for two accounts. The schema
// does not check that the account exists.
void AccountStore::NoteSignUp(const std::string& key, const std::string& accountId) {
    _connection.Prepare("INSERT INTO sign_ups (key, account_id) VALUES (?1, ?2)").Bind(1, key).Bind(2, accountId).Run();
}

// A database where the switch was never set has no row and counts as off.
bool AccountStore::Maintenance() {
    sql::Statement select = _connection.Prepare("SELECT value FROM settings WHERE key = 'maintenance'");
    return select.Step() && select.Int(0) != 0;
}

void AccountStore::SetMaintenance(bool on) {
    _connection
        .Prepare(
            "INSERT INTO settings (key, value) VALUES ('maintenance', ?1) "
            "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .Bind(1, std::int64_t{on})
        .Run();
}

std::optional<StoredMaster> AccountStore::LoadMaster() {
    sql::Statement select =
        _connection.Prepare("SELECT blob, installed_seconds, installed_nanos, source_digest FROM master WHERE id = 1");
    if (!select.Step()) return std::nullopt;
    const std::span<const std::uint8_t> blob = select.Bytes(0);
    // The nanoseconds were widened from 32 bits when saved, so narrowing them here loses nothing.
    return StoredMaster{.blob = wire::Bytes(blob.begin(), blob.end()),
                        .installedAt = {select.Int(1), static_cast<std::uint32_t>(select.Int(2))},
                        .sourceDigest = select.Text(3)};
}

// The table holds one row, with id 1, which is inserted the first time and overwritten afterwards.
// One statement sets all columns, so the blob, its install time and its digest stay together.
void AccountStore::SaveMaster(const StoredMaster& master) {
    _connection
        .Prepare(
            "INSERT INTO master (id, blob, installed_seconds, installed_nanos, source_digest) "
            "VALUES (1, ?1, ?2, ?3, ?4) ON CONFLICT (id) DO UPDATE SET blob = excluded.blob, "
            "installed_seconds = excluded.installed_seconds, installed_nanos = excluded.installed_nanos, "
            "source_digest = excluded.source_digest")
        .Bind(1, master.blob)
        .Bind(2, master.installedAt.seconds)
        .Bind(3, std::int64_t{master.installedAt.nanoseconds})
        .Bind(4, master.sourceDigest)
        .Run();
}

// TRUNCATE also cuts the log file to zero length. It must run outside a Transaction, as SQLite
// refuses a checkpoint inside one.
void AccountStore::Checkpoint() {
    _connection.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace server
