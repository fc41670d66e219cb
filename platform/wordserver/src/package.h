#pragma once
// An Office Open XML package held in memory: the zip entries in their stored order. Reading
// refuses what is not a regular file or not a zip archive, entries whose names lead out of the
// package, and entries that would unpack beyond what a document holds; writing goes to a
// temporary file beside the target, which then takes the target's name, so a failed save
// leaves the old file as it was.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::wordserver {

class Package {
  public:
    // Throws automation::Exception with a sentence naming the file and what is wrong.
    static Package load(const std::filesystem::path& file);
    void save(const std::filesystem::path& file) const;

    bool has(std::string_view name) const;
    const std::string& bytes(std::string_view name) const;  // throws when absent
    void put(std::string_view name, std::string bytes);     // replaces or appends
    // The bytes of a part, moved out: the part stays, empty, until put() gives it new ones.
    std::string take(std::string_view name);
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

  private:
    // The package as a zip archive; failures name the file as `shown`.
    std::string zipped(const std::string& shown) const;

    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace platform::wordserver
