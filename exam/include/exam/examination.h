#pragma once
// One stored examination as the results window (and the report) shows it: the patient and
// the examination record, this examination's own copies of its result groups, the norms for
// the patient's sex and age in whole years at the examination date, and everything derived
// from them. Nothing here is shared between two openings: a second examination opened at the
// same time changes nothing in the first.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "exam/chart_data.h"
#include "exam/statistics.h"
#include "platform/lomtan.h"
#include "pulvek/groups.h"

namespace exam {

// The warning of the conclusion tab.
enum class Warning { None, PoorQuality, Extrasystoles };
inline constexpr int kPoorQualityFrom = 21;  // KGT:VALIDTESTING, % of the test not usable
std::string warningText(Warning w);
// Poor quality first, whatever the extrasystoles; then extrasystoles at or above their norm
// (none without norms).
Warning warningFor(const pulvek::KorvanGroup& korvan,
                   const std::optional<pulvek::NormaGroup>& norma);

// How the norm group of a stored result is asked of the acquisition library, for a patient of
// that sex and age in whole years under the band convention of the settings: a program asks
// the library it loaded (pulvek::libraryNorma), a test or a tool with a library of its own in
// the process asks that (pulvek::normaOf). Nothing when the stored values are such that no norm
// can be computed from them.
using NormsRequest = std::optional<pulvek::NormaGroup> (*)(const pulvek::KorvanGroup& korvan,
                                                           std::uint8_t sex, std::int32_t ageYears,
                                                           std::uint8_t standartByte);

// Whether the groups hold values that no analysis stores: a REAL not finite or beyond
// kLargestIndex in magnitude, or any value outside what the recording and the analysis leave in
// its field: a test that lasts neither 2 nor 5 minutes, a quality share outside 0..100, a
// negative rate, mean or spread, a count below zero or beyond its series (a series or ECG count
// beyond its array), criteria outside -2..2, a conclusion outside 1..20 after an analysis. Such
// a BLOB has its right size but was damaged or written by something else.
bool storedValuesDamaged(const pulvek::KorvanGroup& korvan, const pulvek::ExtremumGroup& peaks);

// Whether the norms shown for an examination are those of the patient's age. A patient may be
// stored without a birthday (day number 0), or with one after the examination, and the norms
// are then looked up for an age that is not his: what shows them says so beside them.
enum class NormsAge { Matched, NoBirthday, BirthdayAfterExamination };
NormsAge normsAge(std::int32_t birthday, std::int32_t examinationDate);
// The line shown beside norms that are not age-matched; empty when they are.
std::string normsAgeNote(NormsAge a);

struct Examination {
    dictionary::Stored<dictionary::PersonRecord> patient;
    dictionary::Stored<dictionary::InspectionRecord> inspection;
    // False when the analysis BLOB is missing or not of the stored size: then the groups are
    // zero and nothing is derived from them (no statistics rows, empty charts, no warning).
    bool analysisUsable = false;
    // True when the BLOB has its size but holds values that no analysis stores (see
    // storedValuesDamaged), or values no norm can be computed from: the rows and charts are
    // derived all the same, such a value and every missing norm as a dash. No norms are asked
    // for when the test length, mode or spread is such a value.
    bool analysisDamaged = false;
    std::unique_ptr<pulvek::KorvanGroup> korvan;
    pulvek::ExtremumGroup extremum;
    std::optional<pulvek::NormaGroup> norma;  // nothing without a usable analysis, or damaged
    std::int32_t ageYears = 0;
    NormsAge normsAge = NormsAge::Matched;  // Matched too when no norms are derived
    platform::lomtan::PassGroup pass;       // only the sex set: what the synthesis windows get
    std::vector<StatisticsRow> statistics;
    ChartData charts;            // empty when skipped
    std::string predisposition;  // the somatic-features text
    Warning warning = Warning::None;
};

// Whether the chart data are derived: the results window shows them, the report does not.
enum class Charts { Derived, Skipped };

// Reads the examination `id` of `patient` with its analysis and the knowledge-base tables it
// needs, and derives everything (the chart data only when asked). A missing or damaged BLOB
// is not an error (see analysisUsable and analysisDamaged); a table that cannot be read, or an
// examination that is gone, is.
dictionary::Result<std::unique_ptr<Examination>> openExamination(
    dictionary::Session& tables, const dictionary::Stored<dictionary::PersonRecord>& patient,
    dictionary::RowId id, std::uint8_t standartByte, NormsRequest norms,
    Charts charts = Charts::Derived);

// Whether the operator changed the examination: its attributes and comment as they would be
// stored (cut to their widths, trailing blanks off) differ from those it was opened with.
bool inspectionChanged(const dictionary::InspectionRecord& opened,
                       const dictionary::InspectionRecord& now);

// Files of the working folder that live only while a results window is open: the somatic text
// and the chart pictures.
std::filesystem::path somaticFilePath(const std::filesystem::path& workingFolder);
std::vector<std::filesystem::path> chartPicturePaths(const std::filesystem::path& workingFolder);

}  // namespace exam
