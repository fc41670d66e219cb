// The export file: the golden file of a two-examination fixture, the cell rules, and writing it
// whole into place.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "export_cells.h"
#include "korvan/retro/export_file.h"
#include "queue_fixture.h"

namespace korvan::retro {
namespace {

using testing::cellsOf;

// Reads in binary mode, so the bytes are compared without line-ending changes. A file that cannot
// be opened gives an empty string, which the golden test catches.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string golden() {
    // KORVAN_SOURCE_DIR is a string literal that the preprocessor joins with the relative path.
    return slurp(KORVAN_SOURCE_DIR "/korvan/retro/tests/data/export-two.txt");
}

TEST(ExportFile, TwoExaminationsEqualTheGoldenFileByteForByte) {
    const ResultQueue queue = {testing::firstExamination(), testing::secondExamination()};
    const std::string expected = golden();
    ASSERT_FALSE(expected.empty()) << "golden file missing";
    // exportBytes must match the stored file exactly, including its encoding, separators and line
    // ends.
    EXPECT_EQ(exportBytes(queue), expected);
}

TEST(ExportFile, EveryLineHasFiftyFiveCellsUnderTheirCaptions) {
    const ResultQueue queue = {testing::firstExamination()};
    // cellsOf also checks that every line ends with a TAB, and drops that empty last field.
    const auto lines = cellsOf(exportBytes(queue));
    ASSERT_EQ(lines.size(), 3u) << "section captions, column captions, one examination";
    // Every line, captions included, has 55 cells.
    for (const auto& l : lines) EXPECT_EQ(l.size(), 55u);
    // Line 1: eleven empty cells, then the first section caption.
    for (int c = 0; c < 11; ++c) EXPECT_EQ(lines[0][std::size_t(c)], "");
    EXPECT_EQ(lines[0][11], "Статистические показатели");
    EXPECT_EQ(lines[0][51], "Нарушения корвана");
    struct Cell {
        int cell;  // 1-based
        const char* caption;
        const char* value;
    };
    const Cell cells[] = {
        {1, "Рег. №", "00012/07/П"},
        {4, "Время", "09:05"},
        {8, "Стадия", "Во время эксперимента"},
        {16, "pNN50", "11,02"},
        {17, "ЧСС, уд/мин", "75"},
        {24, "Ass - Асимметрия", "-0,50"},
        {30, "min NN - Минимум, мс", "610,00"},
        {32, "TINN - Триангулярный индекс, мс", "430,00"},
        {33, "MxDMn - Вариационный размах, с", "0,43"},
        {55, "Пропуски, шт.", "0"},
    };
    // Each cell is checked twice, on the same index: its caption in the second line and its value
    // in the third.
    for (const Cell& c : cells) {
        EXPECT_EQ(lines[1][std::size_t(c.cell - 1)], c.caption) << c.cell;
        EXPECT_EQ(lines[2][std::size_t(c.cell - 1)], c.value) << c.cell;
    }
}

// Each case changes one field of a fresh first examination. The line must still have 55 cells, and
// the changed value must stay in its numbered cell whatever its width or sign.
TEST(ExportFile, CellsKeepTheirPlaceWhateverTheValues) {
    struct Case {
        const char* what;
        void (*change)(QueueEntry&);
        int cell;  // 1-based
        const char* expected;
    };
    const Case cases[] = {
        {"pNN50 rounds half away", [](QueueEntry& e) { e.indices.PNN50 = 12.346; }, 16, "12,35"},
        {"unknown stage is an empty cell",
         [](QueueEntry& e) { testing::ownAttributes(e).FACTORMODE = 0; }, 8, ""},
        {"reserves stay in place after an empty stage",
         [](QueueEntry& e) {
             dictionary::ExaminationAttributes& a = testing::ownAttributes(e);
             a.FACTORMODE = 7, a.RESERVE1 = "R1";
         },
         9, "R1"},
        {"more intervals than three digits are written whole",
         [](QueueEntry& e) { e.indices.NTRUE = 1234; }, 14, "1234"},
        {"more extrasystoles than three digits", [](QueueEntry& e) { e.indices.ES = 100000; }, 52,
         "100000"},
        {"a heart rate wider than four digits", [](QueueEntry& e) { e.indices.CSS = 12345.6; }, 17,
         "12346"},
        {"a K30/15 wider than five characters", [](QueueEntry& e) { e.indices.K_30_15 = 123.456; },
         39, "123,46"},
        {"a negative value keeps its minus", [](QueueEntry& e) { e.indices.TM = -3.5; }, 50,
         "-3,50"},
        {"a value that rounds to zero has no minus", [](QueueEntry& e) { e.indices.EX = -0.004; },
         25, "0,00"},
        {"an hour below ten has its leading zero",
         [](QueueEntry& e) { e.RESTIME = dictionary::clockValue(7, 3, 0); }, 4, "07:03"},
        {"a TAB in a text is a blank",
         [](QueueEntry& e) { testing::ownAttributes(e).THEME = "a\tb"; }, 5, "a b"},
        {"leading blanks of a text go",
         [](QueueEntry& e) { testing::ownAttributes(e).GROUPNAME = "  Г"; }, 6, "Г"},
    };
    for (const Case& c : cases) {
        QueueEntry e = testing::firstExamination();
        c.change(e);
        const auto lines = cellsOf(exportBytes({e}));
        ASSERT_EQ(lines.size(), 3u) << c.what;
        ASSERT_EQ(lines[2].size(), 55u) << c.what;
        EXPECT_EQ(lines[2][std::size_t(c.cell - 1)], c.expected) << c.what;
    }
}

// writeExportFile returns no value on success and an error text on failure.
TEST(ExportFile, WritesWholeFilesInPlaceAndReportsWhatFails) {
    QTemporaryDir dir;
    // A Cyrillic name with an .xls extension; the content is the same text as in the golden file.
    const QString path = dir.filePath(QStringLiteral("отчёт.xls"));
    {
        // Old content is put under the target name first, so the test shows it is replaced as a
        // whole.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    const ResultQueue queue = {testing::firstExamination(), testing::secondExamination()};
    EXPECT_EQ(writeExportFile(path, queue), std::nullopt);
    EXPECT_EQ(slurp(path.toStdString()), golden()) << "the .xls name holds the same text";
    // Only the written file is left in the folder, so nothing else was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    // A folder that does not exist: an error, nothing written.
    const auto missing = writeExportFile(dir.filePath(QStringLiteral("нет/файл.txt")), queue);
    ASSERT_TRUE(missing.has_value());
    // The error text for a missing folder is not empty.
    EXPECT_FALSE(missing->isEmpty());

    // A name that is taken by a folder: an error, and the folder is left as it was.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    // The folder holds a file, so the test can show that the failed write left it and its content
    // in place.
    ASSERT_TRUE(QDir().mkdir(folder));
    {
        QFile f(folder + QStringLiteral("/inside.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const auto refused = writeExportFile(folder, queue);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(slurp((folder + QStringLiteral("/inside.txt")).toStdString()), "kept");
    // After both failures the folder still has only the one file written first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

}  // namespace
}  // namespace korvan::retro
