// The demo working folder.

#include <cstdio>
#include <memory>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "kbseed/seed.h"
#include "platform/ini.h"
#include "platform/lomtan.h"
#include "platform/memory_windows.h"
#include "platform/vasto2.h"
#include "platform/virtual_time.h"
#include "pulvek/library.h"

namespace kbseed {

namespace {

using namespace korvan::dict;

// "dd.mm.yyyy" as a day number; 0 when blank or malformed.
std::int32_t parseDate(const std::string& s) {
    // All three numbers must be read or the result is 0; the values are passed on without range
    // checks, e.g. "05.03.1980" becomes dayNumber(1980, 3, 5).
    int d = 0, m = 0, y = 0;
    if (std::sscanf(s.c_str(), "%d.%d.%d", &d, &m, &y) != 3) return 0;
    return dayNumber(y, m, d);
}

// "hh:mm" as hour and minute.
void parseTime(const std::string& s, std::uint8_t& h, std::uint8_t& m) {
    // `h` and `m` are written only when both parts parse, so the caller's initial values survive a
    // blank or malformed time.
    int hh = 0, mm = 0;
    if (std::sscanf(s.c_str(), "%d:%d", &hh, &mm) == 2) {
        h = static_cast<std::uint8_t>(hh);
        m = static_cast<std::uint8_t>(mm);
    }
}

// Records one test of the acquisition library on a virtual clock with the device the spec
// names, as the library's test host runs one (the same window layout, calls and lead), and
// returns its two groups; nullopt when the library did not load or the test did not end.
std::optional<std::unique_ptr<AnalysisGroups>> recordTest(const std::string& device, int minutes,
                                                          int sex, int age) {
    // Time is virtual: it moves only when the loop below calls `timers.advance`, so a test of
    // several minutes runs without real waiting.
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    // The demo's patients are its own: the device override of the environment is not theirs.
    auto dev = vasto2::makeDevice(device, clock);
    // An unknown device name ends here with nullopt; the caller counts the examination as
    // unrecorded.
    if (!dev) return std::nullopt;
    const platform::Handle client =
        windows.createWindow({0, 0, 800, 420}, platform::rgb(240, 240, 240));
    const platform::Handle trace =
        windows.createWindow({10, 10, 790, 330}, platform::rgb(0, 0, 0), client);
    const platform::Handle progress =
        windows.createWindow({10, 350, 790, 370}, platform::rgb(192, 192, 192), client);
    pulvek::Library lib(pulvek::Environment{&windows, &timers, &ui, dev.get()});
    // The minute count picks only between two settings here, 1 for exactly 5 and 0 for anything
    // else; it also bounds the wait below.
    lib.SetTestingTime(minutes == 5 ? 1 : 0, 0);
    lib.SetStandart(0);
    lib.SetTimerParam(10, 25);
    lib.SetYdirection(1);
    lib.SetXdirection(1);
    lib.SetTypeSignal(1);
    lib.SetHFParam(0, 0, 0);
    lib.SetWFParam(0, 0, 0);
    lib.SetAFParam(0, 0);
    lib.SetBFParam(0, 0, 0, 0, 0);
    lib.SetCurrentChannel(2);
    // The settings calls above come before initialisation; a library that does not report
    // `kLoaded` is never started.
    if (lib.InitialKorvanLibrary(client, trace, progress, std::uint8_t(sex), age) !=
        pulvek::kLoaded) {
        return std::nullopt;
    }
    lib.StartTesting(0);
    bool complete = false, failed = false;
    // The limit allows one minute past the test length on the virtual clock: 5 minutes gives
    // 360000 ms, reached in 10 ms steps.
    const std::int64_t limitMs = std::int64_t(minutes) * 60000 + 60000;
    while (!complete && !failed && clock.nowMs() < limitMs) {
        timers.advance(10);
        // Each step drains every queued message; completion and device error are both tracked, and
        // either one ends the loop.
        for (const auto& m : windows.takeMessages()) {
            complete |= m.message == pulvek::kMsgTestComplete;
            failed |= m.message == pulvek::kMsgDeviceError;
        }
    }
    // The library is shut down on every path after a successful initialisation, before the outcome
    // is checked, so a failed or timed-out test also releases it.
    lib.KillKorvanLibrary();
    if (!complete) return std::nullopt;
    // The groups are copied out of the library before it goes out of scope.
    auto groups = std::make_unique<AnalysisGroups>();
    groups->korvan = lib.korvan();
    groups->extremum = lib.extremum();
    return groups;
}

// Every record is inserted inside one transaction opened here, and the commit is reached only when
// all records were handled; any error returns before it. The counters feed the summary lines.
Status addPatients(Session& s, const std::vector<SourceRecord>& records,
                   std::vector<std::string>& log) {
    auto t = s.begin();
    if (!t) return t.error();
    int patients = 0, diagnoses = 0, examinations = 0, unrecorded = 0;
    for (const SourceRecord& r : records) {
        // Keeps the error's code, table and key and prefixes the message with the record's
        // location in the source file.
        const auto fail = [&](const Error& e) {
            return Error{e.code, e.table, e.key, r.where + ": " + e.message};
        };
        if (r.table == "PERSON") {
            PersonRecord p;
            p.NUMBER = r.field("NUMBER");
            // AN is the numeric value of NUMBER; a number that is not numeric gives 0.
            p.AN = std::atoi(p.NUMBER.c_str());
            p.FIRSTNAME = r.field("FIRSTNAME");
            p.SECONDNAME = r.field("SECONDNAME");
            p.LASTNAME = r.field("LASTNAME");
            p.SEX = static_cast<std::uint8_t>(std::atoi(r.field("SEX").c_str()));
            p.BIRTHDAY = parseDate(r.field("BIRTHDAY"));
            parseTime(r.field("BIRTHTIME"), p.BIRTHDHOUR, p.BIRTHDMIN);
            // City coordinates are copied only when a city is named and found in the knowledge
            // base; otherwise F00 to F04 keep their defaults.
            if (const std::string city = r.field("CITY"); !city.empty()) {
                auto c = s.cities().fetchByName(city);
                if (c && c->has_value()) {
                    const CityRecord& cr = (*c)->record;
                    p.F00 = cr.F00;
                    p.F01 = cr.F01, p.F02 = cr.F02, p.F03 = cr.F03, p.F04 = cr.F04;
                }
            }
            p.HOMEPHONE = r.field("HOMEPHONE");
            p.ADDRESS = r.field("ADDRESS");
            p.THEME = r.field("THEME");
            p.GROUPNAME = r.field("GROUPNAME");
            p.FACTOR = r.field("FACTOR");
            p.COMMENT = r.field("COMMENT");
            p.LASTINSPECTIONDATE = parseDate(r.field("LASTINSPECTIONDATE"));
            // As the patient form does on saving: the synthesis values of the birth data.
            const platform::lomtan::PassGroup pass{p.BIRTHDAY, p.SEX, p.BIRTHDHOUR, p.BIRTHDMIN,
                                                   p.F01,      p.F02, p.F03,        p.F04};
            // LOMTANGROUP is set only when the computation yields a value.
            if (auto g = platform::lomtan::compute(pass)) p.LOMTANGROUP = *g;
            if (auto id = s.persons().insert(p); !id) return fail(id.error());
            ++patients;
        } else if (r.table == "DIAGNOSIS") {
            DiagnosisRecord d;
            d.NUMBER = r.field("NUMBER");
            d.DIAGNOSISCODE = r.field("CODE");
            d.FIRSTDATE = parseDate(r.field("FIRSTDATE"));
            d.FIRSTNAME = r.field("DOCTOR");
            d.COMMENT = r.field("COMMENT");
            // A code found in the catalogue is replaced by the catalogue's own code and name; an
            // unknown code is kept as written, with the name left at its default.
            auto m = s.mkb10().fetchByCode(d.DIAGNOSISCODE);
            if (m && m->has_value()) {
                d.DIAGNOSISCODE = (*m)->DIAGNOSISCODE;
                d.DIAGNOSISNAME = (*m)->DIAGNOSISNAME;
            }
            if (auto id = s.diagnoses().insert(d); !id) return fail(id.error());
            ++diagnoses;
        } else if (r.table == "EXAMINATION") {
            InspectionRecord x;
            x.NUMBER = r.field("NUMBER");
            x.RESDATE = parseDate(r.field("RESDATE"));
            std::uint8_t h = 0, m = 0;
            parseTime(r.field("RESTIME"), h, m);
            x.RESTIME = clockValue(h, m, 0);
            x.THEME = r.field("THEME");
            x.GROUPNAME = r.field("GROUPNAME");
            x.FACTOR = r.field("FACTOR");
            x.FACTORMODE = static_cast<std::uint8_t>(std::atoi(r.field("FACTORMODE").c_str()));
            x.COMMENT = r.field("COMMENT");
            // The patient must already have been inserted, so a PERSON record has to come before
            // its EXAMINATION records in the file; otherwise the whole import fails.
            auto patient = s.persons().fetchByNumber(x.NUMBER, false);
            if (!patient || !patient->has_value()) {
                return Error{ErrorCode::InvalidValue, {}, {}, r.where + ": no patient " + x.NUMBER};
            }
            const PersonRecord& p = (*patient)->record;
            // The age passed to the library is in whole years at the examination date.
            const auto groups = recordTest(r.field("DEVICE"), std::atoi(r.field("MINUTES").c_str()),
                                           p.SEX, wholeYears(p.BIRTHDAY, x.RESDATE));
            // A test that could not be recorded drops only this examination; the import goes on.
            if (!groups) {
                ++unrecorded;
                continue;
            }
            // Straight from the library's groups: the BLOB and its search indices together.
            if (auto id = s.inspections().insert(x, (*groups)->korvan, (*groups)->extremum); !id)
                return fail(id.error());
            ++examinations;
        } else {
            // Any other table name ends the import with an error that names it.
            return Error{ErrorCode::InvalidValue, {}, {}, r.where + ": unknown table @" + r.table};
        }
    }
    if (Status st = t->commit(); !st) return st;
    log.push_back("DataBase: " + std::to_string(patients) + " demo patients, " +
                  std::to_string(diagnoses) + " diagnoses, " + std::to_string(examinations) +
                  " examinations");
    if (unrecorded > 0) {
        log.push_back("DataBase: " + std::to_string(unrecorded) +
                      " demo examinations left out (their device setting recorded no test)");
    }
    return {};
}

}  // namespace

// Each step keeps what already exists: the INI, the knowledge-base files (`skipExisting`), the
// report template and the patients. The knowledge base is built before the patients because the
// session opens both folders and the import looks up cities and catalogue codes in it.
Status prepareDemo(const fs::path& folder, const fs::path& sourceDir,
                   std::vector<std::string>& log) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{ErrorCode::Io, {}, {}, folder.string() + ": " + ec.message()};

    const fs::path ini = folder / "Korvan.INI";
    // An existing INI is left whole, even if its folder entries differ from the ones written
    // below.
    if (fs::exists(ini)) {
        log.push_back("Korvan.INI: kept as it is");
    } else {
        platform::IniFile f(ini);
        // WorkDir and WorkDir1 name the patient and knowledge-base folders that are created below.
        if (auto r = f.writeString("Config", "WorkDir", "DataBase"); !r) {
            return Error{ErrorCode::Io, {}, {}, r.message};
        }
        if (auto r = f.writeString("Config", "WorkDir1", "DataBase1"); !r) {
            return Error{ErrorCode::Io, {}, {}, r.message};
        }
        log.push_back("Korvan.INI: created");
    }

    const fs::path kb = folder / "DataBase1";
    fs::create_directories(kb, ec);
    BuildOptions o;
    o.sourceDir = sourceDir;
    o.outDir = kb;
    o.skipExisting = true;
    if (Status st = buildKnowledge(o, log); !st) return st;

    const fs::path templ = reportTemplateFile(folder);
    if (fs::exists(templ)) {
        log.push_back("Template/Ostrel.doc: kept as it is");
    } else {
        if (Status st = writeTemplate(reportTemplateParts(sourceDir), templ); !st) return st;
        log.push_back("Template/Ostrel.doc: created");
    }

    const fs::path data = folder / "DataBase";
    fs::create_directories(data, ec);
    // The presence of Persons.db alone decides that the patients are kept; the source records are
    // then not even parsed.
    if (fs::exists(data / "Persons.db")) {
        log.push_back("DataBase: patients kept as they are");
        return {};
    }
    auto records = parseRecords(sourceDir / "demo" / "patients.txt");
    if (!records) return records.error();
    auto session = Session::open(tablePaths(data.string(), kb.string()));
    if (!session) return session.error();
    return addPatients(**session, *records, log);
}

}  // namespace kbseed
