#include "dictionary/settings.h"

#include "platform/text.h"

namespace korvan::settings {
namespace {

using platform::IniWriteResult;

// Keeps going after a failed write (the later keys may still land) and reports the first.
struct Writes {
    IniWriteResult first;
    void add(IniWriteResult r) {
        if (first.ok && !r.ok) first = std::move(r);
    }
};

// A BYTE takes the low byte of the number read, as an integer assignment to a BYTE does.
std::uint8_t toByte(std::int32_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

Settings::Settings(std::filesystem::path fileName) : ini_(std::move(fileName)) {}

std::uint8_t Settings::readByte(const char* sectionName, const char* key, std::int32_t def) const {
    return toByte(ini_.readLong(sectionName, key, def));
}

DataFolders Settings::openDataFolders() {
    DataFolders f;
    f.workDir = ini_.readString(section::kConfig, "WorkDir", "");
    f.workDir1 = ini_.readString(section::kConfig, "WorkDir1", "");
    if (platform::text::isBlank(f.workDir)) {
        f.workDir = kDefaultWorkDir;
        ini_.writeString(section::kConfig, "WorkDir", f.workDir);
    }
    if (platform::text::isBlank(f.workDir1)) {
        f.workDir1 = kDefaultWorkDir1;
        ini_.writeString(section::kConfig, "WorkDir1", f.workDir1);
    }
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
    return platform::text::isBlank(device) ? std::string("sim") : device;
}

IniWriteResult Settings::writeOnFrameClose(const DataFolders& folders, std::uint8_t aboutMode,
                                           std::uint8_t testingTimeByte) {
    Writes w;
    w.add(ini_.writeString(section::kConfig, "WorkDir", folders.workDir));
    w.add(ini_.writeString(section::kConfig, "WorkDir1", folders.workDir1));
    w.add(ini_.writeLong(section::kConfig, "AboutMode", aboutMode));
    w.add(ini_.writeLong(section::kConfig, "TestingTimeByte", testingTimeByte));
    return w.first;
}

IniWriteResult Settings::applyDefaultFolders(DataFolders& folders, bool requestActive) {
    Writes w;
    if (platform::text::isBlank(folders.workDir)) {
        folders.workDir = kDefaultWorkDir;
        if (!requestActive) w.add(ini_.writeString(section::kConfig, "WorkDir", folders.workDir));
    }
    if (platform::text::isBlank(folders.workDir1)) {
        folders.workDir1 = kDefaultWorkDir1;
        if (!requestActive) {
            w.add(ini_.writeString(section::kConfig, "WorkDir1", folders.workDir1));
        }
    }
    return w.first;
}

IniWriteResult Settings::writeFromSettingsDialog(const DataFolders& folders, std::uint8_t aboutMode,
                                                 std::uint8_t testingTimeByte,
                                                 const FilterSettings& filters) {
    Writes w;
    w.add(ini_.writeString(section::kConfig, "WorkDir", folders.workDir));
    w.add(ini_.writeString(section::kConfig, "WorkDir1", folders.workDir1));
    w.add(ini_.writeLong(section::kConfig, "AboutMode", aboutMode));
    w.add(ini_.writeLong(section::kConfig, "TestingTimeByte", testingTimeByte));
    w.add(writeFilters(filters));
    return w.first;
}

IniWriteResult Settings::writeAboutMode(std::uint8_t aboutMode) {
    return ini_.writeLong(section::kConfig, "AboutMode", aboutMode);
}

DataFolders Settings::readDataFoldersForReport() const {
    return {ini_.readString(section::kConfig, "WorkDir", kDefaultWorkDir),
            ini_.readString(section::kConfig, "WorkDir1", kDefaultWorkDir1)};
}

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

IniWriteResult Settings::writeFilters(const FilterSettings& f) {
    const char* t = section::kTesting;
    Writes w;
    w.add(ini_.writeLong(t, "HF_BYTE", f.HF_BYTE));
    w.add(ini_.writeReal(t, "HF_PARAM3", f.HF_PARAM3));
    w.add(ini_.writeReal(t, "HF_PARAM4", f.HF_PARAM4));
    w.add(ini_.writeLong(t, "WF_BYTE", f.WF_BYTE));
    w.add(ini_.writeReal(t, "WF_PARAM3", f.WF_PARAM3));
    w.add(ini_.writeReal(t, "WF_PARAM4", f.WF_PARAM4));
    w.add(ini_.writeLong(t, "AF_BYTE", f.AF_BYTE));
    w.add(ini_.writeReal(t, "AF_PARAM3", f.AF_PARAM3));
    w.add(ini_.writeLong(t, "BF_BYTE", f.BF_BYTE));
    w.add(ini_.writeLong(t, "BF_PARAM2", f.BF_PARAM2));
    w.add(ini_.writeLong(t, "BF_PARAM3", f.BF_PARAM3));
    w.add(ini_.writeReal(t, "BF_PARAM5", f.BF_PARAM5));
    w.add(ini_.writeReal(t, "BF_PARAM6", f.BF_PARAM6));
    return w.first;
}

TraceSettings Settings::readTrace() const {
    TraceSettings tr;
    tr.MODA_X = ini_.readLong(section::kTesting, "MODA_X", 3);
    tr.MODA_Y = ini_.readLong(section::kTesting, "MODA_Y", 1);
    tr.GTYPE = ini_.readLong(section::kTesting, "GTYPE", 1);
    return tr;
}

IniWriteResult Settings::writeTrace(const TraceSettings& trace, bool withSignalType) {
    Writes w;
    w.add(ini_.writeLong(section::kTesting, "MODA_Y", trace.MODA_Y));
    w.add(ini_.writeLong(section::kTesting, "MODA_X", trace.MODA_X));
    if (withSignalType) w.add(ini_.writeLong(section::kTesting, "GTYPE", trace.GTYPE));
    return w.first;
}

std::uint8_t Settings::readChaosByte() const {
    return readByte(section::kViewRezult, "ChaosByte", 0);
}

IniWriteResult Settings::writeChaosByte(std::uint8_t value) {
    return ini_.writeLong(section::kViewRezult, "ChaosByte", value);
}

ListSettings Settings::readList(const char* sectionName, std::string_view designFormat) const {
    return {ini_.readString(sectionName, "ListFormat", designFormat),
            ini_.readLong(sectionName, "CurrentTab", 1)};
}

IniWriteResult Settings::writeList(const char* sectionName, const ListSettings& list) {
    Writes w;
    w.add(ini_.writeString(sectionName, "ListFormat", list.listFormat));
    w.add(ini_.writeLong(sectionName, "CurrentTab", list.currentTab));
    return w.first;
}

std::string Settings::readDiagnosisListFormat(std::string_view designFormat) const {
    return ini_.readString(section::kSelectDiagnosis, "ListFormat", designFormat);
}

IniWriteResult Settings::writeDiagnosisListFormat(std::string_view format) {
    return ini_.writeString(section::kSelectDiagnosis, "ListFormat", format);
}

std::int32_t Settings::readReportNumber() const {
    return ini_.readLong(section::kGetReportNumber, "ReportNumber", 1);
}

IniWriteResult Settings::writeReportNumber(std::int32_t value) {
    return ini_.writeLong(section::kGetReportNumber, "ReportNumber", value);
}

std::optional<WindowPlacement> Settings::fetchPlacement(const char* procedureName) const {
    if (!ini_.value(procedureName, "XPos")) return std::nullopt;
    WindowPlacement p;
    const auto yes = [&](const char* key) {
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

IniWriteResult Settings::updatePlacement(const char* procedureName,
                                         const WindowPlacement& placement) {
    Writes w;
    w.add(ini_.writeString(procedureName, "Maximize", placement.maximize ? "Yes" : "No"));
    w.add(ini_.writeString(procedureName, "Minimize", placement.minimize ? "Yes" : "No"));
    w.add(ini_.writeLong(procedureName, "XPos", placement.xPos));
    w.add(ini_.writeLong(procedureName, "YPos", placement.yPos));
    w.add(ini_.writeLong(procedureName, "Width", placement.width));
    w.add(ini_.writeLong(procedureName, "Height", placement.height));
    return w.first;
}

IniWriteResult Settings::close() {
    return ini_.writeString(section::kSectors, "__Dont_Touch_Me__", "Sectors");
}

}  // namespace korvan::settings
