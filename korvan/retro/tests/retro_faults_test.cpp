// What the retrospective search, the index dynamics and the export meet in damaged stored
// analyses (every REAL and LONG field with the values a damaged file was found holding), the
// export's text cells that a spreadsheet would run as formulas, and a failed export in the log.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "exam/testing/stored_blob.h"
#include "export_cells.h"
#include "korvan/retro/dynamics.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/result_queue.h"
#include "queue_fixture.h"

namespace korvan::retro {
namespace {

namespace fs = std::filesystem;
using exam::testing::FieldDamage;

using testing::cellsOf;

TEST(FaultRetrospective, DamagedAnalysesThroughTheSearchTheDynamicsAndTheExport) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::create_directories(root / "DataBase");
    fs::create_directories(root / "DataBase1");
    auto s = dictionary::Session::open(
        dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string()));
    ASSERT_TRUE(s) << s.error().message;
    dictionary::PersonRecord p;
    p.NUMBER = "00001/07/П";
    p.FIRSTNAME = "Иванов";
    ASSERT_TRUE((*s)->persons().insert(p));

    // One examination per damaged field of a plausible result.
    const auto korvan = std::make_unique<pulvek::KorvanGroup>();
    korvan->TESTINGTIME = 300000, korvan->MATO = 805.1, korvan->MO = 0.8, korvan->SKO = 48.3;
    const pulvek::ExtremumGroup peaks;
    int stored = 0, refused = 0, minute = 0;
    for (const FieldDamage& d : exam::testing::fieldDamages()) {
        dictionary::InspectionRecord r;
        r.NUMBER = p.NUMBER;
        r.RESDATE = dictionary::dayNumber(2007, 3, 14);
        r.RESTIME = dictionary::clockValue(minute / 60, minute % 60, 0);
        ++minute;
        const auto damaged =
            pulvek::decodeAnalysisBlob(exam::testing::damagedBlob(*korvan, peaks, d));
        const auto id = (*s)->inspections().insert(r, &*damaged);
        // A value the indices' columns cannot hold (NaN) is refused as an error, not stored.
        id ? ++stored : ++refused;
    }
    ASSERT_GT(stored, 250);
    EXPECT_GT(refused, 0);

    const auto found = (*s)->inspections().search(dictionary::SearchCriteria{});
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(std::int64_t(found->rows.size()) + found->skipped, stored);
    EXPECT_GT(found->skipped, 0) << "indices that are not finite are left out";
    ResultQueue queue;
    for (const dictionary::SearchRow& row : found->rows) queue.push_back(entryOf(row));

    for (const Indicator& indicator : indicators()) {
        const DynamicsChart chart = dynamicsChart(queue, indicator);
        ASSERT_EQ(chart.columns.size(), queue.size()) << indicator.caption;
        for (const DynamicsColumn& c : chart.columns) {
            EXPECT_TRUE(std::isfinite(c.value)) << indicator.caption;
        }
    }
    const auto lines = cellsOf(exportBytes(queue));
    ASSERT_EQ(lines.size(), queue.size() + 2);
    for (const auto& line : lines) {
        ASSERT_EQ(line.size(), std::size_t(kExportCells));
        for (const std::string& cell : line) {
            EXPECT_EQ(cell.find("nan"), std::string::npos) << cell;
            EXPECT_EQ(cell.find("inf"), std::string::npos) << cell;
        }
    }
}

// A spreadsheet runs a cell that begins with =, +, - or @ as a formula: such a text cell gets a
// leading apostrophe; numbers (a minus sign included) and other texts stay as they are. What is
// judged is the cell as written, after line breaks have become blanks and the blanks around it
// have gone: a surname pasted with a line break before it does not slip past the guard.
TEST(FaultExport, TextCellsThatReadAsFormulasAreNeutralised) {
    struct Case {
        const char* text;
        const char* cell;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK(\"http://x\";\"y\")"},
        {"+7 900", "'+7 900"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"  =1+1", "'=1+1"},
        {"\t=1+1", "'=1+1"},
        {"\n=2+2 А.Д.", "'=2+2 А.Д."},
        {"\r\n+7 900", "'+7 900"},
        {" \r\n\t-2+3", "'-2+3"},
        {"\n\n@SUM(A1)", "'@SUM(A1)"},
        {"\r=1", "'=1"},
        {"А.Д.\n=2+2", "А.Д. =2+2"},
        {"\r\n", ""},
        {"a=b", "a=b"},
        {"Спорт", "Спорт"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QueueEntry e = testing::firstExamination();
        testing::ownPatient(e) = {c.text, c.text};
        dictionary::ExaminationAttributes& a = testing::ownAttributes(e);
        a.THEME = a.GROUPNAME = a.FACTOR = c.text;
        a.RESERVE1 = a.RESERVE2 = a.RESERVE3 = c.text;
        e.indices.AS = -0.5;
        e.indices.ES = -3;
        const auto lines = cellsOf(exportBytes({e}));
        ASSERT_EQ(lines.size(), 3u);
        const auto& cells = lines[2];
        for (const int text : {1, 2, 5, 6, 7, 9, 10, 11}) {
            EXPECT_EQ(cells[std::size_t(text - 1)], c.cell) << c.text << " in cell " << text;
        }
        EXPECT_EQ(cells[23], "-0,50") << "a negative number is a number";
        EXPECT_EQ(cells[51], "-3");
    }
}

// The tests' reader itself, on lines whose reading is known: it must see what a spreadsheet
// sees, or the tests below could not catch a cell that a spreadsheet misreads.
TEST(FaultExport, TheTestReaderReadsAsASpreadsheetTextImport) {
    using testing::SheetCell;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<SheetCell> fields;
    };
    const Case cases[] = {
        {"plain cells", "a\tb\t\r\n", {{"a"}, {"b"}, {""}}},
        {"a quoted cell with a doubled quote", "\"a\"\"b\"\tc\t\r\n", {{"a\"b"}, {"c"}, {""}}},
        {"a quoted cell runs over TABs", "\"a\tb\"\tc\t\r\n", {{"a\tb"}, {"c"}, {""}}},
        {"a quote that opens a cell joins it to the next quote",
         "\"a\tb\"c\td\t\r\n",
         {{"a\tbc"}, {"d"}, {""}}},
        {"a quote inside a cell is a quote", "a\"b\t\r\n", {{"a\"b"}, {""}}},
        {"a quoted formula is run", "\"=1+1\"\t\r\n", {{"=1+1", true}, {""}}},
        {"NUL is dropped", std::string("\0=1+1\t\r\n", 8), {{"=1+1", true}, {""}}},
        {"formulas and numbers",
         "+7 900\t-2+3\t@A1\t-0,50\t+3\t'=1\t\r\n",
         {{"+7 900", true}, {"-2+3", true}, {"@A1", true}, {"-0,50"}, {"+3"}, {"'=1"}, {""}}},
        {"a line break ends a record", "a\rb\t\r\n", {{"a"}}},
    };
    for (const Case& c : cases) {
        const auto records = testing::readAsSpreadsheet(platform::text::toCp1251(c.bytes));
        ASSERT_FALSE(records.empty()) << c.what;
        EXPECT_EQ(records.front(), c.fields) << c.what;
    }
}

// Texts typed into every text field of an examination, or left in them by a damaged table, read
// back by a spreadsheet's text import: every line keeps all its columns, the other cells stay
// what they were, and each text cell reads as typed - but for the blanks around it, a control
// character read as a blank, and a formula as the guard writes it (with its apostrophe). No
// cell runs as a formula.
TEST(FaultExport, HostileTextsReadBackAsTypedAndKeepEveryColumn) {
    using namespace std::string_literals;
    struct Case {
        std::string typed;
        std::string read;
    };
    const Case cases[] = {
        {"\"=1+1\"", "\"=1+1\""},
        {"\"", "\""},
        {"\"\"", "\"\""},
        {"a\"b", "a\"b"},
        {"\"a", "\"a"},
        {"a\"", "a\""},
        {"\"a\tb\"", "\"a b\""},
        {"a\tb", "a b"},
        {"a\rb", "a b"},
        {"a\nb", "a b"},
        {"a\0b"s, "a b"},
        {"\0=1+1"s, "'=1+1"},
        {"Ива\0\0\0"s, "Ива"},
        {"a\x01\x02\x1b\x1f"
         "b",
         "a    b"},
        {"\x1b=1+1", "'=1+1"},
        {"a\x7f"
         "b",
         "a b"},
        {"\x7f@SUM(A1)", "'@SUM(A1)"},
        {"Щукин \"Ёж\" Эдуардович", "Щукин \"Ёж\" Эдуардович"},
        {" =1+1", "'=1+1"},
        {"=1+1", "'=1+1"},
        {"-", "'-"},
        {"=\"a\"&\"b\"", "'=\"a\"&\"b\""},
    };
    const std::string plain = exportBytes({testing::firstExamination()});
    const auto before = testing::readAsSpreadsheet(plain);
    ASSERT_EQ(before.size(), 3u);
    const std::set<std::size_t> texts = {0, 1, 4, 5, 6, 8, 9, 10};  // cells 1, 2, 5 to 7, 9 to 11
    for (const Case& c : cases) {
        QueueEntry e = testing::firstExamination();
        testing::ownPatient(e) = {c.typed, c.typed};
        dictionary::ExaminationAttributes& a = testing::ownAttributes(e);
        a.THEME = a.GROUPNAME = a.FACTOR = c.typed;
        a.RESERVE1 = a.RESERVE2 = a.RESERVE3 = c.typed;
        const auto records = testing::readAsSpreadsheet(exportBytes({e}));
        if (records.size() != 3u || records[2].size() != std::size_t(kExportCells) + 1) {
            ADD_FAILURE() << c.typed << ": " << records.size() << " lines, "
                          << (records.size() > 2 ? records[2].size() : 0) << " fields in the third";
            continue;
        }
        EXPECT_EQ(records[0], before[0]);
        EXPECT_EQ(records[1], before[1]);
        const auto& cells = records[2];
        EXPECT_EQ(cells.back(), testing::SheetCell{}) << "the line ends with its TAB";
        for (std::size_t k = 0; k < std::size_t(kExportCells); ++k) {
            if (texts.count(k)) {
                EXPECT_EQ(cells[k], (testing::SheetCell{c.read, false}))
                    << c.typed << " in cell " << k + 1;
            } else {
                EXPECT_EQ(cells[k], before[2][k]) << c.typed << " beside, in cell " << k + 1;
            }
        }
    }
}

std::mutex gLogged;
std::vector<std::string>* gLines = nullptr;

void keepLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(gLogged);
    if (gLines) gLines->push_back(message.toStdString());
}

TEST(FaultExport, AFailedWriteIsLoggedWithTheFileAndTheReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("нет/индексы.xls"));
    std::vector<std::string> lines;
    gLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(&keepLine);
    const auto failed = writeExportFile(path, {testing::firstExamination()});
    qInstallMessageHandler(previous);
    gLines = nullptr;
    ASSERT_TRUE(failed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path.toStdString()), std::string::npos) << lines[0];
    // The operator's words for the reason; the log keeps the system's own.
    EXPECT_EQ(*failed, QStringLiteral("нет такого файла или папки"));
    EXPECT_NE(lines[0].find(std::strerror(ENOENT)), std::string::npos) << lines[0];

    // A written file logs nothing.
    gLines = &lines;
    qInstallMessageHandler(&keepLine);
    EXPECT_FALSE(writeExportFile(dir.filePath(QStringLiteral("индексы.xls")), {}));
    qInstallMessageHandler(previous);
    gLines = nullptr;
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace korvan::retro
