/*
 * Gathers everything one report needs for a request. It takes the two data folders and the norms
 * convention from the settings file, checks that the patient files exist, opens the tables,
 * fetches the patient and the examination, and opens the examination with the library's norms and
 * no charts. Damaged analysis data is refused. It then looks up the knowledge-base texts for the
 * state, the recommendation and each criterion that has a grade. Every failure becomes a Failure
 * of its own kind, with a Russian message for the user and a detail that names the table. A text
 * that is not found is no failure and stays an empty optional for makeContent to report.
 */
#include "dictionary/dates.h"
#include "dictionary/files.h"
#include "dictionary/settings.h"
#include "ostrel/report.h"
#include "platform/text.h"
#include "pulvek/exports.h"

namespace ostrel {

namespace settings = dictionary::settings;
namespace {

fs::path under(const fs::path& workingFolder, const fs::path& p) {
    // Relative paths are taken against the working folder, not the process's current folder.
    return p.is_absolute() ? p : workingFolder / p;
}

Failure tablesFailure(const dictionary::Error& e, std::string text) {
    // The detail reads "table: message", or just the message when no table is named.
    return {Failure::Kind::Tables, std::move(text),
            (e.table.empty() ? std::string() : e.table + ": ") + e.message};
}

std::string examinationName(const Request& r) {
    // For example, «00001/24/П» followed by "от" and the formatted date and time of the
    // examination.
    return "«" + r.number + "» от " + dictionary::formatDate(r.resdate) + " " +
           dictionary::formatTimeHms(r.restime);
}

struct Folders {
    fs::path patients, knowledge;
    // Stays 0 when no settings file is given.
    std::uint8_t standartByte = 0;
};

// The two data folders and the band convention of the norms, as the results window reads them
// from the same file. Without a settings file, the defaults; a settings file that is there but
// cannot be read (a folder, a device, a FIFO, too large) is a failure, since the folders it
// names are not known.
Result<Folders> readSettings(const Request& r, const fs::path& workingFolder) {
    dictionary::settings::DataFolders folders{dictionary::settings::kDefaultWorkDir,
                                              dictionary::settings::kDefaultWorkDir1};
    Folders out;
    if (!r.settingsFile.empty()) {
        const fs::path file = under(workingFolder, r.settingsFile);
        const dictionary::settings::Settings s(file);
        if (std::optional<std::string> problem = s.ini().problem()) {
            return Failure{Failure::Kind::Settings,
                           "Файл настроек " + file.string() + " не читается. Отчет не создан.",
                           std::move(*problem)};
        }
        // The values read may be blank, and the folder helper below then falls back to each
        // folder's default on its own.
        folders = s.readDataFoldersForReport();
        out.standartByte = s.readConfigOptions().standartByte;
    }
    const auto folder = [&](const std::string& value, const char* fallback) {
        // A value that clips to nothing takes the default, so a blank knowledge-folder entry gives
        // kDefaultWorkDir1 under the working folder.
        const std::string_view v = platform::text::clip(value);
        return under(workingFolder, v.empty() ? fs::path(fallback) : fs::path(std::string(v)));
    };
    out.patients = folder(folders.workDir, dictionary::settings::kDefaultWorkDir);
    out.knowledge = folder(folders.workDir1, dictionary::settings::kDefaultWorkDir1);
    return out;
}

// Opening creates missing patient files; a report must not leave empty tables behind where
// the settings point at the wrong folder.
std::optional<Failure> checkPatientFiles(const dictionary::TablePaths& paths) {
    // Only the persons and inspection files are checked here. Problems in the knowledge base show
    // up later, when the examination is opened.
    for (const auto& [file, kind] :
         {std::pair{paths.persons, dictionary::FileKind::Persons},
          std::pair{paths.inspection, dictionary::FileKind::Inspection}}) {
        if (dictionary::Status st = dictionary::checkDatabaseFile(file, kind); !st) {
            return tablesFailure(st.error(), "Нет данных пациентов: файл " + file.string() +
                                                 " не найден или не читается. Отчет не создан.");
        }
    }
    return std::nullopt;
}

}  // namespace

Result<Inputs> readInputs(const Request& r, const fs::path& workingFolder) {
    const Result<Folders> read = readSettings(r, workingFolder);
    if (!read) return read.error();
    const Folders& folders = *read;
    const dictionary::TablePaths paths =
        dictionary::tablePaths(folders.patients.string(), folders.knowledge.string());
    if (auto f = checkPatientFiles(paths)) return *f;
    auto session = dictionary::Session::open(paths);
    if (!session) {
        return tablesFailure(session.error(),
                             "Не удалось открыть базу данных пациентов. Отчет не создан.");
    }
    dictionary::Session& tables = **session;

    // An error means the table could not be read, while an empty result means no such patient.
    // Each case has its own failure.
    auto patient = tables.persons().fetchByNumber(r.number, false);
    if (!patient) {
        return tablesFailure(patient.error(), "Не удалось прочитать данные пациента «" + r.number +
                                                  "». Отчет не создан.");
    }
    if (!*patient) {
        return Failure{
            Failure::Kind::NoPatient,
            "Пациент с регистрационным номером «" + r.number + "» не найден. Отчет не создан.",
            "Persons: no patient " + r.number};
    }
    // The examination is found by its full key: number, day number and clock value.
    auto inspection = tables.inspections().fetchByKey(r.number, r.resdate, r.restime);
    if (!inspection) {
        return tablesFailure(inspection.error(), "Не удалось прочитать обследование " +
                                                     examinationName(r) + ". Отчет не создан.");
    }
    if (!*inspection) {
        return Failure{
            Failure::Kind::NoExamination,
            "Обследование пациента " + examinationName(r) + " не найдено. Отчет не создан.",
            "Inspection: no examination " + r.number + " " + std::to_string(r.resdate) + " " +
                std::to_string(r.restime)};
    }

    // The norms from the library, as the results window has them; the report shows no charts.
    auto opened = exam::openExamination(tables, **patient, (*inspection)->id, folders.standartByte,
                                        pulvek::libraryNorma, exam::Charts::Skipped);
    if (!opened) {
        const std::string& table = opened.error().table;
        // An error in one of the two patient tables is blamed on the examination, and an error in
        // any other table on the knowledge-base folder.
        if (table == "Inspection" || table == "Persons") {
            return tablesFailure(opened.error(), "Не удалось прочитать обследование " +
                                                     examinationName(r) + ". Отчет не создан.");
        }
        return tablesFailure(opened.error(), "Не удалось прочитать базу знаний в папке " +
                                                 folders.knowledge.string() + ". Отчет не создан.");
    }
    Inputs in;
    in.examination = std::move(*opened);
    // The detail tells the two cases apart: analysis data that is missing or of the wrong size, or
    // data that holds impossible values.
    if (!in.examination->analysisUsable || in.examination->analysisDamaged) {
        return Failure{Failure::Kind::DamagedAnalysis,
                       "Нарушение структуры данных: результаты обследования " + examinationName(r) +
                           " не читаются. Отчет не создан.",
                       in.examination->analysisUsable
                           ? "Inspection: the analysis BLOB of " + r.number +
                                 " holds values no analysis stores"
                           : "Inspection: the analysis BLOB of " + r.number +
                                 " is missing or not 781,025 bytes"};
    }

    const pulvek::KorvanGroup& g = *in.examination->korvan;
    auto kb = tables.knowledge();
    // A read error becomes a failure, while a record that is not found passes on as an empty
    // optional. The key numbers are narrowed to 16 bits.
    const auto text = [&](int numR, int numO,
                          int numS) -> Result<std::optional<dictionary::SpocRecord>> {
        auto found = kb.spoc(std::int16_t(numR), std::int16_t(numO), std::int16_t(numS));
        if (!found) {
            return tablesFailure(found.error(),
                                 "Не удалось прочитать тексты базы знаний. Отчет не создан.");
        }
        return *found;
    };
    auto state = text(1, 0, g.ZAKL);
    if (!state) return state.error();
    in.state = *state;
    auto recommendation = text(2, 0, g.ZAKL);
    if (!recommendation) return recommendation.error();
    in.recommendation = *recommendation;
    for (int k = 1; k <= 5; ++k) {
        const std::optional<int> grade = criterionGrade(g.NSR[std::size_t(k)]);
        // A criterion with an out-of-range score gets no lookup, and its slot stays empty for
        // makeContent to record with the raw score.
        if (!grade) continue;
        auto criterion = text(1, k, *grade);
        if (!criterion) return criterion.error();
        in.criteria[std::size_t(k - 1)] = *criterion;
    }
    return in;
}

}  // namespace ostrel
