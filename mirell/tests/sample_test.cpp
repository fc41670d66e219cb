// The sibling product's sample as the seed tool makes it: what the demo folder gets, that a
// second run changes nothing, that a source fault leaves no half-filled files, and the template.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "mirell/command_line.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"
#include "seed/seed.h"
#include "seed/sibling.h"

using namespace mirell;
namespace fs = std::filesystem;

namespace {

// Reads the demo folder as the seed tool left it: the settings, both patients' records and
// examinations, the knowledge base, and the template package.
TEST(MirellSample, TheDemoFolderHoldsTheSiblingProductsSample) {
    const fs::path& folder = mirell::testing::sampleFolder();
    const ReportSettings settings = readReportSettings(folder / "Dorsen.INI");
    // Two folder names and two numbers. The folders are relative to the sample folder, as the open
    // call below shows.
    EXPECT_EQ(settings, (ReportSettings{"Dorsen/DataBase", "Dorsen/DataBase1", 1, 1}));
    auto db = Database::open(
        siblingPaths((folder / settings.workDir).string(), (folder / settings.workDir1).string()));
    ASSERT_TRUE(db) << db.error().message;

    // Two patients with synthesis results, each with one examination and its reply record.
    struct Patient {
        const char* number;
        const char* surname;
        std::uint8_t sex;
        std::int32_t date, time;
        std::vector<std::uint8_t> excludedSection4, excludedSection5;
    };
    // Per patient, the excluded entries of sections 4 and 5 hold 7 and 12 values. The woman
    // excludes entry 2 of section 4 and entry 8 of section 5.
    const Patient patients[] = {
        {mirell::testing::kMan,
         "Соколов",
         1,
         mirell::testing::kManDate,
         mirell::testing::kManTime,
         {0, 0, 0, 0, 0, 0, 0},
         std::vector<std::uint8_t>(12, 0)},
        {mirell::testing::kWoman,
         "Орлова",
         2,
         mirell::testing::kWomanDate,
         mirell::testing::kWomanTime,
         {0, 1, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Patient& p : patients) {
        auto person = (*db)->person(p.number);
        ASSERT_TRUE(person && *person) << p.number;
        EXPECT_EQ((*person)->FIRSTNAME, p.surname);
        EXPECT_EQ((*person)->SEX, p.sex);
        // A default-constructed group would mean the patient has no synthesis results.
        EXPECT_NE((*person)->LOMTANGROUP, platform::lomtan::LomtanGroup{}) << "synthesis results";
        auto exam = (*db)->inspection(p.number, p.date, p.time);
        ASSERT_TRUE(exam && *exam) << p.number;
        const dictionary::ImportGroup& reply = (*exam)->IMPORTGROUP;
        EXPECT_EQ(reply.RESDATE, p.date);
        EXPECT_EQ(reply.RESTIME, p.time);
        double sum = 0;
        // Every channel value must be finite. The sum of absolute values must also be above zero,
        // so a record that is all zeros fails.
        for (double v : reply.REZULT122) {
            EXPECT_TRUE(std::isfinite(v));
            sum += std::fabs(v);
        }
        EXPECT_GT(sum, 0) << "channel values of a recorded test";
        // USEBYTE is indexed from 0, so [3] and [4] are sections 4 and 5.
        EXPECT_EQ((*exam)->USEBYTE[3], p.excludedSection4);
        EXPECT_EQ((*exam)->USEBYTE[4], p.excludedSection5);
    }

    // The knowledge base: every section has a theme with headings; pictures are stored whole.
    for (int s = 1; s <= 7; ++s) EXPECT_FALSE((*db)->themes(s)->empty()) << s;
    auto heading = (*db)->heading({1, 1, 1});
    ASSERT_TRUE(heading && *heading);
    // The picture stored for heading {1,1,1} must equal the source PNG byte for byte. The lambda
    // reads that file into a byte vector to compare.
    EXPECT_EQ((*heading)->PICTUREM, std::vector<std::uint8_t>([&] {
                  const std::string b = platform::testing::readFile(
                      fs::path(KORVAN_SOURCE_DIR) / "data/sibling/pictures/male.png");
                  return std::vector<std::uint8_t>(b.begin(), b.end());
              }()));
    auto level = (*db)->level({7, 1, 1}, 3);
    ASSERT_TRUE(level && *level);
    EXPECT_EQ((*level)->DESCRIPTIONLEVELM, "Канал желудка (E): \"ровный\" уровень.");
    // level returns a result that holds an optional. The outer result succeeds, and the optional
    // is empty because heading {7,1,1} has no level 7.
    EXPECT_FALSE((*(*db)->level({7, 1, 1}, 7)).has_value());

    // The template is a package whose main part holds the placeholders.
    const auto doc =
        platform::testing::parsePart(folder / "Template" / "Mirell.doc", "word/document.xml");
    std::string text;
    for (const std::string& p : platform::testing::paragraphs(doc)) text += p + "\n";
    for (const char* placeholder : {"Fio1", "Fio2", "Fio3", "Sex", "Data1", "Data2", "Time2"}) {
        EXPECT_NE(text.find(placeholder), std::string::npos) << placeholder;
    }
    // A package's first part is the content types part, so this checks the package layout and not
    // only its text.
    EXPECT_EQ(platform::testing::partNames(folder / "Template" / "Mirell.doc").front(),
              "[Content_Types].xml");
}

// The levels of sections 1 to 3 are alternatives (a type, a role, a temperament): a demo
// report reads as one person's when its examination keeps one of each, the one its patient's
// synthesis chart shows largest.
TEST(MirellSample, EachExaminationKeepsTheOneTypeRoleAndTemperamentOfItsPatient) {
    const fs::path& folder = mirell::testing::sampleFolder();
    const ReportSettings settings = readReportSettings(folder / "Dorsen.INI");
    auto db = Database::open(
        siblingPaths((folder / settings.workDir).string(), (folder / settings.workDir1).string()));
    // For sections 1 to 3, exactly one level stays unexcluded, and it must be the 1-based position
    // of the largest value in r2, r3 and r4 of the patient's synthesis.
    ASSERT_TRUE(db) << db.error().message;
    const struct {
        const char* number;
        std::int32_t date, time;
        std::array<int, 3> kept;  // the level kept in sections 1, 2 and 3
    } patients[] = {
        {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, {1, 1, 1}},
        {mirell::testing::kWoman,
         mirell::testing::kWomanDate,
         mirell::testing::kWomanTime,
         {1, 2, 2}},
    };
    for (const auto& p : patients) {
        SCOPED_TRACE(p.number);
        auto person = (*db)->person(p.number);
        auto exam = (*db)->inspection(p.number, p.date, p.time);
        ASSERT_TRUE(person && *person && exam && *exam);
        const ChartSource synthesis = synthesisSource((*person)->LOMTANGROUP);
        const std::array<std::vector<double>, 3> values = {
            std::vector<double>(synthesis.r2.begin(), synthesis.r2.end()),
            std::vector<double>(synthesis.r3.begin(), synthesis.r3.end()),
            std::vector<double>(synthesis.r4.begin(), synthesis.r4.end())};
        for (std::size_t s = 0; s < 3; ++s) {
            std::vector<int> kept;
            for (std::size_t t = 0; t < values[s].size(); ++t) {
                // Any USEBYTE value other than 1 counts as kept, so the list collects the 1-based
                // numbers of the kept levels.
                if ((*exam)->USEBYTE[s][t] != 1) kept.push_back(int(t) + 1);
            }
            EXPECT_EQ(kept, std::vector<int>{p.kept[s]}) << "section " << s + 1;
            const auto largest = std::max_element(values[s].begin(), values[s].end());
            // max_element gives a 0-based offset and 1 is added to it. If the largest value sat at
            // index 1, it would match kept level 2, as for the woman's sections 2 and 3.
            EXPECT_EQ(largest - values[s].begin() + 1, p.kept[s]) << "section " << s + 1;
            // Exactly one largest value rules out a tie. With a tie, the match above would rest
            // only on max_element picking the first largest.
            EXPECT_EQ(std::count(values[s].begin(), values[s].end(), *largest), 1)
                << "section " << s + 1 << ": no tie";
        }
    }
}

TEST(MirellSample, ASecondRunKeepsWhatIsThere) {
    platform::testing::TempDir dir;
    const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    // The main knowledge base is laid down before each seed run. The source-fault test below shows
    // the seed checks patients' data against it.
    mirell::testing::mainKnowledgeBase(dir.path);
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, source, log));
    const fs::path knowledge = dir / "Dorsen/DataBase1/Dorsen_I.db";
    // The settings get content the seed would not write, so the second run keeping it shows the
    // file was not rewritten.
    platform::testing::writeFile(dir / "Dorsen.INI", "[Config]\nWorkDir=Elsewhere\n");
    const std::string before = platform::testing::readFile(knowledge);
    const std::string templ = platform::testing::readFile(dir / "Template/Mirell.doc");
    log.clear();
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, source, log));
    EXPECT_EQ(platform::testing::readFile(dir / "Dorsen.INI"), "[Config]\nWorkDir=Elsewhere\n");
    EXPECT_EQ(platform::testing::readFile(knowledge), before);
    EXPECT_EQ(platform::testing::readFile(dir / "Template/Mirell.doc"), templ);
    // One log line each for the settings, the template and the pair of database folders, in this
    // order.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Dorsen.INI: kept as it is", "Template/Mirell.doc: kept as it is",
                       "Dorsen/DataBase, Dorsen/DataBase1: kept as they are"}));
}

TEST(MirellSample, ASourceFaultLeavesNoHalfFilledFiles) {
    platform::testing::TempDir dir;
    const fs::path real = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    mirell::testing::mainKnowledgeBase(dir.path);
    // A source folder whose patients name a city the knowledge base does not have.
    const fs::path source = dir / "source";
    fs::create_directories(source);
    fs::copy(real / "sibling", source / "sibling", fs::copy_options::recursive);
    fs::copy(real / "templates", source / "templates", fs::copy_options::recursive);
    std::string patients = platform::testing::readFile(source / "sibling/patients.txt");
    // Only the first occurrence of the city is replaced. That is enough for the seed to meet a
    // city the knowledge base lacks.
    patients.replace(patients.find("CITY: Казань"), std::string("CITY: Казань").size(),
                     "CITY: Атлантида");
    platform::testing::writeFile(source / "sibling/patients.txt", patients);
    const auto r = seed::prepareSiblingDemo(dir.path, source, log);
    ASSERT_FALSE(r);
    // The error names both the unknown city and the source file it came from.
    EXPECT_NE(r.error().message.find("Атлантида"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("patients.txt:"), std::string::npos) << r.error().message;
    // None of the three database files may exist after the failure: the run leaves all of them or
    // none.
    for (const char* f : {"Dorsen/DataBase/Persons.db", "Dorsen/DataBase/Inspection.db",
                          "Dorsen/DataBase1/Dorsen_I.db"}) {
        EXPECT_FALSE(fs::exists(dir / f)) << f;
    }
    // Mended, the next run makes the sample.
    fs::remove_all(source / "sibling");
    fs::copy(real / "sibling", source / "sibling", fs::copy_options::recursive);
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, source, log));
    EXPECT_TRUE(fs::exists(dir / "Dorsen/DataBase1/Dorsen_I.db"));
}

// --- a run stopped while it writes the sample ---------------------------------------------------

const fs::path kSource = fs::path(KORVAN_SOURCE_DIR) / "data";

// The three database files the seed writes, in a fixed order that later tests index into.
std::vector<fs::path> sampleFiles(const fs::path& folder) {
    return {folder / "Dorsen/DataBase/Persons.db", folder / "Dorsen/DataBase/Inspection.db",
            folder / "Dorsen/DataBase1/Dorsen_I.db"};
}

// The sample in the folder is whole: its files open, the report texts and the man's examination
// with its reply record are there.
void expectWholeSample(const fs::path& folder) {
    // Checks the sample is whole: the files open, headings exist, and the man's examination with
    // its reply date is there.
    auto db = Database::open(siblingPaths((folder / "Dorsen/DataBase").string(),
                                          (folder / "Dorsen/DataBase1").string()));
    ASSERT_TRUE(db) << db.error().message;
    auto headings = (*db)->allHeadings();
    ASSERT_TRUE(headings);
    EXPECT_FALSE(headings->empty());
    auto man = (*db)->inspection(mirell::testing::kMan, mirell::testing::kManDate,
                                 mirell::testing::kManTime);
    ASSERT_TRUE(man && *man);
    EXPECT_EQ((*man)->IMPORTGROUP.RESDATE, mirell::testing::kManDate);
}

// A name starting "sample.build" in the sample's top folder is a building folder a stopped run
// left. The error_code overload makes a missing folder count as none instead of throwing.
bool buildFolderLeft(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder / "Dorsen", ec)) {
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (e.path().filename().string().rfind("sample.build", 0) == 0) return true;
    }
    return false;
}

TEST(FaultMirellSample, KilledWhileWritingItLeavesNoneOrWholeFilesAndTheNextRunCompletesIt) {
    // How long a whole run takes here, to stop the others anywhere in it.
    std::chrono::microseconds whole{};
    {
        platform::testing::TempDir dir;
        mirell::testing::mainKnowledgeBase(dir.path);
        std::vector<std::string> log;
        const auto start = std::chrono::steady_clock::now();
        // One uninterrupted run is timed so the kill delays below can spread across its whole
        // length.
        ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
        whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }
    // The fixed seed 29 gives the same delays on every test run.
    std::mt19937 rng(29);
    int stopped = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        platform::testing::TempDir dir;
        mirell::testing::mainKnowledgeBase(dir.path);
        // The child runs the seed and leaves with _exit: 0 on success and 3 on failure. _exit
        // skips the test framework's and statics' cleanup in the child.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::string> log;
            ::_exit(seed::prepareSiblingDemo(dir.path, kSource, log) ? 0 : 3);
        }
        // Spread over the whole run, from its start to a little past its end.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(
                whole.count() * round / 8, whole.count() * (round + 1) / 8 + 1)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child was either killed or finished normally with 0. An exit of 3 means the seed
        // itself failed.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << status;
        // Counts rounds that really were interrupted. At least one must be, or no kill would have
        // landed mid-run.
        stopped += WIFSIGNALED(status);

        // What the stopped run left: some of the files, each put in place whole; never the
        // three of them empty.
        const auto files = sampleFiles(dir.path);
        // A partial set of files is allowed. When all three are present, they must form a whole
        // sample.
        if (std::all_of(files.begin(), files.end(),
                        [](const fs::path& f) { return fs::exists(f); })) {
            expectWholeSample(dir.path);
        }
        std::vector<std::string> log;
        // Whatever the kill left, one more run must finish the sample and remove the stopped run's
        // building folder.
        ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
        expectWholeSample(dir.path);
        EXPECT_FALSE(buildFolderLeft(dir.path)) << "the stopped run's building folder is gone";
    }
    EXPECT_GT(stopped, 0);
}

TEST(FaultMirellSample, AMissingFileIsCompletedAndAnEmptySampleMadeAgain) {
    platform::testing::TempDir dir;
    mirell::testing::mainKnowledgeBase(dir.path);
    std::vector<std::string> log;
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
    const auto files = sampleFiles(dir.path);
    const std::string persons = platform::testing::readFile(files[0]);
    // files[1] is the examinations file. Only it is removed, so the run must complete the sample
    // without touching the other two files.
    fs::remove(files[1]);
    log.clear();
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
    EXPECT_EQ(log.back(), "Dorsen/DataBase, Dorsen/DataBase1: completed");
    EXPECT_EQ(platform::testing::readFile(files[0]), persons)
        << "a file that was there stays as it was";
    expectWholeSample(dir.path);

    // The three files as an older tool left them when stopped while filling them: empty.
    for (const fs::path& f : files) fs::remove(f);
    // Database::create lays the three files down empty, the state the comment above describes.
    ASSERT_TRUE(Database::create(
        siblingPaths((dir / "Dorsen/DataBase").string(), (dir / "Dorsen/DataBase1").string())));
    log.clear();
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
    EXPECT_EQ(log.back(), "Dorsen/DataBase, Dorsen/DataBase1: the empty sample made again");
    expectWholeSample(dir.path);
    log.clear();
    // A third run finds the sample whole and keeps it.
    ASSERT_TRUE(seed::prepareSiblingDemo(dir.path, kSource, log));
    EXPECT_EQ(log.back(), "Dorsen/DataBase, Dorsen/DataBase1: kept as they are");
}

}  // namespace
