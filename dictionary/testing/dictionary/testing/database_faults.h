#pragma once
// What another program does to a database file behind the data layer's back, for the tests of
// locked, damaged and refusing files: it holds the file locked, spoils a page, makes a trigger
// refuse a write, runs its own statements and reads a number the file holds. Each opens a plain
// SQLite connection of its own; what fails says why in its result.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace dictionary::testing {

// Another program's hold on a file: an exclusive lock, kept until release() or until the
// object goes.
class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& file);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // The lock was taken (and is not yet released).
    bool held() const { return held_; }
    void release();

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// The first page (from 1) of a table or index, from SQLite's own catalogue; 0 when the file
// has none of that name.
std::int64_t rootPage(const std::filesystem::path& file, const std::string& name);

// Overwrites one page (from 1; 4096 bytes, the page size of every file of ours) with bytes that
// no page type begins with.
::testing::AssertionResult spoilPage(const std::filesystem::path& file, std::int64_t page);

// Runs the statements with a connection of its own (another program's maintenance). A missing
// file is made.
::testing::AssertionResult runSql(const std::filesystem::path& file, const std::string& sql);

// A trigger named "refuse" that aborts every `write` ("INSERT ON inspection_indices", "DELETE
// ON inspection") for which `condition` holds (always when empty), with `message` as the
// engine's error; allowWrites drops it again.
::testing::AssertionResult refuseWrites(const std::filesystem::path& file, const std::string& write,
                                        const std::string& message,
                                        const std::string& condition = {});
::testing::AssertionResult allowWrites(const std::filesystem::path& file);

// The number in the first column of the first row a query gives ("SELECT count(*) FROM ..."),
// read with a read-only connection of its own; -1 when it gives none.
std::int64_t queryNumber(const std::filesystem::path& file, const std::string& sql);

}  // namespace dictionary::testing
