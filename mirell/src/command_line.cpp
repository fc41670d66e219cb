#include "mirell/command_line.h"

#include "dictionary/records.h"
#include "platform/text.h"

namespace mirell {

std::optional<CommandLine> parseCommandLine(std::span<const std::string> arguments) {
    bool blank = true;
    for (const std::string& a : arguments) blank = blank && platform::text::isBlank(a);
    if (blank) return std::nullopt;
    // Each argument is one token, taken whole: a settings file name keeps every character
    // however long it is, where a line cut at 50 characters would lose its end and silently
    // read the defaults instead.
    const auto token = [&](std::size_t i) {
        return i < arguments.size() ? arguments[i] : std::string();
    };
    CommandLine c;
    c.number = std::string(platform::text::clip(
        platform::text::leftChars(token(0), std::size_t(dictionary::width::kNumber))));
    c.date = platform::IniFile::parseLong(token(1));
    c.time = platform::IniFile::parseLong(token(2));
    c.settingsFile = token(3);
    return c;
}

ReportSettings readReportSettings(const std::filesystem::path& file, std::string* problem) {
    ReportSettings s;
    if (file.empty()) return s;
    const platform::IniFile ini(file);
    if (problem) *problem = ini.problem().value_or(std::string());
    if (std::string d = ini.readString("Config", "WorkDir"); !platform::text::isBlank(d)) {
        s.workDir = std::string(platform::text::clip(d));
    }
    if (std::string d = ini.readString("Config", "WorkDir1"); !platform::text::isBlank(d)) {
        s.workDir1 = std::string(platform::text::clip(d));
    }
    // A BYTE takes the low byte of the number, as storing a LONG into it does.
    s.pictureByte = static_cast<std::uint8_t>(ini.readLong(kReportSection, "PictureByte", 1));
    s.countLevel = static_cast<std::uint8_t>(ini.readLong(kReportSection, "CountLevel", 1));
    if (s.countLevel == 0) s.countLevel = 1;
    return s;
}

platform::IniWriteResult writeReportSettings(const std::filesystem::path& file,
                                             std::uint8_t pictureByte, std::uint8_t countLevel) {
    platform::IniFile ini(file);
    return ini.writeEntries({{kReportSection, "PictureByte", std::to_string(pictureByte)},
                             {kReportSection, "CountLevel", std::to_string(countLevel)}});
}

}  // namespace mirell
