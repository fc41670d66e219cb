// Request 6 killed in the middle: every examination of the patient is either whole or gone,
// none of another patient is touched, and what was reported deleted stays deleted.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "korvan/requests_core/delete_all.h"
#include "korvan/requests_core/testing/tables.h"

namespace korvan::requests::testing {
namespace {

TEST(DeleteAllKilled, EveryExaminationIsWholeOrGone) {
    Tables t;
    t.addPatient("00001/24/П");
    t.addPatient("00002/24/П");
    for (int k = 0; k < 2; ++k) t.addExamination("00002/24/П", 82000 + k, 100);
    std::mt19937 rng(2024);
    int interrupted = 0;
    for (int round = 0; round < 6; ++round) {
        const int count = 8;
        for (int k = 0; k < count; ++k) t.addExamination("00001/24/П", 81000 + round * 100 + k, 1);
        t.closeSession();

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto s = dictionary::Session::open(t.paths());
            if (!s) ::_exit(2);
            DeleteAllRun run(**s, "00001/24/П");
            while (run.step(1) == DeleteAllRun::State::Running) {
                const std::int64_t done = run.deleted();
                if (::write(fds[1], &done, sizeof done) != sizeof done) ::_exit(4);
            }
            ::_exit(run.state() == DeleteAllRun::State::Finished ? 0 : 5);
        }
        ::close(fds[1]);
        // Killed after a random number of reported deletions, at a random moment of the next
        // one (as long as the last one took).
        const std::int64_t waitFor = std::uniform_int_distribution<int>(2, count - 3)(rng);
        std::int64_t done = 0;
        auto last = std::chrono::steady_clock::now();
        std::chrono::microseconds took{1000};
        while (done < waitFor && ::read(fds[0], &done, sizeof done) == sizeof done) {
            const auto now = std::chrono::steady_clock::now();
            took = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, took.count())(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(fds[0], &done, sizeof done) == sizeof done) {
        }
        ::close(fds[0]);
        if (WIFSIGNALED(status)) ++interrupted;
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the deleting child failed on its own: " << status;

        const std::int64_t left = t.examinationsOf("00001/24/П");
        EXPECT_LE(left, count - done) << "a deletion reported done came back";
        // Each left is whole, and they are his newest-last: the deletion goes newest first.
        t.expectWhole("00001/24/П", left);
        const std::vector<std::int32_t> dates = t.datesOf("00001/24/П");
        for (std::size_t i = 0; i < dates.size(); ++i)
            EXPECT_EQ(dates[i], 81000 + round * 100 + std::int32_t(left) - 1 - std::int32_t(i));
        t.expectWhole("00002/24/П", 2);
        // The next round starts from nothing of his.
        DeleteAllRun rest(t.session(), "00001/24/П");
        while (rest.step(100) == DeleteAllRun::State::Running) {
        }
        ASSERT_EQ(t.examinationsOf("00001/24/П"), 0);
    }
    RecordProperty("interrupted", interrupted);
}

}  // namespace
}  // namespace korvan::requests::testing
