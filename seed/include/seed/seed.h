#pragma once
// The knowledge-base seed: reads the text sources under data/, builds Korvan_I.db, Mkb10.db
// and City.db, imports the full ICD-10 and city references when given them, checks a
// knowledge-base folder for every key the windows look up, and prepares a demo working folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/result.h"

namespace seed {

namespace fs = std::filesystem;
using dictionary::Error;
using dictionary::ErrorCode;
using dictionary::Result;
using dictionary::Status;

// One record of a text source:
//   @TABLE key key ...      starts a record (keys are whole numbers)
//   FIELD: text             a one-line field
//   FIELD:                  a text field whose lines follow, up to the next field or record;
//                           consecutive lines join with a blank, an empty line starts a new
//                           paragraph (CR LF)
//   # ...                   a comment line (outside texts)
struct SourceRecord {
    std::string table;
    std::vector<long> keys;
    std::map<std::string, std::string> fields;
    std::string where;  // "file:line" of the @ line
    std::string field(const std::string& name) const;
};

// A slip in a record of the sources, told with the place of its @ line.
Error sourceError(const SourceRecord& r, const std::string& what);

Result<std::vector<SourceRecord>> parseRecords(const fs::path& file);
// Tab-separated rows; '#' lines and empty lines skipped.
Result<std::vector<std::vector<std::string>>> parseTsv(const fs::path& file);

struct ImportStats {
    int rows = 0;     // stored
    int skipped = 0;  // left out (withdrawn rows, duplicate names)
    std::vector<std::string> notes;
};

// The national ICD-10 reference (';'-separated, columns ID;REC_CODE;MKB_CODE;MKB_NAME;
// ID_PARENT;ADDL_CODE;ACTUAL;DATE): current rows in tree order with their depth as level.
Result<ImportStats> importMkb10Reference(const fs::path& csv, dictionary::DatabaseBuilder& out);
// The city list (JSON array of {name, coords: {lat, lon}}): decimal degrees become degrees
// and minutes; a repeated name keeps its first city. A coordinate that is not a number of
// -90..90 (latitude) or -180..180 (longitude) fails the import, naming the city.
Result<ImportStats> importCityReference(const fs::path& json, dictionary::DatabaseBuilder& out);

// A code of the catalogue as the 6-character field holds it: a block range of one letter
// ("I10-I15") is written short ("I10-15").
std::string catalogueCode(const std::string& code);

struct BuildOptions {
    fs::path sourceDir;  // data/ of the project
    fs::path outDir;     // the knowledge-base folder to fill
    std::optional<fs::path> mkb10Reference;
    std::optional<fs::path> cityReference;
    bool replace = false;       // replace existing files (never done by the demo)
    bool skipExisting = false;  // leave existing files as they are and build the others
};
// Builds the three files and copies the pick lists (pick lists are never replaced).
Status buildKnowledge(const BuildOptions& options, std::vector<std::string>& log);

// Every key that the windows and reports look up and the knowledge-base folder lacks, one
// line each; empty when nothing is missing. A damaged file (SQLite's quick check) is reported
// alone, one line per file.
std::vector<std::string> checkKnowledge(const fs::path& kbDir);

// Whether a file the seed makes is there already and is kept as it is. A symbolic link of that
// name is not: it is removed (what it points at is never read or written), and the caller
// makes the file in its place.
bool keptAsItIs(const fs::path& file);

// Zips the parts of an Office Open XML package (every file under `partsFolder`, by its path
// there) into `target`, which appears complete or not at all; an existing target (or a link of
// that name) is replaced.
Status writeTemplate(const fs::path& partsFolder, const fs::path& target);
// The parts of the examination report's template in the data folder, and where a working
// folder keeps the template.
inline fs::path reportTemplateParts(const fs::path& sourceDir) {
    return sourceDir / "templates" / "Ostrel";
}
inline fs::path reportTemplateFile(const fs::path& workingFolder) {
    return workingFolder / "Template" / "Ostrel.doc";
}

// Prepares a demo working folder: Korvan.INI, DataBase1 with the shipped knowledge base and
// pick lists, DataBase with the demo patients of data/demo (kbseed/demo.h): portraits,
// diagnoses and examinations over months, each recorded by the acquisition library from the
// simulated electrocardiograph its demo record names and stored with its analysis BLOB, and
// Template/Ostrel.doc (the report's template). Only what is absent is created; nothing that
// exists is changed (a link in place of a file is no file of ours, and is replaced).
Status prepareDemo(const fs::path& folder, const fs::path& sourceDir,
                   std::vector<std::string>& log);

}  // namespace seed
