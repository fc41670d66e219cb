// The demo working folder.

#include <cstdio>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "kbseed/seed.h"
#include "platform/ini.h"
#include "platform/lomtan.h"

namespace kbseed {

namespace {

using namespace korvan::dict;

// "dd.mm.yyyy" as a day number; 0 when blank or malformed.
std::int32_t parseDate(const std::string& s) {
    int d = 0, m = 0, y = 0;
    if (std::sscanf(s.c_str(), "%d.%d.%d", &d, &m, &y) != 3) return 0;
    return dayNumber(y, m, d);
}

// "hh:mm" as hour and minute.
void parseTime(const std::string& s, std::uint8_t& h, std::uint8_t& m) {
    int hh = 0, mm = 0;
    if (std::sscanf(s.c_str(), "%d:%d", &hh, &mm) == 2) {
        h = static_cast<std::uint8_t>(hh);
        m = static_cast<std::uint8_t>(mm);
    }
}

Status addPatients(Session& s, const std::vector<SourceRecord>& records, std::vector<std::string>& log) {
    auto t = s.begin();
    if (!t) return t.error();
    int patients = 0, diagnoses = 0;
    for (const SourceRecord& r : records) {
        const auto fail = [&](const Error& e) {
            return Error{e.code, e.table, e.key, r.where + ": " + e.message};
        };
        if (r.table == "PERSON") {
            PersonRecord p;
            p.NUMBER = r.field("NUMBER");
            p.AN = std::atoi(p.NUMBER.c_str());
            p.FIRSTNAME = r.field("FIRSTNAME");
            p.SECONDNAME = r.field("SECONDNAME");
            p.LASTNAME = r.field("LASTNAME");
            p.SEX = static_cast<std::uint8_t>(std::atoi(r.field("SEX").c_str()));
            p.BIRTHDAY = parseDate(r.field("BIRTHDAY"));
            parseTime(r.field("BIRTHTIME"), p.BIRTHDHOUR, p.BIRTHDMIN);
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
            auto m = s.mkb10().fetchByCode(d.DIAGNOSISCODE);
            if (m && m->has_value()) {
                d.DIAGNOSISCODE = (*m)->DIAGNOSISCODE;
                d.DIAGNOSISNAME = (*m)->DIAGNOSISNAME;
            }
            if (auto id = s.diagnoses().insert(d); !id) return fail(id.error());
            ++diagnoses;
        } else {
            return Error{ErrorCode::InvalidValue, {}, {}, r.where + ": unknown table @" + r.table};
        }
    }
    if (Status st = t->commit(); !st) return st;
    log.push_back("DataBase: " + std::to_string(patients) + " demo patients, " +
                  std::to_string(diagnoses) + " diagnoses");
    return {};
}

}  // namespace

Status prepareDemo(const fs::path& folder, const fs::path& sourceDir, std::vector<std::string>& log) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{ErrorCode::Io, {}, {}, folder.string() + ": " + ec.message()};

    const fs::path ini = folder / "Korvan.INI";
    if (fs::exists(ini)) {
        log.push_back("Korvan.INI: kept as it is");
    } else {
        platform::IniFile f(ini);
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

    const fs::path data = folder / "DataBase";
    fs::create_directories(data, ec);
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
