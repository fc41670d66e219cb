// A process killed in the middle of a write loses nothing committed and leaves nothing half
// written: the next session rolls the interrupted transaction back from its journal.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "fixture.h"

namespace dictionary::testing {
namespace {

// Sets every 97th byte to seed plus its offset, truncated to a byte, and leaves the rest zero.
std::vector<std::uint8_t> patternedBlob(int seed) {
    std::vector<std::uint8_t> blob(pulvek::kAnalysisBlobBytes);
    for (std::size_t i = 0; i < blob.size(); i += 97) blob[i] = static_cast<std::uint8_t>(seed + i);
    return blob;
}

// The groups that BLOB holds, as the examination is stored from them.
AnalysisGroups patternedAnalysis(int seed) {
    return std::move(*pulvek::decodeAnalysisBlob(patternedBlob(seed)));
}

// Every examination of the patient must be whole: its BLOB intact and its indices present.
void expectWhole(Session& s, const std::string& number, int atLeast) {
    // Offset 0 and a page of 100000 rows take every examination of the patient at once.
    auto rows = s.inspections().pageOfPatient(number, 0, 100000);
    ASSERT_TRUE(rows);
    EXPECT_GE(static_cast<int>(rows->size()), atLeast) << "committed examinations were lost";
    for (const InspectionRow& r : *rows) {
        auto blob = s.inspections().readBlob(r.id);
        ASSERT_TRUE(blob) << "examination of day " << r.RESDATE << ": " << blob.error().message;
        // Examinations are stored on day 80000 + k with the analysis of seed k, so RESDATE - 80000
        // recovers the seed; day 80005 must hold patternedBlob(5).
        EXPECT_EQ(*blob, patternedBlob(r.RESDATE - 80000));
        auto x = s.inspections().readIndices(r.id);
        ASSERT_TRUE(x);
        EXPECT_TRUE(x->has_value());
    }
}

using CrashSafety = Folders;

TEST_F(CrashSafety, KilledWhileStoringLeavesOnlyWholeExaminations) {
    std::mt19937 rng(12345);
    int acknowledged = 0;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never returns into the test. It leaves only by _exit, whose codes 2 to 4 name
        // the failing step, or by the parent's SIGKILL.
        if (child == 0) {
            ::close(fds[0]);
            auto s = Session::open(paths_);
            if (!s) ::_exit(2);
            // k starts at the count already stored, so each day 80000 + k is new and matches its
            // seed.
            for (int k = acknowledged;; ++k) {
                const AnalysisGroups analysis = patternedAnalysis(k);
                auto id = (*s)->inspections().insert(inspection("1", 80000 + k, 1), &analysis);
                if (!id) ::_exit(3);
                // k is sent only after insert has returned, so every value the parent reads names
                // a committed examination.
                if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(4);  // committed
            }
        }
        ::close(fds[1]);
        // Waits until k reaches acknowledged + 1, that is, until two commits of this round are
        // reported. If the child dies first, read returns 0 and the wait ends.
        const int want = acknowledged + 2;
        int k = -1;
        while (k + 1 < want && ::read(fds[0], &k, sizeof k) == sizeof k) {
        }
        // A random delay of up to 20 ms lets the kill land at varied points of an insert.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // With the child dead and the parent's write end closed, this drains the values still in
        // the pipe and stops at end of file, leaving k at the last one reported.
        while (::read(fds[0], &k, sizeof k) == sizeof k) {
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own: " << status;
        // k = 7 means seeds 0 to 7 were reported, so at least 8 examinations must survive.
        acknowledged = k + 1;

        auto s = open();
        ASSERT_TRUE(s);
        expectWhole(*s, "1", acknowledged);
        // The next writer starts after whatever the killed one managed to commit.
        acknowledged = static_cast<int>(*s->inspections().countOfPatient("1"));
    }
}

TEST_F(CrashSafety, KilledWhileDeletingAPatientLeavesAllOrNothing) {
    std::mt19937 rng(777);
    int deleted = 0, kept = 0;
    for (int round = 0; round < 8; ++round) {
        const std::string number = "P" + std::to_string(round);
        {
            auto s = open();
            ASSERT_TRUE(add(*s, person(number, "Пациент" + std::to_string(round))));
            // The patient's 20 examinations and diagnosis are committed in one transaction before
            // the child starts.
            auto t = s->begin();
            for (int k = 0; k < 20; ++k) {
                const AnalysisGroups analysis = patternedAnalysis(k);
                ASSERT_TRUE(s->inspections().insert(inspection(number, 80000 + k, 1), &analysis));
            }
            ASSERT_TRUE(s->diagnoses().insert(diagnosis(number, "I10")));
            ASSERT_TRUE(t->commit());
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto s = Session::open(paths_);
            if (!s) ::_exit(2);
            auto p = (*s)->persons().fetchByNumber(number);
            if (!p || !p->has_value()) ::_exit(3);
            // Ready is sent just before remove, so the random kill can land before, during or
            // after the deletion.
            char ready = 'R';
            if (::write(fds[1], &ready, 1) != 1) ::_exit(4);
            if (!(*s)->persons().remove((*p)->id)) ::_exit(5);
            ::pause();  // wait to be killed
            ::_exit(0);
        }
        ::close(fds[1]);
        char ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, 1), 1);
        ::close(fds[0]);
        // The delay is up to 400 ms.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the deleting child failed: " << status;

        auto s = open();
        ASSERT_TRUE(s);
        const bool patientThere = s->persons().fetchByNumber(number)->has_value();
        const auto exams = *s->inspections().countOfPatient(number);
        const auto diags = s->diagnoses().ofPatient(number)->size();
        // Either the patient is there with all 20 examinations and the diagnosis, or none of the
        // three is; any partial state fails both branches.
        if (patientThere) {
            ++kept;
            EXPECT_EQ(exams, 20);
            EXPECT_EQ(diags, 1u);
            expectWhole(*s, number, 20);
        } else {
            ++deleted;
            EXPECT_EQ(exams, 0);
            EXPECT_EQ(diags, 0u);
        }
    }
    // The two counts go into the test's recorded properties and show how the 8 rounds split
    // between the outcomes.
    RecordProperty("deleted", deleted);
    RecordProperty("kept", kept);
}

}  // namespace
}  // namespace dictionary::testing
