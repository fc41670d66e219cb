/*
 * Checks the per-age RR and FD norm tables against a CSV copy of the published tables, and checks
 * how sex and age outside the table are mapped onto it. readPublishedTables turns each CSV line
 * into a TableRow. The first test compares normaRR and normaFD exactly with every parsed value.
 * The second compares out-of-range inputs with their in-table equivalents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

// One row of the published norm tables as typed there: age, RR norm (x 0.9) for sex 1 and 2,
// beats per breath for sex 1 and 2.
struct TableRow {
    int age = 0;
    // Slot 0 stays empty so that rr[sex] and fd[sex] index directly by sex 1 or 2.
    std::string rr[3];
    std::string fd[3];
};

std::vector<TableRow> readPublishedTables() {
    std::ifstream in(KORVAN_SOURCE_DIR "/pulvek/norms/tests/norm_tables.csv");
    std::vector<TableRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string age;
        TableRow r;
        std::getline(fields, age, ',');
        r.age = std::atoi(age.c_str());
        std::getline(fields, r.rr[1], ',');
        std::getline(fields, r.rr[2], ',');
        std::getline(fields, r.fd[1], ',');
        std::getline(fields, r.fd[2], ',');
        rows.push_back(r);
    }
    return rows;
}

TEST(NormTables, EveryValueMatchesThePublishedTable) {
    const std::vector<TableRow> rows = readPublishedTables();
    // There is one row for each age from 0 to 75. Rows are indexed by age, so the file must list
    // them in order, which the r.age check confirms.
    ASSERT_EQ(rows.size(), 76u);
    for (int age = 0; age <= 75; ++age) {
        const TableRow& r = rows[static_cast<std::size_t>(age)];
        ASSERT_EQ(r.age, age);
        for (std::uint8_t sex : {1, 2}) {
            // Exact equality: the table must return the very double that strtod reads from the
            // published decimal text.
            EXPECT_EQ(normaRR(sex, age), std::strtod(r.rr[sex].c_str(), nullptr))
                << "RR age " << age << " sex " << int(sex) << " published " << r.rr[sex];
            EXPECT_EQ(normaFD(sex, age), std::strtod(r.fd[sex].c_str(), nullptr))
                << "FD age " << age << " sex " << int(sex) << " published " << r.fd[sex];
        }
    }
}

TEST(NormTables, AgeAndSexAreClampedToTheTable) {
    struct Case {
        std::uint8_t sex;
        std::int32_t age;
        std::uint8_t tableSex;
        std::int32_t tableAge;
    };
    // Sex 0, 3 and 255 fall back to sex 1, and ages past either end, even the int32 extremes, land
    // on 0 or 75.
    const Case cases[] = {
        {1, 80, 1, 75},
        {2, 80, 2, 75},
        {1, -3, 1, 0},
        {2, std::numeric_limits<std::int32_t>::min(), 2, 0},
        {2, std::numeric_limits<std::int32_t>::max(), 2, 75},
        {0, 20, 1, 20},
        {3, 20, 1, 20},
        {255, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normaRR(c.sex, c.age), normaRR(c.tableSex, c.tableAge))
            << int(c.sex) << "/" << c.age;
        EXPECT_EQ(normaFD(c.sex, c.age), normaFD(c.tableSex, c.tableAge))
            << int(c.sex) << "/" << c.age;
    }
    EXPECT_EQ(clampNormaAge(80), 75);
    EXPECT_EQ(clampNormaAge(-3), 0);
    EXPECT_EQ(clampNormaSex(3), 1);
    EXPECT_EQ(clampNormaSex(2), 2);
    // The two sexes differ at age 0, so a sex that were ignored would show.
    EXPECT_EQ(normaRR(1, 0), 0.46);
    EXPECT_EQ(normaRR(2, 0), 0.49);
}

}  // namespace
}  // namespace pulvek
