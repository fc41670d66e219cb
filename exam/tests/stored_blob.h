#pragma once
// For tests: replaces a stored examination's analysis BLOB with `bytes` zero bytes, behind the
// data layer's back, as a damaged or foreign file would hold it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "dictionary/records.h"

namespace korvan::exam::testing {

inline void resizeStoredBlob(const std::filesystem::path& inspectionFile, dict::RowId id,
                             int bytes) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(inspectionFile.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(h, "UPDATE inspection_blob SET korvangroup = zeroblob(?) WHERE id = ?",
                           -1, &st, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_bind_int(st, 1, bytes);
    sqlite3_bind_int64(st, 2, id);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(h), 1);
    sqlite3_finalize(st);
    sqlite3_close(h);
}

}  // namespace korvan::exam::testing
