// The report build: on the sibling sample through our Word server (what the document holds),
// on small tables through the recording host (what is sent), its failures, and the window's end.

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <limits>
#include <map>

#include "mirell/chart_pictures.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"
#include "platform/automation/recording_host.h"

using namespace mirell;
using mirell::testing::SampleCopy;
namespace fs = std::filesystem;

namespace {

// Records what the build showed.
struct Observer : BuildObserver {
    // Each message is kept in order, so tests can check the first, second and last.
    void message(const std::string& text) override { messages.push_back(text); }
    void progressRange(std::int32_t maximum) override { range = maximum; }
    void progress(std::int32_t value) override { last = value; }
    void chartsFilled(const ChartQueues& q, const std::string& title) override {
        fillings.push_back({q, title});
    }
    std::vector<std::string> messages;
    // Both start at -1, so a test can tell that the build never reported a range or a progress
    // value.
    std::int32_t range = -1, last = -1;
    // One entry per chartsFilled call, holding the queues and the chart's title.
    std::vector<std::pair<ChartQueues, std::string>> fillings;
};

// A build on our Word server.
struct Built {
    // Empty when the build succeeded; the document fields are read only in that case.
    std::optional<BuildError> error;
    fs::path document;
    // Page breaks arrive as '\f' inside the paragraph text, which is how pageBreaks is counted.
    std::vector<std::string> paragraphs;  // every paragraph of the saved document
    int pictures = 0;
    int pageBreaks = 0;
    // Read back from the procedure after the build, so it can differ from the countLevel passed
    // in: the sample cases pass 1 and expect 12.
    std::uint8_t countLevel = 0;
    std::vector<fs::path> shown;
    Observer observer;
};

// Runs one build against a fresh Word server and the PNG chart writer. When it succeeds and the
// report file exists, it reads the saved document.xml and counts its paragraphs, image references
// and page breaks. On an error every count stays zero and paragraphs stays empty.
Built build(const SampleCopy& sample, Database& db, const CommandLine& command,
            std::uint8_t pictureByte, int countLevel = 1) {
    // The application object must exist before any chart is drawn, because charts need fonts.
    mirell::testing::app();
    Built out;
    // A Word server is made for each build, so shown holds only this build's documents.
    mirell::testing::WordOnServer word;
    ReportSettings settings;
    settings.pictureByte = pictureByte;
    settings.countLevel = std::uint8_t(countLevel);
    ReportProcedure procedure(command, sample.folder / "Dorsen.INI", settings, db, sample.folder);
    PngChartPictures pictures;
    out.error = procedure.build(word.word, pictures, out.observer);
    out.shown = word.shown;
    out.countLevel = procedure.countLevel();
    out.document = reportFile(sample.folder);
    if (!out.error && fs::exists(out.document)) {
        const auto doc = platform::testing::parsePart(out.document, "word/document.xml");
        out.paragraphs = platform::testing::paragraphs(doc);
        // Each a:blip is one embedded image, so chart images and knowledge-base pictures are
        // counted alike.
        out.pictures = int(doc.select_nodes("//a:blip").size());
        for (const std::string& p : out.paragraphs)
            out.pageBreaks += int(std::count(p.begin(), p.end(), '\f'));
    }
    return out;
}

// The paragraphs typed after the template's own (the template ends with its patient table and
// one empty paragraph), without page breaks and leading blanks (a picture and its blanks stand
// before some captions), the empty ones left out.
std::vector<std::string> typedContent(const std::vector<std::string>& paragraphs) {
    // The first paragraph holding ", время " is the examination-date cell of the patient table,
    // for example "14.10.2025, время 09:30:00". Everything up to and including it is template
    // content.
    const auto start = std::find_if(paragraphs.begin(), paragraphs.end(), [](const std::string& p) {
        return p.find(", время ") != std::string::npos;
    });
    std::vector<std::string> out;
    // Without that cell nothing is counted as typed, and the result is empty.
    if (start == paragraphs.end()) return out;
    for (auto it = start + 1; it != paragraphs.end(); ++it) {
        std::string p = *it;
        // Form feeds are removed before the blanks, so a paragraph such as "\f  ТЕМПЕРАМЕНТ"
        // becomes "ТЕМПЕРАМЕНТ" and is not left starting with spaces.
        p.erase(std::remove(p.begin(), p.end(), '\f'), p.end());
        // A paragraph of nothing but spaces is erased whole, because find_first_not_of gives npos,
        // and it is then dropped as empty.
        p.erase(
            0, p.find_first_not_of(' ') == std::string::npos ? p.size() : p.find_first_not_of(' '));
        if (!p.empty()) out.push_back(p);
    }
    return out;
}

// Expected content: exact paragraphs, or a beginning when the entry ends with "…".
::testing::AssertionResult matches(const std::vector<std::string>& actual,
                                   const std::vector<std::string>& expected) {
    // The ellipsis is one multibyte UTF-8 character, so its byte length is used, not a single
    // char.
    const std::string ellipsis = "…";
    // Walking up to the longer length reports the first mismatch by index. A list that is only too
    // short or too long is reported as missing or extra at the first index past the shorter one.
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size())
            return ::testing::AssertionFailure() << "missing #" << i << ": " << expected[i];
        if (i >= expected.size())
            return ::testing::AssertionFailure() << "extra #" << i << ": " << actual[i];
        const std::string& e = expected[i];
        const bool prefix = e.size() >= ellipsis.size() &&
                            e.compare(e.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
        // rfind(x, 0) == 0 is a starts-with test. "Нагрузка вызывает быстрый подъем…" accepts any
        // paragraph that begins with those words.
        const bool ok = prefix ? actual[i].rfind(e.substr(0, e.size() - ellipsis.size()), 0) == 0
                               : actual[i] == e;
        if (!ok) {
            return ::testing::AssertionFailure()
                   << "#" << i << ": expected \"" << e << "\", got \"" << actual[i] << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Marks exactly these headings.
void mark(Database& db, const std::vector<HeadingKey>& keys) {
    // All marks are cleared first, so only the listed headings end up marked.
    ASSERT_TRUE(db.setAllMarks(0));
    // toggleMark must answer 1, meaning the heading is now marked. A key listed twice would toggle
    // back to 0 and fail here.
    for (const HeadingKey& k : keys) ASSERT_EQ(*db.toggleMark(k), 1);
}

// Puts the caption before each text, matching a heading caption typed before each of its levels:
// ("C", {a, b}) gives C, a, C, b.
std::vector<std::string> repeated(const std::string& caption,
                                  const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        out.push_back(caption);
        out.push_back(t);
    }
    return out;
}
// The left vector is taken by value, so a chain of + builds one list without changing its
// operands.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The texts of the sample's levels as its source file has them (men's unless said).
const std::vector<std::string> kFunctionalSystems = {
    "Центральная нервная система: достаточный резерв внимания.",
    "Эндокринная система: ровная активность.",
    "Дыхательная система: полезны дыхательные упражнения.",
    "Желудок: соблюдайте режим питания.",
    "Сердечно-сосудистая система: умеренная нагрузка переносится хорошо.",
    "Кишечник: полезна растительная клетчатка.",
    "Почки: достаточный питьевой режим.",
    "Репродуктивная система: без особенностей.",
    "Печень: ограничьте жирную и жареную пищу.",
    "Желчный пузырь: регулярное питание без длинных перерывов.",
    "Венозная система: полезна ходьба.",
    "Иммунная система: важны сон и режим.",
};

// One report build: the examination to use, the headings to mark, and the database changes to make
// before opening, followed by the paragraphs, pictures and page breaks the report must hold.
struct BuildCase {
    const char* name;
    bool woman;
    std::vector<HeadingKey> marks;
    std::string exclusions;  // SQL assignments to the examination's USEBYTE columns
    std::optional<int> sex;  // the patient's sex changed to this
    std::uint8_t pictureByte;
    std::vector<std::string> content;
    int pictures;  // chart images and knowledge-base pictures
    int pageBreaks;
};

// Each case marks headings by section, theme and heading number, as in {3, 2, 1} for theme 2 of
// section 3.
std::vector<BuildCase> buildCases() {
    // His examination keeps one level of each of sections 1 to 3: type A, the choleric.
    const std::vector<std::string> manSample =
        std::vector<std::string>{"БИНАРНЫЙ ПОРТРЕТ", "Тип реагирования", "Общая характеристика",
                                 // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                                 "Преобладает активный тип реагирования. Вы быстро включаетесь "
                                 "в работу, предпочитаете действовать сразу и легко "
                                 "переключаетесь между задачами.",
                                 "ТЕМПЕРАМЕНТ", "Свойства нервной системы", "Реакция на нагрузку",
                                 "Нагрузка вызывает быстрый подъем…"} +
        std::vector<std::string>{"ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ", "Функциональные системы"} +
        repeated("Характеристика систем", kFunctionalSystems);
    const std::vector<HeadingKey> sampleMarks = {{1, 1, 1}, {3, 1, 1}, {5, 1, 1}};

    std::vector<std::string> womanSystems = kFunctionalSystems;
    // Erasing index 7 removes the eighth text and leaves eleven. Every later text moves down one
    // place.
    womanSystems.erase(womanSystems.begin() + 7);  // level 8 left out by the examination
    // After the erase, index 9 holds what was the eleventh text, the venous system's, which she
    // has in her own wording.
    womanSystems[9] = "Венозная система: полезны ходьба и плавание.";

    // The first two cases differ only in pictureByte. With it at 0, the two level pictures (the
    // final 1 + 1) are left out and the rest of the content is unchanged.
    return {
        // Three sections, two of them on new pages; the level pictures of the men: the heading's
        // picture before the one level of section 1 and the one of section 3.
        {"sample marks, man, pictures", false, sampleMarks, "", std::nullopt, 1, manSample,
         2 + 6 + 2 + 1 + 1, 2},
        {"sample marks, man, no pictures", false, sampleMarks, "", std::nullopt, 0, manSample,
         2 + 6 + 2, 2},
        // The woman's examination leaves out level 2 of section 4 and level 8 of section 5; her
        // heading picture stands before each of the six levels of section 4.
        {"woman, her exclusions, pictures",
         true,
         {{4, 1, 1}, {5, 1, 1}},
         "",
         std::nullopt,
         1,
         std::vector<std::string>{"СИСТЕМЫ ОРГАНИЗМА", "Состояние систем"} +
             repeated("Общая оценка",
                      {"Центральная нервная система в состоянии рабочего напряжения.",
                       "Вегетативная регуляция сбалансирована.",
                       "Рекомендуется регулярное питание небольшими порциями.",
                       "Сердечно-сосудистая система адаптирована к обычной нагрузке.",
                       "Полезно ограничить жирную пищу и поздние приемы пищи.",
                       // One sentence split to fit the line, not two with a comma left out.
                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                       "Поддерживающая гимнастика и прогулки укрепляют опорно-двигательный "
                       "аппарат."}) +
             std::vector<std::string>{"ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ", "Функциональные системы"} +
             repeated("Характеристика систем", womanSystems),
         2 + 2 + 6,
         1},
        // Level pictures of women: her own, else the men's (section 2's levels have men's only).
        // Her examination keeps the second level of section 2 alone.
        {"woman, section 2",
         true,
         {{2, 1, 1}},
         "",
         std::nullopt,
         1,
         {"ОБРАЗ ЛИЧНОСТИ", "Ролевые позиции", "Поведение в общении",
          "Вы опираетесь на факты и ведете разговор спокойно и по существу."},
         2 + 1,
         0},
        {"no marks", false, {}, "", std::nullopt, 1, {}, 0, 0},
        // Neither man nor woman: captions only, no level texts, no pictures (every level kept).
        {"sex 0",
         false,
         {{2, 1, 1}},
         "usebyte3 = x'000000'",
         0,
         1,
         {"ОБРАЗ ЛИЧНОСТИ", "Ролевые позиции", "Поведение в общении", "Поведение в общении",
          "Поведение в общении"},
         2,
         0},
        // A section whose one marked heading has every level left out keeps its title and charts
        // but no theme caption; having typed no level text it does not push the next section
        // onto a new page.
        {"all levels of section 1 left out",
         false,
         {{1, 1, 1}, {2, 1, 2}},
         "usebyte2 = x'0101'",
         std::nullopt,
         1,
         {"БИНАРНЫЙ ПОРТРЕТ", "ОБРАЗ ЛИЧНОСТИ", "Ролевые позиции", "Принятие решений",
          "Решения принимаются с опорой на правила и собственный опыт."},
         2 + 2,
         0},
        // Only the levels the knowledge base has: theme 2 of section 3 has levels 1 to 3 (every
        // level kept).
        {"missing levels",
         false,
         {{3, 2, 1}},
         "usebyte4 = x'00000000'",
         std::nullopt,
         1,
         std::vector<std::string>{"ТЕМПЕРАМЕНТ", "Рекомендации"} +
             repeated("Работа и отдых",
                      {"Чередуйте напряженную работу с физической активностью.",
                       "Планируйте паузы в работе и не растягивайте однообразную нагрузку на "
                       "весь день.",
                       "Полезны разнообразные задачи и общение в коллективе."}),
         6,
         0},
    };
}

// Each case builds on a fresh SampleCopy, so the SQL changes of one case never reach the next.
TEST(MirellBuild, TheSampleReportHoldsWhatTheMarksExclusionsSexAndPicturesCallFor) {
    for (const BuildCase& c : buildCases()) {
        SCOPED_TRACE(c.name);
        SampleCopy sample;
        // Exclusions and sex are written before the database is opened, so the opened Database
        // reads the changed rows.
        if (!c.exclusions.empty()) {
            sample.exec(sample.paths.inspection, "UPDATE inspection SET " + c.exclusions);
        }
        if (c.sex) {
            sample.exec(sample.paths.persons, "UPDATE persons SET sex = " + std::to_string(*c.sex));
        }
        auto db = sample.open();
        ASSERT_TRUE(db);
        mark(*db, c.marks);
        const CommandLine command =
            c.woman ? CommandLine{mirell::testing::kWoman, mirell::testing::kWomanDate,
                                  mirell::testing::kWomanTime, "Dorsen.INI"}
                    : CommandLine{mirell::testing::kMan, mirell::testing::kManDate,
                                  mirell::testing::kManTime, "Dorsen.INI"};
        const Built b = build(sample, *db, command, c.pictureByte);
        // An ASSERT inside the loop ends the whole test at the first case whose build fails.
        ASSERT_FALSE(b.error) << b.error->detail;
        EXPECT_TRUE(matches(typedContent(b.paragraphs), c.content));
        EXPECT_EQ(b.pictures, c.pictures);
        EXPECT_EQ(b.pageBreaks, c.pageBreaks);
        // The build is called with countLevel 1, yet the procedure reports 12 for every sample
        // case.
        EXPECT_EQ(b.countLevel, 12);
        // Exactly one document was shown, the saved report.
        EXPECT_EQ(b.shown, std::vector<fs::path>{b.document});
    }
}

// The reply record of the examination with every channel value at what a damaged analysis
// was found holding: every section and its charts are built, nothing ends the program.
TEST(FaultMirellBuild, ExtremeChannelValuesOfTheReplyRecordBuildAReport) {
    const double inf = std::numeric_limits<double>::infinity();
    // Covers overflow-sized values, both infinities, NaN, the smallest positive subnormal double
    // and a negative subnormal.
    for (const double v : {1e308, -1e308, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                           4.9e-324, -2.2e-310}) {
        SCOPED_TRACE(v);
        SampleCopy sample;
        dictionary::ImportGroup g;
        {
            auto db = sample.open();
            ASSERT_TRUE(db);
            auto found = db->inspection(mirell::testing::kMan, mirell::testing::kManDate,
                                        mirell::testing::kManTime);
            ASSERT_TRUE(found && *found);
            g = (*found)->IMPORTGROUP;
        }
        // REZULT2 holds pairs, and both members of each pair get v.
        for (auto& pair : g.REZULT2) pair = {v, v};
        g.REZULT3.fill(v), g.REZULT4.fill(v), g.REZULT7.fill(v);
        g.REZULT121.fill(v), g.REZULT121_1.fill(v), g.REZULT122.fill(v);
        // The changed group is serialised to its fixed byte size and turned into hex for an SQL
        // blob literal x'…'.
        std::array<std::uint8_t, dictionary::kImportGroupBytes> bytes{};
        dictionary::writeBytes(g, bytes);
        const std::string hex = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                        qsizetype(bytes.size()))
                                    .toHex()
                                    .toStdString();
        // Only rows with the man's examination date are rewritten.
        sample.exec(sample.paths.inspection,
                    "UPDATE inspection SET importgroup = x'" + hex +
                        "' WHERE resdate = " + std::to_string(mirell::testing::kManDate));
        auto db = sample.open();
        ASSERT_TRUE(db);
        // Marking every heading makes the build reach every section and its charts with the
        // extreme values.
        ASSERT_TRUE(db->setAllMarks(1));
        const Built b = build(sample, *db,
                              {mirell::testing::kMan, mirell::testing::kManDate,
                               mirell::testing::kManTime, "Dorsen.INI"},
                              1);
        ASSERT_FALSE(b.error) << b.error->detail;
        EXPECT_FALSE(b.paragraphs.empty());
        // Non-empty fillings show that the chart queues were filled from the extreme values rather
        // than skipped.
        EXPECT_FALSE(b.observer.fillings.empty()) << "the charts were drawn";
    }
}

// Checks the values typed into the first table of the report, read from column 1 of each row, for
// the man, the woman and a sex code outside 1 and 2.
TEST(MirellBuild, ThePatientPlaceholdersAreFilled) {
    const struct {
        bool woman;
        std::optional<int> sex;
        std::vector<std::string> cells;
    } cases[] = {
        {false,
         std::nullopt,
         {"Соколов", "Виктор", "Андреевич", "Мужской", "21.05.1976", "14.10.2025, время 09:30:00"}},
        {true,
         std::nullopt,
         {"Орлова", "Елена", "Павловна", "Женский", "03.11.1989", "15.10.2025, время 11:05:30"}},
        // Neither 1 nor 2: the placeholder stays.
        {false,
         3,
         {"Соколов", "Виктор", "Андреевич", "Sex", "21.05.1976", "14.10.2025, время 09:30:00"}},
    };
    for (const auto& c : cases) {
        SampleCopy sample;
        if (c.sex)
            sample.exec(sample.paths.persons, "UPDATE persons SET sex = " + std::to_string(*c.sex));
        auto db = sample.open();
        ASSERT_TRUE(db);
        // The man is asked for as "д-0101" in lower case, and the cells still show his data, so
        // the number is found whatever its case. The settings name is left empty.
        const Built b = build(
            sample, *db,
            c.woman
                ? CommandLine{mirell::testing::kWoman, mirell::testing::kWomanDate,
                              mirell::testing::kWomanTime, ""}
                : CommandLine{"д-0101", mirell::testing::kManDate, mirell::testing::kManTime, ""},
            1);
        ASSERT_FALSE(b.error) << b.error->detail;
        const auto doc = platform::testing::parsePart(b.document, "word/document.xml");
        std::vector<std::string> values;
        for (const auto& row : platform::testing::tableRows(doc, 0)) values.push_back(row.at(1));
        EXPECT_EQ(values, c.cells);
        // The first paragraph is the template's own title, which the filling leaves in place.
        EXPECT_EQ(b.paragraphs.front(), "ЗАКЛЮЧЕНИЕ ПО РЕЗУЛЬТАТАМ ОБСЛЕДОВАНИЯ");
    }
}

// Names that hold the later placeholders (found whatever their case) are typed as they stand:
// the names are filled after the other placeholders.
TEST(MirellBuild, NamesHoldingALaterPlaceholderStayAsTheyAre) {
    // The names hold "Sex" and text shaped like the date and time placeholders in mixed case. The
    // expected cells show them typed unchanged.
    SampleCopy sample;
    sample.exec(sample.paths.persons,
                "UPDATE persons SET firstname = 'Sexton', secondname = 'Data1-Time2', "
                "lastname = 'DATA2' WHERE number = '" +
                    std::string(mirell::testing::kMan) + "'");
    auto db = sample.open();
    ASSERT_TRUE(db);
    const Built b = build(sample, *db,
                          CommandLine{mirell::testing::kMan, mirell::testing::kManDate,
                                      mirell::testing::kManTime, ""},
                          1);
    ASSERT_FALSE(b.error) << b.error->detail;
    const auto doc = platform::testing::parsePart(b.document, "word/document.xml");
    std::vector<std::string> values;
    for (const auto& row : platform::testing::tableRows(doc, 0)) values.push_back(row.at(1));
    EXPECT_EQ(values, (std::vector<std::string>{"Sexton", "Data1-Time2", "DATA2", "Мужской",
                                                "21.05.1976", "14.10.2025, время 09:30:00"}));
}

// With every heading marked, the report holds all seven sections in order, each of sections 2 to 7
// opened by a page break, six in all.
TEST(MirellBuild, EveryHeadingMarkedPutsEverySectionOnItsOwnPage) {
    SampleCopy sample;
    auto db = sample.open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->setAllMarks(1));
    const Built b =
        build(sample, *db,
              {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
    ASSERT_FALSE(b.error) << b.error->detail;
    const std::vector<std::string> content = typedContent(b.paragraphs);
    std::vector<std::string> titles;
    // Counts every typed paragraph, so captions and single level texts can both be checked by
    // count.
    std::map<std::string, int> captions;
    for (const std::string& p : content) {
        if (p == "БИНАРНЫЙ ПОРТРЕТ" || p == "ОБРАЗ ЛИЧНОСТИ" || p == "ТЕМПЕРАМЕНТ" ||
            p == "СИСТЕМЫ ОРГАНИЗМА" || p == "ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ" ||
            p == "ПСИХОЛОГИЧЕСКИЕ ОСОБЕННОСТИ" || p == "СОСТОЯНИЕ МЕРИДИАНОВ") {
            titles.push_back(p);
        }
        ++captions[p];
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"БИНАРНЫЙ ПОРТРЕТ", "ОБРАЗ ЛИЧНОСТИ", "ТЕМПЕРАМЕНТ",
                                        "СИСТЕМЫ ОРГАНИЗМА", "ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ",
                                        "ПСИХОЛОГИЧЕСКИЕ ОСОБЕННОСТИ", "СОСТОЯНИЕ МЕРИДИАНОВ"}));
    // A heading caption before each of its levels that the knowledge base has and the
    // examination keeps: one in sections 1 to 3, whose levels are alternatives.
    const std::map<std::string, int> headings = {
        {"Общая характеристика", 1}, {"Режим дня", 1},
        {"Поведение в общении", 1},  {"Принятие решений", 1},
        {"Реакция на нагрузку", 1},  {"Работа и отдых", 1},
        {"Общая оценка", 7},         {"Характеристика систем", 12},
        {"Описание черт", 12},       {"Состояние каналов", 6}};
    int levels = 0;
    for (const auto& [caption, count] : headings) {
        EXPECT_EQ(captions[caption], count) << caption;
        levels += count;
    }
    // 1 + 1 + 1 + 1 + 1 + 1 for the six headings of sections 1 to 3, then 7 + 12 + 12 + 6 for the
    // rest, gives 43.
    EXPECT_EQ(levels, 43);
    for (const char* theme :
         {"Тип реагирования", "Ролевые позиции", "Свойства нервной системы", "Рекомендации",
          "Состояние систем", "Функциональные системы", "Черты характера", "Меридианы"}) {
        EXPECT_EQ(captions[theme], 1) << theme;
    }
    // The quotes of a level text arrive as one quote each.
    EXPECT_EQ(captions["Канал желудка (E): \"ровный\" уровень."], 1);
    EXPECT_EQ(b.pageBreaks, 6);
    // 18 chart images; the man's level pictures: 2 in section 1, 3 in section 2, 4 in section 3.
    // The chart images and one level picture in each of sections 1 to 3 (sections 4 to 7 have
    // none for men).
    EXPECT_EQ(b.pictures, 18 + 3);
    // Progress: the patient data, each level text of sections 1 to 3, each marked heading of
    // sections 4 to 7; the range was the marks plus 1.
    EXPECT_EQ(b.observer.range, 10 + 1);
    // 1 + 6 + 4 = 11, which equals the range, so progress ends at its maximum.
    EXPECT_EQ(b.observer.last, 1 + (2 + 2 + 2) + 4);
    // The first message comes before anything is typed, the second is the patient data, and the
    // last is the final section's title.
    EXPECT_EQ(b.observer.messages.front(), "Запуск Microsoft Word");
    EXPECT_EQ(b.observer.messages[1], "Паспортные данные");
    EXPECT_EQ(b.observer.messages.back(), "СОСТОЯНИЕ МЕРИДИАНОВ");
    // Only two charts report their queues through chartsFilled, with the titles checked below.
    ASSERT_EQ(b.observer.fillings.size(), 2u);
    EXPECT_EQ(b.observer.fillings[0].second, "Реактивность");
    EXPECT_EQ(b.observer.fillings[1].second, "Активность");
}

TEST(MirellBuild, AHeadingMarkedWithAnotherValueBringsItsSectionButNotItsLevels) {
    SampleCopy sample;
    // Every heading's type is reset to 0, then one heading of section 3 gets type 2. Without the
    // reset, other headings' types could add content.
    sample.exec(sample.paths.knowledge,
                "UPDATE headings SET type = 0; UPDATE headings SET type = 2 WHERE "
                "numbersection = 3 AND numbertheme = 1 AND numberheading = 1");
    auto db = sample.open();
    ASSERT_TRUE(db);
    const Built b =
        build(sample, *db,
              {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
    ASSERT_FALSE(b.error) << b.error->detail;
    // Only the section title is typed; none of that heading's level texts or captions appear.
    EXPECT_TRUE(matches(typedContent(b.paragraphs), {"ТЕМПЕРАМЕНТ"}));
    // Pictures are still placed even though no level text is typed.
    EXPECT_EQ(b.pictures, 6);
}

TEST(MirellBuild, AHeadingOutsideTheSectionsIsIgnored) {
    SampleCopy sample;
    // Adds a theme and a heading numbered as section 8, typed 1, and sets type 1 on the headings
    // of section 7. The report must begin at section 7's title and never show the section 8
    // heading.
    sample.exec(
        sample.paths.knowledge,
        "UPDATE headings SET type = 0; "
        "INSERT INTO themes(numbersection, numbertheme, nametheme, type, descriptionthemem,"
        " rtfdescriptionthemem, descriptionthemew, rtfdescriptionthemew, picturem, picturew)"
        " VALUES(8, 1, 'Восьмой', 0, '', '', '', '', x'', x'');"
        "INSERT INTO headings(numbersection, numbertheme, numberheading, nameheading, type,"
        " graphtype, descriptionheadingm, rtfdescriptionheadingm, descriptionheadingw,"
        " rtfdescriptionheadingw, picturem, picturew)"
        " VALUES(8, 1, 1, 'Вне разделов', 1, 0, '', '', '', '', x'', x'');"
        "UPDATE headings SET type = 1 WHERE numbersection = 7");
    auto db = sample.open();
    ASSERT_TRUE(db);
    const Built b =
        build(sample, *db,
              {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
    ASSERT_FALSE(b.error) << b.error->detail;
    const auto content = typedContent(b.paragraphs);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.front(), "СОСТОЯНИЕ МЕРИДИАНОВ");
    EXPECT_EQ(std::count(content.begin(), content.end(), "Вне разделов"), 0);
    // The heading outside the sections is not counted: the one of section 7 and 1.
    EXPECT_EQ(b.observer.range, 2);
}

// Each command names a patient or examination that the sample lacks: an unknown number, a time off
// by one, the woman's date and time with the man's number, and an all-empty command.
TEST(MirellBuild, NothingIsBuiltForAMissingPatientOrExamination) {
    const struct {
        CommandLine command;
        BuildFailure expected;
    } cases[] = {
        {{"Д-9999", mirell::testing::kManDate, mirell::testing::kManTime, ""},
         BuildFailure::PatientMissing},
        {{mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime + 1, ""},
         BuildFailure::InspectionMissing},
        {{mirell::testing::kMan, mirell::testing::kWomanDate, mirell::testing::kWomanTime, ""},
         BuildFailure::InspectionMissing},
        {{"", 0, 0, ""}, BuildFailure::PatientMissing},
    };
    for (const auto& c : cases) {
        SampleCopy sample;
        auto db = sample.open();
        ASSERT_TRUE(db);
        // A recording host that accepts the Word server and only notes the commands sent. An empty
        // transcript afterwards proves the check ran before Word was started.
        platform::automation::RecordingHost host;
        host.acceptServer("Word.Application");
        office::MSWordClass word;
        word.WINDOW = &host;
        word.CONTROL = 1;
        // No settings file and default settings; the failure comes before they matter.
        ReportProcedure procedure(c.command, "", {}, *db, sample.folder);
        PngChartPictures pictures;
        Observer observer;
        const auto error = procedure.build(word, pictures, observer);
        ASSERT_TRUE(error) << c.command.number;
        EXPECT_EQ(error->kind, c.expected);
        EXPECT_TRUE(host.transcript().empty()) << "Word was not even started";
        EXPECT_TRUE(observer.fillings.empty());
        // Neither a chart picture nor a report file is left behind by a refused build.
        EXPECT_FALSE(fs::exists(synthesisPicture(sample.folder, ChartId::Graph2)));
        EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
    }
}

// Each block breaks one thing in a fresh copy and checks the failure kind and the detail that
// names the failing file.
TEST(MirellBuild, AStepThatFailsEndsTheBuildWithItsReason) {
    mirell::testing::app();
    // Word refuses the template.
    {
        SampleCopy sample;
        // Without the template, Word fails to open it. The detail names Mirell.doc, and no report
        // is saved or shown.
        fs::remove(templateFile(sample.folder));
        auto db = sample.open();
        const Built b = build(
            sample, *db,
            {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
        ASSERT_TRUE(b.error);
        EXPECT_EQ(b.error->kind, BuildFailure::Word);
        EXPECT_NE(b.error->detail.find("Mirell.doc"), std::string::npos) << b.error->detail;
        EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
        EXPECT_TRUE(b.shown.empty());
    }
    // The report of an earlier build is read-only: the template served, the report file is
    // what cannot be written, and it stays as it was.
    {
        SampleCopy sample;
        const fs::path report = reportFile(sample.folder);
        platform::testing::writeFile(report, "an earlier report");
        // Making the earlier report owner-read-only lets the template open and the build run up to
        // the save, which then fails.
        fs::permissions(report, fs::perms::owner_read);
        auto db = sample.open();
        const Built b = build(
            sample, *db,
            {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
        ASSERT_TRUE(b.error);
        EXPECT_EQ(b.error->kind, BuildFailure::ReportNotSaved);
        // The detail must begin with the report's path followed by ": ".
        EXPECT_EQ(b.error->detail.rfind(report.string() + ": ", 0), 0u) << b.error->detail;
        EXPECT_EQ(platform::testing::readFile(report), "an earlier report");
        EXPECT_TRUE(b.shown.empty());
    }
    // No Template folder: the chart pictures cannot be written.
    {
        SampleCopy sample;
        // Removing the Template folder leaves the chart pictures nowhere to be written. The detail
        // names the chart file that failed.
        fs::remove_all(sample.folder / "Template");
        auto db = sample.open();
        const Built b = build(
            sample, *db,
            {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
        ASSERT_TRUE(b.error);
        EXPECT_EQ(b.error->kind, BuildFailure::Picture);
        EXPECT_NE(b.error->detail.find("Lomt2.png"), std::string::npos) << b.error->detail;
    }
    // A damaged examination is a table failure, not a report from zeros.
    {
        SampleCopy sample;
        // A one-byte import group is too short to decode, so the build stops with a Damaged table
        // error instead of typing a report from zeros.
        sample.exec(sample.paths.inspection, "UPDATE inspection SET importgroup = x'00'");
        auto db = sample.open();
        const Built b = build(
            sample, *db,
            {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, ""}, 1);
        ASSERT_TRUE(b.error);
        EXPECT_EQ(b.error->kind, BuildFailure::Table);
        ASSERT_TRUE(b.error->table);
        EXPECT_EQ(b.error->table->code, ErrorCode::Damaged);
    }
}

// What is sent, on a knowledge base of one heading whose text and folder hold quotes and blanks.
TEST(MirellBuild, TextsAndPicturePathsGoIntoTheCommandsQuoted) {
    mirell::testing::app();
    platform::testing::TempDir dir;
    // The folder name holds quotes, a comma, blanks and Cyrillic, and each of them must reach the
    // commands quoted.
    const fs::path folder = dir / "Отчёт \"1\", копия";
    fs::create_directories(folder / "Template");
    fs::create_directories(dir / "d");
    const SiblingPaths paths = siblingPaths((dir / "d").string(), (dir / "d").string());
    {
        auto db = Database::create(paths);
        ASSERT_TRUE(db);
        PersonRecord p;
        p.NUMBER = "7";
        p.SEX = 1;
        ASSERT_TRUE((*db)->insert(p));
        InspectionRecord x;
        x.NUMBER = "7";
        x.IMPORTGROUP.RESDATE = 80000;
        x.IMPORTGROUP.RESTIME = 1;
        ASSERT_TRUE((*db)->insert(x));
        ThemeRecord t;
        t.NUMBERSECTION = 2;
        t.NUMBERTHEME = 1;
        t.NAMETHEME = "Тема";
        ASSERT_TRUE((*db)->insert(t));
        HeadingRecord h;
        h.NUMBERSECTION = 2;
        h.NUMBERTHEME = 1;
        h.NUMBERHEADING = 1;
        h.NAMEHEADING = "Рубрика";
        h.TYPE = 1;
        // The bytes start with "BM", and the file is later written as Temp1.bmp.
        h.PICTUREM = {'B', 'M', 1, 2, 3};
        ASSERT_TRUE((*db)->insert(h));
        LevelRecord l;
        l.NUMBERSECTION = 2;
        l.NUMBERTHEME = 1;
        l.NUMBERHEADING = 1;
        l.NUMBERLEVEL = 2;
        // Quotes, a bracket, a CRLF and trailing blanks. The TypeText check expects the trailing
        // blanks dropped, the CRLF kept and each quote doubled.
        l.DESCRIPTIONLEVELM = "Текст \"в кавычках\", со скобкой) и\r\nвторым абзацем   ";
        ASSERT_TRUE((*db)->insert(l));
    }
    auto db = Database::open(paths);
    ASSERT_TRUE(db);
    platform::automation::RecordingHost host;
    host.acceptServer("Word.Application");
    office::MSWordClass word;
    word.WINDOW = &host;
    word.CONTROL = 1;
    ReportProcedure procedure({"7", 80000, 1, ""}, "", {}, **db, folder);
    PngChartPictures pictures;
    Observer observer;
    ASSERT_FALSE(procedure.build(word, pictures, observer));
    // No command was malformed, however its arguments were quoted.
    EXPECT_TRUE(host.syntaxErrors().empty());
    const auto& t = host.transcript();
    const auto has = [&](const std::string& line) {
        return std::find(t.begin(), t.end(), line) != t.end();
    };
    // Wraps the text in quotes and doubles each quote inside it: a"b becomes "a""b".
    const auto quote = [](const std::string& s) {
        std::string q = "\"";
        for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return q + "\"";
    };
    EXPECT_TRUE(has("get Selection.TypeText(" +
                    quote("Текст \"в кавычках\", со скобкой) и\r\nвторым абзацем") + ")"));
    EXPECT_TRUE(has("get Documents.Open(" + quote((folder / "Template" / "Mirell.doc").string()) +
                    ",0,1)"));
    EXPECT_TRUE(has("get Selection.InLineShapes.AddPicture(" +
                    quote((folder / "Template" / "Lomt3.png").string()) + ",0,1)"));
    EXPECT_TRUE(has("get Selection.InLineShapes.AddPicture(" +
                    quote((folder / "Template" / "Temp1.bmp").string()) + ",1,1)"));
    EXPECT_TRUE(has("get Application.ActiveDocument.SaveAs(" +
                    quote((folder / "Mirell.doc").string()) + ",0,0,\"\",1,\"\",0,0)"));
    // The heading's picture went to its file unchanged.
    EXPECT_EQ(platform::testing::readFile(folder / "Template" / "Temp1.bmp"),
              std::string("BM\1\2\3", 5));
    // Only the heading picture was written; the chart PNGs are not counted here.
    EXPECT_EQ(procedure.picturesWritten(), 1);
    // The heading caption in navy, then the level text in black (Word answers no version here,
    // so colours go by their index: 9 navy, 1 black).
    const auto caption =
        std::find(t.begin(), t.end(), "get Selection.TypeText(" + quote("Рубрика\r\n\r\n") + ")");
    const auto text = std::find_if(t.begin(), t.end(), [](const std::string& line) {
        return line.rfind("get Selection.TypeText(\"Текст", 0) == 0;
    });
    ASSERT_NE(caption, t.end());
    ASSERT_NE(text, t.end());
    ASSERT_LT(caption, text);
    // Returns the last ColorIndex command in [from, to), which is the colour in force when the
    // next TypeText was sent.
    const auto lastColour = [](auto from, auto to) {
        std::string colour;
        for (auto it = from; it != to; ++it)
            if (it->rfind("set Selection.Font.ColorIndex = ", 0) == 0) colour = *it;
        return colour;
    };
    EXPECT_EQ(lastColour(t.begin(), caption), "set Selection.Font.ColorIndex = 9");
    EXPECT_EQ(lastColour(caption, text), "set Selection.Font.ColorIndex = 1");
}

// Settings are written only when the procedure was given a settings file name and close is told
// that the window opened. A missing named file is then created. In every other case the file, if
// any, stays byte-for-byte as it was.
TEST(MirellClose, SettingsGoBackToTheNamedFileOfAWindowThatOpenedCreatingIt) {
    struct Case {
        const char* name;
        bool fileThere;
        bool named;
        bool windowOpened;
        bool written;
    };
    const Case cases[] = {
        {"opened with its file", true, true, true, true},
        {"window never opened", true, true, false, false},
        {"no file named", true, false, true, false},
        {"named file not there", false, true, true, true},
        {"named file not there, window never opened", false, true, false, false},
    };
    for (const Case& c : cases) {
        SampleCopy sample;
        const fs::path ini = sample.folder / "Dorsen.INI";
        const std::string before = platform::testing::readFile(ini);
        if (!c.fileThere) fs::remove(ini);
        auto db = sample.open();
        // With no file, the settings are read from an empty path.
        ReportSettings settings = readReportSettings(c.fileThere ? ini : fs::path());
        // pictureByte 0 and countLevel 12 differ from the sample file's 1 and 1, so a written file
        // can be told apart from an untouched one.
        settings.countLevel = 12;
        ReportProcedure procedure({mirell::testing::kMan, 0, 0, c.named ? ini.string() : ""},
                                  c.named ? ini : fs::path(), settings, *db, sample.folder);
        procedure.setPictureByte(0);
        const auto r = procedure.close(c.windowOpened);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.message;
        EXPECT_EQ(fs::exists(ini), c.fileThere || c.written) << c.name;
        // A file that was not there and was not written is still absent, so there is nothing to
        // read back.
        if (!fs::exists(ini)) continue;
        const ReportSettings back = readReportSettings(ini);
        EXPECT_EQ(back.pictureByte, c.written ? 0 : 1) << c.name;
        EXPECT_EQ(back.countLevel, c.written ? 12 : 1) << c.name;
        if (!c.written) {
            EXPECT_EQ(platform::testing::readFile(ini), before) << c.name;
        }
    }
    // A file created holds the two options in their section, as any settings file is written.
    SampleCopy sample;
    const fs::path ini = sample.folder / "New.INI";
    auto db = sample.open();
    ReportProcedure procedure({mirell::testing::kMan, 0, 0, ini.string()}, ini, {}, *db,
                              sample.folder);
    ASSERT_TRUE(procedure.close(true));
    // Default settings, written into a new file, give the section header and both options at 1.
    EXPECT_EQ(platform::testing::readFile(ini), "[LomtanReport]\nPictureByte=1\nCountLevel=1\n");
    // One in a folder that is not there cannot be written, and that is told.
    const fs::path nowhere = sample.folder / "absent" / "Dorsen.INI";
    ReportProcedure lost({mirell::testing::kMan, 0, 0, nowhere.string()}, nowhere, {}, *db,
                         sample.folder);
    const auto r = lost.close(true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(nowhere.string()), std::string::npos) << r.message;
    // Close does not create the missing folder.
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// Builds the woman's report with every heading marked, then checks that close removes every
// picture file the run put in Template.
TEST(MirellClose, ThePictureFilesOfTheRunAreDeleted) {
    SampleCopy sample;
    auto db = sample.open();
    ASSERT_TRUE(db->setAllMarks(1));
    mirell::testing::app();
    mirell::testing::WordOnServer word;
    ReportProcedure procedure(
        {mirell::testing::kWoman, mirell::testing::kWomanDate, mirell::testing::kWomanTime, ""}, "",
        {}, *db, sample.folder);
    PngChartPictures pictures;
    Observer observer;
    ASSERT_FALSE(procedure.build(word.word, pictures, observer));
    // The woman, one level kept in each of sections 1 to 3: section 1 her heading picture,
    // section 2 the men's level picture, section 3 the men's heading picture, section 4 her
    // heading picture six times.
    EXPECT_EQ(procedure.picturesWritten(), 1 + 1 + 1 + 6);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sample.folder / "Template"))
        files.push_back(e.path().filename());
    // The template, 18 chart images and the 9 level and heading pictures written.
    EXPECT_EQ(files.size(), 1u + 18u + 9u);
    (void)procedure.close(true);
    files.clear();
    for (const auto& e : fs::directory_iterator(sample.folder / "Template"))
        files.push_back(e.path().filename());
    // Only the template remains in Template, and the saved report next to it is kept.
    EXPECT_EQ(files, std::vector<fs::path>{"Mirell.doc"});
    EXPECT_TRUE(fs::exists(reportFile(sample.folder)));
}

// Converts a man's report with every heading marked and a woman's report with the sample marks to
// UTF-8 text with LibreOffice, then looks for key phrases in each.
TEST(MirellBuild, TheDocumentsConvertWithLibreOffice) {
    platform::testing::TempDir out;
    std::vector<fs::path> documents;
    const struct {
        const char* name;
        bool woman;
        bool all;
    } cases[] = {{"man-all.doc", false, true}, {"woman-sample.doc", true, false}};
    for (const auto& c : cases) {
        SampleCopy sample;
        auto db = sample.open();
        if (c.all) {
            ASSERT_TRUE(db->setAllMarks(1));
        }
        const Built b =
            build(sample, *db,
                  c.woman ? CommandLine{mirell::testing::kWoman, mirell::testing::kWomanDate,
                                        mirell::testing::kWomanTime, ""}
                          : CommandLine{mirell::testing::kMan, mirell::testing::kManDate,
                                        mirell::testing::kManTime, ""},
                  1);
        ASSERT_FALSE(b.error) << b.error->detail;
        documents.push_back(out / c.name);
        fs::copy_file(b.document, documents.back());
    }
    const fs::path text = out / "text";
    fs::create_directory(text);
    // The conversion gets its own profile folder under out; its log is printed if it fails.
    ASSERT_TRUE(platform::testing::convertWithLibreOffice(documents, "txt:Text (encoded):UTF8",
                                                          text, out / "profile", 180))
        << platform::testing::readFile(text / "soffice.log");
    const std::string man = platform::testing::readFile(text / "man-all.txt");
    const std::string woman = platform::testing::readFile(text / "woman-sample.txt");
    for (const char* s :
         {"Соколов", "БИНАРНЫЙ ПОРТРЕТ", "СОСТОЯНИЕ МЕРИДИАНОВ",
          "Канал желудка (E): \"ровный\" уровень.", "Иммунная система: важны сон"}) {
        EXPECT_NE(man.find(s), std::string::npos) << s;
    }
    for (const char* s : {"Орлова", "Женский", "БИНАРНЫЙ ПОРТРЕТ", "ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ",
                          "важно планировать время отдыха"}) {
        EXPECT_NE(woman.find(s), std::string::npos) << s;
    }
    // The woman's report has only the sample marks, so the last section is absent from it.
    EXPECT_EQ(woman.find("СОСТОЯНИЕ МЕРИДИАНОВ"), std::string::npos);
}

}  // namespace
