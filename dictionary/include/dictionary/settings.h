#pragma once
// The typed settings of the main settings file "Korvan.INI": every section and key the
// programs read or write, with their defaults and the rules of who writes what and when.
// Reads never fail (an absent file or key gives the default); writes report their outcome,
// which callers may ignore, and every failed write also goes to the write-failure handler
// (through which the windows tell the operator, once, that settings were not saved). The keys
// of one operation (a window's place, the frame's closing keys, the filters) are one rewrite.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini.h"

namespace dictionary::settings {

inline constexpr const char* kFileName = "Korvan.INI";
// The technical log beside it, which the main program and the programs it starts write.
inline constexpr const char* kLogFileName = "Korvan.log";
inline constexpr const char* kDefaultWorkDir = "DataBase";
inline constexpr const char* kDefaultWorkDir1 = "DataBase1";

// Sections in which windows keep their position; several also hold settings keys.
namespace section {
inline constexpr const char* kConfig = "Config";
inline constexpr const char* kTesting = "Testing";
inline constexpr const char* kViewRezult = "ViewRezult";
inline constexpr const char* kMain = "Main";
inline constexpr const char* kCalendar = "Calendar";
inline constexpr const char* kPersonsTable = "PersonsTable";
inline constexpr const char* kUpdatePersons = "UpdatePersons";
inline constexpr const char* kGetReportNumber = "GetReportNumber";
inline constexpr const char* kUpdateDiagnosis = "UpdateDiagnosis";
inline constexpr const char* kSelectDiagnosis = "SelectDiagnosis";
inline constexpr const char* kBrowseCity = "BrowseCity";
inline constexpr const char* kUpdateCity = "UpdateCity";
inline constexpr const char* kBrowseTempFile = "BrowseTempFile";
inline constexpr const char* kUpdateTempFile = "UpdateTempFile";
inline constexpr const char* kDeleteAllRecords = "DeleteAllRecords";
inline constexpr const char* kSetupCard = "SetupCard";
inline constexpr const char* kLoadParam = "LoadParam";
inline constexpr const char* kViewCardio = "ViewCardio";
inline constexpr const char* kSearchForRetro = "Search_For_Retro";
inline constexpr const char* kSearchRetroProc = "SearchRetroProc";
inline constexpr const char* kShowRetro = "Show_Retro";
inline constexpr const char* kSelectPers = "SelectPers";
inline constexpr const char* kKorvanReport = "KorvanReport";
inline constexpr const char* kSectors = "Sectors";
}  // namespace section

// The two data folders: patient data (WorkDir) and knowledge base (WorkDir1), no trailing
// path separator.
struct DataFolders {
    std::string workDir;
    std::string workDir1;
};

// [Config] options other than the folders.
struct ConfigOptions {
    std::uint8_t aboutMode = 0;        // 1 shows the About window as a splash at start
    std::uint8_t testingTimeByte = 0;  // 0 = 2-minute test, 1 = 5-minute test
    std::uint8_t testingType = 0;      // signal source: 0 device; 1, 2, 11, 12 import file
    std::uint8_t standartByte = 0;     // norm convention handed to the library
};

// The thirteen [Testing] filter keys, defaults as on reading an empty file.
struct FilterSettings {
    std::uint8_t HF_BYTE = 1;  // high-pass on/off
    double HF_PARAM3 = 0;      // high-pass time constant, s
    double HF_PARAM4 = 0.5;    // high-pass cut-off, Hz
    std::uint8_t WF_BYTE = 1;  // low-pass on/off
    double WF_PARAM3 = 100;    // low-pass first-minimum frequency, Hz
    double WF_PARAM4 = 0;      // low-pass window length, s
    std::uint8_t AF_BYTE = 1;  // adaptive notch on/off
    double AF_PARAM3 = 50;     // notch frequency, Hz
    std::uint8_t BF_BYTE = 0;  // fourth filter on/off
    std::int32_t BF_PARAM2 = 0;
    std::int32_t BF_PARAM3 = 1;
    double BF_PARAM5 = 500;
    double BF_PARAM6 = 500;
    bool operator==(const FilterSettings&) const = default;
};

// [Testing] trace settings of the recording window and the ECG viewer.
struct TraceSettings {
    std::int32_t MODA_X = 3;  // 1..3: trace width of 3, 7 or 12 s
    std::int32_t MODA_Y = 1;  // 1..3: trace gain 1, 2 or 4
    std::int32_t GTYPE = 1;   // trace signal type
    bool operator==(const TraceSettings&) const = default;
};

// A browse list's remembered look: its format string and selected tab.
struct ListSettings {
    std::string listFormat;
    std::int32_t currentTab = 1;
};

// A window's remembered position, keys "Maximize", "Minimize" ("Yes"/"No"), "XPos", "YPos",
// "Width", "Height", in the window's own units.
struct WindowPlacement {
    bool maximize = false;
    bool minimize = false;
    std::int32_t xPos = 0;
    std::int32_t yPos = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The settings object of a program run: one per process, on one file name that every direct
// read and write goes through (and that is handed to the report programs).
class Settings {
  public:
    explicit Settings(std::filesystem::path fileName = kFileName);

    const std::filesystem::path& fileName() const { return ini_.path(); }
    // Called with each write that failed; none by default.
    void setWriteFailureHandler(std::function<void(const platform::IniWriteResult&)> handler);
    platform::IniFile& ini() { return ini_; }
    const platform::IniFile& ini() const { return ini_; }

    // --- [Config] ---
    // Frame opening with no request active: both folders read with an empty default; a blank
    // one becomes "DataBase" / "DataBase1" and is written back at once.
    DataFolders openDataFolders();
    // Frame opening (with or without a request).
    ConfigOptions readConfigOptions() const;
    // Frame closing with no request active: WorkDir, WorkDir1, AboutMode, TestingTimeByte,
    // in this order. With a request active the frame calls nothing here.
    platform::IniWriteResult writeOnFrameClose(const DataFolders& folders, std::uint8_t aboutMode,
                                               std::uint8_t testingTimeByte);
    // After the settings dialog was applied: blank folders become the defaults in `folders`;
    // each replaced key is written only when no request is active.
    platform::IniWriteResult applyDefaultFolders(DataFolders& folders, bool requestActive);
    // The settings dialog's "Применить": the folders, AboutMode and TestingTimeByte, then the
    // thirteen filter keys, whether or not a request is active.
    platform::IniWriteResult writeFromSettingsDialog(const DataFolders& folders,
                                                     std::uint8_t aboutMode,
                                                     std::uint8_t testingTimeByte,
                                                     const FilterSettings& filters);
    // The About window on closing.
    platform::IniWriteResult writeAboutMode(std::uint8_t aboutMode);
    // The report generator's reading: defaults "DataBase" and "DataBase1", nothing written.
    DataFolders readDataFoldersForReport() const;
    // The electrocardiograph the recording window opens: "sim[:key=value,...]", "none" or
    // "playback:<file>" ([Config] Device, default "sim"); read when a recording starts, never
    // written.
    std::string readDevice() const;

    // --- [Testing] ---
    FilterSettings readFilters() const;
    // The thirteen keys in their fixed order.
    platform::IniWriteResult writeFilters(const FilterSettings& filters);
    TraceSettings readTrace() const;
    // MODA_Y, MODA_X, then GTYPE. The recording window after a new recording writes all
    // three (before the filters); the ECG viewer only the two scales (withSignalType false).
    platform::IniWriteResult writeTrace(const TraceSettings& trace, bool withSignalType);

    // --- per-window preferences ---
    std::uint8_t readChaosByte() const;  // [ViewRezult] ChaosByte, default 0
    platform::IniWriteResult writeChaosByte(std::uint8_t value);
    // [PersonsTable] or [SelectPers]: ListFormat (default: the list's own design format) and
    // CurrentTab (default 1).
    ListSettings readList(const char* sectionName, std::string_view designFormat) const;
    platform::IniWriteResult writeList(const char* sectionName, const ListSettings& list);
    // [SelectDiagnosis] ListFormat.
    std::string readDiagnosisListFormat(std::string_view designFormat) const;
    platform::IniWriteResult writeDiagnosisListFormat(std::string_view format);
    // [GetReportNumber] ReportNumber, 1..3, default 1.
    std::int32_t readReportNumber() const;
    platform::IniWriteResult writeReportNumber(std::int32_t value);

    // --- window positions ---
    // nullopt when the section holds no position yet (the window keeps its design place).
    std::optional<WindowPlacement> fetchPlacement(const char* procedureName) const;
    platform::IniWriteResult updatePlacement(const char* procedureName,
                                             const WindowPlacement& placement);

    // Program end: the settings object's own bookkeeping entry ([Sectors]); nothing reads it.
    platform::IniWriteResult close();

  private:
    struct Writes;
    std::uint8_t readByte(const char* sectionName, const char* key, std::int32_t def) const;
    platform::IniWriteResult reported(platform::IniWriteResult result);
    platform::IniWriteResult write(const Writes& writes);
    static void addFilters(Writes& writes, const FilterSettings& filters);
    platform::IniFile ini_;
    std::function<void(const platform::IniWriteResult&)> onWriteFailure_;
};

}  // namespace dictionary::settings
