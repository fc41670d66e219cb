#pragma once
// The report procedure without its window: the section shown, the report options, the marks of
// the headings, the build of the document through the Word class, and what is left to do when
// the window closes. The window (report_window.h) only shows and forwards.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dictionary/sibling.h"
#include "mirell/charts.h"
#include "mirell/command_line.h"
#include "office/word_class.h"

namespace mirell {

// The sibling product's tables, which the dictionary declares.
using dictionary::Error;
using dictionary::ErrorCode;
using dictionary::Result;
using dictionary::Status;
using dictionary::sibling::Blob;
using dictionary::sibling::Database;
using dictionary::sibling::fileLabel;
using dictionary::sibling::HeadingKey;
using dictionary::sibling::HeadingRecord;
using dictionary::sibling::HeadingRow;
using dictionary::sibling::InspectionRecord;
using dictionary::sibling::LevelRecord;
using dictionary::sibling::PersonRecord;
using dictionary::sibling::SiblingFile;
using dictionary::sibling::SiblingPaths;
using dictionary::sibling::siblingPaths;
using dictionary::sibling::ThemeRecord;
using dictionary::sibling::ThemeRow;

inline constexpr int kSections = 7;

// The report sections: title typed into the report and its number of levels (0: CountLevel,
// which the build sets to 7 before section 4 and to 12 before sections 5 to 7).
struct SectionDef {
    int number;
    const char* title;
    int levels;
    const char* tab;  // the caption of its tab in the window
};
extern const std::array<SectionDef, kSections> kSectionDefs;

// Marked headings per section (any mark but 0 counts) and their total. Headings of a section
// outside 1 to 7 have no place here and are left out.
struct MarkCounts {
    std::array<std::int32_t, kSections> section{};
    std::int32_t total = 0;
    bool operator==(const MarkCounts&) const = default;
};
MarkCounts countMarks(std::span<const HeadingRow> headings);

// Writes a BLOB's bytes unchanged into a new file, whole (a link of that name is replaced, never
// written through): 0 when done or when the BLOB is empty (no file is made then), 36 for a
// blank file name, else the system's error number.
struct BlobWriteResult {
    int code = 0;
    std::string message;  // names the file; empty when code is 0
};
BlobWriteResult writeBlob(const std::filesystem::path& file, std::span<const std::uint8_t> blob);

// The chart picture files below the current folder: Template/Lomt<name>.png (from the
// synthesis results) and Template/Dors<name>.png (from the measured results).
std::filesystem::path synthesisPicture(const std::filesystem::path& folder, ChartId id);
std::filesystem::path measuredPicture(const std::filesystem::path& folder, ChartId id);
// Template/Temp<n>.bmp: the n-th knowledge-base picture written during the run.
std::filesystem::path levelPicture(const std::filesystem::path& folder, int number);
std::filesystem::path templateFile(const std::filesystem::path& folder);  // Template/Mirell.doc
std::filesystem::path reportFile(const std::filesystem::path& folder);    // Mirell.doc

// Writes one chart's picture file from its queue.
class ChartPictureWriter {
  public:
    virtual ~ChartPictureWriter() = default;
    // An error message naming the file, or empty when written.
    virtual std::string write(ChartId id, const ChartQueue& queue, const std::string& title,
                              const std::filesystem::path& file) = 0;
};

// What the window shows while a build runs.
class BuildObserver {
  public:
    virtual ~BuildObserver() = default;
    virtual void message(const std::string& text) { (void)text; }
    virtual void progressRange(std::int32_t maximum) { (void)maximum; }
    virtual void progress(std::int32_t value) { (void)value; }
    // The nine queues after a filling, with the charts' title.
    virtual void chartsFilled(const ChartQueues& queues, const std::string& title) {
        (void)queues;
        (void)title;
    }
};

enum class BuildFailure {
    PatientMissing,     // no patient of the command line's number
    InspectionMissing,  // no examination of the command line's key
    Table,              // a table could not be read
    Picture,            // a chart or knowledge-base picture could not be written
    Word,               // Word refused a step
    ReportNotSaved,     // the report file (Mirell.doc of the current folder) cannot be written
    OutOfMemory,        // memory ran out on the way
};
struct BuildError {
    BuildFailure kind;
    std::string detail;  // technical: the table's, file's or Word's own text
    std::optional<Error> table;
};

// One run of the report procedure.
class ReportProcedure {
  public:
    ReportProcedure(CommandLine command, std::filesystem::path settingsFile,
                    ReportSettings settings, Database& database,
                    std::filesystem::path currentFolder);

    const CommandLine& command() const { return command_; }
    const ReportSettings& settings() const { return settings_; }
    const std::filesystem::path& currentFolder() const { return folder_; }

    // The tab shown, 1 to 7 (1 when the window opens).
    int section() const { return section_; }
    void setSection(int section);
    std::uint8_t pictureByte() const { return settings_.pictureByte; }
    void setPictureByte(std::uint8_t value) { settings_.pictureByte = value; }
    std::uint8_t countLevel() const { return settings_.countLevel; }

    Result<std::vector<ThemeRow>> themes();
    Result<std::vector<HeadingRow>> headings(const ThemeRow& theme);
    Result<std::uint8_t> toggleMark(const HeadingKey& key) { return db_.toggleMark(key); }
    Status markAll() { return db_.setAllMarks(1); }
    Status clearAll() { return db_.setAllMarks(0); }

    // Builds and saves the report through `word` (whose WINDOW and CONTROL are set) and makes
    // it visible. Nothing is built when the patient or the examination is missing; any step
    // that fails ends the build with its reason, and so does memory that runs out.
    std::optional<BuildError> build(office::MSWordClass& word, ChartPictureWriter& pictures,
                                    BuildObserver& observer);
    // The knowledge-base pictures written so far (Temp1.bmp to Temp<n>.bmp).
    int picturesWritten() const { return nextPicture_ - 1; }

    // The window closes: the report options go back to the sibling product's settings file
    // when the window really opened and a file was named (a file not there yet is created);
    // the picture files of the run are deleted. The write's outcome is returned (ok when
    // nothing was to be written).
    platform::IniWriteResult close(bool windowOpened);

  private:
    CommandLine command_;
    std::filesystem::path settingsFile_;
    ReportSettings settings_;
    Database& db_;
    std::filesystem::path folder_;
    int section_ = 1;
    int nextPicture_ = 1;
};

}  // namespace mirell
