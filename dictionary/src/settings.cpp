/*
 * Reads and writes the program's INI settings through one platform::IniFile: data folders,
 * configuration bytes, filter and trace parameters, list layouts, window placement and the report
 * number. Saves that touch several keys gather them in a Writes batch and hand the batch to the
 * file in a single writeEntries call, while single-key saves call writeLong or writeString
 * directly. Every write that reaches the file passes through reported, which calls the handler
 * given to setWriteFailureHandler on failure and then returns the result unchanged. Each read
 * names its own default, and byte-valued keys are narrowed by toByte.
 */
#include "dictionary/settings.h"

#include "platform/text.h"

namespace dictionary::settings {
namespace {

using platform::IniWriteResult;

// A BYTE takes the low byte of the number read, as an integer assignment to a BYTE does.
std::uint8_t toByte(std::int32_t v) {
    // For example, 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

// The keys one operation writes, gathered for a single rewrite of the file.
struct Settings::Writes {
    // Entries keep the order of the calls that added them.
    std::vector<platform::IniFile::Entry> entries;
    void text(const char* section, const char* key, std::string value) {
        entries.push_back({section, key, std::move(value)});
    }
    void number(const char* section, const char* key, std::int64_t value) {
        // Integers are stored in decimal text, so 1 is written as "1".
        text(section, key, std::to_string(value));
    }
    void real(const char* section, const char* key, double value) {
        text(section, key, platform::IniFile::formatReal(value));
    }
};

Settings::Settings(std::filesystem::path fileName) : ini_(std::move(fileName)) {}

void Settings::setWriteFailureHandler(std::function<void(const IniWriteResult&)> handler) {
    onWriteFailure_ = std::move(handler);
}

// The handler runs only when the write failed and a handler is set. The result is returned either
// way, so the caller still sees the failure.
IniWriteResult Settings::reported(IniWriteResult result) {
    if (!result.ok && onWriteFailure_) onWriteFailure_(result);
    return result;
}

IniWriteResult Settings::write(const Writes& w) {
    // An empty batch touches neither the file nor the handler and yields a default-constructed
    // result.
    if (w.entries.empty()) return {};
    return reported(ini_.writeEntries(w.entries));
}

// The key is read as a long and then cut to its low byte, so a stored 257 reads back as 1.
std::uint8_t Settings::readByte(const char* sectionName, const char* key, std::int32_t def) const {
    return toByte(ini_.readLong(sectionName, key, def));
}

// Blank folder values are replaced by the defaults. Only the keys that were replaced go into the
// batch, so a file with both folders set is not rewritten. The write result is dropped here, but a
// failure still reaches the handler through reported.
DataFolders Settings::openDataFolders() {
    DataFolders f;
    f.workDir = ini_.readString(section::kConfig, "WorkDir", "");
    f.workDir1 = ini_.readString(section::kConfig, "WorkDir1", "");
    Writes w;
    if (platform::text::isBlank(f.workDir)) {
        f.workDir = kDefaultWorkDir;
        w.text(section::kConfig, "WorkDir", f.workDir);
    }
    if (platform::text::isBlank(f.workDir1)) {
        f.workDir1 = kDefaultWorkDir1;
        w.text(section::kConfig, "WorkDir1", f.workDir1);
    }
    (void)write(w);
    return f;
}

ConfigOptions Settings::readConfigOptions() const {
    ConfigOptions o;
    o.aboutMode = readByte(section::kConfig, "AboutMode", 0);
    o.testingTimeByte = readByte(section::kConfig, "TestingTimeByte", 0);
    o.testingType = readByte(section::kConfig, "TestingType", 0);
    o.standartByte = readByte(section::kConfig, "StandartByte", 0);
    return o;
}

std::string Settings::readDevice() const {
    const std::string device = ini_.readString(section::kConfig, "Device", "sim");
    // The check after the read also turns a stored value that is present but blank into "sim".
    return platform::text::isBlank(device) ? std::string("sim") : device;
}

// Writes only these four keys, so TestingType and StandartByte keep their stored values.
IniWriteResult Settings::writeOnFrameClose(const DataFolders& folders, std::uint8_t aboutMode,
                                           std::uint8_t testingTimeByte) {
    Writes w;
    w.text(section::kConfig, "WorkDir", folders.workDir);
    w.text(section::kConfig, "WorkDir1", folders.workDir1);
    w.number(section::kConfig, "AboutMode", aboutMode);
    w.number(section::kConfig, "TestingTimeByte", testingTimeByte);
    return write(w);
}

// Blank folders in the caller's struct are always filled with the defaults. They are written to
// the file only when requestActive is false; otherwise the batch stays empty and the call returns
// a default result.
IniWriteResult Settings::applyDefaultFolders(DataFolders& folders, bool requestActive) {
    Writes w;
    if (platform::text::isBlank(folders.workDir)) {
        folders.workDir = kDefaultWorkDir;
        if (!requestActive) w.text(section::kConfig, "WorkDir", folders.workDir);
    }
    if (platform::text::isBlank(folders.workDir1)) {
        folders.workDir1 = kDefaultWorkDir1;
        if (!requestActive) w.text(section::kConfig, "WorkDir1", folders.workDir1);
    }
    return write(w);
}

// The folders, both bytes and every filter key go into one batch, so they reach the file in a
// single write.
IniWriteResult Settings::writeFromSettingsDialog(const DataFolders& folders, std::uint8_t aboutMode,
                                                 std::uint8_t testingTimeByte,
                                                 const FilterSettings& filters) {
    Writes w;
    w.text(section::kConfig, "WorkDir", folders.workDir);
    w.text(section::kConfig, "WorkDir1", folders.workDir1);
    w.number(section::kConfig, "AboutMode", aboutMode);
    w.number(section::kConfig, "TestingTimeByte", testingTimeByte);
    addFilters(w, filters);
    return write(w);
}

IniWriteResult Settings::writeAboutMode(std::uint8_t aboutMode) {
    return reported(ini_.writeLong(section::kConfig, "AboutMode", aboutMode));
}

// The defaults here apply only to missing keys. Unlike openDataFolders, a blank value is returned
// as stored and nothing is written back.
DataFolders Settings::readDataFoldersForReport() const {
    return {ini_.readString(section::kConfig, "WorkDir", kDefaultWorkDir),
            ini_.readString(section::kConfig, "WorkDir1", kDefaultWorkDir1)};
}

// BF_PARAM2 and BF_PARAM3 are read as whole numbers, while the other PARAM keys are read as reals.
FilterSettings Settings::readFilters() const {
    const char* t = section::kTesting;
    FilterSettings f;
    f.HF_BYTE = readByte(t, "HF_BYTE", 1);
    f.HF_PARAM3 = ini_.readReal(t, "HF_PARAM3", 0);
    f.HF_PARAM4 = ini_.readReal(t, "HF_PARAM4", 0.5);
    f.WF_BYTE = readByte(t, "WF_BYTE", 1);
    f.WF_PARAM3 = ini_.readReal(t, "WF_PARAM3", 100);
    f.WF_PARAM4 = ini_.readReal(t, "WF_PARAM4", 0);
    f.AF_BYTE = readByte(t, "AF_BYTE", 1);
    f.AF_PARAM3 = ini_.readReal(t, "AF_PARAM3", 50);
    f.BF_BYTE = readByte(t, "BF_BYTE", 0);
    f.BF_PARAM2 = ini_.readLong(t, "BF_PARAM2", 0);
    f.BF_PARAM3 = ini_.readLong(t, "BF_PARAM3", 1);
    f.BF_PARAM5 = ini_.readReal(t, "BF_PARAM5", 500);
    f.BF_PARAM6 = ini_.readReal(t, "BF_PARAM6", 500);
    return f;
}

// Writes the same keys readFilters reads, in the same section. A key added to one of the two must
// be added to the other.
void Settings::addFilters(Writes& w, const FilterSettings& f) {
    const char* t = section::kTesting;
    w.number(t, "HF_BYTE", f.HF_BYTE);
    w.real(t, "HF_PARAM3", f.HF_PARAM3);
    w.real(t, "HF_PARAM4", f.HF_PARAM4);
    w.number(t, "WF_BYTE", f.WF_BYTE);
    w.real(t, "WF_PARAM3", f.WF_PARAM3);
    w.real(t, "WF_PARAM4", f.WF_PARAM4);
    w.number(t, "AF_BYTE", f.AF_BYTE);
    w.real(t, "AF_PARAM3", f.AF_PARAM3);
    w.number(t, "BF_BYTE", f.BF_BYTE);
    w.number(t, "BF_PARAM2", f.BF_PARAM2);
    w.number(t, "BF_PARAM3", f.BF_PARAM3);
    w.real(t, "BF_PARAM5", f.BF_PARAM5);
    w.real(t, "BF_PARAM6", f.BF_PARAM6);
}

IniWriteResult Settings::writeFilters(const FilterSettings& f) {
    Writes w;
    addFilters(w, f);
    return write(w);
}

TraceSettings Settings::readTrace() const {
    TraceSettings tr;
    tr.MODA_X = ini_.readLong(section::kTesting, "MODA_X", 3);
    tr.MODA_Y = ini_.readLong(section::kTesting, "MODA_Y", 1);
    tr.GTYPE = ini_.readLong(section::kTesting, "GTYPE", 1);
    return tr;
}

// GTYPE is written only when withSignalType is set; otherwise its stored value is left as it is.
IniWriteResult Settings::writeTrace(const TraceSettings& trace, bool withSignalType) {
    Writes w;
    w.number(section::kTesting, "MODA_Y", trace.MODA_Y);
    w.number(section::kTesting, "MODA_X", trace.MODA_X);
    if (withSignalType) w.number(section::kTesting, "GTYPE", trace.GTYPE);
    return write(w);
}

std::uint8_t Settings::readChaosByte() const {
    return readByte(section::kViewRezult, "ChaosByte", 0);
}

IniWriteResult Settings::writeChaosByte(std::uint8_t value) {
    return reported(ini_.writeLong(section::kViewRezult, "ChaosByte", value));
}

// designFormat is the value used when ListFormat is missing. CurrentTab defaults to 1.
ListSettings Settings::readList(const char* sectionName, std::string_view designFormat) const {
    return {ini_.readString(sectionName, "ListFormat", designFormat),
            ini_.readLong(sectionName, "CurrentTab", 1)};
}

IniWriteResult Settings::writeList(const char* sectionName, const ListSettings& list) {
    Writes w;
    w.text(sectionName, "ListFormat", list.listFormat);
    w.number(sectionName, "CurrentTab", list.currentTab);
    return write(w);
}

std::string Settings::readDiagnosisListFormat(std::string_view designFormat) const {
    return ini_.readString(section::kSelectDiagnosis, "ListFormat", designFormat);
}

IniWriteResult Settings::writeDiagnosisListFormat(std::string_view format) {
    return reported(ini_.writeString(section::kSelectDiagnosis, "ListFormat", format));
}

std::int32_t Settings::readReportNumber() const {
    return ini_.readLong(section::kGetReportNumber, "ReportNumber", 1);
}

IniWriteResult Settings::writeReportNumber(std::int32_t value) {
    return reported(ini_.writeLong(section::kGetReportNumber, "ReportNumber", value));
}

std::optional<WindowPlacement> Settings::fetchPlacement(const char* procedureName) const {
    // The presence of XPos alone decides whether a placement exists; the other keys are then read
    // with their defaults.
    if (!ini_.value(procedureName, "XPos")) return std::nullopt;
    WindowPlacement p;
    const auto yes = [&](const char* key) {
        // Only a value equal to "Yes", ignoring case, counts as true, and a missing key reads as
        // "No".
        return platform::text::equalsNoCase(ini_.readString(procedureName, key, "No"), "Yes");
    };
    p.maximize = yes("Maximize");
    p.minimize = yes("Minimize");
    p.xPos = ini_.readLong(procedureName, "XPos", 0);
    p.yPos = ini_.readLong(procedureName, "YPos", 0);
    p.width = ini_.readLong(procedureName, "Width", 0);
    p.height = ini_.readLong(procedureName, "Height", 0);
    return p;
}

// All six keys are written in one batch, so XPos exists afterwards and the next fetchPlacement
// finds a placement.
IniWriteResult Settings::updatePlacement(const char* procedureName,
                                         const WindowPlacement& placement) {
    Writes w;
    w.text(procedureName, "Maximize", placement.maximize ? "Yes" : "No");
    w.text(procedureName, "Minimize", placement.minimize ? "Yes" : "No");
    w.number(procedureName, "XPos", placement.xPos);
    w.number(procedureName, "YPos", placement.yPos);
    w.number(procedureName, "Width", placement.width);
    w.number(procedureName, "Height", placement.height);
    return write(w);
}

IniWriteResult Settings::close() {
    // Writes a fixed marker value under the Sectors section.
    return reported(ini_.writeString(section::kSectors, "__Dont_Touch_Me__", "Sectors"));
}

}  // namespace dictionary::settings
