#pragma once
// What the report generator is asked for: one examination by its key (the patient's
// registration number, the day number and the clock value of the examination) and the
// settings file that names the data folders. The results window starts the program with these
// four as separate arguments, so each arrives whole: numbers with blanks, settings files in
// folders with blanks, nothing cut.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

struct Request {
    std::string number;        // PERS:NUMBER / INSP:NUMBER, trailing blanks off
    std::int32_t resdate = 0;  // day number
    std::int32_t restime = 0;  // clock value
    // May be empty (three arguments): both data folders then take their defaults.
    std::filesystem::path settingsFile;
    bool operator==(const Request&) const = default;
};

// The arguments after the program's name: number, date, time and, optionally, the settings
// file. nullopt, with the reason in `problem`, when they are not such a request (a missing
// number, a date or time that is not a whole number in range, too many arguments).
std::optional<Request> parseArguments(const std::vector<std::string>& arguments,
                                      std::string* problem);

// How the program is called, for its usage line.
inline constexpr const char* kUsage =
    "ostrel <registration number> <day number> <clock value> [<settings file>]";

}  // namespace ostrel
