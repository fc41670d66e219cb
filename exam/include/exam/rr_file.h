#pragma once
// The RR-interval text file of an examination, for other programs: the patient's lines, the
// examination's date and time, then its three interval series (as detected, as classified with
// their beat types, and as corrected with theirs), one value per line. Windows-1251, CR LF
// after every line, at most 20 characters a line. The patient form reads the patient lines
// back to register a patient.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/records.h"
#include "pulvek/groups.h"

namespace exam {

inline constexpr std::size_t kRrLineChars = 20;  // RR:F1 STRING(20)

// The file's bytes. Each series holds its stored count of intervals, never more than the
// group holds (a damaged count is written as the number of lines that follow it).
std::string rrFileBytes(const dictionary::PersonRecord& person,
                        const dictionary::InspectionRecord& inspection,
                        const pulvek::KorvanGroup& group);

enum class RrFileError {
    None,
    CannotCreate,   // the new file beside the target cannot be created (folder, rights)
    CannotWrite,    // writing or flushing it failed (disk full, I/O error)
    CannotReplace,  // it cannot take the target's name
    CannotOpen,     // reading: the file cannot be opened or read
    Malformed,      // reading: a line is not what the format puts there
};

struct RrFileStatus {
    RrFileError error = RrFileError::None;
    std::string detail;  // the system's reason, or the line at fault
    int line = 0;        // reading: the line at fault (1-based)
    bool ok() const { return error == RrFileError::None; }
};

// Writes the file whole under a temporary name in the target's folder and renames it over the
// target, so the target is either the complete new file or what it was before; nothing of a
// failed write is left behind.
RrFileStatus writeRrFile(const std::filesystem::path& path, const dictionary::PersonRecord& person,
                         const dictionary::InspectionRecord& inspection,
                         const pulvek::KorvanGroup& group);

struct RrInterval {
    std::int32_t ms = 0;
    std::optional<std::uint8_t> type;  // classified and corrected series only
    bool operator==(const RrInterval&) const = default;
};

// Everything the file holds. Texts are UTF-8 without trailing blanks, except the number,
// which keeps its 12 characters.
struct RrFileContent {
    std::array<std::string, 9> patientLines;  // number, names, birthday, sex, hour, minute, place
    std::int32_t resdate = 0;
    std::int32_t restime = 0;
    std::vector<RrInterval> rr, rrM, rrV;
    bool operator==(const RrFileContent&) const = default;
};

struct RrFileRead {
    std::optional<RrFileContent> content;
    RrFileStatus status;
};
RrFileRead parseRrFile(std::string_view bytes);
RrFileRead readRrFile(const std::filesystem::path& path);

}  // namespace exam
