#pragma once
// The examination report: the patient, the examination's regulation state, the knowledge
// base's texts on its conclusion and criteria, its recommendations and the 48 rows of its
// indices against their norms, filled into the Word template "Template/Ostrel.doc" of the
// working folder through MSWordClass and saved there as "Ostrel.doc".
//
// Everything is read and checked before Word is started: a patient or an examination that
// cannot be found, or an examination whose analysis is not the stored layout, gives a failure
// and no document. The norms and the rows are those the results window shows for the same
// examination (the same builder, the band convention of the same settings file).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/session.h"
#include "exam/examination.h"
#include "exam/statistics.h"
#include "ostrel/request.h"
#include "platform/result.h"

namespace office {
class MSWordClass;
}

namespace ostrel {

namespace fs = std::filesystem;

// Why no report was written.
struct Failure {
    enum class Kind {
        Settings,         // the settings file is there but could not be read
        Tables,           // a data folder or table could not be read
        NoPatient,        // no patient with the registration number
        NoExamination,    // no examination of the patient at that date and time
        DamagedAnalysis,  // the examination's analysis is missing, not the stored layout or
                          // holds values no analysis stores
        NoTemplate,       // the template is missing or lacks a place the filling needs
        Word,             // Word refused a step of the filling
        Save,             // the document could not be saved
        OutOfMemory,      // memory ran out while the report was made
    };
    Kind kind = Kind::Tables;
    std::string text;    // the operator's sentence
    std::string detail;  // for the technical log: file, table or command, and the engine's text
};

template <class T>
using Result = platform::Result<T, Failure>;

struct Done {};
using Status = Result<Done>;

// Colours the report types in (0x00BBGGRR).
inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kRed = 255;
inline constexpr std::int32_t kNavy = 0x800000;

// The row of the state table that is emphasised: KGT:PARS - 1, and 0 below that (the sums 0 and
// 1 share the first row); nullopt for a sum above 10, which no row stands for.
std::optional<int> stateDigit(std::uint32_t pars);
// The grade of a criterion's score (2 .. -2 give 1 .. 5): the key of its texts; nullopt for a
// score outside -2..2, which has no texts.
std::optional<int> criterionGrade(std::int32_t score);
// Whether criterion 1..5 lies outside its normal band: scores beyond -1..1, and for criterion 2
// the scores 1 and -2.
bool criterionMarked(int criterion, std::int32_t score);
// Conclusions 1..5 count as normal.
bool conclusionNormal(std::uint8_t zakl);
// The colour of a statistics row: headings navy, values outside their norm red, others black.
std::int32_t rowColour(exam::RowKind kind);

// The report's data, read from the tables.
struct Inputs {
    std::unique_ptr<exam::Examination> examination;  // patient, record, groups, norms, rows
    // The knowledge base's texts (SPOC) for the state (1, 0, conclusion), the recommendations
    // (2, 0, conclusion) and criteria 1..5 (1, k, grade); nullopt where the base has none.
    std::optional<dictionary::SpocRecord> state, recommendation;
    std::array<std::optional<dictionary::SpocRecord>, 5> criteria;
};

// Reads the settings file of the request (relative names from `workingFolder`), the patient,
// the examination with its analysis and norms, and the knowledge-base texts.
Result<Inputs> readInputs(const Request& request, const fs::path& workingFolder);

// One emphasised line of the assessment table with its longer text.
struct Assessment {
    std::string name;       // SPO:SUBNAM_O: the table's cell
    std::string text;       // SPO:MEM: the conclusion's paragraph
    bool emphasis = false;  // conclusion: not normal; criterion: marked
};

// What goes into the template, every text as it is typed.
struct Content {
    std::string surname, givenName, patronymic;
    std::optional<std::string> sex;  // nullopt: the placeholder stays
    std::string birthday, date, time;
    std::optional<int> stateDigit;
    Assessment state;
    std::array<Assessment, 5> criteria;
    std::string recommendation;
    std::vector<exam::StatisticsRow> statistics;
    // Over the statistics, when their norms are not the patient's age's; empty when they are.
    std::string normsNote;
    // Keys of knowledge-base texts that are missing ("1, 3, 5"): their places stay empty.
    std::vector<std::string> missingTexts;
};

Content makeContent(const Inputs& inputs);

// The stages of the filling as the progress window shows them: the stage's text and how many
// of the four counted stages are done.
inline constexpr int kStages = 4;
using Progress = std::function<void(const std::string& message, int done)>;

// Opens `templateFile` read-only in Word (started on the object's control when not running),
// fills it with the content, saves it as `output` and makes Word visible.
Status fillReport(office::MSWordClass& word, const Content& content, const fs::path& templateFile,
                  const fs::path& output, const Progress& progress = {});

// The template and the report in a working folder.
fs::path templatePath(const fs::path& workingFolder);
fs::path outputPath(const fs::path& workingFolder);

struct Environment {
    fs::path workingFolder;
    // What making Word visible does with the saved report; empty: the desktop's viewer.
    std::function<void(const fs::path&)> showDocument;
    Progress progress;
    // Keys of the knowledge base without a text, told before the filling starts.
    std::function<void(const std::vector<std::string>&)> missingTexts;
};

// The whole run: reads, fills through our Word server, saves; the saved report's path. The first
// stage is told before anything is read. Memory that runs out on the way is a failure too.
Result<fs::path> runReport(const Request& request, const Environment& environment);

}  // namespace ostrel
