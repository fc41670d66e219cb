#pragma once
// The stored schema of each database file. Every case-insensitive text key is kept as a
// folded key column (platform::text::sortKey) beside the value, so that byte-wise index order
// is the Russian alphabetical order without letter case, and any SQLite tool reads the files.
// Optional keys are partial indexes that leave out rows whose key fields are all blank or 0.

#include <cstdint>

#include "dictionary/files.h"

namespace korvan::dict::schema {

// "KRVN": the application id of every database of ours.
inline constexpr std::int32_t kApplicationId = 0x4B52564E;
inline constexpr int kVersion = 1;

// The DDL of a new file of that kind (tables, indexes, triggers, meta row).
const char* ddl(FileKind kind);

}  // namespace korvan::dict::schema
