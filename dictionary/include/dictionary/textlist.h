#pragma once
// The line tables: a text file with one record per line (pick lists and folder histories,
// TEMP:STR of 255 characters; the export of indices, EXPORTFILE:STR of 5000). A pick list is
// held open exclusively while its editor is open, so a second editor, in this program or
// another, cannot open it meanwhile.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/result.h"

namespace korvan::dict {

class TextListFile {
  public:
    // Opens the file for reading and writing, exclusively. A missing file is created empty
    // when `createIfMissing`, else reported as FileMissing; Busy when another holder has it.
    static Result<TextListFile> open(const std::filesystem::path& path, bool createIfMissing);
    TextListFile(TextListFile&& o) noexcept;
    TextListFile& operator=(TextListFile&& o) noexcept;
    ~TextListFile();

    // Every line in file order, cut to maxChars characters; UTF-8, or Windows-1251 for a file
    // that is not valid UTF-8. Line ends (LF or CR LF) are not part of the lines.
    Result<std::vector<std::string>> readLines(std::size_t maxChars = 255);
    // Replaces the whole content by these lines (UTF-8, LF after each), atomically.
    Status rewrite(const std::vector<std::string>& lines);
    void close();

    const std::filesystem::path& path() const { return path_; }

  private:
    TextListFile() = default;
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace korvan::dict
