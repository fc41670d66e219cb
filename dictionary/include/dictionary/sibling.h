#pragma once
// The sibling product's five tables on SQLite, in files of its own beside the main product's:
// in its patient-data folder Persons.db (PERSONS, the main product's patient record with its
// fields, widths and keys, the photo kept in the row) and Inspection.db (INSPECTION, whose group
// INSP:IMPORTGROUP is the reply record the main program sent back), in its knowledge-base folder
// Dorsen_I.db (THEMES, HEADINGS and LEVELS: the report texts and pictures). Its files carry the
// sibling product's application id and name their kind, and are checked as the main product's
// are; any other file in their place is refused and left untouched.
//
// The report generator opens PERSONS and INSPECTION read-only and writes only the marks of
// HEADINGS; the seed tool creates the files and fills them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/import_group.h"
#include "dictionary/records.h"
#include "dictionary/result.h"

namespace dictionary::sibling {

using Blob = std::vector<std::uint8_t>;

// Widths of the sibling product's own fields, in characters (what a value is cut to when
// stored); the fields it shares with the main product have the main product's (dictionary::width).
namespace width {
inline constexpr int kName = 50;  // THE:NAMETHEME, HEA:NAMEHEADING, LEV:NAMELEVEL
inline constexpr int kMemo = 10000;
inline constexpr int kRtfMemo = 30000;
}  // namespace width

struct SiblingPaths {
    std::filesystem::path persons;     // WorkDir/Persons.db
    std::filesystem::path inspection;  // WorkDir/Inspection.db
    std::filesystem::path knowledge;   // WorkDir1/Dorsen_I.db
};
// The paths from the two folders (trailing blanks of the folders ignored).
SiblingPaths siblingPaths(std::string_view workDir, std::string_view workDir1);

// The sibling product's settings file names the two folders as the main product's does
// ([Config] WorkDir and WorkDir1) and keeps the options of its report in this section.
inline constexpr const char* kReportSection = "LomtanReport";

// THEMES: a theme of a report section.
struct ThemeRecord {
    std::int32_t NUMBERSECTION = 0;  // 1..7
    std::int32_t NUMBERTHEME = 0;
    std::string NAMETHEME;
    std::uint8_t TYPE = 0;
    std::string DESCRIPTIONTHEMEM, RTFDESCRIPTIONTHEMEM, DESCRIPTIONTHEMEW, RTFDESCRIPTIONTHEMEW;
    Blob PICTUREM, PICTUREW;
    bool operator==(const ThemeRecord&) const = default;
};

// HEADINGS: a heading (rubric) of a theme, with the operator's report mark.
struct HeadingRecord {
    std::int32_t NUMBERSECTION = 0;
    std::int32_t NUMBERTHEME = 0;
    std::int32_t NUMBERHEADING = 0;
    std::string NAMEHEADING;
    std::uint8_t TYPE = 0;  // report mark: 1 marked, 0 not marked
    std::uint8_t GRAPHTYPE = 0;
    std::string DESCRIPTIONHEADINGM, RTFDESCRIPTIONHEADINGM, DESCRIPTIONHEADINGW,
        RTFDESCRIPTIONHEADINGW;
    Blob PICTUREM, PICTUREW;
    bool operator==(const HeadingRecord&) const = default;
};

// LEVELS: the text of one level of a heading (M for men, W for women).
struct LevelRecord {
    std::int32_t NUMBERSECTION = 0;
    std::int32_t NUMBERTHEME = 0;
    std::int32_t NUMBERHEADING = 0;
    std::int32_t NUMBERLEVEL = 0;  // 1 to the section's number of levels
    std::string NAMELEVEL;
    std::uint8_t TYPE = 0;
    std::string DESCRIPTIONLEVELM, DESCRIPTIONLEVELW, RTFLEVELM, RTFLEVELW;
    Blob PICTUREM, PICTUREW;
    bool operator==(const LevelRecord&) const = default;
};

// What the lists show.
struct ThemeRow {
    std::int32_t NUMBERSECTION = 0;
    std::int32_t NUMBERTHEME = 0;
    std::string NAMETHEME;
    bool operator==(const ThemeRow&) const = default;
};
struct HeadingKey {
    std::int32_t NUMBERSECTION = 0;
    std::int32_t NUMBERTHEME = 0;
    std::int32_t NUMBERHEADING = 0;
    bool operator==(const HeadingKey&) const = default;
};
struct HeadingRow {
    HeadingKey key;
    std::string NAMEHEADING;
    std::uint8_t TYPE = 0;
    bool operator==(const HeadingRow&) const = default;
};

// PERSONS as the sibling product keeps it is the main product's patient record. The report
// reads the number, the names, the sex, the birthday and the synthesis group; the birth data
// are what the synthesis group was computed from. Only these, the running number and the comment
// are stored here; the other fields keep their empty values.
using dictionary::PersonRecord;

// The per-level byte arrays of an examination, one per report section: REZBYTE (three bytes a
// level) and USEBYTE (1 leaves the level out of the report).
inline constexpr std::array<int, 7> kSectionLevels = {2, 3, 4, 7, 12, 12, 12};

// INSPECTION of the sibling product.
struct InspectionRecord {
    std::string NUMBER;
    ImportGroup IMPORTGROUP;  // RESDATE and RESTIME are its first members
    // [s-1] belongs to section s: kSectionLevels[s-1] levels of three bytes, or one byte.
    std::array<std::vector<std::array<std::uint8_t, 3>>, 7> REZBYTE;
    std::array<std::vector<std::uint8_t>, 7> USEBYTE;
    std::int32_t NUMBERPROG = 0;
    double PRICE = 0;
    std::string DOCTOR;
    std::string THEME, GROUPNAME, FACTOR;
    std::uint8_t FACTORMODE = 0;
    std::string RESERVE1, RESERVE2, RESERVE3;

    InspectionRecord();  // arrays of their sizes, all 0
    bool operator==(const InspectionRecord&) const = default;
};

enum class SiblingFile { Persons, Inspection, Knowledge };
const char* fileLabel(SiblingFile file);  // "Persons", "Inspection", "Dorsen_I"

class Database {
  public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The report generator's access: PERSONS and INSPECTION read-only, the knowledge base
    // read-write (for the marks). Every file must exist and be ours.
    static Result<std::unique_ptr<Database>> open(const SiblingPaths& paths,
                                                  const OpenOptions& options = {});
    // Creates the three files (none of them may exist) and opens them for writing.
    static Result<std::unique_ptr<Database>> create(const SiblingPaths& paths);

    // --- the lists of the window ---
    // The themes of a section in THE:KEY1 order.
    Result<std::vector<ThemeRow>> themes(std::int32_t section);
    // The headings of a theme in HEA:KEY1 order.
    Result<std::vector<HeadingRow>> headings(std::int32_t section, std::int32_t theme);
    // Every heading in HEA:KEY1 order.
    Result<std::vector<HeadingRow>> allHeadings();

    // --- the marks ---
    // Turns the heading's mark over as it stands in the table now: a heading shown as marked
    // (any value but 0) becomes 0, an unmarked one 1. NoRecord when the heading is gone.
    Result<std::uint8_t> toggleMark(const HeadingKey& key);
    // Sets the mark of every heading, in one transaction.
    Status setAllMarks(std::uint8_t type);

    // --- what the report reads ---
    Result<std::optional<HeadingRecord>> heading(const HeadingKey& key);
    Result<std::optional<LevelRecord>> level(const HeadingKey& key, std::int32_t level);
    // PERS:KEY1: the number without regard to letter case and trailing blanks.
    Result<std::optional<PersonRecord>> person(std::string_view number);
    // INSP:KEY1: number (letter case ignored), date and time.
    Result<std::optional<InspectionRecord>> inspection(std::string_view number, std::int32_t date,
                                                       std::int32_t time);

    // --- the seed tool's writes ---
    Status insert(const ThemeRecord& t);
    Status insert(const HeadingRecord& h);
    Status insert(const LevelRecord& l);
    Status insert(const PersonRecord& p);
    Status insert(const InspectionRecord& r);
    // Runs `work` in one transaction over the three files: all of it is kept, or none.
    Status transaction(const std::function<Status()>& work);

  private:
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dictionary::sibling
