#pragma once
// What the sibling product hands the report generator: the examination's key and its own
// settings file on the command line, the two data folders and the report options in that
// settings file. The report generator's own settings file ("Mirell.INI") keeps only the
// window's place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/sibling.h"
#include "platform/ini.h"

namespace mirell {

// The settings file of the window's place, relative to the working folder.
inline constexpr const char* kOwnSettingsFile = "Mirell.INI";
// The section of the report options in the sibling product's settings file, and of the
// window's place in the program's own.
using dictionary::sibling::kReportSection;

struct CommandLine {
    std::string number;        // the patient number, at most 12 characters
    std::int32_t date = 0;     // the examination date, day number
    std::int32_t time = 0;     // the examination time, clock value
    std::string settingsFile;  // the sibling product's settings file; empty when not given
    bool operator==(const CommandLine&) const = default;
};

// The program's arguments (without the program's name): the patient number, the date and the
// time as plain integers (a token that is no number reads as 0) and the settings file name,
// each argument whole. Nothing when every argument is blank: the program then ends without a
// window.
std::optional<CommandLine> parseCommandLine(std::span<const std::string> arguments);

// [Config] and [LomtanReport] of the sibling product's settings file.
struct ReportSettings {
    std::string workDir = "DataBase";    // patient-data folder
    std::string workDir1 = "DataBase1";  // knowledge-base folder
    std::uint8_t pictureByte = 1;        // 1: the knowledge base's pictures go into the report
    std::uint8_t countLevel = 1;         // levels taken per marked heading; never 0
    bool operator==(const ReportSettings&) const = default;
};

// Absent keys (and an absent or unnamed file) take the defaults; an empty folder becomes
// "DataBase" or "DataBase1", a CountLevel of 0 becomes 1. A file of that name that cannot be
// read (a folder, a device, a FIFO, too large) reads as absent, and `problem` tells why; it is
// empty otherwise.
ReportSettings readReportSettings(const std::filesystem::path& file,
                                  std::string* problem = nullptr);

// PictureByte, then CountLevel, in one rewrite of the file.
platform::IniWriteResult writeReportSettings(const std::filesystem::path& file,
                                             std::uint8_t pictureByte, std::uint8_t countLevel);

}  // namespace mirell
