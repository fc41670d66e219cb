#include "dictionary/testing/read_only_folder.h"

#include <sqlite3.h>

#include <atomic>
#include <system_error>

namespace fs = std::filesystem;

namespace dictionary::testing {
namespace {

// The file system SQLite was using, and ours: a copy of it with its own opening. The copy
// keeps the original's application data, which its other functions read, and lives as long
// as the process, so that a connection opened through it may outlive the test's object.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gShim{};
fs::path gFolder;
std::atomic<bool> gReadOnly{false};

bool inFolder(const char* name) {
    if (!name) return false;  // a temporary file of SQLite's own
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(fs::path(name), ec).parent_path();
    return !ec && parent == gFolder;
}

bool isFolder(const char* name) {
    std::error_code ec;
    return name && fs::weakly_canonical(fs::path(name), ec) == gFolder && !ec;
}

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (gReadOnly && inFolder(name)) {
        std::error_code ec;
        // A journal or any new file cannot be made in the folder (SQLite's answer where the
        // folder refuses it); a database that is there opens for reading only, as SQLite
        // opens a file it may not write.
        if (!(flags & SQLITE_OPEN_MAIN_DB) || !fs::exists(fs::path(name), ec)) {
            file->pMethods = nullptr;
            return SQLITE_READONLY_DIRECTORY;
        }
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return gReal->xOpen(gReal, name, file, flags, outFlags);
}

int access(sqlite3_vfs*, const char* name, int flags, int* result) {
    if (gReadOnly && flags == SQLITE_ACCESS_READWRITE && (isFolder(name) || inFolder(name))) {
        *result = 0;
        return SQLITE_OK;
    }
    return gReal->xAccess(gReal, name, flags, result);
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const fs::path& folder) {
    if (!gReal) {
        gReal = sqlite3_vfs_find(nullptr);
        gShim = *gReal;
        gShim.pNext = nullptr;
        gShim.zName = "korvan-read-only-folder";
        gShim.xOpen = &openFile;
        gShim.xAccess = &access;
    }
    gFolder = fs::weakly_canonical(folder);
    gReadOnly = false;
    sqlite3_vfs_register(&gShim, /*makeDflt=*/1);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    gReadOnly = false;
    sqlite3_vfs_unregister(&gShim);
}

void ReadOnlyFolder::setReadOnly(bool readOnly) {
    gReadOnly = readOnly;
}

bool ReadOnlyFolder::readOnly() const {
    return gReadOnly;
}

}  // namespace dictionary::testing
