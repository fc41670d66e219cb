#pragma once
// A thin wrapper over the SQLite C API: a connection and prepared statements with RAII, typed
// binding and reading. Every value reaches SQL through a bound parameter; SQL text is built
// only from the callers' own fixed table and column names. The data dictionary and the sibling
// product's tables (mirell) both stand on it.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/result.h"

namespace korvan::dict::sql {

class Statement;

class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}
    Connection& operator=(Connection&& o) noexcept;

    // flags: SQLITE_OPEN_* (URI filenames always allowed).
    Status open(const std::string& path, int flags);
    void close();
    sqlite3* handle() const { return db_; }
    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

    // Runs SQL without parameters (schema, pragmas, transaction control).
    Status exec(std::string_view sqlText);
    Result<Statement> prepare(std::string_view sqlText);

    // The error of the last failed call, as an Error of the given table.
    Error lastError(std::string_view table, std::string_view what) const;

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : s_(s) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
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

    sqlite3_stmt* handle() const { return s_; }

  private:
    sqlite3_stmt* s_ = nullptr;
};

// Maps an SQLite result code to the dictionary's error code.
ErrorCode codeOf(int sqliteCode);

}  // namespace korvan::dict::sql
