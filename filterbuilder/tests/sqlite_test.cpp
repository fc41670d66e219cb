// Every SQL expression runs on a real examination table, made by the data layer, both with
// its values written in and with bound parameters, and must return the rows it says.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "dictionary/session.h"
#include "filterbuilder/examination_columns.h"
#include "filterbuilder/filter_list.h"

using namespace filterbuilder;
namespace fs = std::filesystem;

namespace {

// Day numbers and clock values worked out by hand (2024-03-05 is day 81,517; a clock value
// is hundredths of a second since midnight plus one).
constexpr std::int32_t k20240305 = 81517, k20240306 = 81518, k20231231 = 81452, k20240101 = 81453;
// clock(10,42,17) is 3853701 and clock(0,0,0) is 1, the first instant of a day.
constexpr std::int32_t clock(int h, int m, int s) {
    return (h * 3600 + m * 60 + s) * 100 + 1;
}

// One inspection record's fields, copied into the data layer's record by SetUp.
struct Row {
    const char* number;
    std::int32_t date, time;
    const char* doctor;
    const char* theme;
    std::uint8_t mode;
};

// Rows 1 to 6, in this order.
const Row kRows[] = {
    {"A-1", k20240305, clock(10, 42, 17), "ИВАНОВ", "Stress", 1},
    {"A-2", k20240306, clock(8, 5, 0), "Петров", "stress", 2},
    {"B_1", k20231231, clock(23, 59, 59), "O'Brien", "Sport", 3},
    {"50%", k20240101, clock(0, 0, 0), "Smith", "Rest", 1},
    {"X' OR '1'='1", k20240305, clock(12, 0, 0), "SMITH", "Stress", 2},
    {"B1", k20240306, clock(9, 30, 0), "o'brien", "Sport", 3},
};

// Each test gets its own directory named by process id and test name. The data layer creates the
// tables there and inserts kRows, and the inspection file is then opened read-only for the queries
// under test.
class ExaminationTable : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("filter_sql_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything an earlier run of the same test left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        const auto paths =
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
        {
            // The session lives only inside this block, so it is destroyed before the read-only
            // connection opens.
            auto session = dictionary::Session::open(paths);
            ASSERT_TRUE(session) << session.error().message;
            for (const Row& r : kRows) {
                dictionary::InspectionRecord rec;
                rec.NUMBER = r.number;
                rec.RESDATE = r.date;
                rec.RESTIME = r.time;
                rec.DOCTOR = r.doctor;
                rec.THEME = r.theme;
                rec.FACTORMODE = r.mode;
                // The returned ids are kept in kRows order, so select can map a row id back to its
                // 1-based row number.
                auto id = (*session)->inspections().insert(rec, {});
                ASSERT_TRUE(id) << id.error().message;
                ids_.push_back(*id);
            }
        }
        ASSERT_EQ(sqlite3_open_v2(paths.inspection.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(db_);
        fs::remove_all(root_);
    }

    // The row numbers (1-based, in kRows order) that the WHERE clause selects.
    std::set<int> select(const std::string& where, const std::vector<BoundValue>& values) {
        std::set<int> rows;
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT id FROM inspection WHERE " + where;
        // On a prepare failure the error is reported and {-1} is returned, a set no case expects,
        // so the comparison fails too.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
            return {-1};
        }
        // The literal expression must contain no placeholders, and the bound one must have exactly
        // one per value.
        EXPECT_EQ(sqlite3_bind_parameter_count(st), int(values.size())) << sql;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int at = int(i + 1);
            // Parameters are 1-based. SQLITE_TRANSIENT has SQLite copy each string, since the
            // bound text belongs to the values vector.
            if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
                sqlite3_bind_int64(st, at, *n);
            } else if (const auto* d = std::get_if<double>(&values[i])) {
                sqlite3_bind_double(st, at, *d);
            } else {
                const auto& s = std::get<std::string>(values[i]);
                sqlite3_bind_text(st, at, s.data(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        int rc;
        // Every returned id is mapped back to a row number; afterwards SQLITE_DONE shows the scan
        // ended without error.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto id = sqlite3_column_int64(st, 0);
            for (std::size_t i = 0; i < ids_.size(); ++i) {
                if (ids_[i] == id) rows.insert(int(i + 1));
            }
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_) << " in " << sql;
        sqlite3_finalize(st);
        return rows;
    }

    fs::path root_;
    sqlite3* db_ = nullptr;
    std::vector<dictionary::RowId> ids_;
};

struct Case {
    std::vector<Condition> conditions;
    std::set<int> rows;
};

// Builds a single condition that ends the query by itself.
Condition done(const char* column, const char* op, const char* value) {
    return Condition{column, op, value, "DONE"};
}

}  // namespace

// Every case runs twice, once as expression() with the values written in and once as
// boundExpression() with its parameters, and both must select the same rows.
TEST_F(ExaminationTable, EveryExpressionReturnsTheRowsItSays) {
    // The values are upper-cased, so "smith" finds only SMITH (row 5) and not Smith (row 4), and
    // "Stress" misses row 2's "stress". "_" and "%" match themselves. "Between Rest,Sport" selects
    // rows 3, 4 and 6 by string order. A time typed without seconds compares as hh:mm:00, so
    // 10:42:17 is later than "10:42".
    const std::vector<Case> cases = {
        // Text: the value is upper-cased, the column compared as stored ("Number", "Doctor"
        // ignore letter case, "Theme" keeps it); LIKE itself ignores the case of Latin letters.
        {{done("Number", "Equal", "a-1")}, {1}},
        {{done("Number", "Begins With", "a-")}, {1, 2}},
        {{done("Number", "Contains", "_")}, {3}},  // not "any one character"
        {{done("Number", "Not Contains", "_")}, {1, 2, 4, 5, 6}},
        {{done("Number", "Begins With", "50%")}, {4}},
        {{done("Number", "Ends With", "%")}, {4}},
        {{done("Number", "Equal", "x' OR '1'='1")}, {5}},  // one row, not every row
        {{done("Number", "Contains", "' OR '")}, {5}},
        {{done("Doctor", "Equal", "smith")}, {5}},
        {{done("Doctor", "Equal", "иванов")}, {1}},
        {{done("Doctor", "Begins With", "o'b")}, {3, 6}},
        {{done("Doctor", "IN", "smith, ИВАНОВ")}, {1, 5}},
        {{done("Theme", "Equal", "Stress")}, {1, 5}},
        {{done("Theme", "Not Equal", "Stress")}, {2, 3, 4, 6}},
        {{done("Theme", "IN", "Stress Sport")}, {1, 3, 5, 6}},
        {{done("Theme", "Between", "Rest,Sport")}, {3, 4, 6}},
        {{done("Theme", "Is Null", "")}, {}},
        {{done("Theme", "Not Null", "")}, {1, 2, 3, 4, 5, 6}},
        // Numbers.
        {{done("Mode", "Greater Than", "1")}, {2, 3, 5, 6}},
        {{done("Mode", "Not Greater or Equal", "2")}, {1, 4}},
        {{done("Mode", "Between", "2,3")}, {2, 3, 5, 6}},
        {{done("Mode", "Not Between", "2 and 3")}, {1, 4}},
        {{done("Mode", "IN", "1 3")}, {1, 3, 4, 6}},
        {{done("Mode", "Not IN", "(1,3)")}, {2, 5}},
        {{done("Mode", "Less or Equal", "1.5")}, {1, 4}},
        // Dates, typed dd.mm.yyyy.
        {{done("Date", "Equal", "05.03.2024")}, {1, 5}},
        {{done("Date", "Not Equal", "5.3.2024")}, {2, 3, 4, 6}},
        {{done("Date", "Less Than", "01.01.2024")}, {3}},
        {{done("Date", "Not Less Than", "06.03.2024")}, {2, 6}},
        {{done("Date", "Greater or Equal", "01.01.2024")}, {1, 2, 4, 5, 6}},
        {{done("Date", "Between", "01.01.2024, 05.03.2024")}, {1, 4, 5}},
        {{done("Date", "Not Between", "01.01.2024, 05.03.2024")}, {2, 3, 6}},
        {{done("Date", "IN", "31.12.2023,06.03.2024")}, {2, 3, 6}},
        {{done("Date", "Not IN", "31.12.2023,06.03.2024")}, {1, 4, 5}},
        // Times, typed hh:mm.
        {{done("Time", "Equal", "08:05")}, {2}},
        {{done("Time", "Greater or Equal", "12:00")}, {3, 5}},
        {{done("Time", "Less Than", "10:42")}, {2, 4, 6}},
        {{done("Time", "Not Greater Than", "10:42")}, {2, 4, 6}},  // 10:42:17 is later
        {{done("Time", "Between", "00:00, 10:00")}, {2, 4, 6}},
        {{done("Time", "IN", "00:00, 12:00")}, {4, 5}},
        // Connectors and brackets.
        {{{"Mode", "Equal", "1", "AND (..."},
          {"Date", "Equal", "05.03.2024", "OR"},
          {"Number", "Equal", "50%", "...) DONE"}},
         {1, 4}},  // mode 1 (1, 4) and (date 5 March (1, 5) or number 50% (4))
        {{{"Mode", "Equal", "1", "AND"},
          {"Date", "Equal", "05.03.2024", "OR"},
          done("Number", "Equal", "50%")},
         {1, 4}},  // (mode 1 and 5 March) or 50%: 1, then 4
        {{{"Theme", "Equal", "Sport", "OR (..."},
          {"Mode", "Equal", "2", "AND"},
          {"Time", "Less Than", "10:00", "...) DONE"}},
         {2, 3, 6}},
    };
    // Each case gets a fresh SQL list with the examination columns, so no state carries over
    // between cases.
    for (const Case& c : cases) {
        CFilterList q;
        q.USESQL = true;
        q.init();
        addExaminationColumns(q);
        q.FILTERQ = c.conditions;
        const auto text = q.expression();
        // ASSERT stops the test here, because the selects below need a built expression.
        ASSERT_TRUE(text) << text.error().message;
        const auto bound = q.boundExpression();
        ASSERT_TRUE(bound) << bound.error().message;
        EXPECT_EQ(select(*text, {}), c.rows) << *text;
        EXPECT_EQ(select(bound->text, bound->values), c.rows) << bound->text;
    }
}
