// The report generator's pieces without a window: command line and settings, the chart queues
// and charts, the mark counts, the BLOB writer, the file error texts (its tables are the
// dictionary's, tested there).

#include <gtest/gtest.h>

#include <fstream>

#include "mirell/chart_pictures.h"
#include "mirell/charts.h"
#include "mirell/command_line.h"
#include "mirell/file_errors.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"

using namespace mirell;
using mirell::testing::SampleCopy;
namespace fs = std::filesystem;

namespace {

// --- command line ----------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<CommandLine> expected;
};

// Checks parseCommandLine on each case. An empty or all-blank list gives no command line. Numbers
// are taken from their leading digits, so "123abc" gives 123 and "x" gives 0, and a sign is kept.
// The first token is cut to twelve characters, and a missing fourth token leaves the settings name
// empty.
TEST(MirellCommandLine, TokensAsTheSiblingProductWritesThem) {
    const std::string longSettings =
        "/srv/clinic/shared/sibling-product/settings/workstation-07/Dorsen.INI";
    // The path must be longer than the cut made on the number, so that the last case shows the
    // settings name is not shortened.
    ASSERT_GT(longSettings.size(), 50u);
    const CommandCase cases[] = {
        {"nothing", {}, std::nullopt},
        {"only blanks", {"", "  ", " "}, std::nullopt},
        {"four tokens",
         {"Д-0101", "82105", "3420001", "Dorsen.INI"},
         CommandLine{"Д-0101", 82105, 3420001, "Dorsen.INI"}},
        // Twelve characters, not twelve bytes: the Cyrillic number keeps whole letters.
        {"long Cyrillic number",
         {"Пациент-000012345", "1", "2", "x.ini"},
         CommandLine{"Пациент-0000", 1, 2, "x.ini"}},
        {"three tokens: no settings file",
         {"A1", "80000", "100"},
         CommandLine{"A1", 80000, 100, ""}},
        {"numbers as the runtime reads them", {"A1", "123abc", "x"}, CommandLine{"A1", 123, 0, ""}},
        {"negative date", {"A1", "-5", "7"}, CommandLine{"A1", -5, 7, ""}},
        // A long settings file name is kept whole instead of being cut with the line.
        {"long settings path",
         {"A1", "80000", "100", longSettings},
         CommandLine{"A1", 80000, 100, longSettings}},
    };
    // The case name is streamed into each failure, so a failing row can be told apart inside the
    // single test.
    for (const CommandCase& c : cases) {
        EXPECT_EQ(parseCommandLine(c.arguments), c.expected) << c.name;
    }
}

// --- settings --------------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    // A null pointer means no file is written for this case, so the reader has to fall back to
    // every default.
    const char* content;  // nullptr: no file
    ReportSettings expected;
};

// Each case gets its own numbered file in the temporary folder, so one case's content cannot leak
// into the next. Folder values are trimmed, and blank ones become the defaults. Section and key
// names match without regard to case. An empty PictureByte reads as 0, while an empty or zero
// CountLevel ends up as 1.
TEST(MirellSettings, FoldersAndReportOptionsWithTheirDefaults) {
    platform::testing::TempDir dir;
    const SettingsCase cases[] = {
        {"no file", nullptr, {"DataBase", "DataBase1", 1, 1}},
        {"empty folders and no report section",
         "[Config]\nWorkDir=\nWorkDir1=   \n",
         {"DataBase", "DataBase1", 1, 1}},
        {"folders and options",
         "[Config]\nWorkDir=D:\\Sib\\Data \nWorkDir1=KB\n[LomtanReport]\n"
         "PictureByte=0\nCountLevel=12\n",
         {"D:\\Sib\\Data", "KB", 0, 12}},
        {"CountLevel 0 becomes 1",
         "[LomtanReport]\nCountLevel=0\nPictureByte=1\n",
         {"DataBase", "DataBase1", 1, 1}},
        // A BYTE keeps the low byte of the number: 256 is 0 (so CountLevel 1), 257 is 1.
        {"bytes",
         "[lomtanreport]\npicturebyte=257\ncountlevel=256\n",
         {"DataBase", "DataBase1", 1, 1}},
        {"empty values",
         "[LomtanReport]\nPictureByte=\nCountLevel=\n",
         {"DataBase", "DataBase1", 0, 1}},
    };
    int n = 0;
    for (const SettingsCase& c : cases) {
        const fs::path file = dir / ("s" + std::to_string(n++) + ".ini");
        if (c.content) platform::testing::writeFile(file, c.content);
        EXPECT_EQ(readReportSettings(file), c.expected) << c.name;
    }
    // An empty path behaves like a missing file and gives the same defaults.
    EXPECT_EQ(readReportSettings({}), (ReportSettings{"DataBase", "DataBase1", 1, 1}));
}

// Only the two report keys change. CountLevel is replaced where it stands, and the absent
// PictureByte is added at the end of its section after Other. The comment line and the other
// section are kept as they were.
TEST(MirellSettings, TheReportOptionsAreWrittenBackBesideTheOtherLines) {
    platform::testing::TempDir dir;
    const fs::path file = dir / "Dorsen.INI";
    platform::testing::writeFile(file,
                                 "; the sibling product\n[Config]\nWorkDir=Data\n[LomtanReport]\n"
                                 "CountLevel=1\nOther=x\n");
    ASSERT_TRUE(writeReportSettings(file, 0, 12));
    EXPECT_EQ(platform::testing::readFile(file),
              "; the sibling product\n[Config]\nWorkDir=Data\n[LomtanReport]\nCountLevel=12\n"
              "Other=x\nPictureByte=0\n");
    // Reading the file back shows the rewrite kept WorkDir and the new options, while WorkDir1
    // still falls back to its default.
    EXPECT_EQ(readReportSettings(file), (ReportSettings{"Data", "DataBase1", 0, 12}));
}

// --- chart queues ------------------------------------------------------------------------------

std::vector<double> values(const ChartQueue& q) {
    std::vector<double> v;
    for (const ChartEntry& e : q) v.push_back(e.value);
    return v;
}
std::vector<std::int32_t> colours(const ChartQueue& q) {
    std::vector<std::int32_t> v;
    for (const ChartEntry& e : q) v.push_back(e.colour);
    return v;
}
std::vector<std::string> texts(const ChartQueue& q) {
    std::vector<std::string> v;
    for (const ChartEntry& e : q) v.push_back(e.text);
    return v;
}

// One temperament source and the two ratio charts that should come from it, each as percentages of
// the sum of all four values.
struct RatioCase {
    const char* name;
    std::array<double, 4> r4;
    std::vector<double> extraversion, stability;
};

// Worked with the "by hand" row: the sum is 100. Extraversion is (10+30, 20+40) = {40, 60}, and
// stability is (30+40, 10+20) = {70, 30}. In the negative row the sum is 20, so -10 becomes -50
// and 30 becomes 150. Whenever the sum is zero, both charts hold zeros, even when the values
// themselves are not zero.
TEST(MirellChartQueues, TheRatioChartsShareTheTemperamentSum) {
    const RatioCase cases[] = {
        {"by hand", {10, 20, 30, 40}, {40, 60}, {70, 30}},
        {"zero sum", {0, 0, 0, 0}, {0, 0}, {0, 0}},
        {"zero sum of signed values", {5, -5, 2.5, -2.5}, {0, 0}, {0, 0}},
        {"one value", {0, 0, 0, 8}, {0, 100}, {100, 0}},
        {"negative values", {-10, 30, 0, 0}, {-50, 150}, {0, 100}},
    };
    for (const RatioCase& c : cases) {
        ChartSource s;
        s.r4 = c.r4;
        const ChartQueues q = fillQueues(s);
        EXPECT_EQ(values(queueOf(q, ChartId::Graph4_1)), c.extraversion) << c.name;
        EXPECT_EQ(values(queueOf(q, ChartId::Graph4_2)), c.stability) << c.name;
        // The temperament chart itself takes the four values unscaled.
        EXPECT_EQ(values(queueOf(q, ChartId::Graph4)),
                  (std::vector<double>(c.r4.begin(), c.r4.end())))
            << c.name;
    }
}

// Odd indexes of r121 are negative. This lets one bar of each sign be checked for its value and
// colour.
TEST(MirellChartQueues, EntriesTextsAndColoursOfTheNineCharts) {
    ChartSource s;
    s.r2 = {35, 65};
    s.r3 = {1, 2, 3};
    s.r7 = {-1.5, 2, 0, -0.0, 3, -4, 5};
    for (int k = 0; k < 12; ++k) {
        s.r121[std::size_t(k)] = k % 2 ? -k : k;
        // These negative values stay negative in their queue, and the colour check below shows
        // they are not marked as negative either.
        s.r121_1[std::size_t(k)] = -k;  // drawn as they are
        s.r122[std::size_t(k)] = 10 * k;
    }
    const ChartQueues q = fillQueues(s);
    // Every chart in kCharts must get exactly the number of entries its definition declares.
    for (const ChartDef& c : kCharts) {
        EXPECT_EQ(int(queueOf(q, c.id).size()), c.entries) << c.control;
    }
    EXPECT_EQ(queueOf(q, ChartId::Graph2), (ChartQueue{{35, 255, "Тип А"}, {65, 32768, "Тип В"}}));
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph3)),
              (std::vector<std::string>{"Родитель", "Взрослый", "Ребенок"}));
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph4)),
              (std::vector<std::int32_t>{255, 32768, 65535, 16711680}));
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph4_1)), (std::vector<std::int32_t>{255, 32768}));
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph4_2)), (std::vector<std::int32_t>{65535, 16711680}));
    // Body systems: magnitudes, olive for the negative ones.
    EXPECT_EQ(values(queueOf(q, ChartId::Graph7)), (std::vector<double>{1.5, 2, 0, 0, 3, 4, 5}));
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph7)),
              (std::vector<std::int32_t>{32896, 65535, 65535, 65535, 65535, 32896, 65535}));
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph7)).front(), "ЦНС. Половая система");
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph7)).back(), "Костная система");
    // r121[3] is -3, so the bar is 3 with the negative colour, while r121[4] is 4 with the
    // ordinary colour.
    EXPECT_EQ(values(queueOf(q, ChartId::Graph121))[3], 3);
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph121))[3], 32896);
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph121))[4], 65535);
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph121))[11], "Иммунная с.,лимфат-я");
    EXPECT_EQ(values(queueOf(q, ChartId::Graph121_1))[5], -5);
    EXPECT_EQ(colours(queueOf(q, ChartId::Graph121_1))[5], 65535);
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph121_1))[3], "Чувствительность");
    EXPECT_EQ(texts(queueOf(q, ChartId::Graph122)),
              (std::vector<std::string>{"P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB",
                                        "F"}));
    // r122 holds 10 times the index, so the last entry is 110.
    EXPECT_EQ(values(queueOf(q, ChartId::Graph122))[11], 110);
}

// Two-column REZULT2, REZULT3 and REZULT4 rows give their second column to the synthesis source.
// REZULT7 gives its first column, and REZULT121 is copied index for index.
TEST(MirellChartQueues, EachRecordIsReadInItsOwnColumns) {
    platform::lomtan::LomtanGroup g;
    g.REZULT2 = {{{1, 2}, {3, 4}}};
    g.REZULT3 = {{{5, 6}, {7, 8}, {9, 10}}};
    g.REZULT4 = {{{11, 12}, {13, 14}, {15, 16}, {17, 18}}};
    for (std::size_t k = 0; k < 7; ++k) g.REZULT7[k] = {double(20 + k), double(30 + k)};
    g.REZULT121[2] = 40;
    const ChartSource syn = synthesisSource(g);
    EXPECT_EQ(syn.r2, (std::array<double, 2>{2, 4}));
    EXPECT_EQ(syn.r3, (std::array<double, 3>{6, 8, 10}));
    EXPECT_EQ(syn.r4, (std::array<double, 4>{12, 14, 16, 18}));
    EXPECT_EQ(syn.r7, (std::array<double, 7>{20, 21, 22, 23, 24, 25, 26}));  // first column
    EXPECT_EQ(syn.r121[2], 40);

    // For measured data, REZULT2 still gives its second column, while the one-column REZULT3 and
    // REZULT7 are copied as they are.
    dictionary::ImportGroup r;
    r.REZULT2 = {{{1, 2}, {3, 4}}};
    r.REZULT3 = {5, 6, 7};
    r.REZULT7 = {1, 2, 3, 4, 5, 6, 7};
    const ChartSource measured = measuredSource(r);
    EXPECT_EQ(measured.r2, (std::array<double, 2>{2, 4}));
    EXPECT_EQ(measured.r3, r.REZULT3);
    EXPECT_EQ(measured.r7, r.REZULT7);
}

// --- charts drawn from the queues ---------------------------------------------------------------

TEST(MirellCharts, QueuesBecomeChartsOfTheirKind) {
    // Sets up the application object before any QColor or QString work in the chart code.
    mirell::testing::app();
    ChartSource s;
    s.r7 = {1, -2, 3, 4, 5, 6, 7};
    s.r4 = {1, 1, 1, 1};
    const ChartQueues q = fillQueues(s);

    // Value 32896 turns into QColor(128, 128, 0) and 65535 into QColor(255, 255, 0). The -2 entry
    // is drawn as a bar of 2.
    const platform::chart::Chart bars =
        chartOf(ChartId::Graph7, queueOf(q, ChartId::Graph7), QString::fromUtf8(kMeasuredTitle));
    EXPECT_EQ(bars.kind, platform::chart::Kind::HorizontalBars);
    EXPECT_EQ(bars.clusterOrder, platform::chart::ClusterOrder::Reversed);
    EXPECT_EQ(bars.title, QStringLiteral("Активность"));
    EXPECT_EQ(bars.seriesName, QStringLiteral("Функциональные системы"));
    ASSERT_EQ(bars.columns.size(), 7u);
    EXPECT_EQ(bars.columns[1].value, 2);
    EXPECT_EQ(bars.columns[1].colour, QColor(128, 128, 0));
    EXPECT_EQ(bars.columns[0].colour, QColor(255, 255, 0));
    EXPECT_EQ(bars.columns[0].cluster, QStringLiteral("ЦНС. Половая система"));
    // The first entry is drawn at the top, the last at the bottom.
    const auto L = platform::chart::layout(bars, QRectF(0, 0, 640, 600));
    ASSERT_EQ(L.bars.size(), 7u);
    // With the reversed cluster order, each bar's centre lies lower than the one before it.
    for (std::size_t k = 1; k < 7; ++k) {
        EXPECT_LT(L.bars[k - 1].center().y(), L.bars[k].center().y()) << k;
    }

    const platform::chart::Chart columns = chartOf(ChartId::Graph4_1, queueOf(q, ChartId::Graph4_1),
                                                   QString::fromUtf8(kSynthesisTitle));
    EXPECT_EQ(columns.kind, platform::chart::Kind::Columns);
    EXPECT_EQ(columns.clusterOrder, platform::chart::ClusterOrder::Added);
    EXPECT_EQ(columns.seriesName, QStringLiteral("Экстроверсия"));
    ASSERT_EQ(columns.columns.size(), 2u);
    // All four values are 1, so the sum is 4 and each extraversion entry is (1+1)/4 × 100 = 50.
    EXPECT_EQ(columns.columns[0].value, 50);
    EXPECT_EQ(columns.columns[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(columns.columns[1].colour, QColor(0, 128, 0));
    const auto C = platform::chart::layout(columns, QRectF(0, 0, 600, 450));
    EXPECT_LT(C.bars[0].center().x(), C.bars[1].center().x());
    // Equal values: equal heights.
    EXPECT_EQ(C.bars[0].height(), C.bars[1].height());

    // A zero sum leaves the ratio charts with their frame and nothing in it.
    const ChartQueues zero = fillQueues(ChartSource{});
    const platform::chart::Chart empty =
        chartOf(ChartId::Graph4_2, queueOf(zero, ChartId::Graph4_2), "");
    EXPECT_TRUE(platform::chart::layout(empty, QRectF(0, 0, 600, 450)).empty);
}

// The written PNG must be 600 by 450 pixels and opaque. Its resolution must be close to 7559 dots
// per metre, and its pixels must match renderPicture exactly once both are in RGB32.
TEST(MirellCharts, PicturesAreDrawnAtTwiceTheirSizeAndResolution) {
    mirell::testing::app();
    platform::testing::TempDir dir;
    ChartSource s;
    s.r2 = {30, 70};
    const ChartQueues q = fillQueues(s);
    PngChartPictures pictures;
    const fs::path file = dir / "Lomt2.png";
    ASSERT_EQ(pictures.write(ChartId::Graph2, queueOf(q, ChartId::Graph2), kSynthesisTitle, file),
              "");
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(600, 450));
    EXPECT_NEAR(image.dotsPerMeterX(), 7559, 1);
    EXPECT_FALSE(image.hasAlphaChannel()) << "an opaque picture is written without alpha";
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              renderPicture(ChartId::Graph2, queueOf(q, ChartId::Graph2),
                            QString::fromUtf8(kSynthesisTitle))
                  .convertToFormat(QImage::Format_RGB32))
        << "every pixel as drawn";
    // The red and green columns are there.
    bool red = false, green = false;
    // Scans every pixel for the exact red and green used by the two type columns. Checking for
    // colours rather than positions keeps the test free of the layout.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red |= c == QColor(255, 0, 0);
            green |= c == QColor(0, 128, 0);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    // A folder that is not there: the error names the file.
    const std::string error = pictures.write(ChartId::Graph2, queueOf(q, ChartId::Graph2), "",
                                             dir / "absent" / "Dors2.png");
    EXPECT_NE(error.find("absent/Dors2.png"), std::string::npos) << error;
}

// --- marks, BLOB writer, file errors -----------------------------------------------------------

TEST(MirellMarks, CountedPerSectionOutsideSectionsNothing) {
    const std::vector<HeadingRow> rows = {
        {{1, 1, 1}, "a", 1}, {{1, 1, 2}, "b", 0}, {{1, 2, 1}, "c", 2}, {{3, 1, 1}, "d", 255},
        {{7, 1, 1}, "e", 1}, {{0, 1, 1}, "f", 1}, {{8, 1, 1}, "g", 1}, {{-1, 1, 1}, "h", 1},
    };
    MarkCounts expected;
    expected.section = {2, 0, 1, 0, 0, 0, 1};
    expected.total = 4;
    EXPECT_EQ(countMarks(rows), expected);
    EXPECT_EQ(countMarks({}), MarkCounts{});
}

TEST(MirellBlobWriter, WritesTheBytesUnchangedInSlices) {
    platform::testing::TempDir dir;
    std::vector<std::uint8_t> big(100000);
    // The byte pattern changes every 256 bytes, so slices written out of order or repeated would
    // not match the source.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7 + i / 256);
    EXPECT_EQ(writeBlob(dir / "big.bmp", big).code, 0);
    const std::string back = platform::testing::readFile(dir / "big.bmp");
    EXPECT_EQ(back, std::string(big.begin(), big.end()));

    // Writing no bytes reports success but leaves no file behind.
    EXPECT_EQ(writeBlob(dir / "empty.bmp", {}).code, 0);
    EXPECT_FALSE(fs::exists(dir / "empty.bmp"));
    // An empty or all-blank path returns code 36 without writing anything.
    EXPECT_EQ(writeBlob("", big).code, 36);
    EXPECT_EQ(writeBlob("   ", big).code, 36);
    const BlobWriteResult missing = writeBlob(dir / "absent" / "x.bmp", big);
    // A missing folder comes back as ENOENT, with a message that contains the path.
    EXPECT_EQ(missing.code, ENOENT);
    EXPECT_NE(missing.message.find("absent/x.bmp"), std::string::npos);
}

TEST(MirellFileErrors, TheLocaleTextsOfTheTableFailures) {
    using dictionary::ErrorCode;
    const std::pair<ErrorCode, const char*> cases[] = {
        {ErrorCode::FileMissing, "Файл не найден."},
        {ErrorCode::FolderMissing, "Путь не найден."},
        {ErrorCode::ReadOnly, "Доступ не разрешен."},
        {ErrorCode::Busy, "Файл захвачен."},
        {ErrorCode::Damaged, "Файл данных поврежден."},
        {ErrorCode::NotOurFile, "Неправильный формат файла данных."},
        {ErrorCode::DuplicateKey, "Попытка дублирования ключа."},
        {ErrorCode::NoRecord, "Запись не обнаружена."},
        {ErrorCode::Io, "Ошибка файловой системы."},
    };
    // Each table error code is first turned into its numeric file error and then into its text.
    // This checks both mappings together.
    for (const auto& [code, text] : cases) EXPECT_EQ(fileErrorText(fileErrorCode(code)), text);
    EXPECT_EQ(fileErrorText(77), "Динамический индекс не найдет.");
    EXPECT_EQ(fileErrorText(801), "Переменная не описана.");
    // A code with no text of its own gives an empty string.
    EXPECT_EQ(fileErrorText(1), "");
}

}  // namespace
