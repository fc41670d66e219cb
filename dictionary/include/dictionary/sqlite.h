#pragma once
// A thin wrapper over the SQLite C API: a connection and prepared statements with RAII, typed
// binding and reading. Every value reaches SQL through a bound parameter; SQL text is built
// only from the callers' own fixed table and column names. The data dictionary and the sibling
// product's tables (mirell) both stand on it.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/result.h"

namespace dictionary::sql {

class Statement;

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept;
    Connection& operator=(Connection&& o) noexcept;

    // flags: SQLITE_OPEN_* (URI filenames always allowed). The connection has no mutex of its
    // own: it and its statements are used by one thread at a time.
    Status open(const std::string& path, int flags);
    void close();
    sqlite3* handle() const { return db_; }
    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

    // Runs SQL without parameters (schema, pragmas, transaction control).
    Status exec(std::string_view sqlText);
    Result<Statement> prepare(std::string_view sqlText);
    // The same, for a statement run again and again on a connection that lives long (a
    // search), where preparing it costs more than running it: the connection keeps the few
    // last used of these, reset and unbound, and hands one out again for the same text. It
    // must not outlive the connection.
    Result<Statement> prepareKept(std::string_view sqlText);

    // The error of the last failed call, as an Error of the given table.
    Error lastError(std::string_view table, std::string_view what) const;

    // The statements prepareKept keeps while nobody holds them.
    class Kept;

  private:
    void dropKept();

    sqlite3* db_ = nullptr;
    std::unique_ptr<Kept> kept_;
};

class Statement {
  public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : s_(s) {}
    // A kept statement, which goes back to `home` instead of being finalized.
    Statement(sqlite3_stmt* s, Connection::Kept* home) : s_(s), home_(home) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept
        : s_(std::exchange(o.s_, nullptr)), home_(std::exchange(o.home_, nullptr)) {}
    Statement& operator=(Statement&& o) noexcept;

    // Parameters are numbered from 1.
    Statement& bind(int i, std::int64_t v);
    Statement& bind(int i, int v) { return bind(i, std::int64_t(v)); }
    Statement& bind(int i, double v);
    Statement& bind(int i, std::string_view v);
    Statement& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
    Statement& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
    Statement& bindBlob(int i, std::span<const std::uint8_t> v);
    Statement& bindNull(int i);

    // SQLITE_ROW, SQLITE_DONE, or an error code.
    int step();
    void reset();

    std::int64_t i64(int col) const { return sqlite3_column_int64(s_, col); }
    std::int32_t i32(int col) const { return static_cast<std::int32_t>(i64(col)); }
    double real(int col) const { return sqlite3_column_double(s_, col); }
    std::string text(int col) const;
    std::vector<std::uint8_t> blob(int col) const;
    bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    // The column's value, whose type and content sqlite3_value_* read without another call
    // into the statement; valid until the next step or reset.
    sqlite3_value* value(int col) const { return sqlite3_column_value(s_, col); }

    sqlite3_stmt* handle() const { return s_; }

  private:
    friend class Connection;
    void release();

    sqlite3_stmt* s_ = nullptr;
    Connection::Kept* home_ = nullptr;
};

// Maps an SQLite result code to the dictionary's error code.
ErrorCode codeOf(int sqliteCode);

}  // namespace dictionary::sql
