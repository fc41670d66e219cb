/*
 * Wraps the SQLite C API in two owning types, Connection and Statement. Connection opens a
 * database handle, runs plain SQL and compiles statements, and closing it releases both the handle
 * and its idle statements. prepareKept draws on a small per-connection Kept cache, so a Statement
 * made that way gives its compiled handle back to the cache when released, while one from prepare
 * finalizes it. Statement binds parameters by chained calls, steps, and reads columns. codeOf
 * turns SQLite result codes into the library's ErrorCode values.
 */
#include "dictionary/sqlite.h"

#include <algorithm>

namespace dictionary::sql {

// Idle kept statements, the most recently used first.
class Connection::Kept {
  public:
    // Finalizes only the idle statements; a statement still held by a Statement is not in idle_
    // and is not touched here.
    ~Kept() { clear(); }
    // The idle statement of that text, taken out; null when there is none.
    sqlite3_stmt* take(std::string_view sqlText) {
        // This is a linear search over at most kMaxIdle entries. Taking the entry out means one
        // compiled statement is never handed to two holders at once.
        const auto it = std::find_if(idle_.begin(), idle_.end(),
                                     [&](const auto& e) { return e.first == sqlText; });
        if (it == idle_.end()) return nullptr;
        sqlite3_stmt* s = it->second;
        idle_.erase(it);
        return s;
    }
    // Back from its holder, reset and unbound: no read stays open.
    void give(sqlite3_stmt* s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // The text is copied because the entry must own its key.
        std::string text(sqlite3_sql(s));
        // When two holders of the same SQL run at once, the second one given back finds the first
        // already kept, so take never has more than one entry to choose from.
        if (std::any_of(idle_.begin(), idle_.end(),
                        [&](const auto& e) { return e.first == text; })) {
            sqlite3_finalize(s);  // another of the same text is kept already
            return;
        }
        // The statement given back goes to the front. Once there are more than 8, the back entry,
        // the one idle the longest, is finalized; for example, a ninth distinct text evicts the
        // oldest of the first eight.
        idle_.insert(idle_.begin(), {std::move(text), s});
        if (idle_.size() > kMaxIdle) {
            sqlite3_finalize(idle_.back().second);
            idle_.pop_back();
        }
    }
    void clear() {
        for (auto& e : idle_) sqlite3_finalize(e.second);
        idle_.clear();
    }

  private:
    static constexpr std::size_t kMaxIdle = 8;
    std::vector<std::pair<std::string, sqlite3_stmt*>> idle_;
};

// Kept is made up front so prepareKept normally finds it ready.
Connection::Connection() : kept_(std::make_unique<Kept>()) {}

// The moved-from object keeps a null db_ and a null kept_, so its destructor has nothing to close,
// and prepareKept on it would rebuild kept_.
Connection::Connection(Connection&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), kept_(std::move(o.kept_)) {}

Connection::~Connection() {
    close();
}

Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        // Own handle and idle statements are freed before the other's are taken, so nothing leaks
        // and self-move is skipped.
        close();
        db_ = std::exchange(o.db_, nullptr);
        kept_ = std::move(o.kept_);
    }
    return *this;
}

Status Connection::open(const std::string& path, int flags) {
    // Reopening releases any earlier handle first.
    close();
    // No mutex of its own: one thread at a time uses a connection and its statements, and a
    // lock taken around every column read costs more than the read.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite can hand back a handle even when opening fails, so the message comes from that handle
    // when it exists, and close then frees it.
    if (rc != SQLITE_OK) {
        Error e{codeOf(rc),
                {},
                {},
                "open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))};
        close();
        return e;
    }
    // Errors then carry extended codes, and codeOf masks them down to the primary code.
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

void Connection::dropKept() {
    // This empties the idle list only. The Kept object itself stays, so Statements still pointing
    // at it can give their statement back.
    if (kept_) kept_->clear();
}

void Connection::close() {
    dropKept();
    if (db_) {
        // sqlite3_close_v2 defers the real close until any statements still outstanding are
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

Status Connection::exec(std::string_view sqlText) {
    // sqlite3_exec needs a NUL-terminated string, which a string_view need not be.
    const std::string s(sqlText);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite and must be freed with sqlite3_free, which accepts
        // null.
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

Result<Statement> Connection::prepareKept(std::string_view sqlText) {
    if (!kept_) kept_ = std::make_unique<Kept>();
    // A Statement built with the cache pointer gives its handle back on release instead of
    // finalizing it.
    if (sqlite3_stmt* s = kept_->take(sqlText)) return Statement(s, kept_.get());
    auto st = prepare(sqlText);
    if (!st) return st.error();
    // The handle is stolen from the plain Statement so that its destructor, seeing null, finalizes
    // nothing.
    return Statement(std::exchange(st->s_, nullptr), kept_.get());
}

Error Connection::lastError(std::string_view table, std::string_view what) const {
    // This reports the most recent failure on this connection, so it must be called right after
    // the failing call.
    const int rc = sqlite3_extended_errcode(db_);
    return Error{codeOf(rc),
                 std::string(table),
                 {},
                 std::string(table) + ": " + std::string(what) + ": " + sqlite3_errmsg(db_)};
}

Statement::~Statement() {
    release();
}

void Statement::release() {
    if (!s_) return;
    // A cached statement is reset and unbound by give; one that is not cached is destroyed.
    if (home_) {
        home_->give(s_);
    } else {
        sqlite3_finalize(s_);
    }
    s_ = nullptr;
    home_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        release();
        // Both fields are taken so the source's destructor does nothing.
        s_ = std::exchange(o.s_, nullptr);
        home_ = std::exchange(o.home_, nullptr);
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die after the call. Returning
    // *this allows chains such as bind(1, a).bind(2, b).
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
    // The raw SQLite code is returned; callers compare it against SQLITE_ROW and SQLITE_DONE.
    return sqlite3_step(s_);
}

void Statement::reset() {
    // The compiled statement is kept and every parameter becomes NULL again.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

std::string Statement::text(int col) const {
    sqlite3_value* v = value(col);
    // Text is fetched before the byte count so the count matches the UTF-8 conversion. A NULL
    // value gives a null pointer and so an empty string.
    const auto* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

std::vector<std::uint8_t> Statement::blob(int col) const {
    // A NULL value and a zero-length BLOB both give a null pointer, so both come back as an empty
    // vector.
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, col));
    const int n = sqlite3_column_bytes(s_, col);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

ErrorCode codeOf(int sqliteCode) {
    // Extended codes keep the primary code in the low byte; for example, 2067 & 0xFF = 19 =
    // SQLITE_CONSTRAINT. Every constraint kind therefore maps to DuplicateKey, and any code not
    // listed, SQLITE_ERROR included, maps to Io.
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

}  // namespace dictionary::sql
