// The seed tool against wild coordinates and a damaged knowledge base.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "dictionary/builder.h"
#include "kbseed/seed.h"
#include "test_folder.h"

using namespace kbseed;
namespace dict = korvan::dict;

namespace {

// Each test gets its own folder `root_`; `write` stores the text byte for byte under that folder
// and returns its path.
class FaultSeed : public kbseed_tests::TestFolder {
  protected:
    FaultSeed() : TestFolder("kbseed_faults_") {}
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
        return root_ / name;
    }
};

// Each case is a two-city list whose first entry is valid. The import must fail with InvalidValue,
// and the message must name the second city, its entry number and the value out of range.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        const fs::path json =
            write("c.json",
                  std::string(R"([{"name": "Омск", "coords": {"lat": "54.98", "lon": "73.37"}},)") +
                      R"({"name": "Дальний", "coords": {"lat": ")" + c.lat + R"(", "lon": ")" +
                      c.lon + R"("}}])");
        auto b = dict::DatabaseBuilder::create(root_ / "City.db", dict::FileKind::City);
        ASSERT_TRUE(b);
        auto stats = importCityReference(json, **b);
        ASSERT_FALSE(stats);
        EXPECT_EQ(stats.error().code, dict::ErrorCode::InvalidValue);
        EXPECT_NE(stats.error().message.find(c.inMessage), std::string::npos)
            << stats.error().message;
    }
    // The ends of the range are places.
    const fs::path ends =
        write("e.json", R"([{"name": "Полюс", "coords": {"lat": "-90", "lon": "180"}}])");
    auto b = dict::DatabaseBuilder::create(root_ / "City.db", dict::FileKind::City);
    ASSERT_TRUE(b);
    auto stats = importCityReference(ends, **b);
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->rows, 1);
}

// A freshly built knowledge base checks clean; after one index of the catalogue is overwritten,
// check must report that file and nothing else.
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
    sqlite3* db = nullptr;
    // The root page of the index `mkb10_key1` is looked up in the schema table before the file is
    // altered.
    sqlite3_open_v2((kb / "Mkb10.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'mkb10_key1'", -1, &st,
                       nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const std::int64_t page = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::string bytes;
    {
        std::ifstream in(kb / "Mkb10.db", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Root pages count from 1, so page N starts at (N-1)*4096, which takes 4096-byte pages; page
    // 3, for example, covers bytes 8192 to 12287.
    std::fill_n(bytes.begin() + (page - 1) * 4096, 4096, '\xAB');
    std::ofstream(kb / "Mkb10.db", std::ios::binary) << bytes;

    const auto problems = checkKnowledge(kb);
    // The other files of the knowledge base still pass, so there is exactly one line, and it names
    // the damaged catalogue.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Mkb10.db is a damaged mkb10 database"), std::string::npos)
        << problems[0];
}

}  // namespace
