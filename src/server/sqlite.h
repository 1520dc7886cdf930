#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server::sql {

/// A failed SQLite call; `Code()` is SQLite's extended result code.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message, int systemError = 0)
        : std::runtime_error(message), _code(code), _systemError(systemError) {}
    int Code() const { return _code; }
    /// The database was locked by another connection for longer than the busy timeout, or a read snapshot went
    /// stale before its first write.
    bool IsBusy() const;
    /// The disk (or the process's file size limit) had no room for a write.
    bool IsFull() const;
    /// SQLite found the file damaged, or not a database at all.
    bool IsDamaged() const;

private:
    int _code;
    int _systemError;  // errno of the failed system call, 0 when none
};

/// ReadWrite opens only an existing file; opening for writing lets SQLite roll back a transaction that a killed
/// process left in its journal.
enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };

class Statement;

/// One connection. Values reach SQL only as bound parameters.
class Connection {
public:
    Connection(const std::filesystem::path& file, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs statements that take no parameters and return no rows.
    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql);
    sqlite3* Handle() const { return _db; }

    [[noreturn]] void Fail(int code, std::string_view what) const;

private:
    sqlite3* _db = nullptr;
};

/// A prepared statement: bind parameters from 1, step, read columns from 0.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::span<const std::uint8_t> blob);

    /// True while a row is available.
    bool Step();
    /// Steps a statement that returns no rows.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::span<const std::uint8_t> Bytes(int column) const;  // valid until the next step
    bool IsNull(int column) const;

private:
    Connection* _connection;
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace server::sql
