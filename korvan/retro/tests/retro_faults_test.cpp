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
