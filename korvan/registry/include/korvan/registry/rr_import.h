#pragma once
// The patient lines of an RR-interval text file (Windows-1251, one value per line): line 1 the
// registration number (not imported), 2 surname, 3 given name, 4 patronymic, 5 birth date as
// a day number, 6 sex, 7 hour and 8 minute of birth, 9 birth place. Reading stops at line 9;
// a line holds at most 20 characters. A file whose patient data cannot be used is reported,
// never half-imported.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvan::registry {

struct RrPatient {
    std::string firstName, secondName, lastName;  // UTF-8, trailing blanks removed
    std::int32_t birthday = 0;                    // day number, > 0
    std::uint8_t sex = 1;                         // 1 male, 2 female
    std::uint8_t birthHour = 0;                   // 0..23
    std::uint8_t birthMinute = 0;                 // 0..59
    // Line 9 without trailing blanks; nothing when the file ends before it.
    std::optional<std::string> birthPlace;
};

enum class RrImportError {
    None,
    CannotOpen,    // the file cannot be opened
    NotAFile,      // a device or a FIFO: refused without opening it
    CannotRead,    // reading failed (a folder, an I/O error)
    Truncated,     // the file ends before line 8
    BadBirthday,   // line 5 is not a day number after 0
    BadSex,        // line 6 is neither 1 nor 2
    BadBirthTime,  // line 7 is not an hour 0..23 or line 8 not a minute 0..59
};

struct RrImportResult {
    std::optional<RrPatient> patient;
    RrImportError error = RrImportError::None;
    int line = 0;        // the line at fault (1-based), 0 when none
    std::string detail;  // the system's reason for CannotOpen / CannotRead, else the line
    bool ok() const { return patient.has_value(); }
};

// The patient part of the file's bytes.
RrImportResult parseRrPatient(std::string_view bytes);
// Opens the file read-only and parses it.
RrImportResult readRrPatient(const std::filesystem::path& file);

}  // namespace korvan::registry
