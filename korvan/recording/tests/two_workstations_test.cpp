// Two workstations on one data folder storing examinations of the same patient at the same
// moment, as the recording window stores a finished test (the library's two byte images
// copied, the BLOB and its search indices inserted together): a hundred rounds in two threads
// and in two processes keep every examination whole, with its own BLOB and indices under a
// key of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/testing/database_faults.h"
#include "korvan/recording/examination.h"

using namespace korvan;
using namespace korvan::recording;

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 100;
constexpr const char* kPatient = "00001/26/П";
constexpr const char* kStations[] = {"Альфа", "Бета"};

// The moment both workstations store their examination in a round: one minute apart from
// round to round, on one day.
std::int32_t resdate() {
    return dictionary::dayNumber(2026, 12, 14);
}
std::int32_t restime(int round) {
    return dictionary::clockValue(8 + round / 60, round % 60, 0);
}

// What a station's test of a round measured, made up so that every examination differs from
// every other in its indices, its intervals and its ECG.
double heartRate(int station, int round) {
    return 60 + round + 0.5 * station;
}
double meanInterval(int station, int round) {
    return 1000 - 2 * round - station;
}

// The library's byte images of a test, as the recording window copies them at its end.
FinishedTest finishedTest(int station, int round) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->TESTINGTIME = 120000;
    g->CSS = heartRate(station, round);
    g->MATO = meanInterval(station, round);
    g->N_RR = 110 + station;
    for (int k = 1; k <= g->N_RR; ++k) g->RR[std::size_t(k)] = 900 + k + 7 * round + station;
    g->N_CARDIO = 125000;
    for (int i = 1; i <= g->N_CARDIO; ++i) {
        g->CARDIO[std::size_t(i)] = std::int16_t((i * 7 + round * 13 + station * 2001) % 4096);
    }
    pulvek::ExtremumGroup peaks;
    peaks.EXTREMUMINDEX[1] = 10 + round;
    peaks.EXTREMUMVALUE[1] = 100.5 + station;
    std::vector<std::uint8_t> korvan(pulvek::kKorvanGroupBytes),
        extremum(pulvek::kExtremumGroupBytes);
    pulvek::writeBytes(
        *g, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(korvan.data(), korvan.size()));
    pulvek::writeBytes(peaks, std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(
                                  extremum.data(), extremum.size()));
    return copyFinishedTest(korvan.data(), extremum.data());
}

std::string commentOf(int station, int round) {
    return std::string(kStations[station]) + " " + std::to_string(round);
}

// An empty data folder with the patient registered.
class DataFolder {
  public:
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvan-two-stations-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        auto s = open();
        dictionary::PersonRecord p;
        p.NUMBER = kPatient;
        p.FIRSTNAME = "Сидоров";
        p.BIRTHDAY = dictionary::dayNumber(1970, 5, 20);
        EXPECT_TRUE(s && s->persons().insert(p));
    }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A workstation: a connection of its own.
    std::unique_ptr<dictionary::Session> open() const {
        auto s = dictionary::Session::open(
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string()));
        if (!s) {
            ADD_FAILURE() << s.error().message;
            return nullptr;
        }
        return std::move(*s);
    }
    fs::path examinationFile() const {
        return dictionary::tablePaths((root_ / "DataBase").string(), {}).inspection;
    }

  private:
    fs::path root_;
};

// A station's round: the test finished before, the examination stored when both meet.
bool store(dictionary::Session& s, int station, int round, const std::function<bool()>& meet) {
    const FinishedTest test = finishedTest(station, round);
    dictionary::InspectionRecord record = primeExamination(kPatient, resdate(), restime(round), {});
    record.COMMENT = commentOf(station, round);
    if (!meet()) return false;
    auto id = s.inspections().insert(record, &test.analysis);
    if (!id) ADD_FAILURE() << commentOf(station, round) << ": " << id.error().message;
    return id.ok();
}

// Every examination of both stations is there once, whole: the record, its BLOB of the bytes
// its station stored and its search indices, under a key of its own; the two of each round
// share the patient, date and time (the key allows it) and both are found by it.
void expectEveryExaminationKept(const DataFolder& folder) {
    const int total = 2 * kRounds;
    {
        const fs::path file = folder.examinationFile();
        const auto count = [&](const char* sql) {
            return dictionary::testing::queryNumber(file, sql);
        };
        EXPECT_EQ(count("SELECT count(*) FROM inspection"), total);
        EXPECT_EQ(count("SELECT count(*) FROM inspection_blob"), total);
        EXPECT_EQ(count("SELECT count(*) FROM inspection_indices"), total);
        EXPECT_EQ(count("SELECT count(*) FROM inspection JOIN inspection_blob USING(id) "
                        "JOIN inspection_indices USING(id)"),
                  total)
            << "nothing half-written";
    }
    auto s = folder.open();
    ASSERT_TRUE(s);
    const auto rows = s->inspections().pageOfPatient(kPatient, 0, 10 * total).value();
    ASSERT_EQ(int(rows.size()), total);
    std::set<dictionary::RowId> ids;
    std::set<std::string> comments;
    for (const auto& row : rows) {
        ids.insert(row.id);
        const auto stored = s->inspections().fetch(row.id).value();
        ASSERT_TRUE(stored);
        int station = -1, round = -1;
        for (int k = 0; k < 2; ++k) {
            const std::string prefix = std::string(kStations[k]) + " ";
            if (stored->record.COMMENT.rfind(prefix, 0) == 0) {
                station = k;
                round = std::stoi(stored->record.COMMENT.substr(prefix.size()));
            }
        }
        ASSERT_GE(station, 0) << stored->record.COMMENT;
        comments.insert(stored->record.COMMENT);
        SCOPED_TRACE(stored->record.COMMENT);
        EXPECT_EQ(stored->record.RESDATE, resdate());
        EXPECT_EQ(stored->record.RESTIME, restime(round));
        const FinishedTest test = finishedTest(station, round);
        EXPECT_TRUE(s->inspections().readBlob(row.id).value() ==
                    pulvek::encodeAnalysisBlob(*test.analysis.korvan, test.analysis.extremum));
        const auto x = s->inspections().readIndices(row.id).value();
        ASSERT_TRUE(x);
        EXPECT_EQ(x->CSS, heartRate(station, round));
        EXPECT_EQ(x->MATO, meanInterval(station, round));
    }
    EXPECT_EQ(int(ids.size()), total) << "keys distinct";
    EXPECT_EQ(int(comments.size()), total) << "every station's every round";
    // Both of a round by their shared key, and the search over the indices finds them all.
    const auto first = s->inspections().fetchByKey(kPatient, resdate(), restime(0)).value();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->record.COMMENT == commentOf(0, 0) ||
                first->record.COMMENT == commentOf(1, 0));
    EXPECT_EQ(s->inspections().countOfPatient(kPatient).value(), total);
    dictionary::SearchCriteria c;
    c.number = kPatient;
    c.restimeFrom = restime(37);
    c.restimeTo = restime(37);
    const auto found = s->inspections().search(c).value();
    ASSERT_EQ(found.rows.size(), 2u);
    std::set<double> rates;
    for (const auto& r : found.rows) rates.insert(r.indices.CSS);
    EXPECT_EQ(rates, (std::set<double>{heartRate(0, 37), heartRate(1, 37)}));
}

}  // namespace

TEST(TwoWorkstations, HundredRoundsOfExaminationsStoredAtOnceInTwoThreads) {
    DataFolder folder;
    std::barrier meet(2);
    const auto station = [&](int k) {
        auto s = folder.open();
        if (!s) return;
        for (int round = 0; round < kRounds; ++round) {
            store(*s, k, round, [&] {
                meet.arrive_and_wait();  // both tests finished; both are stored now
                return true;
            });
        }
    };
    std::thread a(station, 0);
    std::thread b(station, 1);
    a.join();
    b.join();
    expectEveryExaminationKept(folder);
}

TEST(TwoWorkstations, HundredRoundsOfExaminationsStoredAtOnceInTwoProcesses) {
    DataFolder folder;
    // Two pipes make each round's meeting point: a byte each way.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const auto station = [&](int k, int in, int out) {
        auto s = folder.open();
        if (!s) return false;
        bool ok = true;
        for (int round = 0; round < kRounds; ++round) {
            ok = store(*s, k, round,
                       [&] {
                           char byte = 1;
                           return ::write(out, &byte, 1) == 1 && ::read(in, &byte, 1) == 1;
                       }) &&
                 ok;
        }
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side keeps only its own ends, so that one side's end unblocks the other.
        ::close(toChild[1]);
        ::close(toParent[0]);
        const bool ok = station(1, toChild[0], toParent[1]);
        ::_exit(ok ? 0 : 1);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    const bool ok = station(0, toParent[0], toChild[1]);
    ::close(toChild[1]);
    ::close(toParent[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other workstation failed to store";
    expectEveryExaminationKept(folder);
}
