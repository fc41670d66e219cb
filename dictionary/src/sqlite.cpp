#include "dictionary/sqlite.h"

namespace korvan::dict::sql {

Connection::~Connection() {
    close();
}

Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        close();
        db_ = std::exchange(o.db_, nullptr);
    }
    return *this;
}

Status Connection::open(const std::string& path, int flags) {
    close();
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        Error e{codeOf(rc),
                {},
                {},
                "open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))};
        close();
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

void Connection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

Status Connection::exec(std::string_view sqlText) {
    const std::string s(sqlText);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        Error e{codeOf(rc), {}, {}, std::string(msg ? msg : sqlite3_errstr(rc))};
        sqlite3_free(msg);
        return e;
    }
    return {};
}

Result<Statement> Connection::prepare(std::string_view sqlText) {
    sqlite3_stmt* s = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sqlText.data(), static_cast<int>(sqlText.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        return Error{
            codeOf(rc), {}, {}, std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sqlText)};
    }
    return Statement(s);
}

Error Connection::lastError(std::string_view table, std::string_view what) const {
    const int rc = sqlite3_extended_errcode(db_);
    return Error{codeOf(rc),
                 std::string(table),
                 {},
                 std::string(table) + ": " + std::string(what) + ": " + sqlite3_errmsg(db_)};
}

Statement::~Statement() {
    if (s_) sqlite3_finalize(s_);
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        if (s_) sqlite3_finalize(s_);
        s_ = std::exchange(o.s_, nullptr);
    }
    return *this;
}

Statement& Statement::bind(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
}

Statement& Statement::bind(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
}

Statement& Statement::bind(int i, std::string_view v) {
    sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bindBlob(int i, std::span<const std::uint8_t> v) {
    // An empty span still binds a zero-length BLOB, not NULL.
    static const std::uint8_t kEmpty = 0;
    sqlite3_bind_blob64(s_, i, v.empty() ? &kEmpty : v.data(), v.size(), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int i) {
    sqlite3_bind_null(s_, i);
    return *this;
}

int Statement::step() {
    return sqlite3_step(s_);
}

void Statement::reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

std::string Statement::text(int col) const {
    const auto* p = sqlite3_column_text(s_, col);
    const int n = sqlite3_column_bytes(s_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

std::vector<std::uint8_t> Statement::blob(int col) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, col));
    const int n = sqlite3_column_bytes(s_, col);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

ErrorCode codeOf(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
        case SQLITE_CONSTRAINT:
            return ErrorCode::DuplicateKey;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorCode::Busy;
        case SQLITE_READONLY:
            return ErrorCode::ReadOnly;
        case SQLITE_NOTADB:
            return ErrorCode::NotOurFile;
        case SQLITE_CORRUPT:
            return ErrorCode::Damaged;
        case SQLITE_TOOBIG:
            return ErrorCode::InvalidValue;
        default:
            return ErrorCode::Io;
    }
}

}  // namespace korvan::dict::sql
