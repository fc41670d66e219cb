// The search run off the GUI thread: the examinations arrive in order with the progress, a
// cancel keeps exactly what had arrived, the examinations without indices are counted, a data
// folder that cannot be opened is reported, and the worker's session is kept for the next
// search.

#include "korvan/retro/search_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/sqlite.h"
#include "korvan/retro/testing/analysis_blob.h"

namespace korvan::retro {
namespace {

namespace fs = std::filesystem;

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "korvan_retro_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// An analysis BLOB whose mean interval tells the examinations apart.
std::vector<std::uint8_t> blobWithMato(double mato) {
    dictionary::ExaminationIndices x;
    x.TESTINGTIME = 120000;
    x.MATO = mato;
    return testing::blobWith(x);
}

class SearchRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        root_ = fs::path(dir_.path().toStdString());
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        paths_ =
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
        auto s = dictionary::Session::open(paths_);
        ASSERT_TRUE(s) << s.error().message;
        dictionary::PersonRecord p;
        p.NUMBER = "00001/07/П";
        p.FIRSTNAME = "Иванов";
        p.SECONDNAME = "Пётр";
        p.LASTNAME = "Сергеевич";
        ASSERT_TRUE((*s)->persons().insert(p));
        // Five examinations on five days, one of them stored without analysis.
        for (int k = 0; k < 5; ++k) {
            dictionary::InspectionRecord r;
            r.NUMBER = p.NUMBER;
            r.RESDATE = dictionary::dayNumber(2007, 3, 1 + k);
            r.RESTIME = dictionary::clockValue(10, 0, 0);
            const auto blob = k == 2 ? std::vector<std::uint8_t>() : blobWithMato(800 + k);
            const auto analysis = pulvek::decodeAnalysisBlob(blob);
            ASSERT_TRUE((*s)->inspections().insert(r, analysis ? &*analysis : nullptr));
        }
    }

    // Runs until `finished`; false when it did not come within the time limit.
    static bool waitFor(SearchRun& run) {
        QEventLoop loop;
        QObject::connect(&run, &SearchRun::finished, &loop, &QEventLoop::quit);
        // A timer of its own rather than QTimer::singleShot, whose slot object the leak check
        // of this widget-free code takes for leaked.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(20000);
        if (run.isRunning()) loop.exec();
        return !run.isRunning();
    }

    static std::vector<double> matos(const ResultQueue& q) {
        std::vector<double> out;
        for (const QueueEntry& e : q) out.push_back(e.indices.MATO);
        return out;
    }

    QTemporaryDir dir_;
    fs::path root_;
    dictionary::TablePaths paths_;
};

TEST_F(SearchRunTest, DeliversEveryExaminationInOrderWithItsProgress) {
    SearchRun run(paths_, {}, 2);
    std::vector<std::pair<qint64, qint64>> progress;
    QObject::connect(&run, &SearchRun::progressed, [&](qint64 done, qint64 total) {
        progress.push_back({done, total});
    });
    run.start();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(matos(run.found()), (std::vector<double>{804, 803, 801, 800})) << "newest first";
    EXPECT_EQ(run.found().front().patient->FULLNAME, "Иванов П.С.");
    const SearchSummary& s = run.summary();
    EXPECT_EQ(s.found, 4);
    EXPECT_EQ(s.skipped, 1);
    EXPECT_FALSE(s.cancelled);
    EXPECT_FALSE(s.error.has_value());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (std::pair<qint64, qint64>{0, 5}));
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>{4, 5}));
}

TEST_F(SearchRunTest, CancelKeepsExactlyWhatHadArrived) {
    SearchRun run(paths_, {}, 1);
    QObject::connect(&run, &SearchRun::rowsArrived, &run, [&run] { run.cancel(); });
    run.start();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(matos(run.found()), std::vector<double>{804});
    EXPECT_TRUE(run.summary().cancelled);
    EXPECT_EQ(run.summary().found, 1);
}

TEST_F(SearchRunTest, CriteriaNarrowTheRun) {
    dictionary::SearchCriteria c;
    c.resdateFrom = dictionary::dayNumber(2007, 3, 4);
    SearchRun run(paths_, c);
    run.start();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(matos(run.found()), (std::vector<double>{804, 803}));
    EXPECT_EQ(run.summary().skipped, 0);
}

TEST_F(SearchRunTest, AFolderThatCannotBeOpenedIsAnError) {
    dictionary::TablePaths missing =
        dictionary::tablePaths((root_ / "nowhere").string(), (root_ / "DataBase1").string());
    SearchRun run(missing, {});
    run.start();
    ASSERT_TRUE(waitFor(run));
    ASSERT_TRUE(run.summary().error.has_value());
    EXPECT_EQ(run.summary().error->code, dictionary::ErrorCode::FolderMissing);
    EXPECT_TRUE(run.found().empty());
}

TEST_F(SearchRunTest, DestroyingARunningSearchStopsItAndReleasesTheFiles) {
    auto run = std::make_unique<SearchRun>(paths_, dictionary::SearchCriteria{}, 1);
    run->start();
    run.reset();  // joins the worker; nothing it posted reaches the dead object
    QCoreApplication::processEvents();
    // No read of the worker's stays open: a writer gets its lock at once.
    auto s = dictionary::Session::open(paths_);
    ASSERT_TRUE(s);
    auto t = (*s)->begin();
    ASSERT_TRUE(t) << t.error().message;
    dictionary::InspectionRecord r;
    r.NUMBER = "00001/07/П";
    r.RESDATE = dictionary::dayNumber(2007, 4, 1);
    EXPECT_TRUE((*s)->inspections().insert(r, {}));
    EXPECT_TRUE(t->commit());
}

TEST_F(SearchRunTest, AKeptSessionServesTheNextSearchAndSeesWhatOthersWroteMeanwhile) {
    SearchTables kept;
    const auto search = [&](dictionary::TablePaths paths) {
        SearchRun run(kept, std::move(paths), {});
        run.start();
        EXPECT_TRUE(waitFor(run));
        EXPECT_FALSE(run.summary().error.has_value());
        return matos(run.found());
    };
    EXPECT_EQ(search(paths_), (std::vector<double>{804, 803, 801, 800}));
    std::unique_ptr<dictionary::Session> first = kept.take(paths_);
    ASSERT_TRUE(first) << "the worker's session is kept";
    const dictionary::Session* session = first.get();
    kept.keep(std::move(first));
    {
        auto other = dictionary::Session::open(paths_);
        ASSERT_TRUE(other);
        dictionary::InspectionRecord r;
        r.NUMBER = "00001/07/П";
        r.RESDATE = dictionary::dayNumber(2007, 3, 9);
        const auto analysis = pulvek::decodeAnalysisBlob(blobWithMato(809));
        ASSERT_TRUE((*other)->inspections().insert(r, &*analysis));
    }
    EXPECT_EQ(search(paths_), (std::vector<double>{809, 804, 803, 801, 800}));
    std::unique_ptr<dictionary::Session> second = kept.take(paths_);
    EXPECT_EQ(second.get(), session) << "the same session served both";
    kept.keep(std::move(second));

    // Other files get a session of their own, which is kept in its place.
    const fs::path elsewhere = root_ / "Elsewhere";
    fs::create_directories(elsewhere);
    const dictionary::TablePaths otherPaths =
        dictionary::tablePaths(elsewhere.string(), (root_ / "DataBase1").string());
    EXPECT_TRUE(search(otherPaths).empty());
    EXPECT_EQ(kept.take(paths_), nullptr);
    EXPECT_NE(kept.take(otherPaths), nullptr);
}

TEST_F(SearchRunTest, AFailedSearchKeepsNoSession) {
    SearchTables kept;
    {
        // Someone has taken the index table away.
        auto other = dictionary::Session::open(paths_);
        ASSERT_TRUE(other);
        ASSERT_TRUE((*other)->connection().exec("DROP TABLE insp.inspection_indices"));
    }
    SearchRun run(kept, paths_, {});
    run.start();
    ASSERT_TRUE(waitFor(run));
    EXPECT_TRUE(run.summary().error.has_value());
    EXPECT_EQ(kept.take(paths_), nullptr) << "the next search opens the files afresh";
}

}  // namespace
}  // namespace korvan::retro
