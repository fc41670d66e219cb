// The demo patients, their diagnoses and examinations: read from the text sources, checked
// against what the patient tables already hold, the missing examinations recorded by the
// acquisition library, and everything missing stored in one transaction.

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "dictionary/dates.h"
#include "platform/lomtan.h"
#include "pulvek/in_process.h"
#include "seed/demo.h"
#include "seed/portrait.h"

namespace seed {

using namespace dictionary;

namespace {

// The fields each kind of record may have; anything else is a slip in the source.
const std::map<std::string, std::set<std::string>>& knownFields() {
    // Keyed by the record's table name; addDemoPatients rejects a record whose table is not a key,
    // or whose field names are not in that table's set.
    static const std::map<std::string, std::set<std::string>> m = {
        {"PERSON",
         {"NUMBER",
          "FIRSTNAME",
          "SECONDNAME",
          "LASTNAME",
          "SEX",
          "BIRTHDAY",
          "BIRTHTIME",
          "CITY",
          "HOMEPHONE",
          "WORKPHONE",
          "FAX",
          "ADDRESS",
          "SERIEPASSPORT",
          "NUMBERPASSPORT",
          "MEMOPASSPORT",
          "SERIEINSURANCEPOLICY",
          "NUMBERINSURANCEPOLICY",
          "INSURANCECOMPANY",
          "DATEINSURANCEPOLICY",
          "DOCTOR",
          "THEME",
          "GROUPNAME",
          "FACTOR",
          "FACTORMODE",
          "RESERVE1",
          "RESERVE2",
          "RESERVE3",
          "COMMENT",
          "LASTINSPECTIONDATE",
          "PORTRAIT"}},
        {"DIAGNOSIS",
         {"NUMBER", "CODE", "FIRSTDATE", "DOCTOR", "COMMENT", "WITHDRAWN", "WITHDRAWNBY"}},
        {"EXAMINATION",
         {"NUMBER", "RESDATE", "RESTIME", "DEVICE", "MINUTES", "DOCTOR", "THEME", "GROUPNAME",
          "FACTOR", "FACTORMODE", "RESERVE1", "RESERVE2", "RESERVE3", "COMMENT"}},
    };
    return m;
}

// "dd.mm.yyyy" as a day number; blank is 0 unless the date is required.
Result<std::int32_t> dateField(const SourceRecord& r, const std::string& name, bool required) {
    // sscanf must return exactly 3: any trailing character fills end and makes it 4, so
    // "05.03.1970" passes and "05.03.1970x" fails; %4d reads at most four digits, so "05.03.19701"
    // fails the same way.
    const std::string s = r.field(name);
    if (s.empty() && !required) return 0;
    int d = 0, m = 0, y = 0;
    char end = 0;
    if (std::sscanf(s.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &end) != 3 || m < 1 || m > 12 ||
        d < 1 || d > 31 || y < 1801) {
        return sourceError(r, name + " \"" + s + "\" is not a date dd.mm.yyyy");
    }
    return dayNumber(y, m, d);
}

// "hh:mm" as hours and minutes.
Status timeField(const SourceRecord& r, const std::string& name, int& h, int& m) {
    const std::string s = r.field(name);
    // Both outputs are reset first, so a blank field yields 0 hours and 0 minutes.
    h = m = 0;
    if (s.empty()) return {};
    char end = 0;
    // As in dateField, the %c turns trailing text into a failure: "7:05" gives 7 and 5, while
    // "7:05pm" is rejected.
    if (std::sscanf(s.c_str(), "%2d:%2d%c", &h, &m, &end) != 2 || h < 0 || h > 23 || m < 0 ||
        m > 59) {
        return sourceError(r, name + " \"" + s + "\" is not a time hh:mm");
    }
    return {};
}

// Parses an integer within low..high. A blank field returns blank unchanged, even when blank lies
// outside the range; personOf relies on this for SEX (blank 0, range 1 to 2) to tell a missing
// value from a wrong one.
Result<int> wholeField(const SourceRecord& r, const std::string& name, int low, int high,
                       int blank) {
    const std::string s = r.field(name);
    if (s.empty()) return blank;
    int v = 0;
    char end = 0;
    if (std::sscanf(s.c_str(), "%d%c", &v, &end) != 1 || v < low || v > high) {
        return sourceError(r, name + " \"" + s + "\" is not a whole number from " +
                                  std::to_string(low) + " to " + std::to_string(high));
    }
    return v;
}

// The examination attributes and the comment, which a patient keeps as the defaults of his
// next examination and an examination records. A blank factor mode is the lowest the record
// allows: a patient's always names one (1 to 3), an examination's may be 0, none.
template <class Record>
Status attributeFields(const SourceRecord& r, Record& x, int lowestMode) {
    x.DOCTOR = r.field("DOCTOR");
    x.THEME = r.field("THEME");
    x.GROUPNAME = r.field("GROUPNAME");
    x.FACTOR = r.field("FACTOR");
    auto mode = wholeField(r, "FACTORMODE", lowestMode, 3, lowestMode);
    if (!mode) return mode.error();
    x.FACTORMODE = std::uint8_t(*mode);
    x.RESERVE1 = r.field("RESERVE1");
    x.RESERVE2 = r.field("RESERVE2");
    x.RESERVE3 = r.field("RESERVE3");
    x.COMMENT = r.field("COMMENT");
    return {};
}

// Builds the patient record from its source fields and uses the session only for the city lookup.
// NUMBER, FIRSTNAME, SEX and BIRTHDAY are required; every other field may be blank.
Result<PersonRecord> personOf(Session& s, const SourceRecord& r) {
    PersonRecord p;
    // The running number is drawn when he is stored, as for a patient the registry stores:
    // the user's own patients may hold the one his number shows.
    p.NUMBER = r.field("NUMBER");
    p.FIRSTNAME = r.field("FIRSTNAME");
    p.SECONDNAME = r.field("SECONDNAME");
    p.LASTNAME = r.field("LASTNAME");
    if (p.NUMBER.empty() || p.FIRSTNAME.empty()) return sourceError(r, "no NUMBER or FIRSTNAME");
    auto sex = wholeField(r, "SEX", 1, 2, 0);
    if (!sex) return sex.error();
    if (*sex == 0) return sourceError(r, "no SEX");
    p.SEX = std::uint8_t(*sex);
    auto birthday = dateField(r, "BIRTHDAY", true);
    if (!birthday) return birthday.error();
    p.BIRTHDAY = *birthday;
    int h = 0, m = 0;
    if (Status st = timeField(r, "BIRTHTIME", h, m); !st) return st.error();
    p.BIRTHDHOUR = std::uint8_t(h);
    p.BIRTHDMIN = std::uint8_t(m);
    // A named city must be in the city list. Its F00 to F04 values are copied, and F01 to F04 then
    // feed the birth-data synthesis below; a blank CITY leaves them at PersonRecord's defaults.
    if (const std::string city = r.field("CITY"); !city.empty()) {
        auto c = s.cities().fetchByName(city);
        if (!c) return c.error();
        if (!c->has_value()) return sourceError(r, "no city \"" + city + "\" in the city list");
        const CityRecord& cr = (*c)->record;
        p.F00 = cr.F00;
        p.F01 = cr.F01, p.F02 = cr.F02, p.F03 = cr.F03, p.F04 = cr.F04;
    }
    p.HOMEPHONE = r.field("HOMEPHONE");
    p.WORKPHONE = r.field("WORKPHONE");
    p.FAX = r.field("FAX");
    p.ADDRESS = r.field("ADDRESS");
    p.SERIEPASSPORT = r.field("SERIEPASSPORT");
    p.NUMBERPASSPORT = r.field("NUMBERPASSPORT");
    p.MEMOPASSPORT = r.field("MEMOPASSPORT");
    p.SERIEINSURANCEPOLICY = r.field("SERIEINSURANCEPOLICY");
    p.NUMBERINSURANCEPOLICY = r.field("NUMBERINSURANCEPOLICY");
    p.INSURANCECOMPANY = r.field("INSURANCECOMPANY");
    auto policy = dateField(r, "DATEINSURANCEPOLICY", false);
    if (!policy) return policy.error();
    p.DATEINSURANCEPOLICY = *policy;
    if (Status st = attributeFields(r, p, 1); !st) return st.error();
    auto last = dateField(r, "LASTINSPECTIONDATE", false);
    if (!last) return last.error();
    p.LASTINSPECTIONDATE = *last;
    // As the patient form does on saving: the synthesis values of the birth data.
    const platform::lomtan::PassGroup pass{p.BIRTHDAY, p.SEX, p.BIRTHDHOUR, p.BIRTHDMIN,
                                           p.F01,      p.F02, p.F03,        p.F04};
    // When compute yields no value, LOMTANGROUP keeps its default and the record is still
    // accepted.
    if (auto g = platform::lomtan::compute(pass)) p.LOMTANGROUP = *g;
    // The portrait shows him as he was at his last visit.
    if (const std::string portrait = r.field("PORTRAIT"); !portrait.empty()) {
        // Without a last inspection date the portrait is drawn at age 40. Otherwise the age is the
        // whole years at that date: a patient aged 62 there gets the drawing's details for 55 and
        // over and for 60 and over.
        const int age = p.LASTINSPECTIONDATE ? wholeYears(p.BIRTHDAY, p.LASTINSPECTIONDATE) : 40;
        auto look = parsePortrait(portrait, p.SEX, age);
        if (!look) return sourceError(r, look.error().message);
        p.PHOTO = portraitJpeg(*look);
        // portraitJpeg returns an empty vector when encoding fails, and that becomes a source
        // error here.
        if (p.PHOTO->empty()) return sourceError(r, "the portrait could not be encoded");
    }
    return p;
}

// Reads a diagnosis and resolves its code in the session's mkb10 catalogue; a code not found there
// is a source error.
Result<DiagnosisRecord> diagnosisOf(Session& s, const SourceRecord& r) {
    DiagnosisRecord d;
    d.NUMBER = r.field("NUMBER");
    d.DIAGNOSISCODE = r.field("CODE");
    auto first = dateField(r, "FIRSTDATE", true);
    if (!first) return first.error();
    d.FIRSTDATE = *first;
    d.FIRSTNAME = r.field("DOCTOR");
    d.COMMENT = r.field("COMMENT");
    auto withdrawn = dateField(r, "WITHDRAWN", false);
    if (!withdrawn) return withdrawn.error();
    // A nonzero WITHDRAWN date sets TYPE to 1 and records when and by whom; a blank one leaves
    // TYPE, LASTDATE and LASTNAME at their defaults.
    if (*withdrawn) {
        d.TYPE = 1;
        d.LASTDATE = *withdrawn;
        d.LASTNAME = r.field("WITHDRAWNBY");
    }
    auto m = s.mkb10().fetchByCode(d.DIAGNOSISCODE);
    if (!m) return m.error();
    if (!m->has_value()) return sourceError(r, "no code " + d.DIAGNOSISCODE + " in the catalogue");
    // The catalogue's code and name replace the source's, so the stored code is the catalogue's
    // form of it.
    d.DIAGNOSISCODE = (*m)->DIAGNOSISCODE;
    d.DIAGNOSISNAME = (*m)->DIAGNOSISNAME;
    return d;
}

// Fills test with the device and minutes to record; the caller adds sex and age once it knows the
// owning patient.
Result<InspectionRecord> examinationOf(const SourceRecord& r, DemoTest& test) {
    InspectionRecord x;
    x.NUMBER = r.field("NUMBER");
    auto date = dateField(r, "RESDATE", true);
    if (!date) return date.error();
    x.RESDATE = *date;
    int h = 0, m = 0;
    if (Status st = timeField(r, "RESTIME", h, m); !st) return st.error();
    x.RESTIME = clockValue(h, m, 0);
    if (Status st = attributeFields(r, x, 0); !st) return st.error();
    test.device = r.field("DEVICE");
    if (test.device.empty()) return sourceError(r, "no DEVICE");
    auto minutes = wholeField(r, "MINUTES", 2, 5, 2);
    if (!minutes) return minutes.error();
    // The range check admits 2 to 5 and a blank gives 2; this check narrows that to the two
    // accepted values, so "3" or "4" is rejected.
    if (*minutes != 2 && *minutes != 5) return sourceError(r, "MINUTES is 2 or 5");
    test.minutes = *minutes;
    return x;
}

// A demo patient and what the tables hold of him.
struct Patient {
    PersonRecord record;
    // Missing means the patient is to be inserted. There means the tables already hold this same
    // person. LeftOut means his number or his name belongs to someone else, so nothing of his is
    // stored.
    enum { Missing, There, LeftOut } state = Missing;
};

// Identity for the demo: the three names and the birthday must all match. NUMBER is not compared,
// because the caller finds the stored record by number.
bool samePerson(const PersonRecord& a, const PersonRecord& b) {
    return a.FIRSTNAME == b.FIRSTNAME && a.SECONDNAME == b.SECONDNAME && a.LASTNAME == b.LASTNAME &&
           a.BIRTHDAY == b.BIRTHDAY;
}

// Gives "1 diagnosis" for one and "3 diagnoses" for any other count, 0 included.
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Records one test in process; a failed recording returns nullptr, which addDemoPatients counts as
// an examination left out.
std::unique_ptr<AnalysisGroups> recordDemoTest(const DemoTest& test) {
    // The demo's patients are its own: the device override of the environment is not theirs.
    pulvek::InProcessTest t;
    t.device = test.device;
    t.minutes = test.minutes;
    t.sex = std::uint8_t(test.sex);
    t.age = test.ageYears;
    auto recorded = pulvek::recordInProcess(t);
    if (!recorded) return nullptr;
    return std::make_unique<AnalysisGroups>(
        AnalysisGroups{std::move(recorded->korvan), *recorded->extremum});
}

// Runs recordDemoTest on every test and hands each result to take in index order, always on the
// calling thread, so take needs no locking of its own.
void recordDemoTests(const std::vector<DemoTest>& tests, unsigned threads,
                     const TakeRecording& take) {
    const std::size_t n = tests.size();
    // Uses at least one thread and no more than there are tests: 8 threads for 3 tests become 3.
    // With 0 tests the count is 0, which takes the serial path and does nothing.
    threads = unsigned(std::min<std::size_t>(std::max(threads, 1u), n));
    if (threads <= 1) {
        for (std::size_t i = 0; i < n; ++i) take(i, recordDemoTest(tests[i]));
        return;
    }
    // Workers take the tests in order, but stay at most `ahead` tests in front of the caller,
    // so that only that many results (about a megabyte each) wait at a time.
    const std::size_t ahead = 2 * std::size_t(threads);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<AnalysisGroups>> results(n);
    std::vector<bool> ready(n, false);
    // next is the first test no worker has taken, and handed is how many results the caller has
    // passed to take; both change only under mutex.
    std::size_t next = 0, handed = 0;
    const auto worker = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                // A worker waits while it is ahead tests in front. With 4 threads ahead is 8, so
                // once the caller has handed 3 results no worker starts test 11 until handed
                // reaches 4. Once every test has been taken, each worker wakes and exits.
                changed.wait(lock, [&] { return next >= n || next < handed + ahead; });
                if (next >= n) return;
                i = next++;
            }
            auto groups = recordDemoTest(tests[i]);
            {
                std::lock_guard lock(mutex);
                results[i] = std::move(groups);
                ready[i] = true;
            }
            // All parties share one condition variable, so notify_all wakes the caller waiting for
            // this index as well as the workers.
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<AnalysisGroups> groups;
        {
            std::unique_lock lock(mutex);
            // Results can finish in any order, but the caller waits for index i exactly, so one
            // slow test holds back the hand-over and, through ahead, the workers.
            changed.wait(lock, [&] { return ready[i]; });
            groups = std::move(results[i]);
            handed = i + 1;
        }
        // Raising handed may let a waiting worker take its next test, so the workers are woken
        // before take runs.
        changed.notify_all();
        take(i, std::move(groups));
    }
    // By now all n results have been received, so next has reached n and every worker returns.
    for (std::thread& t : pool) t.join();
}

// Returned in this order, which is the order prepareDemo joins their records.
std::vector<fs::path> demoSources(const fs::path& sourceDir) {
    return {sourceDir / "demo" / "patients.txt", sourceDir / "demo" / "followup.txt"};
}

// Works out what of the demo the tables lack, then stores all of it inside one transaction begun
// on s. A PERSON record must come before the diagnoses and examinations carrying its NUMBER; an
// unknown table or field, a repeated patient or an invalid value returns before anything is
// written.
Status addDemoPatients(Session& s, const std::vector<SourceRecord>& records,
                       std::vector<std::string>& log, unsigned threads) {
    // What is missing, in the order of the sources.
    std::map<std::string, Patient> patients;
    std::vector<std::string> newPatients;
    std::vector<DiagnosisRecord> diagnoses;
    std::vector<InspectionRecord> examinations;
    std::vector<DemoTest> tests;
    for (const SourceRecord& r : records) {
        const auto known = knownFields().find(r.table);
        if (known == knownFields().end()) return sourceError(r, "unknown table @" + r.table);
        for (const auto& [name, value] : r.fields) {
            if (!known->second.count(name)) return sourceError(r, "unknown field " + name);
        }
        const std::string number = r.field("NUMBER");
        if (r.table == "PERSON") {
            if (patients.count(number)) return sourceError(r, "patient " + number + " twice");
            auto p = personOf(s, r);
            if (!p) return p.error();
            Patient& patient = patients[number];
            patient.record = std::move(*p);
            auto there = s.persons().fetchByNumber(number, false);
            if (!there) return there.error();
            auto namesake =
                s.persons().fetchByName(patient.record.FIRSTNAME, patient.record.SECONDNAME,
                                        patient.record.LASTNAME, patient.record.BIRTHDAY);
            if (!namesake) return namesake.error();
            // A stored patient with this number counts as There only if samePerson matches. A free
            // number is not enough either: when the same names and birthday are stored under
            // another number, the demo patient is left out as well.
            if (there->has_value()) {
                patient.state = samePerson((*there)->record, patient.record) ? Patient::There
                                                                             : Patient::LeftOut;
            } else if (namesake->has_value()) {
                patient.state = Patient::LeftOut;
            } else {
                // Only new patients are listed for insertion, and their state stays Missing.
                newPatients.push_back(number);
            }
            if (patient.state == Patient::LeftOut) {
                log.push_back("DataBase: demo patient " + number + " " + patient.record.FIRSTNAME +
                              " left out: the number or the name is another patient's");
            }
            continue;
        }
        const auto owner = patients.find(number);
        if (owner == patients.end()) return sourceError(r, "no demo patient " + number);
        // Records of a left-out patient are skipped without further messages; his one log line
        // above covers them.
        if (owner->second.state == Patient::LeftOut) continue;
        const bool there = owner->second.state == Patient::There;
        if (r.table == "DIAGNOSIS") {
            auto d = diagnosisOf(s, r);
            if (!d) return d.error();
            bool missing = true;
            // Only an already stored patient can hold diagnoses, so for a new patient every
            // diagnosis counts as missing. A held diagnosis is the same one when both its code and
            // its first date match.
            if (there) {
                auto held = s.diagnoses().ofPatient(number);
                if (!held) return held.error();
                for (const auto& h : *held) {
                    if (h.record.DIAGNOSISCODE == d->DIAGNOSISCODE &&
                        h.record.FIRSTDATE == d->FIRSTDATE) {
                        missing = false;
                    }
                }
            }
            if (missing) diagnoses.push_back(std::move(*d));
        } else {
            DemoTest test;
            auto x = examinationOf(r, test);
            if (!x) return x.error();
            if (there) {
                // An examination is identified by patient number, date and time; one already
                // stored is skipped and no test is recorded for it.
                auto held = s.inspections().fetchByKey(number, x->RESDATE, x->RESTIME);
                if (!held) return held.error();
                if (held->has_value()) continue;
            }
            const PersonRecord& p = owner->second.record;
            test.sex = p.SEX;
            // The test uses the patient's age on the examination date.
            test.ageYears = wholeYears(p.BIRTHDAY, x->RESDATE);
            examinations.push_back(std::move(*x));
            // examinations and tests grow together, so index i in one belongs to index i in the
            // other, which the callback below relies on.
            tests.push_back(std::move(test));
        }
    }
    // With nothing to add, no transaction is opened.
    if (newPatients.empty() && diagnoses.empty() && examinations.empty()) {
        log.push_back("DataBase: every demo patient and examination is there");
        return {};
    }

    auto t = s.begin();
    if (!t) return t.error();
    for (const std::string& number : newPatients) {
        // Patients are inserted first, in source order, before their diagnoses and examinations.
        if (auto id = s.persons().insert(patients[number].record); !id) return id.error();
    }
    for (const DiagnosisRecord& d : diagnoses) {
        if (auto id = s.diagnoses().insert(d); !id) return id.error();
    }
    // Zero means choose automatically: the hardware count, taken as 1 when it reports 0, and
    // capped at 8.
    if (threads == 0) threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u);
    std::size_t stored = 0, unrecorded = 0;
    std::optional<Error> failure;
    recordDemoTests(tests, threads, [&](std::size_t i, std::unique_ptr<AnalysisGroups> groups) {
        // After the first failed insert, later results are dropped, but recording still runs to
        // the end.
        if (failure) return;
        if (!groups) {
            ++unrecorded;
            return;
        }
        // Straight from the library's groups: the BLOB and its indices together.
        auto id = s.inspections().insert(examinations[i], groups.get());
        if (!id) {
            failure = id.error();
        } else {
            ++stored;
        }
    });
    // A failed insert returns before commit, so the transaction is never committed.
    if (failure) return *failure;
    if (Status st = t->commit(); !st) return st;
    log.push_back("DataBase: " + plural(newPatients.size(), "demo patient", "demo patients") +
                  ", " + plural(diagnoses.size(), "diagnosis", "diagnoses") + ", " +
                  plural(stored, "examination", "examinations") + " added");
    if (unrecorded > 0) {
        log.push_back("DataBase: " + std::to_string(unrecorded) +
                      " demo examinations left out (their device setting recorded no test)");
    }
    return {};
}

}  // namespace seed
