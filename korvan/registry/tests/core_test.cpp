// The registry's pure pieces: the registration number, the patient lines of an RR-interval
// file, the ICD-10 picker's tree queue, and typed dates.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dictionary/dates.h"
#include "korvan/registry/icd_tree.h"
#include "korvan/registry/registration_number.h"
#include "korvan/registry/rr_import.h"

using namespace korvan;
using namespace korvan::registry;

// Each case turns a calendar date into a day number with dayNumber and checks the formatted
// result. The year is taken modulo 100, so 2000 gives 00 and 1999 gives 99.
TEST(RegistrationNumber, RunningNumberYearAndPaymentMark) {
    struct Case {
        std::int32_t an;
        int year, month, day;
        bool paid;
        const char* expected;
    };
    const Case cases[] = {
        {5, 2007, 3, 14, true, "00005/07/П"},
        {5, 2007, 3, 14, false, "00005/07/Н"},
        {42, 2007, 12, 31, true, "00042/07/П"},
        {1, 1999, 12, 31, true, "00001/99/П"},
        {99999, 2026, 1, 1, false, "99999/26/Н"},
        {7, 2000, 1, 1, true, "00007/00/П"},
        // Past 99999 the number simply grows; it still fits the 12-character field.
        {123456, 2010, 6, 1, true, "123456/10/П"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(createNumber(c.an, dictionary::dayNumber(c.year, c.month, c.day), c.paid),
                  c.expected);
    }
}

// ---- RR-file patient lines ---------------------------------------------------------------

namespace {

// "Иванов", "Петр", "Сидорович", "Омск" in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";
const std::string kPetr = "\xCF\xE5\xF2\xF0";
const std::string kSidorovich = "\xD1\xE8\xE4\xEE\xF0\xEE\xE2\xE8\xF7";
const std::string kOmsk = "\xCE\xEC\xF1\xEA";

// Joins the lines with the given line end, putting one after the last line too.
std::string rrFile(const std::vector<std::string>& lines, const char* eol = "\r\n") {
    std::string s;
    for (const std::string& l : lines) s += l + eol;
    return s;
}

// Fourteen lines: the nine patient lines, the ninth with trailing blanks, then further lines that
// the parser must ignore.
std::vector<std::string> goodLines() {
    return {"00012/07/\xCF  ", kIvanov, kPetr,     kSidorovich, "65000",   "1",      "7", "45",
            kOmsk + "   ",     "80000", "3600001", "N_RR=2",    "1   812", "2   790"};
}

}  // namespace

TEST(RrImport, ReadsThePatientLines) {
    // CRLF and LF endings must give the same fields.
    for (const char* eol : {"\r\n", "\n"}) {
        const RrImportResult r = parseRrPatient(rrFile(goodLines(), eol));
        ASSERT_TRUE(r.ok()) << int(r.error);
        EXPECT_EQ(r.patient->firstName, "Иванов");
        EXPECT_EQ(r.patient->secondName, "Петр");
        EXPECT_EQ(r.patient->lastName, "Сидорович");
        EXPECT_EQ(r.patient->birthday, 65000);
        EXPECT_EQ(r.patient->sex, 1);
        EXPECT_EQ(r.patient->birthHour, 7);
        EXPECT_EQ(r.patient->birthMinute, 45);
        EXPECT_EQ(r.patient->birthPlace, std::optional<std::string>("Омск"));
    }
}

TEST(RrImport, UnusableOrMissingPatientDataIsReported) {
    struct Case {
        const char* what;
        int line;             // 1-based line to replace, 0 to cut the file instead
        std::string value;    // replacement, or the number of lines to keep
        RrImportError error;  // None: imported
        int faultLine;
    };
    const Case cases[] = {
        {"sex 0", 6, "0", RrImportError::BadSex, 6},
        {"sex 3", 6, "3", RrImportError::BadSex, 6},
        {"sex not a number", 6, "M", RrImportError::BadSex, 6},
        {"sex blank", 6, "", RrImportError::BadSex, 6},
        {"female", 6, "2", RrImportError::None, 0},
        {"birthday 0", 5, "0", RrImportError::BadBirthday, 5},
        {"birthday negative", 5, "-5", RrImportError::BadBirthday, 5},
        {"birthday a date text", 5, "12.03.1978", RrImportError::BadBirthday, 5},
        {"birthday blank", 5, "  ", RrImportError::BadBirthday, 5},
        {"birthday past LONG", 5, "4294967297", RrImportError::BadBirthday, 5},
        {"birthday with blanks around", 5, "  65000 ", RrImportError::None, 0},
        {"hour 24", 7, "24", RrImportError::BadBirthTime, 7},
        {"minute 60", 8, "60", RrImportError::BadBirthTime, 8},
        {"minute trailing text", 8, "5x", RrImportError::BadBirthTime, 8},
        {"only four lines", 0, "4", RrImportError::Truncated, 5},
        {"ends after the minute", 0, "8", RrImportError::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = goodLines();
        if (c.line > 0) {
            lines[std::size_t(c.line - 1)] = c.value;
        } else {
            // A line number of 0 cuts the file to the count held in value, for example 4 keeps
            // four lines.
            lines.resize(std::size_t(std::stoi(c.value)));
        }
        const RrImportResult r = parseRrPatient(rrFile(lines));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.ok(), c.error == RrImportError::None);
        EXPECT_EQ(r.line, c.faultLine);
    }
    // A file that ends before the birth place imports without one (the form keeps its own).
    std::vector<std::string> eight = goodLines();
    // Eight lines is the minimum accepted, and then birthPlace holds no value at all.
    eight.resize(8);
    EXPECT_FALSE(parseRrPatient(rrFile(eight)).patient->birthPlace.has_value());
}

TEST(RrImport, LinesHoldTwentyCharacters) {
    std::vector<std::string> lines = goodLines();
    lines[1] = std::string(25, '\xC0');  // 25 x "А"
    const RrImportResult r = parseRrPatient(rrFile(lines));
    ASSERT_TRUE(r.ok());
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "А";
    EXPECT_EQ(r.patient->firstName, twenty);
}

TEST(RrImport, FilesThatCannotBeOpenedOrReadAreReported) {
    namespace fs = std::filesystem;
    // A folder named after the process id keeps concurrent runs apart.
    const fs::path dir = fs::temp_directory_path() / ("rr_import_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A missing file fails at open, and the folder itself is reported as CannotRead; then a normal
    // file parses and an empty one is Truncated.
    EXPECT_EQ(readRrPatient(dir / "absent.txt").error, RrImportError::CannotOpen);
    EXPECT_EQ(readRrPatient(dir).error, RrImportError::CannotRead);  // a folder
    std::ofstream(dir / "rr.txt", std::ios::binary) << rrFile(goodLines());
    const RrImportResult ok = readRrPatient(dir / "rr.txt");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.patient->lastName, "Сидорович");
    std::ofstream(dir / "empty.txt", std::ios::binary) << "";
    EXPECT_EQ(readRrPatient(dir / "empty.txt").error, RrImportError::Truncated);
    fs::remove_all(dir);
}

// ---- the ICD-10 picker's queue ------------------------------------------------------------

namespace {

// Two chapters in catalogue order: blocks, categories, subcategories, one fifth level.
std::vector<dictionary::Mkb10Record> catalogue() {
    // Fourteen rows. A01.0 is the only fourth-level row with a child, and A15-19 and C15-26 are
    // blocks with none.
    const std::pair<const char*, int> rows[] = {
        {"I", 1},      {"A00-09", 2}, {"A00", 3},    {"A00.0", 4},  {"A00.1", 4},
        {"A01", 3},    {"A01.0", 4},  {"A01.00", 5}, {"A15-19", 2}, {"II", 1},
        {"C00-14", 2}, {"C00", 3},    {"C00.0", 4},  {"C15-26", 2},
    };
    std::vector<dictionary::Mkb10Record> out;
    for (const auto& [code, level] : rows)
        out.push_back({code, std::string("name ") + code, level, 0, 0});
    return out;
}

// Codes of the rows the queue currently shows, in display order.
std::vector<std::string> shown(const IcdQueue& q) {
    std::vector<std::string> codes;
    for (std::size_t i : q.visible()) codes.push_back(q.at(i).code);
    return codes;
}

// Index of a code in the full queue; an unknown code fails the test and returns 0.
std::size_t indexOf(const IcdQueue& q, const std::string& code) {
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (q.at(i).code == code) return i;
    }
    ADD_FAILURE() << code;
    return 0;
}

using Codes = std::vector<std::string>;

}  // namespace

TEST(IcdQueue, ButtonsShowChaptersBlocksOrEverything) {
    IcdQueue q(catalogue());
    EXPECT_EQ(shown(q).size(), 14u) << "loaded expanded";
    q.collapseAll();
    EXPECT_EQ(shown(q), (Codes{"I", "II"}));
    q.expandFirstLevel();
    // expandFirstLevel shows chapters and blocks only.
    EXPECT_EQ(shown(q), (Codes{"I", "A00-09", "A15-19", "II", "C00-14", "C15-26"}));
    q.expandAll();
    EXPECT_EQ(shown(q).size(), 14u);
    q.collapseAll();
    // Collapsing after expandAll gives the same two chapters as before.
    EXPECT_EQ(shown(q), (Codes{"I", "II"}));
}

TEST(IcdQueue, CollapseWalkFollowsTheRowBelow) {
    IcdQueue q(catalogue());
    q.collapseAll();
    struct Case {
        const char* code;
        bool expanded;
    };
    // Chapters collapsed; a block collapsed when its children follow, and also when a chapter
    // follows it; a block followed by a block expanded, and the last row too (the row below
    // the last is itself); categories expanded; deeper rows as they were (expanded after
    // loading).
    const Case cases[] = {{"I", false},    {"A00-09", false}, {"A00", true}, {"A00.0", true},
                          {"A01.0", true}, {"A15-19", false}, {"II", false}, {"C00-14", false},
                          {"C00", true},   {"C15-26", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(q.expanded(indexOf(q, c.code)), c.expanded);
    }
}

TEST(IcdQueue, OpeningABlockShowsItsCategoriesWithTheirSubcategories) {
    IcdQueue q(catalogue());
    q.expandFirstLevel();
    // Toggling a block shows its categories with their subcategories, because those rows stayed
    // expanded since loading.
    q.toggle(indexOf(q, "A00-09"));
    EXPECT_EQ(shown(q), (Codes{"I", "A00-09", "A00", "A00.0", "A00.1", "A01", "A01.0", "A01.00",
                               "A15-19", "II", "C00-14", "C15-26"}));
    // A fourth-level node closed by the operator stays closed through "collapse all" and
    // "expand first level"; "expand all" opens it.
    q.toggle(indexOf(q, "A01.0"));
    EXPECT_FALSE(q.expanded(indexOf(q, "A01.0")));
    q.collapseAll();
    q.expandFirstLevel();
    q.toggle(indexOf(q, "A00-09"));
    // A01.00 is now hidden because its parent A01.0 is still closed.
    EXPECT_EQ(shown(q), (Codes{"I", "A00-09", "A00", "A00.0", "A00.1", "A01", "A01.0", "A15-19",
                               "II", "C00-14", "C15-26"}));
    q.expandAll();
    EXPECT_TRUE(q.expanded(indexOf(q, "A01.0")));
    EXPECT_EQ(shown(q).size(), 14u);
}

TEST(IcdQueue, ChildrenPositionsAndChoice) {
    IcdQueue q(catalogue());
    q.collapseAll();
    struct Case {
        const char* code;
        bool children, choosable;
    };
    // In these cases hasChildren follows the next row's level, and choosable is false only for the
    // chapter.
    const Case cases[] = {{"I", true, false},    {"A00-09", true, true},  {"A00.0", false, true},
                          {"A01.0", true, true}, {"A15-19", false, true}, {"C15-26", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::size_t i = indexOf(q, c.code);
        EXPECT_EQ(q.hasChildren(i), c.children);
        EXPECT_EQ(q.choosable(i), c.choosable);
    }
    // II is the second visible row after collapseAll, so its position is 1; a hidden row such as
    // A00 has position -1.
    EXPECT_EQ(q.visiblePosition(indexOf(q, "II")), 1);
    EXPECT_EQ(q.visiblePosition(indexOf(q, "A00")), -1);
    // An empty catalogue must survive every command and show nothing.
    IcdQueue empty(std::vector<dictionary::Mkb10Record>{});
    empty.collapseAll();
    empty.expandFirstLevel();
    EXPECT_TRUE(empty.visible().empty());
}
