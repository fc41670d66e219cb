// The sibling product's sample in the demo working folder.

#include "seed/sibling.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "dictionary/sibling.h"
#include "exam/reply.h"
#include "platform/ini.h"
#include "platform/lomtan.h"
#include "platform/whole_file.h"
#include "pulvek/in_process.h"

namespace seed {

namespace {

namespace sibling = dictionary::sibling;

// "dd.mm.yyyy" as a day number; 0 when blank or malformed.
std::int32_t parseDate(const std::string& s) {
    int d = 0, m = 0, y = 0;
    if (std::sscanf(s.c_str(), "%d.%d.%d", &d, &m, &y) != 3) return 0;
    return dictionary::dayNumber(y, m, d);
}

// "hh:mm[:ss]" as a clock value; 0 when malformed.
std::int32_t parseClock(const std::string& s) {
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(s.c_str(), "%d:%d:%d", &h, &m, &sec) < 2) return 0;
    return dictionary::clockValue(h, m, sec);
}

Result<sibling::Blob> readPicture(const fs::path& dir, const std::string& name,
                                  const SourceRecord& r) {
    if (name.empty()) return sibling::Blob{};
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) return sourceError(r, "no picture " + (dir / name).string());
    return sibling::Blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Status addKnowledge(sibling::Database& db, const std::vector<SourceRecord>& records,
                    const fs::path& pictures, int& counted) {
    for (const SourceRecord& r : records) {
        const auto key = [&](std::size_t i) { return std::int32_t(r.keys.at(i)); };
        const auto fail = [&](const Error& e) { return sourceError(r, e.message); };
        if (r.table == "THEME" && r.keys.size() == 2) {
            sibling::ThemeRecord t;
            t.NUMBERSECTION = key(0);
            t.NUMBERTHEME = key(1);
            t.NAMETHEME = r.field("NAME");
            t.DESCRIPTIONTHEMEM = r.field("DESCRIPTIONM");
            t.DESCRIPTIONTHEMEW = r.field("DESCRIPTIONW");
            if (Status s = db.insert(t); !s) return fail(s.error());
        } else if (r.table == "HEADING" && r.keys.size() == 3) {
            sibling::HeadingRecord h;
            h.NUMBERSECTION = key(0);
            h.NUMBERTHEME = key(1);
            h.NUMBERHEADING = key(2);
            h.NAMEHEADING = r.field("NAME");
            h.TYPE = static_cast<std::uint8_t>(std::atoi(r.field("TYPE").c_str()));
            auto m = readPicture(pictures, r.field("PICTUREM"), r);
            auto w = readPicture(pictures, r.field("PICTUREW"), r);
            if (!m) return m.error();
            if (!w) return w.error();
            h.PICTUREM = std::move(*m);
            h.PICTUREW = std::move(*w);
            if (Status s = db.insert(h); !s) return fail(s.error());
        } else if (r.table == "LEVEL" && r.keys.size() == 4) {
            sibling::LevelRecord l;
            l.NUMBERSECTION = key(0);
            l.NUMBERTHEME = key(1);
            l.NUMBERHEADING = key(2);
            l.NUMBERLEVEL = key(3);
            l.NAMELEVEL = r.field("NAME");
            l.DESCRIPTIONLEVELM = r.field("TEXTM");
            l.DESCRIPTIONLEVELW = r.field("TEXTW");
            auto m = readPicture(pictures, r.field("PICTUREM"), r);
            auto w = readPicture(pictures, r.field("PICTUREW"), r);
            if (!m) return m.error();
            if (!w) return w.error();
            l.PICTUREM = std::move(*m);
            l.PICTUREW = std::move(*w);
            if (Status s = db.insert(l); !s) return fail(s.error());
            ++counted;
        } else {
            return sourceError(r, "unknown record @" + r.table + " or wrong number of keys");
        }
    }
    return {};
}

// The reply record that a recording request of the main program returns: a test recorded by
// the acquisition library with the main program's settings as a fresh settings file has them
// (the recording window's order of calls, virtual clock), its spectral peaks turned into the
// channel arrays through the knowledge base's channel table. Nothing when the device recorded
// no test, or one of too low a quality to be stored (the main program then sends no arrays).
std::optional<dictionary::ImportGroup> recordReply(
    const std::string& device, int minutes, int sex, int age,
    std::span<const dictionary::SpectrRecord> spectr) {
    // The recording window's default trace and filter settings, lead I.
    const dictionary::settings::FilterSettings f;
    const dictionary::settings::TraceSettings t;
    pulvek::InProcessTest test;
    test.device = device;
    test.minutes = minutes;
    test.sex = std::uint8_t(sex);
    test.age = age;
    test.lead = 1;
    test.traceY = t.MODA_Y;
    test.traceX = t.MODA_X;
    test.signalType = t.GTYPE;
    test.hfOn = f.HF_BYTE, test.hf3 = f.HF_PARAM3, test.hf4 = f.HF_PARAM4;
    test.wfOn = f.WF_BYTE, test.wf3 = f.WF_PARAM3, test.wf4 = f.WF_PARAM4;
    test.afOn = f.AF_BYTE, test.af3 = f.AF_PARAM3;
    test.bfOn = f.BF_BYTE, test.bf2 = f.BF_PARAM2, test.bf3 = f.BF_PARAM3;
    test.bf5 = f.BF_PARAM5, test.bf6 = f.BF_PARAM6;
    const auto recorded = pulvek::recordInProcess(test);
    // A quality of 50 or less is a test the recording window cannot store.
    if (!recorded || 100 - recorded->uncovered <= 50) return std::nullopt;
    dictionary::ImportGroup reply;
    exam::fillReplyArrays(reply, *recorded->extremum, spectr);
    return reply;
}

// "4:2 5:8": levels left out of the report.
Status exclusions(const SourceRecord& r, sibling::InspectionRecord& x) {
    std::istringstream in(r.field("EXCLUDE"));
    std::string item;
    while (in >> item) {
        int section = 0, level = 0;
        if (std::sscanf(item.c_str(), "%d:%d", &section, &level) != 2 || section < 1 ||
            section > 7 || level < 1 || level > sibling::kSectionLevels[std::size_t(section - 1)]) {
            return sourceError(r, "bad exclusion " + item);
        }
        x.USEBYTE[std::size_t(section - 1)][std::size_t(level - 1)] = 1;
    }
    return {};
}

Status addPatients(sibling::Database& db, const std::vector<SourceRecord>& records,
                   dictionary::Session& kb, int& patients, int& examinations) {
    auto spectr = kb.knowledge().spectr();
    if (!spectr) return spectr.error();
    for (const SourceRecord& r : records) {
        const auto fail = [&](const Error& e) { return sourceError(r, e.message); };
        if (r.table == "PERSON") {
            dictionary::PersonRecord p;
            p.NUMBER = r.field("NUMBER");
            p.FIRSTNAME = r.field("FIRSTNAME");
            p.SECONDNAME = r.field("SECONDNAME");
            p.LASTNAME = r.field("LASTNAME");
            p.SEX = static_cast<std::uint8_t>(std::atoi(r.field("SEX").c_str()));
            p.BIRTHDAY = parseDate(r.field("BIRTHDAY"));
            const dictionary::ClockParts birth =
                dictionary::clockParts(parseClock(r.field("BIRTHTIME")));
            p.BIRTHDHOUR = static_cast<std::uint8_t>(birth.hours);
            p.BIRTHDMIN = static_cast<std::uint8_t>(birth.minutes);
            if (const std::string city = r.field("CITY"); !city.empty()) {
                auto c = kb.cities().fetchByName(city);
                if (!c) return fail(c.error());
                if (!c->has_value()) return sourceError(r, "no city " + city);
                const dictionary::CityRecord& cr = (*c)->record;
                p.F00 = cr.F00;
                p.F01 = cr.F01, p.F02 = cr.F02, p.F03 = cr.F03, p.F04 = cr.F04;
            }
            p.COMMENT = r.field("COMMENT");
            // The synthesis results of the birth data, as the sibling product stores them.
            const platform::lomtan::PassGroup pass{p.BIRTHDAY, p.SEX, p.BIRTHDHOUR, p.BIRTHDMIN,
                                                   p.F01,      p.F02, p.F03,        p.F04};
            if (auto g = platform::lomtan::compute(pass)) p.LOMTANGROUP = *g;
            if (Status s = db.insert(p); !s) return fail(s.error());
            ++patients;
        } else if (r.table == "EXAMINATION") {
            sibling::InspectionRecord x;
            x.NUMBER = r.field("NUMBER");
            auto patient = db.person(x.NUMBER);
            if (!patient) return fail(patient.error());
            if (!*patient) return sourceError(r, "no patient " + x.NUMBER);
            const std::int32_t date = parseDate(r.field("RESDATE"));
            auto reply = recordReply(r.field("DEVICE"), std::atoi(r.field("MINUTES").c_str()),
                                     (*patient)->SEX,
                                     dictionary::wholeYears((*patient)->BIRTHDAY, date), *spectr);
            if (!reply)
                return sourceError(r, "the device " + r.field("DEVICE") + " recorded no test");
            x.IMPORTGROUP = *reply;
            x.IMPORTGROUP.RESDATE = date;
            x.IMPORTGROUP.RESTIME = parseClock(r.field("RESTIME"));
            x.IMPORTGROUP.COMMENT = r.field("COMMENT");
            x.NUMBERPROG = std::atoi(r.field("NUMBERPROG").c_str());
            x.DOCTOR = r.field("DOCTOR");
            x.THEME = r.field("THEME");
            if (Status s = exclusions(r, x); !s) return s;
            if (Status s = db.insert(x); !s) return fail(s.error());
            ++examinations;
        } else {
            return sourceError(r, "unknown record @" + r.table);
        }
    }
    return {};
}

Status writeSettings(const fs::path& file, std::vector<std::string>& log) {
    if (keptAsItIs(file)) {
        log.push_back(std::string(kSiblingSettings) + ": kept as it is");
        return {};
    }
    platform::IniFile ini(file);
    const auto r = ini.writeEntries({{"Config", "WorkDir", kSiblingData},
                                     {"Config", "WorkDir1", kSiblingKnowledge},
                                     {sibling::kReportSection, "PictureByte", "1"},
                                     {sibling::kReportSection, "CountLevel", "1"}});
    if (!r) return Error{ErrorCode::Io, {}, {}, r.message};
    log.push_back(std::string(kSiblingSettings) + ": created");
    return {};
}

// Tag of the folders the sample is built in, inside Dorsen/ ("sample.build<pid>_<n>").
constexpr const char* kBuildTag = ".build";

// Removes the building folders of runs that were stopped (their process is gone).
void removeStaleBuilds(const fs::path& sampleFolder) {
    std::error_code ec;
    const std::string prefix = std::string("sample") + kBuildTag;
    for (const auto& entry : fs::directory_iterator(sampleFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)) continue;
        fs::remove_all(entry.path(), ec);
    }
}

// Whether the three files are the sibling product's and hold no report texts.
bool sampleIsEmpty(const sibling::SiblingPaths& paths) {
    auto db = sibling::Database::open(paths);
    if (!db) return false;  // not ours, or damaged: left as it is
    auto headings = (*db)->allHeadings();
    return headings && headings->empty();
}

// Creates the three files at `paths` and fills them from the sources, in one transaction.
Status fillSample(const sibling::SiblingPaths& paths, const fs::path& folder,
                  const fs::path& sourceDir, int& levels, int& patients, int& examinations) {
    auto texts = parseRecords(sourceDir / "sibling" / "knowledge.txt");
    if (!texts) return texts.error();
    auto people = parseRecords(sourceDir / "sibling" / "patients.txt");
    if (!people) return people.error();
    auto kb = dictionary::Session::openKnowledge(
        dictionary::tablePaths({}, (folder / "DataBase1").string()));
    if (!kb) return kb.error();
    auto db = sibling::Database::create(paths);
    if (!db) return db.error();
    return (*db)->transaction([&]() -> Status {
        if (Status s = addKnowledge(**db, *texts, sourceDir / "sibling" / "pictures", levels); !s)
            return s;
        return addPatients(**db, *people, **kb, patients, examinations);
    });
}

}  // namespace

Status prepareSiblingDemo(const fs::path& folder, const fs::path& sourceDir,
                          std::vector<std::string>& log) {
    if (Status s = writeSettings(folder / kSiblingSettings, log); !s) return s;

    std::error_code ec;
    const fs::path templ = folder / "Template" / "Mirell.doc";
    if (keptAsItIs(templ)) {
        log.push_back("Template/Mirell.doc: kept as it is");
    } else {
        fs::create_directories(templ.parent_path(), ec);
        if (Status s = writeTemplate(sourceDir / "templates" / "Mirell", templ); !s) return s;
        log.push_back("Template/Mirell.doc: created");
    }

    const fs::path data = folder / kSiblingData, knowledge = folder / kSiblingKnowledge;
    const sibling::SiblingPaths paths = sibling::siblingPaths(data.string(), knowledge.string());
    const std::array<const fs::path*, 3> files = {&paths.persons, &paths.inspection,
                                                  &paths.knowledge};
    const auto present = std::count_if(files.begin(), files.end(),
                                       [&](const fs::path* f) { return fs::exists(*f, ec); });
    // An empty sample is what a run stopped in the middle left when the files were filled in
    // place: it holds nothing of anyone's, and is made again.
    const bool empty = present == 3 && sampleIsEmpty(paths);
    if (present == 3 && !empty) {
        log.push_back(std::string(kSiblingData) + ", " + kSiblingKnowledge + ": kept as they are");
        return {};
    }
    fs::create_directories(data, ec);
    fs::create_directories(knowledge, ec);
    if (ec) return Error{ErrorCode::Io, {}, {}, data.string() + ": " + ec.message()};

    // The sample is built whole in a folder of its own and its files are then put in place one
    // by one: a run stopped on the way leaves none of them or whole ones, and the next run puts
    // the missing ones beside them.
    const fs::path sampleFolder = folder / "Dorsen";
    removeStaleBuilds(sampleFolder);
    const fs::path building = platform::text::temporaryBeside(sampleFolder / "sample", kBuildTag);
    const sibling::SiblingPaths built =
        sibling::siblingPaths((building / "DataBase").string(), (building / "DataBase1").string());
    fs::create_directories(building / "DataBase", ec);
    fs::create_directories(building / "DataBase1", ec);
    if (ec) return Error{ErrorCode::Io, {}, {}, building.string() + ": " + ec.message()};
    int levels = 0, patients = 0, examinations = 0;
    const Status filled = fillSample(built, folder, sourceDir, levels, patients, examinations);
    const std::array<const fs::path*, 3> builtFiles = {&built.persons, &built.inspection,
                                                       &built.knowledge};
    Status placed = filled;
    for (std::size_t i = 0; placed && i < files.size(); ++i) {
        if (!empty && fs::exists(*files[i], ec)) continue;
        const int err = platform::text::putInPlace(
            *builtFiles[i], *files[i],
            empty ? platform::text::Placement::Replace : platform::text::Placement::KeepExisting);
        // One that appeared meanwhile stays as it is.
        if (err != 0 && err != EEXIST) {
            placed = Error{ErrorCode::Io, {}, {}, files[i]->string() + ": " + std::strerror(err)};
        }
    }
    fs::remove_all(building, ec);
    if (!placed) return placed;
    if (present > 0) {
        log.push_back(std::string(kSiblingData) + ", " + kSiblingKnowledge + ": " +
                      (empty ? "the empty sample made again" : "completed"));
        return {};
    }
    log.push_back(std::string(kSiblingKnowledge) + ": " + std::to_string(levels) +
                  " level texts of the report");
    log.push_back(std::string(kSiblingData) + ": " + std::to_string(patients) + " patients, " +
                  std::to_string(examinations) + " examinations with their reply records");
    return {};
}

}  // namespace seed
