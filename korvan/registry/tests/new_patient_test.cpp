// Storing a new patient from two workstations on one data folder: the registration number is
// drawn when the patient is stored, so forms that showed the same number both save; a hundred
// rounds of two registrations at the same moment, in two threads and in two processes, keep
// every patient and his diagnosis under distinct numbers.

#include "korvan/registry/new_patient.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/dates.h"
#include "korvan/registry/registration_number.h"

using namespace korvan;
using namespace korvan::registry;

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 100;
// 14 March 2007 (a function: the day-number arithmetic is set up in another unit).
std::int32_t today() {
    return dictionary::dayNumber(2007, 3, 14);
}

// An empty data folder and knowledge-base folder of one test.
class DataFolder {
  public:
    DataFolder() {
        char pattern[] = "/tmp/korvan-new-patient-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    dictionary::TablePaths paths() const {
        return dictionary::tablePaths((root_ / "DataBase").string(),
                                      (root_ / "DataBase1").string());
    }
    // A workstation: a connection of its own.
    std::unique_ptr<dictionary::Session> open() const {
        auto s = dictionary::Session::open(paths());
        if (!s) {
            ADD_FAILURE() << s.error().message;
            return nullptr;
        }
        return std::move(*s);
    }

  private:
    fs::path root_;
};

dictionary::PersonRecord patient(const std::string& surname, const std::string& number) {
    dictionary::PersonRecord p;
    p.FIRSTNAME = surname;
    p.SECONDNAME = "Иван";
    p.BIRTHDAY = dictionary::dayNumber(1970, 5, 20);
    p.NUMBER = number;
    return p;
}

dictionary::DiagnosisRecord diagnosis(const std::string& code) {
    dictionary::DiagnosisRecord d;
    d.DIAGNOSISCODE = code;
    d.DIAGNOSISNAME = "Эссенциальная гипертензия";
    d.FIRSTDATE = today();
    return d;
}

// One workstation's registration in a round: its form showed the number the table gave when
// it opened; both workstations then save at the same moment.
struct Registration {
    std::string surname;
    std::string shown;
};

Registration openForm(dictionary::Session& s, const std::string& station, int round) {
    const auto next = s.persons().nextAutoNumber();
    EXPECT_TRUE(next);
    return {station + std::to_string(round), createNumber(next ? *next : 0, today(), true)};
}

bool save(dictionary::Session& s, const Registration& r) {
    dictionary::PersonRecord p = patient(r.surname, r.shown);
    const dictionary::DiagnosisRecord d = diagnosis("I10");
    auto id = storeNewPatient(s, p, NumberRule{today(), true}, std::span(&d, 1));
    if (!id) ADD_FAILURE() << r.surname << ": " << id.error().message;
    return id.ok();
}

// Every patient of both workstations is there once, with a running number of his own, the
// number made from it, and his diagnosis under that number.
void expectEveryPatientKept(const DataFolder& folder, int perStation) {
    auto s = folder.open();
    ASSERT_TRUE(s);
    const int total = 2 * perStation;
    const auto rows = s->persons().page(dictionary::PersonOrder::ByName, {}, 0, 10 * total).value();
    ASSERT_EQ(int(rows.size()), total);
    std::set<std::string> numbers, surnames;
    std::set<std::int32_t> running;
    for (const auto& row : rows) {
        numbers.insert(row.NUMBER);
        surnames.insert(row.FIRSTNAME);
        running.insert(row.AN);
        EXPECT_EQ(row.NUMBER, createNumber(row.AN, today(), true));
        const auto diagnoses = s->diagnoses().ofPatient(row.NUMBER).value();
        ASSERT_EQ(diagnoses.size(), 1u) << row.NUMBER;
        EXPECT_EQ(diagnoses[0].record.DIAGNOSISCODE, "I10");
    }
    EXPECT_EQ(int(numbers.size()), total);
    EXPECT_EQ(int(surnames.size()), total);
    EXPECT_EQ(int(running.size()), total);
    EXPECT_EQ(*running.begin(), 1);
    EXPECT_EQ(*running.rbegin(), total) << "no running number skipped";
}

}  // namespace

TEST(TwoWorkstations, NewPatientNumberIsDrawnWhenStored) {
    struct Case {
        const char* what;
        const char* typed;  // null: the generated number as the form showed it
        bool paid;
        const char* stored;  // null: refused
    };
    // Another workstation stored patient 1 after this form had opened showing 00001/07/П.
    const Case cases[] = {
        {"shown number taken meanwhile", nullptr, true, "00002/07/П"},
        {"shown number taken, unpaid", nullptr, false, "00002/07/Н"},
        {"typed number kept", "A-17", true, "A-17"},
        {"typed number taken", "00001/07/п", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder folder;
        auto here = folder.open();
        auto there = folder.open();
        ASSERT_TRUE(here && there);
        const Registration shown = openForm(*here, "Петров", 0);
        ASSERT_EQ(shown.shown, "00001/07/П");
        ASSERT_TRUE(save(*there, {"Сидоров", shown.shown}));

        dictionary::PersonRecord p = patient("Петров", c.typed ? c.typed : shown.shown);
        const dictionary::DiagnosisRecord d = diagnosis("I11");
        std::optional<NumberRule> rule;
        if (!c.typed) rule = NumberRule{today(), c.paid};
        auto id = storeNewPatient(*here, p, rule, std::span(&d, 1));
        if (!c.stored) {
            ASSERT_FALSE(id);
            EXPECT_EQ(id.error().code, dictionary::ErrorCode::DuplicateKey);
            EXPECT_EQ(id.error().key, "PERS:KEY1");
            EXPECT_EQ(here->persons().count(dictionary::PersonOrder::ByName).value(), 1);
            EXPECT_TRUE(here->diagnoses().ofPatient("00001/07/П").value().size() == 1)
                << "the refused patient's diagnosis is not stored under the other's number";
            continue;
        }
        ASSERT_TRUE(id) << id.error().message;
        EXPECT_EQ(p.NUMBER, c.stored);
        EXPECT_EQ(p.AN, 2);
        const auto stored = here->persons().fetch(*id).value();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->record.NUMBER, c.stored);
        EXPECT_EQ(stored->record.AN, 2);
        const auto diagnoses = here->diagnoses().ofPatient(c.stored).value();
        ASSERT_EQ(diagnoses.size(), 1u);
        EXPECT_EQ(diagnoses[0].record.DIAGNOSISCODE, "I11");
    }
}

TEST(TwoWorkstations, HundredRoundsOfSimultaneousRegistrationsInTwoThreads) {
    DataFolder folder;
    std::barrier meet(2);
    const auto station = [&](const std::string& name) {
        auto s = folder.open();
        if (!s) return;
        for (int round = 0; round < kRounds; ++round) {
            const Registration r = openForm(*s, name, round);
            meet.arrive_and_wait();  // both forms show the same number; both save now
            save(*s, r);
            meet.arrive_and_wait();
        }
    };
    std::thread a(station, "Альфа");
    std::thread b(station, "Бета");
    a.join();
    b.join();
    expectEveryPatientKept(folder, kRounds);
}

TEST(TwoWorkstations, HundredRoundsOfSimultaneousRegistrationsInTwoProcesses) {
    DataFolder folder;
    // Two pipes make each round's meeting point: a byte each way.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const auto station = [&](const std::string& name, int in, int out) {
        auto s = folder.open();
        if (!s) return false;
        bool ok = true;
        char byte = 1;
        for (int round = 0; round < kRounds; ++round) {
            const Registration r = openForm(*s, name, round);
            if (::write(out, &byte, 1) != 1 || ::read(in, &byte, 1) != 1) return false;
            ok = save(*s, r) && ok;
            if (::write(out, &byte, 1) != 1 || ::read(in, &byte, 1) != 1) return false;
        }
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side keeps only its own ends, so that one side's end unblocks the other.
        ::close(toChild[1]);
        ::close(toParent[0]);
        const bool ok = station("Бета", toChild[0], toParent[1]);
        ::_exit(ok ? 0 : 1);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    const bool ok = station("Альфа", toParent[0], toChild[1]);
    ::close(toChild[1]);
    ::close(toParent[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other workstation failed to save";
    expectEveryPatientKept(folder, kRounds);
}
