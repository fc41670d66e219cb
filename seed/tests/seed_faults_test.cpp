// The seed tool against wild coordinates, a damaged knowledge base and links planted in place of
// the files it makes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "dictionary/builder.h"
#include "dictionary/testing/database_faults.h"
#include "platform/ini.h"
#include "seed/seed.h"
#include "seed/sibling.h"
#include "test_folder.h"

using namespace seed;

namespace {

class FaultSeed : public seed::test::TestFolder {
  protected:
    FaultSeed() : TestFolder("kbseed_faults_") {}
};

// Each case writes a two-city list in which only the second entry's coordinates vary, so the
// message must name that entry as entry 2, and in the first case its city as well. The first
// entry, Omsk, is valid throughout.
TEST_F(FaultSeed, CoordinatesOutsideTheEarthAreRefusedWithTheirCity) {
    struct Case {
        const char* lat;
        const char* lon;
        const char* inMessage;
    };
    // Before, latitude 100000 was stored as -31072 degrees and NaN as 0.
    const Case cases[] = {
        {"100000", "30", "city \"Дальний\" (entry 2): latitude 100000 is outside -90..90"},
        {"-90.5", "30", "latitude -90.5 is outside -90..90"},
        {"nan", "30", "(entry 2): latitude nan"},
        {"55", "-180.01", "longitude -180.01 is outside -180..180"},
        {"55", "inf", "longitude inf"},
    };
    // The same c.json and the same City.db path are reused by every case, and each case gets a
    // builder of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        const fs::path json =
            write("c.json",
                  std::string(R"([{"name": "Омск", "coords": {"lat": "54.98", "lon": "73.37"}},)") +
                      R"({"name": "Дальний", "coords": {"lat": ")" + c.lat + R"(", "lon": ")" +
                      c.lon + R"("}}])");
        auto b = dictionary::DatabaseBuilder::create(root_ / "City.db", dictionary::FileKind::City);
        ASSERT_TRUE(b);
        auto stats = importCityReference(json, **b);
        // One coordinate outside its range fails the whole import with an error. A city with no
        // coordinates at all is only skipped, as the city import test in seed_test.cpp shows.
        ASSERT_FALSE(stats);
        EXPECT_EQ(stats.error().code, dictionary::ErrorCode::InvalidValue);
        EXPECT_NE(stats.error().message.find(c.inMessage), std::string::npos)
            << stats.error().message;
    }
    // The ends of the range are places.
    const fs::path ends =
        write("e.json", R"([{"name": "Полюс", "coords": {"lat": "-90", "lon": "180"}}])");
    // Latitude -90 and longitude 180 lie on the bounds, and they must be accepted, so both ranges
    // are closed at their ends.
    auto b = dictionary::DatabaseBuilder::create(root_ / "City.db", dictionary::FileKind::City);
    ASSERT_TRUE(b);
    auto stats = importCityReference(ends, **b);
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->rows, 1);
}

// The knowledge base is built from the project's sources and checks clean. Then one page of the
// catalogue's code index is overwritten, and the check must name only that file.
TEST_F(FaultSeed, CheckReportsADamagedFileAlone) {
    const fs::path kb = root_ / "kb";
    fs::create_directories(kb);
    BuildOptions o;
    o.sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data";
    o.outDir = kb;
    std::vector<std::string> log;
    ASSERT_TRUE(buildKnowledge(o, log));
    ASSERT_TRUE(checkKnowledge(kb).empty());

    // The catalogue's code index: no lookup of the check reads it, only the quick check.
    const std::int64_t page = dictionary::testing::rootPage(kb / "Mkb10.db", "mkb10_key1");
    // The root page has to be a real page number before it is spoiled, or spoilPage would damage
    // nothing that this test can observe.
    ASSERT_GT(page, 0);
    ASSERT_TRUE(dictionary::testing::spoilPage(kb / "Mkb10.db", page));

    // Exactly one problem is expected: the damage is reported once for the file, and it does not
    // also turn into missing-key lines.
    const auto problems = checkKnowledge(kb);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Mkb10.db is a damaged mkb10 database"), std::string::npos)
        << problems[0];
}

// Each file the demo preparation makes, planted beforehand as a link to a file elsewhere or to a
// name elsewhere that is not there: the link gives way to the file, and nothing elsewhere is
// read, written or made.
TEST_F(FaultSeed, LinksInPlaceOfTheFilesItMakesAreReplacedAndNeverFollowed) {
    // The sources are copied under root_, so followup.txt can be replaced without touching the
    // project's own data.
    const fs::path sources = root_ / "data";
    fs::copy(fs::path(KORVAN_SOURCE_DIR) / "data", sources, fs::copy_options::recursive);
    write("data/demo/followup.txt", "# none\n");
    const fs::path outside = root_ / "outside";
    fs::create_directories(outside);
    // The victim is itself a valid INI with a different WorkDir. If the link were followed and
    // read, or written through, the checks on WorkDir and on the victim's bytes would catch it.
    const fs::path victim = write("outside/victim", "[Config]\nWorkDir=Elsewhere\n");

    const fs::path demo = root_ / "demo";
    // These are the files the two preparations make. Every pick list copied into DataBase1 under
    // its own name is added next.
    std::vector<fs::path> made = {demo / "Korvan.INI",
                                  reportTemplateFile(demo),
                                  demo / "DataBase1" / "Korvan_I.db",
                                  demo / "DataBase1" / "Mkb10.db",
                                  demo / "DataBase1" / "City.db",
                                  demo / kSiblingSettings,
                                  demo / "Template" / "Mirell.doc"};
    for (const auto& e : fs::directory_iterator(sources / "picklists"))
        made.push_back(demo / "DataBase1" / e.path().filename());
    std::vector<fs::path> absent;
    for (std::size_t i = 0; i < made.size(); ++i) {
        fs::create_directories(made[i].parent_path());
        // Even indexes link to the existing victim and odd ones to names under outside that do not
        // exist. For example, Korvan.INI (index 0) points at the victim and the report template
        // (index 1) points at outside/absent1, so both live and dangling links are covered.
        if (i % 2 == 0) {
            fs::create_symlink(victim, made[i]);
        } else {
            absent.push_back(outside / ("absent" + std::to_string(i)));
            fs::create_symlink(absent.back(), made[i]);
        }
    }

    std::vector<std::string> log;
    const Status demoMade = prepareDemo(demo, sources, log);
    ASSERT_TRUE(demoMade) << demoMade.error().message;
    const Status siblingMade = prepareSiblingDemo(demo, sources, log);
    ASSERT_TRUE(siblingMade) << siblingMade.error().message;
    for (const fs::path& p : made) {
        // symlink_status does not follow a link, so the path counts as a regular file only if the
        // link itself was replaced.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
        EXPECT_GT(fs::file_size(p), 0u) << p;
    }
    EXPECT_TRUE(checkKnowledge(demo / "DataBase1").empty());
    // WorkDir is DataBase rather than the victim's Elsewhere, so Korvan.INI was written afresh and
    // not taken from the link's target.
    EXPECT_EQ(platform::IniFile(demo / "Korvan.INI").readString("Config", "WorkDir"), "DataBase");
    EXPECT_EQ(slurp(victim), "[Config]\nWorkDir=Elsewhere\n");
    // No dangling target may have been created by writing through its link.
    for (const fs::path& p : absent) EXPECT_FALSE(fs::exists(p)) << p;

    // Made once, they are kept as they are.
    const std::string ini = slurp(demo / "Korvan.INI");
    log.clear();
    // On a second run every file is present, so Korvan.INI stays byte for byte and the log says it
    // was kept.
    ASSERT_TRUE(prepareDemo(demo, sources, log));
    EXPECT_EQ(slurp(demo / "Korvan.INI"), ini);
    EXPECT_NE(std::find(log.begin(), log.end(), "Korvan.INI: kept as it is"), log.end());
}

}  // namespace
