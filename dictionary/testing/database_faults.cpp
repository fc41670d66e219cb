/*
 * Test helpers that work on an SQLite database file through plain sqlite3 connections of their
 * own, apart from the data layer. They hold an exclusive lock, find and overwrite a table's root
 * page, install or drop a refusing trigger, run statements and read a single number. Those
 * returning an AssertionResult report the file and SQLite's message on failure; rootPage falls
 * back to 0 and queryNumber to -1.
 */
#include "dictionary/testing/database_faults.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace dictionary::testing {
namespace {

constexpr std::int64_t kPageBytes = 4096;

// Doubles each single quote inside the SQL literal: it's becomes 'it''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text) {
        out += ch;
        if (ch == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

LockHolder::LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    // BEGIN EXCLUSIVE takes the lock at once rather than at the first write. If another connection
    // holds the file it fails and held_ stays false.
    held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

LockHolder::~LockHolder() {
    // The lock is let go before the connection closes.
    release();
    sqlite3_close(db_);
}

void LockHolder::release() {
    // ROLLBACK ends the transaction and so drops the lock; clearing held_ makes a second call do
    // nothing.
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
}

std::int64_t rootPage(const fs::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // With no matching row in sqlite_schema the result is 0, which is no real page number.
    const std::int64_t page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

::testing::AssertionResult spoilPage(const fs::path& file, std::int64_t page) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Page n covers bytes (n - 1) * 4096 up to n * 4096; page 3 starts at offset 8192 and needs a
    // file of at least 12,288 bytes.
    if (page < 1 || std::int64_t(bytes.size()) < page * kPageBytes) {
        return ::testing::AssertionFailure()
               << file << " has no page " << page << " (" << bytes.size() << " bytes)";
    }
    std::fill_n(bytes.begin() + (page - 1) * kPageBytes, kPageBytes, '\xAB');
    // The whole file is truncated and written back with only that page changed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) return ::testing::AssertionFailure() << file << " could not be written";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open can return a handle even when it fails; its message is read before the handle
    // is closed.
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return ::testing::AssertionFailure() << file << ": " << why;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return ::testing::AssertionFailure() << file << ": " << sql << ": " << why;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult refuseWrites(const fs::path& file, const std::string& write,
                                        const std::string& message, const std::string& condition) {
    // With an empty condition no WHEN clause is added, so every such write aborts with message.
    // The fixed name allows one such trigger per file at a time.
    return runSql(file, "CREATE TRIGGER refuse BEFORE " + write +
                            (condition.empty() ? std::string() : " WHEN " + condition) +
                            " BEGIN SELECT RAISE(ABORT, " + quoted(message) + "); END;");
}

::testing::AssertionResult allowWrites(const fs::path& file) {
    return runSql(file, "DROP TRIGGER refuse");
}

std::int64_t queryNumber(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened read-only, the query does not prepare, or it yields
    // no row.
    std::int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

}  // namespace dictionary::testing
