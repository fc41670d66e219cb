#pragma once
// A folder that SQLite meets as one it may not write (a read-only mount, a folder without
// write permission), for tests that must run as root too, where permission bits stop no
// write. While it lives, SQLite's default file system is one where, as long as the folder is
// marked read-only, a database file in it opens for reading only (as SQLite falls back to
// when it may not write the file), no journal or other new file can be made there, and the
// file system answers that the folder and its files cannot be written. A connection opened
// then stays read-only after the folder is writable again, as it would on a real mount.
// Files reached by other means (std::filesystem, POSIX) are not affected. One lives at a
// time.

#include <filesystem>

namespace dictionary::testing {

class ReadOnlyFolder {
  public:
    // Registers the file system, with the folder writable.
    explicit ReadOnlyFolder(const std::filesystem::path& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    void setReadOnly(bool readOnly);
    bool readOnly() const;
};

}  // namespace dictionary::testing
