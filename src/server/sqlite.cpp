/*
 * Wraps SQLite's C handles in owning objects and turns its result codes into exceptions. A
 * Connection opens the database and prepares Statements, which keep a pointer back to it for error
 * texts, so it must outlive their use. A Statement is bound, stepped and read in that order, and
 * reset before it is bound for another round.
 */
#include "server/sqlite.h"

#include <sqlite3.h>

#include <cerrno>

namespace server::sql {

bool Error::IsBusy() const {
    // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xFF is 5, SQLITE_BUSY.
    const int primary = _code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Error::IsFull() const {
    // A full disk can also surface as a general I/O error, so the errno of the failed system call
    // is checked too.
    return (_code & 0xFF) == SQLITE_FULL || _systemError == ENOSPC || _systemError == EFBIG;
}

bool Error::IsDamaged() const {
    const int primary = _code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Connection::Connection(const std::filesystem::path& file, OpenMode mode) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
    // Connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
        case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
        case OpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const int result = sqlite3_open_v2(file.c_str(), &_db, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the message and
        // errno, so both are read before the close.
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(result);
        const int systemError = _db ? sqlite3_system_errno(_db) : 0;
        sqlite3_close(_db);
        _db = nullptr;
        throw Error(result, "cannot open " + file.string() + ": " + message, systemError);
    }
    sqlite3_extended_result_codes(_db, 1);
}

Connection::~Connection() {
    // The v2 close defers freeing while statements are still unfinalized, instead of failing as
    // busy.
    sqlite3_close_v2(_db);
}

void Connection::Fail(int code, std::string_view what) const {
    throw Error(code, std::string(what) + ": " + sqlite3_errmsg(_db), sqlite3_system_errno(_db));
}

void Connection::Execute(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    const int result = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errstr(result);
        sqlite3_free(message);
        throw Error(result, reason, sqlite3_system_errno(_db));
    }
}

Statement Connection::Prepare(std::string_view sql) {
    return Statement(*this, sql);
}

Statement::Statement(Connection& connection, std::string_view sql) : _connection(&connection) {
    const int result =
        sqlite3_prepare_v2(connection.Handle(), sql.data(), static_cast<int>(sql.size()), &_statement, nullptr);
    // After a throw here the destructor does not run; nothing leaks, because SQLite leaves the
    // handle null on failure.
    if (result != SQLITE_OK) connection.Fail(result, "cannot prepare a statement");
}

Statement::~Statement() {
    sqlite3_finalize(_statement);
}

Statement::Statement(Statement&& other) noexcept : _connection(other._connection), _statement(other._statement) {
    // Finalizing a null handle does nothing, so the moved-from object gives up ownership.
    other._statement = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (const int result = sqlite3_bind_int64(_statement, index, value); result != SQLITE_OK) {
        _connection->Fail(result, "cannot bind");
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    const int result =
        sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (result != SQLITE_OK) _connection->Fail(result, "cannot bind");
    return *this;
}

Statement& Statement::Bind(int index, std::span<const std::uint8_t> blob) {
    // A zero-length blob is still a blob, not NULL.
    const int result = sqlite3_bind_blob64(_statement, index, blob.empty() ? "" : static_cast<const void*>(blob.data()),
                                           blob.size(), SQLITE_TRANSIENT);
    if (result != SQLITE_OK) _connection->Fail(result, "cannot bind");
    return *this;
}

bool Statement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    _connection->Fail(result, "a statement failed");
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(_statement);
    // sqlite3_reset keeps the old bindings, so they are cleared separately; a parameter left
    // unbound next time is then NULL.
    sqlite3_clear_bindings(_statement);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(_statement, column);
}

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    // A NULL column gives an empty string; IsNull tells the two apart. The explicit length keeps
    // embedded NUL bytes.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
}

std::span<const std::uint8_t> Statement::Bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(_statement, column));
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))};
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

}  // namespace server::sql
