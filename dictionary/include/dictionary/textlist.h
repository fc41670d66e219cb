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

namespace dictionary {

class TextListFile {
  public:
    // Opens the file for reading and writing, exclusively. A missing file is created empty
    // when `createIfMissing`, else reported as FileMissing; Busy when another holder has it.
    static Result<TextListFile> open(const std::filesystem::path& path, bool createIfMissing);
    TextListFile(TextListFile&& o) noexcept;
    TextListFile& operator=(TextListFile&& o) noexcept;
    ~TextListFile();

    // Every line in file order, cut to maxChars characters, as UTF-8. Each line is decoded on
    // its own: as UTF-8 where it is valid UTF-8, else as Windows-1251, so one line of another
    // program does not spoil the rest. Line ends (LF, CR LF or CR) are not part of the lines;
    // a UTF-8 byte-order mark is not part of the first.
    Result<std::vector<std::string>> readLines(std::size_t maxChars = 255);
    // Replaces the whole content by these lines, atomically, in the file's own way as the last
    // reading found it: its encoding (Windows-1251 when most of its non-ASCII lines were, else
    // UTF-8, with its byte-order mark if it had one) and its line end (the one most of its
    // lines used), a line end after every line. A line that Windows-1251 cannot hold makes the
    // file UTF-8, so no character typed is lost. A file not yet read gets UTF-8 and LF.
    Status rewrite(const std::vector<std::string>& lines);
    void close();

    const std::filesystem::path& path() const { return path_; }

  private:
    TextListFile() = default;
    // How the file writes its text, as the last reading found it.
    struct Format {
        bool cp1251 = false;
        bool byteOrderMark = false;
        std::string lineEnd = "\n";
    };
    std::filesystem::path path_;
    int fd_ = -1;
    Format format_;
};

}  // namespace dictionary
