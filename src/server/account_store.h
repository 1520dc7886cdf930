#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/sqlite.h"
#include "wire/timestamp.h"
#include "wire/writer.h"

namespace server {

/// A database file the server will not open: damaged, someone else's, from a newer server, or on a full disk. The
/// file is left as it was, apart from SQLite's own recovery of an interrupted transaction.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The master blob that the server last served, with its install time and the digest of the content build's blob
/// it was current for.
struct StoredMaster {
    wire::Bytes blob;
    wire::Timestamp installedAt;
    std::string sourceDigest;
};

/// The server's SQLite database: one row per account, the master blob in use and a few settings, in WAL mode.
/// Every request runs in one transaction on one connection; a connection belongs to one thread at a time.
///
/// WAL with synchronous NORMAL: a commit is in the log file before it returns, so a killed process loses no
/// acknowledged request and never leaves one half applied; only a power cut may drop the last commits.
class AccountStore {
public:
    /// Checks an existing file, after SQLite has rolled back what a killed process left half written, then creates
    /// or upgrades the schema. Throws StoreError, which says "is damaged" only for a file that SQLite finds damaged
    /// and "the disk is full" for a write that found no room.
    static void Prepare(const std::filesystem::path& file);

    explicit AccountStore(const std::filesystem::path& file);

    enum class Mode { Read, Write };
    /// A transaction that rolls back unless committed. A read may write later, but then fails with a busy error
    /// if another connection committed in between; the caller starts over in write mode.
    class Transaction {
    public:
        Transaction(AccountStore& store, Mode mode);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        AccountStore& _store;
        bool _open = true;
    };

    std::optional<wire::Bytes> LoadAccount(const std::string& id);
    void InsertAccount(const std::string& id, std::span<const std::uint8_t> data, std::int64_t createdAt);
    void UpdateAccount(const std::string& id, std::span<const std::uint8_t> data);
    std::vector<std::string> AccountIds();
    /// The account made for a device's sign-up key, if any.
    std::optional<std::string> SignedUp(const std::string& key);
    void NoteSignUp(const std::string& key, const std::string& accountId);

    bool Maintenance();
    void SetMaintenance(bool on);

    std::optional<StoredMaster> LoadMaster();
    void SaveMaster(const StoredMaster& master);

    /// Folds the log into the database file; done at a clean stop, with no other connection open.
    void Checkpoint();

private:
    sql::Connection _connection;
};

}  // namespace server
