#pragma once
// The stored schema of each database file. Every case-insensitive text key is kept as a
// folded key column (platform::text::sortKey) beside the value, so that byte-wise index order
// is the Russian alphabetical order without letter case, and any SQLite tool reads the files.
// Optional keys are partial indexes that leave out rows whose key fields are all blank or 0.

#include <cstdint>
#include <filesystem>
#include <string>

#include "dictionary/files.h"
#include "dictionary/sibling.h"

namespace dictionary::schema {

// "KRVN": the application id of every database of ours.
inline constexpr std::int32_t kApplicationId = 0x4B52564E;
// "DRSN": the application id of the sibling product's files, apart from the main product's.
inline constexpr std::int32_t kSiblingApplicationId = 0x4452534E;
inline constexpr int kVersion = 1;

// What tells a database file of one kind from anything else, and what a new one holds.
struct FileType {
    std::int32_t applicationId = kApplicationId;
    const char* metaTable = "korvan_meta";  // its one row: the kind and the version
    const char* kind = "";                  // as the meta table and the messages name it
    const char* owner = "";                 // after "is not a <kind> database" in messages
    const char* label = "";                 // the table label of its errors
    std::string ddl;                        // tables, indexes and triggers of a new file
    // Whether a new file carries the version in its header too (the sibling product's never
    // did), and whether it is checked without ever being opened for writing (the sibling
    // product's files belong to that product: a crashed transaction there is its to undo).
    bool userVersion = true;
    bool checkReadOnly = false;
};

FileType fileType(FileKind kind);
FileType fileType(sibling::SiblingFile file);

// Ok when the file is a database of that type; FileMissing, Busy, Damaged or NotOurFile as
// checkDatabaseFile tells them. `quickCheck` adds SQLite's quick check of its pages.
Status checkFile(const std::filesystem::path& path, const FileType& type,
                 const OpenOptions& options, bool quickCheck);
// A new, empty database of that type: complete or not at all, never in place of a file.
Status createFile(const std::filesystem::path& path, const FileType& type);

}  // namespace dictionary::schema
