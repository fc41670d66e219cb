#pragma once
// An INI file with the semantics of the Windows profile functions the programs were written
// against: section and key names compare without regard to letter case, an absent key (or an
// absent file) reads as the caller's default, a present but empty key reads as empty text (0
// for a number), values are trimmed of surrounding blanks and one pair of enclosing quotes.
// Writing changes only the line of that key, appending the key (or the section) when missing,
// keeps every other line as it was, and replaces the file atomically. The file is never held
// open between calls. Text is stored as UTF-8.
//
// The file is read once and kept: later reads take the kept copy for as long as the file on
// disk is the one read (same identity, size and times), and read it again when another writer
// changed it. Several keys written together are one rewrite of the file. A read-only file is
// never replaced: writing it fails and leaves it as it is. Only a regular file is read: a
// folder, a device or a FIFO of that name (and a file too large for settings) reads as absent,
// problem() tells why, and it is never written over.
//
// Thread safety: calls on one path from several threads of the process are serialised.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Outcome of a write: ok, or what went wrong (the file's name in the message).
struct IniWriteResult {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

class IniFile {
  public:
    // How the file's bytes are taken when read. Request files of other programs may be
    // Windows-1251; every file we write is UTF-8.
    enum class Encoding { Utf8, Utf8OrCp1251 };

    explicit IniFile(std::filesystem::path path, Encoding encoding = Encoding::Utf8);

    const std::filesystem::path& path() const { return path_; }

    // The value as stored (trimmed, quotes removed); nullopt when the key or file is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    // Numbers: the leading decimal number of the text (as the runtime's conversion reads it);
    // an empty or non-numeric text is 0; absent gives the default.
    std::int32_t readLong(std::string_view section, std::string_view key,
                          std::int32_t defaultValue) const;
    double readReal(std::string_view section, std::string_view key, double defaultValue) const;

    IniWriteResult writeString(std::string_view section, std::string_view key,
                               std::string_view value);
    // Several keys in one rewrite, in order. An entry that cannot be written (a line break, a
    // bracket in a section name, an '=' in a key) is left out and reported; the others land.
    struct Entry {
        std::string section, key, value;
    };
    IniWriteResult writeEntries(const std::vector<Entry>& entries);
    IniWriteResult writeLong(std::string_view section, std::string_view key, std::int64_t value);
    // Shortest decimal text that reads back as the same double ("0.5", "100").
    IniWriteResult writeReal(std::string_view section, std::string_view key, double value);

    // Why the file that has this name could not be read (it is not a regular file, is too
    // large or may not be read), naming it; nullopt when it was read or is absent.
    std::optional<std::string> problem() const;

    // Section names in file order (first spelling of each).
    std::vector<std::string> sections() const;
    // The keys of a section with their values as value() reads them, in file order; a key
    // written twice is given once, with the value of its first line.
    struct KeyValue {
        std::string key, value;
    };
    std::vector<KeyValue> keyValues(std::string_view section) const;

    // The decimal texts used for numbers, shared by writers of other text files.
    static std::string formatReal(double value);
    static double parseReal(std::string_view text);        // leading number, else 0
    static std::int32_t parseLong(std::string_view text);  // leading number truncated, else 0

  private:
    struct Cache;  // the file as last read or written; shared by copies of this object
    std::filesystem::path path_;
    Encoding encoding_;
    std::shared_ptr<Cache> cache_;
};

}  // namespace platform
