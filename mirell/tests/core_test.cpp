// The report generator's pieces without a window: command line and settings, its tables, the
// chart queues and charts, the mark counts, the BLOB writer, the file error texts.

#include <gtest/gtest.h>

#include <fstream>

#include "dictionary/files.h"
#include "dictionary/sqlite.h"
#include "mirell/chart_pictures.h"
#include "mirell/charts.h"
#include "mirell/command_line.h"
#include "mirell/file_errors.h"
#include "mirell/report.h"
#include "mirell/tables.h"
#include "support.h"

using namespace mirell;
using mirelltest::SampleCopy;
namespace fs = std::filesystem;

namespace {

// --- command line ----------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<CommandLine> expected;
};

TEST(MirellCommandLine, TokensAsTheSiblingProductWritesThem) {
    const std::string longSettings =
        "/srv/clinic/shared/sibling-product/settings/workstation-07/Dorsen.INI";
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
    for (const CommandCase& c : cases) {
        EXPECT_EQ(parseCommandLine(c.arguments), c.expected) << c.name;
    }
}

// --- settings --------------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* content;  // nullptr: no file
    ReportSettings expected;
};

TEST(MirellSettings, FoldersAndReportOptionsWithTheirDefaults) {
    wordtest::TempDir dir;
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
        if (c.content) wordtest::writeFile(file, c.content);
        EXPECT_EQ(readReportSettings(file), c.expected) << c.name;
    }
    EXPECT_EQ(readReportSettings({}), (ReportSettings{"DataBase", "DataBase1", 1, 1}));
}

TEST(MirellSettings, TheReportOptionsAreWrittenBackBesideTheOtherLines) {
    wordtest::TempDir dir;
    const fs::path file = dir / "Dorsen.INI";
    wordtest::writeFile(file,
                        "; the sibling product\n[Config]\nWorkDir=Data\n[LomtanReport]\n"
                        "CountLevel=1\nOther=x\n");
    ASSERT_TRUE(writeReportSettings(file, 0, 12));
    EXPECT_EQ(wordtest::readFile(file),
              "; the sibling product\n[Config]\nWorkDir=Data\n[LomtanReport]\nCountLevel=12\n"
              "Other=x\nPictureByte=0\n");
    EXPECT_EQ(readReportSettings(file), (ReportSettings{"Data", "DataBase1", 0, 12}));
}

// --- tables ----------------------------------------------------------------------------------

struct Tables : ::testing::Test {
    Tables() {
        paths = siblingPaths((dir / "data ").string(), (dir / "kb").string());
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "kb");
    }
    std::unique_ptr<Database> create() {
        auto db = Database::create(paths);
        EXPECT_TRUE(db) << (db ? "" : db.error().message);
        return db ? std::move(*db) : nullptr;
    }
    static HeadingRecord heading(int s, int t, int h, const char* name, std::uint8_t type) {
        HeadingRecord r;
        r.NUMBERSECTION = s;
        r.NUMBERTHEME = t;
        r.NUMBERHEADING = h;
        r.NAMEHEADING = name;
        r.TYPE = type;
        return r;
    }
    wordtest::TempDir dir;
    SiblingPaths paths;
};

TEST_F(Tables, ListsFollowTheirKeysAndMarksTurnOver) {
    {
        auto db = create();
        ASSERT_TRUE(db);
        for (const auto& [s, t, name] : {std::tuple{2, 5, "Пятая"},
                                         {2, -1, "Минус первая"},
                                         {1, 1, "Первый раздел"},
                                         {2, 1, "Первая"}}) {
            ThemeRecord r;
            r.NUMBERSECTION = s;
            r.NUMBERTHEME = t;
            r.NAMETHEME = name;
            ASSERT_TRUE(db->insert(r));
        }
        for (const HeadingRecord& h :
             {heading(2, 1, 3, "В", 0), heading(2, 1, 1, "А", 1), heading(2, 1, 2, "Б", 2),
              heading(2, 5, 1, "Г", 0), heading(8, 1, 1, "Вне разделов", 1)}) {
            ASSERT_TRUE(db->insert(h));
        }
    }
    auto db = Database::open(paths);
    ASSERT_TRUE(db) << db.error().message;
    Database& d = **db;
    EXPECT_EQ(*d.themes(2),
              (std::vector<ThemeRow>{{2, -1, "Минус первая"}, {2, 1, "Первая"}, {2, 5, "Пятая"}}));
    EXPECT_TRUE(d.themes(3)->empty());
    EXPECT_EQ(
        *d.headings(2, 1),
        (std::vector<HeadingRow>{{{2, 1, 1}, "А", 1}, {{2, 1, 2}, "Б", 2}, {{2, 1, 3}, "В", 0}}));

    // 0 -> 1 -> 0; a mark of another value (shown as marked) is taken off, not kept on.
    struct Toggle {
        HeadingKey key;
        std::uint8_t expected;
    };
    for (const Toggle& t : {Toggle{{2, 1, 3}, 1}, Toggle{{2, 1, 3}, 0}, Toggle{{2, 1, 3}, 1},
                            Toggle{{2, 1, 1}, 0}, Toggle{{2, 1, 2}, 0}, Toggle{{2, 1, 2}, 1}}) {
        auto r = d.toggleMark(t.key);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ(*r, t.expected);
        const auto rows = *d.headings(t.key.NUMBERSECTION, t.key.NUMBERTHEME);
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const HeadingRow& h) { return h.key == t.key; });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->TYPE, t.expected) << "stored";
    }
    const auto gone = d.toggleMark({2, 1, 9});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, ErrorCode::NoRecord);

    // Mark all and clear all reach every heading, of every section.
    ASSERT_TRUE(d.setAllMarks(1));
    for (const HeadingRow& h : *d.allHeadings()) EXPECT_EQ(h.TYPE, 1) << h.NAMEHEADING;
    ASSERT_TRUE(d.setAllMarks(0));
    for (const HeadingRow& h : *d.allHeadings()) EXPECT_EQ(h.TYPE, 0) << h.NAMEHEADING;
    EXPECT_EQ(d.allHeadings()->size(), 5u);
}

TEST_F(Tables, PatientsAndExaminationsAreFoundByTheirKeysWithoutRegardToCase) {
    PersonRecord p;
    p.NUMBER = "mn-Ёж-12";
    p.FIRSTNAME = "Иванов";
    p.SEX = 1;
    p.BIRTHDAY = 70000;
    p.LOMTANGROUP.REZULT2[1][1] = 42.5;
    p.LOMTANGROUP.REZULT122[11] = -3.25;
    InspectionRecord x;
    x.NUMBER = p.NUMBER;
    x.IMPORTGROUP.RESDATE = 80000;
    x.IMPORTGROUP.RESTIME = 360001;
    x.IMPORTGROUP.REZULT4 = {1, 2, 3, 4};
    x.IMPORTGROUP.REZULT122[0] = 7.5;
    x.IMPORTGROUP.COMMENT = "Запись \"в покое\"";
    x.USEBYTE[3][1] = 1;
    x.REZBYTE[6][11] = {1, 2, 3};
    x.DOCTOR = "Петрова";
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert(p));
        ASSERT_TRUE(db->insert(x));
        InspectionRecord other = x;
        other.IMPORTGROUP.RESTIME = 360002;
        other.IMPORTGROUP.REZULT4 = {9, 9, 9, 9};
        ASSERT_TRUE(db->insert(other));
        const auto twice = db->insert(x);
        ASSERT_FALSE(twice);
        EXPECT_EQ(twice.error().code, ErrorCode::DuplicateKey);
    }
    auto db = Database::open(paths);
    ASSERT_TRUE(db) << db.error().message;
    // Every Latin and Cyrillic letter meets its own other case (M with m, N with n, Ё with ё).
    for (const char* number : {"mn-Ёж-12", "MN-ЁЖ-12", "Mn-ёж-12", "mN-ёЖ-12   "}) {
        auto found = (*db)->person(number);
        ASSERT_TRUE(found) << found.error().message;
        ASSERT_TRUE(found->has_value()) << number;
        EXPECT_EQ((*found)->LOMTANGROUP, p.LOMTANGROUP);
        auto exam = (*db)->inspection(number, 80000, 360001);
        ASSERT_TRUE(exam && exam->has_value()) << number;
        EXPECT_EQ((*exam)->IMPORTGROUP, x.IMPORTGROUP);
        EXPECT_EQ((*exam)->USEBYTE, x.USEBYTE);
        EXPECT_EQ((*exam)->REZBYTE, x.REZBYTE);
        EXPECT_EQ((*exam)->DOCTOR, "Петрова");
    }
    for (const char* number : {"nm-Ёж-12", "mn-Еж-12", "", "mn-Ёж-1"}) {
        EXPECT_FALSE((*db)->person(number)->has_value()) << number;
    }
    EXPECT_FALSE((*db)->inspection("mn-Ёж-12", 80000, 360003)->has_value());
    EXPECT_FALSE((*db)->inspection("mn-Ёж-12", 80001, 360001)->has_value());
    EXPECT_EQ((*(*db)->inspection("MN-ЁЖ-12", 80000, 360002))->IMPORTGROUP.REZULT4,
              (std::array<double, 4>{9, 9, 9, 9}));

    // The report generator's access cannot change patients or examinations.
    const auto write = (*db)->insert(p);
    ASSERT_FALSE(write);
    EXPECT_EQ(write.error().code, ErrorCode::ReadOnly);
}

TEST_F(Tables, TheReplyRecordIsKeptAsTheBytesThatArrived) {
    InspectionRecord x;
    x.NUMBER = "1";
    x.IMPORTGROUP.RESDATE = 81234;
    x.IMPORTGROUP.RESTIME = 4000001;
    x.IMPORTGROUP.REZULT2 = {{{10, 90}, {80, 20}}};
    x.IMPORTGROUP.COMMENT = "Комментарий";
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert(x));
    }
    // Independently of the table code: the stored BLOB at the record's offsets.
    korvan::dict::sql::Connection c;
    ASSERT_TRUE(c.open(paths.inspection.string(), SQLITE_OPEN_READONLY));
    auto st = c.prepare("SELECT importgroup FROM inspection");
    ASSERT_TRUE(st);
    ASSERT_EQ(st->step(), SQLITE_ROW);
    const auto blob = st->blob(0);
    ASSERT_EQ(blob.size(), 5440u);
    std::int32_t date = 0;
    std::memcpy(&date, blob.data(), 4);
    EXPECT_EQ(date, 81234);
    double v = 0;
    std::memcpy(&v, blob.data() + 8 + 8, 8);  // REZULT2[1,2]
    EXPECT_EQ(v, 90);
    std::memcpy(&v, blob.data() + 8 + 16, 8);  // REZULT2[2,1]
    EXPECT_EQ(v, 80);
    // "Комментарий" in Windows-1251, then blanks.
    EXPECT_EQ(blob[440], 0xCA);
    EXPECT_EQ(blob[450], 0xE9);
    EXPECT_EQ(blob[451], ' ');
    EXPECT_EQ(blob[5439], ' ');
}

TEST_F(Tables, FilesThatAreNotTheSiblingProductsAreRefusedAndLeftAlone) {
    ASSERT_TRUE(create());
    const std::string persons = wordtest::readFile(paths.persons);

    struct Case {
        const char* name;
        std::function<void()> damage;
        ErrorCode expected;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(paths.inspection); }, ErrorCode::FileMissing},
        {"a text file", [&] { wordtest::writeFile(paths.inspection, "not a database\n"); },
         ErrorCode::NotOurFile},
        {"the main product's patient file",
         [&] {
             fs::remove(paths.inspection);
             ASSERT_TRUE(korvan::dict::createDatabaseFile(paths.inspection,
                                                          korvan::dict::FileKind::Persons));
         },
         ErrorCode::NotOurFile},
        {"the wrong file of ours",
         [&] {
             fs::remove(paths.inspection);
             wordtest::writeFile(paths.inspection, persons);
         },
         ErrorCode::NotOurFile},
        {"a folder",
         [&] {
             fs::remove(paths.inspection);
             fs::create_directory(paths.inspection);
         },
         ErrorCode::NotOurFile},
    };
    for (const Case& c : cases) {
        c.damage();
        const auto before = fs::is_regular_file(paths.inspection)
                                ? wordtest::readFile(paths.inspection)
                                : std::string("-");
        auto db = Database::open(paths);
        ASSERT_FALSE(db) << c.name;
        EXPECT_EQ(db.error().code, c.expected) << c.name << ": " << db.error().message;
        EXPECT_EQ(db.error().table, "Inspection") << c.name;
        const auto after = fs::is_regular_file(paths.inspection)
                               ? wordtest::readFile(paths.inspection)
                               : std::string("-");
        EXPECT_EQ(before, after) << c.name;
        std::error_code ec;
        fs::remove_all(paths.inspection, ec);
    }
    // Creating never replaces what is there.
    const auto again = Database::create(paths);
    ASSERT_FALSE(again);
    EXPECT_EQ(wordtest::readFile(paths.persons), persons);
}

TEST_F(Tables, ADamagedReplyRecordIsReportedNotRead) {
    {
        auto db = create();
        InspectionRecord x;
        x.NUMBER = "1";
        ASSERT_TRUE(db->insert(x));
        PersonRecord p;
        p.NUMBER = "1";
        ASSERT_TRUE(db->insert(p));
    }
    korvan::dict::sql::Connection c;
    ASSERT_TRUE(c.open(paths.inspection.string(), SQLITE_OPEN_READWRITE));
    ASSERT_TRUE(c.exec("UPDATE inspection SET importgroup = zeroblob(5000)"));
    ASSERT_TRUE(c.exec("ATTACH '" + paths.persons.string() + "' AS p"));
    ASSERT_TRUE(c.exec("UPDATE p.persons SET lomtangroup = zeroblob(10)"));
    auto db = Database::open(paths);
    ASSERT_TRUE(db);
    const auto exam = (*db)->inspection("1", 0, 0);
    ASSERT_FALSE(exam);
    EXPECT_EQ(exam.error().code, ErrorCode::Damaged);
    const auto person = (*db)->person("1");
    ASSERT_FALSE(person);
    EXPECT_EQ(person.error().code, ErrorCode::Damaged);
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

struct RatioCase {
    const char* name;
    std::array<double, 4> r4;
    std::vector<double> extraversion, stability;
};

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
        EXPECT_EQ(values(queueOf(q, ChartId::Graph4)),
                  (std::vector<double>(c.r4.begin(), c.r4.end())))
            << c.name;
    }
}

TEST(MirellChartQueues, EntriesTextsAndColoursOfTheNineCharts) {
    ChartSource s;
    s.r2 = {35, 65};
    s.r3 = {1, 2, 3};
    s.r7 = {-1.5, 2, 0, -0.0, 3, -4, 5};
    for (int k = 0; k < 12; ++k) {
        s.r121[std::size_t(k)] = k % 2 ? -k : k;
        s.r121_1[std::size_t(k)] = -k;  // drawn as they are
        s.r122[std::size_t(k)] = 10 * k;
    }
    const ChartQueues q = fillQueues(s);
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
    EXPECT_EQ(values(queueOf(q, ChartId::Graph122))[11], 110);
}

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

    korvan::dict::ImportGroup r;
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
    mirelltest::app();
    ChartSource s;
    s.r7 = {1, -2, 3, 4, 5, 6, 7};
    s.r4 = {1, 1, 1, 1};
    const ChartQueues q = fillQueues(s);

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
    for (std::size_t k = 1; k < 7; ++k) {
        EXPECT_LT(L.bars[k - 1].center().y(), L.bars[k].center().y()) << k;
    }

    const platform::chart::Chart columns = chartOf(ChartId::Graph4_1, queueOf(q, ChartId::Graph4_1),
                                                   QString::fromUtf8(kSynthesisTitle));
    EXPECT_EQ(columns.kind, platform::chart::Kind::Columns);
    EXPECT_EQ(columns.clusterOrder, platform::chart::ClusterOrder::Added);
    EXPECT_EQ(columns.seriesName, QStringLiteral("Экстроверсия"));
    ASSERT_EQ(columns.columns.size(), 2u);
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

TEST(MirellCharts, PicturesAreDrawnAtTwiceTheirSizeAndResolution) {
    mirelltest::app();
    wordtest::TempDir dir;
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
    wordtest::TempDir dir;
    std::vector<std::uint8_t> big(100000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7 + i / 256);
    EXPECT_EQ(writeBlob(dir / "big.bmp", big).code, 0);
    const std::string back = wordtest::readFile(dir / "big.bmp");
    EXPECT_EQ(back, std::string(big.begin(), big.end()));

    EXPECT_EQ(writeBlob(dir / "empty.bmp", {}).code, 0);
    EXPECT_FALSE(fs::exists(dir / "empty.bmp"));
    EXPECT_EQ(writeBlob("", big).code, 36);
    EXPECT_EQ(writeBlob("   ", big).code, 36);
    const BlobWriteResult missing = writeBlob(dir / "absent" / "x.bmp", big);
    EXPECT_EQ(missing.code, ENOENT);
    EXPECT_NE(missing.message.find("absent/x.bmp"), std::string::npos);
}

TEST(MirellFileErrors, TheLocaleTextsOfTheTableFailures) {
    using korvan::dict::ErrorCode;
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
    for (const auto& [code, text] : cases) EXPECT_EQ(fileErrorText(fileErrorCode(code)), text);
    EXPECT_EQ(fileErrorText(77), "Динамический индекс не найдет.");
    EXPECT_EQ(fileErrorText(801), "Переменная не описана.");
    EXPECT_EQ(fileErrorText(1), "");
}

}  // namespace
