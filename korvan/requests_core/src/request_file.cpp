#include "korvan/requests_core/request_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "platform/ini.h"
#include "platform/text.h"

namespace korvan::requests {
namespace {

const char* const kPastParam = "PastParam";
const char* const kConfig = "Config";

bool endsWithIni(std::string_view s) {
    if (s.size() < 4) return false;
    return platform::text::equalsNoCase(s.substr(s.size() - 4), ".ini");
}

std::string attribute(const platform::IniFile& ini, const char* key) {
    return std::string(platform::text::leftChars(ini.readString(kPastParam, key, ""),
                                                 std::size_t(dictionary::width::kAttribute)));
}

// Why the file's bytes cannot hold a request, judged by their start: empty when they may.
std::string unreadable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "it cannot be read";
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    if (std::all_of(head.begin(), head.end(),
                    [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; })) {
        return "it is empty";
    }
    // A byte-order mark of UTF-16, or the zero bytes of its Latin letters.
    if (head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0 ||
        head.find('\0') != std::string::npos) {
        return "it is UTF-16 text, not UTF-8 or Windows-1251";
    }
    return {};
}

// A number of the request as the caller wrote it: blanks around it are tolerated, anything else
// in it (a fraction, letters after the digits) makes it no number at all, for its leading
// digits could name another examination than the one meant. An empty value reads as 0.
// Nullopt when it is not a whole number that a LONG holds.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
    std::string_view t = platform::text::trimBlanks(text);
    if (t.empty()) return 0;
    // A plus is a sign as a minus is; the conversion below takes only the minus.
    if (t.front() == '+') {
        t.remove_prefix(1);
        if (t.empty() || t.front() == '-') return std::nullopt;
    }
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> iniFlag(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a.size() >= 4 && platform::text::equalsNoCase(std::string_view(a).substr(0, 4), "ini="))
            return a.substr(4);
    }
    return std::nullopt;
}

std::filesystem::path requestFilePath(std::string_view flag,
                                      const std::filesystem::path& workingFolder) {
    // A caller that names the file with its extension means that file, not "x.ini.ini".
    std::string name(flag);
    if (!endsWithIni(name)) name += ".ini";
    std::filesystem::path p(name);
    if (p.is_absolute() || workingFolder.empty()) return p;
    return workingFolder / p;
}

ExternalRequest readRequest(const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder) {
    ExternalRequest r;
    const auto flag = iniFlag(arguments);
    if (!flag || flag->empty()) return r;
    r.file = requestFilePath(*flag, workingFolder);
    std::error_code ec;
    r.fileFound = std::filesystem::is_regular_file(r.file, ec);
    if (!r.fileFound) return r;

    r.ignored = unreadable(r.file);
    if (!r.ignored.empty()) return r;
    const platform::IniFile ini(r.file, platform::IniFile::Encoding::Utf8OrCp1251);
    const std::vector<std::string> sections = ini.sections();
    if (std::none_of(sections.begin(), sections.end(), [](const std::string& name) {
            return platform::text::equalsNoCase(name, kPastParam);
        })) {
        r.ignored = "it has no [PastParam] section";
        return r;
    }
    if (!ini.value(kPastParam, "Request")) r.ignored = "its [PastParam] section has no Request";
    std::string malformed;  // the first number that is not one
    const auto number = [&](const char* key, std::int32_t absent) -> std::int32_t {
        const std::optional<std::string> text = ini.value(kPastParam, key);
        if (!text) return absent;
        if (const std::optional<std::int32_t> n = wholeNumber(*text)) return *n;
        if (malformed.empty()) {
            malformed = "its " + std::string(key) + " \"" + *text + "\" is not a whole number";
        }
        return 0;
    };
    r.returnHandle = number("Handle", 0);
    r.number = number("Request", 0);
    r.personNumber = ini.readString(kPastParam, "PersonNumber", "");
    r.resdate = number("Resdate", 0);
    r.restime = number("Restime", 0);
    if (r.number == kRecord) {
        r.param.THEME = attribute(ini, "Theme");
        r.param.GROUPNAME = attribute(ini, "GroupName");
        r.param.FACTOR = attribute(ini, "Factor");
        // BYTE: the number's low eight bits, as storing it into the byte keeps them.
        r.param.FACTORMODE = std::uint8_t(number("FactorMode", 1));
        r.param.RESERVE1 = attribute(ini, "Reserve1");
        r.param.RESERVE2 = attribute(ini, "Reserve2");
        r.param.RESERVE3 = attribute(ini, "Reserve3");
    }
    if (!malformed.empty()) {
        // Nothing of a request with a number that is not one is done: above all no deletion.
        r.ignored = malformed;
        r.number = 0;
        r.param = {};
    } else if (r.active() && !r.namesPatient()) {
        // An unknown number starts nothing (the program stays, as for request 7).
        r.ignored =
            "it asks for request " + std::to_string(r.number) + ", which the program does not know";
    }
    if (r.number != 0) {
        r.folders.workDir = ini.readString(kConfig, "WorkDir", "");
        r.folders.workDir1 = ini.readString(kConfig, "WorkDir1", "");
    }
    return r;
}

dictionary::settings::DataFolders requestFolders(const ExternalRequest& request,
                                                 const dictionary::settings::Settings& settings) {
    // Blank folders would put the tables at the root of the file system ("\Persons"); the
    // settings file knows where this workstation keeps them.
    const auto pick = [&](const std::string& fromRequest, const char* key, const char* fallback) {
        if (!platform::text::isBlank(fromRequest)) return fromRequest;
        std::string configured =
            settings.ini().readString(dictionary::settings::section::kConfig, key, "");
        if (!platform::text::isBlank(configured)) return configured;
        return std::string(fallback);
    };
    return {pick(request.folders.workDir, "WorkDir", dictionary::settings::kDefaultWorkDir),
            pick(request.folders.workDir1, "WorkDir1", dictionary::settings::kDefaultWorkDir1)};
}

std::optional<std::string> requestedPatient(const ExternalRequest& request) {
    const std::string_view number = platform::text::clip(request.personNumber);
    if (number.empty()) return std::nullopt;
    if (platform::text::charCount(number) > std::size_t(dictionary::width::kNumber))
        return std::nullopt;
    return std::string(number);
}

}  // namespace korvan::requests
