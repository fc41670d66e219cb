// The recording window's widget-free pieces: the quality classes and the test summary, the
// window's answers to the operator and to every library event, the new examination's fields,
// the copy of the library's groups, and the examination stored from them in one transaction.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>

#include "dictionary/session.h"
#include "dictionary/testing/database_faults.h"
#include "korvan/recording/examination.h"
#include "korvan/recording/summary.h"
#include "korvan/recording/testing_model.h"
#include "platform/text.h"

using namespace korvan;
using namespace korvan::recording;

namespace {

// Quality classes by percent are 0 to 50 unusable, 51 to 80 low and 81 to 100 good. The figure is
// five characters wide with one decimal, right aligned, so 0 shows "  0.0" and 100 fills the
// field.
TEST(Quality, ClassesAndFigure) {
    struct Case {
        std::int32_t q;
        Quality quality;
        const char* figure;
    };
    const Case cases[] = {
        {0, Quality::Unusable, "  0.0"}, {50, Quality::Unusable, " 50.0"},
        {51, Quality::Low, " 51.0"},     {73, Quality::Low, " 73.0"},
        {80, Quality::Low, " 80.0"},     {81, Quality::Good, " 81.0"},
        {100, Quality::Good, "100.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify(c.q), c.quality) << c.q;
        EXPECT_EQ(formatQuality(c.q), c.figure) << c.q;
    }
}

// Builds a result group with only the six indices the summary prints; every other field keeps its
// default.
pulvek::KorvanGroup indices(double css, double vr, std::uint32_t pars, double inb, int es,
                            int gres) {
    pulvek::KorvanGroup k;
    k.CSS = css;
    k.VR = vr;
    k.PARS = pars;
    k.INB = inb;
    k.ES = es;
    k.GRES = gres;
    return k;
}

TEST(TestSummary, LinesByQualityWithTheOperatorsTextFirst) {
    const auto k = std::make_unique<pulvek::KorvanGroup>(indices(72.4, 0.254, 3, 118.6, 2, 0));
    // The six index lines end the summary with no final line end. Here 72.4 shows as 72, 0.254 as
    // 0.25 and 118.6 as 119, each after a colon and right-aligned padding.
    const std::string tail =
        "ЧСС, уд/мин:   72\r\nMxDMn, с.:   0.25\r\nПАРС, усл. ед.(0-4):  3\r\n"
        "ИН, усл. ед.(50-200):  119\r\nЭкстрасистолы:   2\r\nГр. экстрасистолы:   0";
    struct Case {
        const char* what;
        std::string text;
        std::int32_t q;
        std::optional<std::string> conclusion;
        std::string expected;
    };
    // The order is: the operator's text if not blank, with trailing blanks cut; a quality line
    // when quality is 80 or less; the conclusion, or an empty line; then the indices. At 50 or
    // less, only the text and the quality line remain.
    const Case cases[] = {
        {"a good test, no text of the operator's", "", 100, "Норма", "Норма\r\n" + tail},
        {"the operator's text ends with a line end", "Покой, сидя", 93, "Норма",
         "Покой, сидя\r\nНорма\r\n" + tail},
        {"a blank text counts as none", "   ", 93, "Норма", "Норма\r\n" + tail},
        {"trailing blanks go before the line end", "Покой   ", 93, "Норма",
         "Покой\r\nНорма\r\n" + tail},
        {"low quality is noted", "Покой", 73, "Норма",
         "Покой\r\nНизкое качество записи ЭКГ. ( 73.0%)\r\nНорма\r\n" + tail},
        {"eighty is still low", "", 80, "Норма",
         "Низкое качество записи ЭКГ. ( 80.0%)\r\nНорма\r\n" + tail},
        {"no conclusion in the knowledge base: a blank line", "", 95, std::nullopt, "\r\n" + tail},
        {"the conclusion loses its trailing blanks", "", 95, "Норма    ", "Норма\r\n" + tail},
        {"an unusable test keeps only the quality line", "Покой", 50, "Норма",
         "Покой\r\nНеудовлетворительное качество записи ЭКГ. ( 50.0%)\r\n"},
        {"unusable without text", "", 12, "Норма",
         "Неудовлетворительное качество записи ЭКГ. ( 12.0%)\r\n"},
        {"several lines of the operator's", "Первая\r\nвторая", 90, "Норма",
         "Первая\r\nвторая\r\nНорма\r\n" + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testSummary(c.text, c.q, c.conclusion, *k), c.expected) << c.what;
}

// Halves round away from zero: 71.5 gives 72, 0.125 gives 0.13 and 99.5 gives 100. A value wider
// than its field lengthens the line rather than being cut, as 12345 and 1203 show.
TEST(TestSummary, NumbersRoundHalvesAwayFromZeroAndWideOnesShowWhole) {
    struct Case {
        const char* what;
        pulvek::KorvanGroup k;
        std::string lines;
    };
    const Case cases[] = {
        {"halves away from zero", indices(71.5, 0.125, 0, 99.5, 0, 0),
         "ЧСС, уд/мин:   72\r\nMxDMn, с.:   0.13\r\nПАРС, усл. ед.(0-4):  0\r\n"
         "ИН, усл. ед.(50-200):  100\r\nЭкстрасистолы:   0\r\nГр. экстрасистолы:   0"},
        {"wider than the positions", indices(143.2, 12.5, 4, 12345.4, 1203, 17),
         "ЧСС, уд/мин:  143\r\nMxDMn, с.:  12.50\r\nПАРС, усл. ед.(0-4):  4\r\n"
         "ИН, усл. ед.(50-200): 12345\r\nЭкстрасистолы: 1203\r\nГр. экстрасистолы:  17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testSummary("", 100, std::string("Норма"), c.k), "Норма\r\n" + c.lines) << c.what;
}

TEST(TestSummary, IsCutAtFiveThousandCharacters) {
    // Each "ж" is one character but more than one byte, so the length is checked with charCount in
    // characters. The 4990 characters of text survive whole, and the cut falls ten characters
    // later, inside the index lines.
    std::string text;
    for (int i = 0; i < 4990; ++i) text += "ж";
    const std::string s = testSummary(text, 100, std::string("Норма"), pulvek::KorvanGroup{});
    EXPECT_EQ(platform::text::charCount(s), 5000u);
    EXPECT_EQ(std::string(platform::text::leftChars(s, 4990)), text);
}

TEST(TestSummary, StoredTextsEndLinesWithCrLfAndTheEditorWithLf) {
    struct Case {
        std::string editor, stored;
    };
    for (const Case& c : {Case{"", ""}, Case{"один", "один"}, Case{"а\nб", "а\r\nб"},
                          Case{"а\n\nб\n", "а\r\n\r\nб\r\n"}}) {
        // The two conversions undo each other on these cases, blank lines and a trailing line end
        // included.
        EXPECT_EQ(toStoredText(c.editor), c.stored);
        EXPECT_EQ(toEditorText(c.stored), c.editor);
    }
    // A line already ending in CRLF keeps a single CRLF, and a lone CR becomes a full CRLF.
    EXPECT_EQ(toStoredText("а\r\nб\rв"), "а\r\nб\r\nв") << "no doubled line ends";
}

// --- the window's answers -------------------------------------------------------------------

TEST(TestingModel, EveryLibraryEventAsTheMessageLineShowsIt) {
    // Each case starts from a loaded library and a started test, whose line reads
    // "Автонастройка..." in green. An empty message means the event leaves that text and colour
    // unchanged.
    struct Case {
        const char* what;
        std::uint32_t event;
        std::intptr_t lParam;
        std::string message;  // empty: the line is not changed
        platform::ColorRef color;
        bool icon, timer;
        std::int32_t rr;
    };
    // The low-quality count is shown two wide in brackets, 3 as "( 3)" and 23 as "(23)". In this
    // table only that event sets the warning icon and timer, and only the new-interval event sets
    // rrMs, to its lParam.
    const Case cases[] = {
        {"detection armed", kEventDetectionArmed, 0, "Процесс обследования...", kGreen, false,
         false, 0},
        {"a new interval", kEventNewRR, 848, "", 0, false, false, 848},
        {"poor signal", kEventLowQuality, 3, "Низкое качество записи ЭКГ. ( 3)", kRed, true, true,
         0},
        {"poor signal, many intervals", kEventLowQuality, 23, "Низкое качество записи ЭКГ. (23)",
         kRed, true, true, 0},
        {"device error", kEventDeviceError, 0, "Ошибка устройства.", kRed, false, false, 0},
        {"fatal", kEventTestFatal, 0, "TestFatal.", kRed, false, false, 0},
        {"spare", kEventTestSpare, 0, "", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        TestingModel m;
        // Status 0 is the successful load; the failing statuses are checked further down.
        m.libraryLoaded(0);
        m.toggleStart();  // recording: "Автонастройка..." in green
        m.libraryEvent(c.event, c.lParam);
        const TestingView& v = m.view();
        EXPECT_EQ(v.message, c.message.empty() ? "Автонастройка..." : c.message) << c.what;
        EXPECT_EQ(v.messageColor, c.message.empty() ? kGreen : c.color) << c.what;
        EXPECT_TRUE(v.messageVisible) << c.what;
        EXPECT_EQ(v.warningIcon, c.icon) << c.what;
        EXPECT_EQ(v.warningTimer, c.timer) << c.what;
        EXPECT_EQ(v.rrMs, c.rr) << c.what;
    }
}

TEST(TestingModel, LoadingStartingStoppingAndTheWarningTimer) {
    TestingModel m;
    m.libraryLoaded(0);
    EXPECT_TRUE(m.loadedLibrary());
    EXPECT_FALSE(m.view().messageVisible);
    EXPECT_TRUE(m.view().startEnabled);
    EXPECT_FALSE(m.view().saveEnabled);

    // toggleStart returns 0 when it starts a test and 1 when it stops one.
    EXPECT_EQ(m.toggleStart(), 0);
    EXPECT_EQ(m.view().startCaption, "Стоп");
    EXPECT_FALSE(m.view().optionsEnabled);
    EXPECT_FALSE(m.view().leadEnabled);
    m.libraryEvent(kEventNewRR, 912);
    m.libraryEvent(kEventLowQuality, 2);
    // The timer replaces the warning with the running message in green and switches itself off,
    // while the icon remains.
    m.warningTimerFired();
    EXPECT_EQ(m.view().message, "Процесс обследования...");
    EXPECT_EQ(m.view().messageColor, kGreen);
    EXPECT_FALSE(m.view().warningTimer);
    EXPECT_TRUE(m.view().warningIcon) << "the icon stays until the test starts or stops";

    // A fresh warning just before stopping checks that Stop clears both the icon and its timer.
    m.libraryEvent(kEventLowQuality, 2);
    EXPECT_EQ(m.toggleStart(), 1);
    const TestingView& v = m.view();
    EXPECT_EQ(v.message, "Обследование прервано.");
    EXPECT_EQ(v.messageColor, kRed);
    EXPECT_EQ(v.startCaption, "Старт");
    EXPECT_TRUE(v.startEnabled);
    EXPECT_TRUE(v.optionsEnabled);
    EXPECT_TRUE(v.leadEnabled);
    EXPECT_FALSE(v.warningIcon);
    EXPECT_FALSE(v.warningTimer);
    EXPECT_EQ(v.rrMs, 0);
    EXPECT_EQ(m.toggleStart(), 0) << "a stopped test starts afresh";
    EXPECT_EQ(m.view().message, "Автонастройка...");
}

TEST(TestingModel, LoadFailuresLeaveOnlyClosing) {
    struct Case {
        std::uint8_t status;
        const char* message;
    };
    for (const Case& c :
         {Case{1,
               "Устройство не обнаружено. Нажмите кнопку <Закрыть>. Подключите устройство. "
               "Повторите обследование."},
          Case{2, "DLL alredy loaded."}}) {
        TestingModel m;
        // Statuses 1 and 2 both leave a red message and Start disabled, so closing is all the
        // window offers. loadedLibrary stays false, so nothing is unloaded later.
        m.libraryLoaded(c.status);
        EXPECT_EQ(m.view().message, c.message);
        EXPECT_EQ(m.view().messageColor, kRed);
        EXPECT_TRUE(m.view().messageVisible);
        EXPECT_FALSE(m.view().startEnabled);
        EXPECT_FALSE(m.loadedLibrary())
            << "a window that did not load the library never unloads it";
    }
}

TEST(TestingModel, TheEndOfATestByQuality) {
    struct Case {
        std::int32_t uncovered;
        Quality quality;
        const char* message;
        platform::ColorRef color;
        bool savable;
    };
    // Quality is 100 minus the value the test ends with: 50 gives 50% and unusable, 49 gives 51%
    // and low, 19 gives 81% and good. Only the unusable case cannot be saved.
    const Case cases[] = {
        {50, Quality::Unusable,
         "Обследование завершено. Неудовлетворительное качество записи ЭКГ. ( 50.0%)", kRed, false},
        {49, Quality::Low, "Обследование завершено. Низкое качество записи ЭКГ. ( 51.0%)", kRed,
         true},
        {20, Quality::Low, "Обследование завершено. Низкое качество записи ЭКГ. ( 80.0%)", kRed,
         true},
        {19, Quality::Good, "Обследование успешно завершено.", kGreen, true},
        {0, Quality::Good, "Обследование успешно завершено.", kGreen, true},
    };
    for (const Case& c : cases) {
        TestingModel m;
        m.libraryLoaded(0);
        m.toggleStart();
        // A warning and an interval before the end check that finishing clears rrMs and the
        // warning timer.
        m.libraryEvent(kEventLowQuality, 1);
        m.libraryEvent(kEventNewRR, 700);
        m.libraryEvent(kEventTestComplete, c.uncovered);
        EXPECT_EQ(m.finishTest(c.uncovered), c.quality) << c.uncovered;
        const TestingView& v = m.view();
        EXPECT_EQ(m.quality(), 100 - c.uncovered);
        EXPECT_EQ(v.message, c.message);
        EXPECT_EQ(v.messageColor, c.color);
        EXPECT_EQ(v.saveEnabled, c.savable);
        EXPECT_EQ(m.testComplete(), c.savable);
        EXPECT_FALSE(v.startEnabled) << "one test per opening of the window";
        EXPECT_EQ(v.startCaption, "Старт");
        EXPECT_EQ(v.rrMs, 0);
        EXPECT_FALSE(v.warningTimer);
        EXPECT_EQ(m.monitor(), 1);
        // After saved(), testComplete is false again, so the same finished test is not reported
        // complete twice.
        if (c.savable) {
            m.saved();
            EXPECT_FALSE(m.testComplete());
        }
    }
}

TEST(TestingModel, ADeviceErrorStopsTheWindowForGoodAndKeepsItsMessage) {
    // Checked both before Start and during a recording; in each case the error must also outlast
    // the pending low-quality timer.
    for (bool recording : {false, true}) {
        TestingModel m;
        m.libraryLoaded(0);
        if (recording) m.toggleStart();
        m.libraryEvent(kEventLowQuality, 1);  // its timer would overwrite the message
        m.libraryEvent(kEventDeviceError, 0);
        const TestingView& v = m.view();
        EXPECT_EQ(v.message, "Ошибка устройства.");
        EXPECT_FALSE(v.startEnabled) << "no Start or Stop that does nothing";
        EXPECT_EQ(v.startCaption, "Старт");
        EXPECT_FALSE(v.optionsEnabled);
        EXPECT_FALSE(v.warningTimer);
        EXPECT_FALSE(m.testComplete());
        EXPECT_EQ(m.monitor(), 1);
    }
}

// --- the new examination --------------------------------------------------------------------

TEST(Examination, AttributesComeFromThePatientAndPicksTakeTenCharacters) {
    dictionary::PersonRecord p;
    p.NUMBER = "00012/07/П";
    p.THEME = "Спорт";
    p.GROUPNAME = "Сборная";
    p.FACTOR = "Нагрузка";
    p.FACTORMODE = 2;
    p.RESERVE2 = "Р2";
    // attributesOf copies theme, group, factor, its mode and RESERVE2 from the patient, and the
    // two remaining fields stay empty.
    const dictionary::ExaminationAttributes a = attributesOf(p);
    EXPECT_EQ(a,
              (dictionary::ExaminationAttributes{"Спорт", "Сборная", "Нагрузка", 2, "", "Р2", ""}));

    // A blank choice counts as none. A longer one keeps its first ten characters, so "Длинная тема
    // списка" becomes "Длинная те".
    EXPECT_EQ(attributeChoice(""), std::nullopt);
    EXPECT_EQ(attributeChoice("   "), std::nullopt);
    EXPECT_EQ(attributeChoice("Фон"), std::optional<std::string>("Фон"));
    EXPECT_EQ(attributeChoice("Длинная тема списка"), std::optional<std::string>("Длинная те"));

    // The number, date and time go straight into the new record, and the attributes fill the rest;
    // doctor and comment start empty.
    const dictionary::InspectionRecord r = primeExamination(p.NUMBER, 75000, 4000001, a);
    EXPECT_EQ(r.NUMBER, "00012/07/П");
    EXPECT_EQ(r.RESDATE, 75000);
    EXPECT_EQ(r.RESTIME, 4000001);
    EXPECT_EQ(r.THEME, "Спорт");
    EXPECT_EQ(r.GROUPNAME, "Сборная");
    EXPECT_EQ(r.FACTOR, "Нагрузка");
    EXPECT_EQ(r.FACTORMODE, 2);
    EXPECT_EQ(r.RESERVE2, "Р2");
    EXPECT_TRUE(r.DOCTOR.empty());
    EXPECT_TRUE(r.COMMENT.empty());
}

// Library output built for these tests: a result group and an extremum group with a few known
// values, plus the byte images writeBytes makes from them, which copyFinishedTest reads.
struct LibraryImages {
    std::unique_ptr<pulvek::KorvanGroup> korvan = std::make_unique<pulvek::KorvanGroup>();
    pulvek::ExtremumGroup extremum;
    std::vector<std::uint8_t> korvanBytes = std::vector<std::uint8_t>(pulvek::kKorvanGroupBytes);
    std::vector<std::uint8_t> extremumBytes =
        std::vector<std::uint8_t>(pulvek::kExtremumGroupBytes);

    LibraryImages() {
        pulvek::KorvanGroup& k = *korvan;
        k.TESTINGTIME = 120000;
        k.VALIDTESTING = 6;
        k.N_RR = 3;
        k.RR[1] = 812, k.RR[2] = 830, k.RR[3] = 799;
        k.MATO = 813.7;
        k.CSS = 73.7;
        k.INB = 96.25;
        k.ZAKL = 4;
        k.CARDIO[366000] = 0x7F01;
        extremum.EXTREMUMINDEX[1] = 0x25;
        extremum.EXTREMUMVALUE[1] = 812.5;
        // The images are written only after every field is set, so they carry these values.
        pulvek::writeBytes(k, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(
                                  korvanBytes.data(), korvanBytes.size()));
        pulvek::writeBytes(extremum, std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(
                                         extremumBytes.data(), extremumBytes.size()));
    }
};

TEST(Examination, TheFinishedTestKeepsTheLibrarysValuesInItsBlobAndIndices) {
    LibraryImages lib;
    // copyFinishedTest reads both images through raw pointers into the analysis and into a
    // separate working group.
    FinishedTest t = copyFinishedTest(lib.korvanBytes.data(), lib.extremumBytes.data());
    // What the examination stores of it: the BLOB and the search indices of its groups.
    const auto blob = [&] {
        return pulvek::encodeAnalysisBlob(*t.analysis.korvan, t.analysis.extremum);
    };
    const auto indices = [&] { return dictionary::ExaminationIndices::of(*t.analysis.korvan); };
    // The blob is the result image, then the 360-byte extremum image at offset 780664, then one
    // filler byte: 780664 + 360 + 1 = 781025.
    ASSERT_EQ(blob().size(), 781025u);
    EXPECT_EQ(std::memcmp(blob().data(), lib.korvanBytes.data(), 780664), 0);
    EXPECT_EQ(std::memcmp(blob().data() + 780664, lib.extremumBytes.data(), 360), 0);
    EXPECT_EQ(blob()[781024], 0) << "the filler byte";
    EXPECT_EQ(t.analysis.extremum, lib.extremum);
    EXPECT_EQ(t.group->RR[2], 830);
    EXPECT_EQ(indices().VALIDTESTING, 6);
    EXPECT_EQ(indices().MATO, 813.7);
    EXPECT_EQ(indices().INB, 96.25);
    // The window's copy takes the quality; what is stored does not change with it.
    t.group->VALIDTESTING = 94;
    EXPECT_EQ(indices().VALIDTESTING, 6);
    std::int32_t stored = 0;
    std::memcpy(&stored, blob().data() + 4, 4);
    EXPECT_EQ(stored, 6);
}

// --- storing ----------------------------------------------------------------------------------

class Store : public ::testing::Test {
  protected:
    // Each test gets an empty temporary root holding the two folders the table paths point at; the
    // folder and its contents go when dir_ is destroyed.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        std::filesystem::create_directories(root_ / "DataBase");
        std::filesystem::create_directories(root_ / "DataBase1");
        paths_ =
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
    }
    // Returns null and marks the test failed when the session cannot be opened.
    std::unique_ptr<dictionary::Session> open() {
        auto s = dictionary::Session::open(paths_);
        if (!s) ADD_FAILURE() << s.error().message;
        return s ? std::move(s.value()) : nullptr;
    }
    // Rows of a table of the examination file, counted by another connection.
    std::int64_t rows(const char* table) {
        // Counted over a separate connection, so it sees only what was committed to the file.
        return dictionary::testing::queryNumber(paths_.inspection,
                                                std::string("SELECT count(*) FROM ") + table);
    }
    QTemporaryDir dir_;
    std::filesystem::path root_;
    dictionary::TablePaths paths_;
};

TEST_F(Store, TheFinishedTestIsStoredAsTheLibrarysGroupsAndBlobStoreIt) {
    LibraryImages lib;
    const FinishedTest t = copyFinishedTest(lib.korvanBytes.data(), lib.extremumBytes.data());
    auto s = open();
    ASSERT_TRUE(s);
    dictionary::InspectionRecord r;
    r.NUMBER = "00001/07/П";
    r.RESDATE = 75000;
    r.RESTIME = 1;
    // Inserting with the analysis writes the record, its blob and its indices in one call.
    auto fromTest = s->inspections().insert(r, &t.analysis);
    ASSERT_TRUE(fromTest) << fromTest.error().message;
    // The stored form is the library's: the BLOB of its two images and the indices of its
    // result group.
    const auto libraryBlob =
        pulvek::makeAnalysisBlob(std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(
                                     lib.korvanBytes.data(), lib.korvanBytes.size()),
                                 std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(
                                     lib.extremumBytes.data(), lib.extremumBytes.size()));
    auto blob = s->inspections().readBlob(*fromTest);
    ASSERT_TRUE(blob);
    EXPECT_EQ(*blob, libraryBlob);
    auto x = s->inspections().readIndices(*fromTest);
    ASSERT_TRUE(x && x->has_value());
    // The expected indices come from the library's own group, not from the copy the insert was
    // given.
    EXPECT_EQ(**x, dictionary::ExaminationIndices::of(*lib.korvan));
}

TEST_F(Store, AFailedStoreLeavesNothingHalfWritten) {
    LibraryImages lib;
    const FinishedTest t = copyFinishedTest(lib.korvanBytes.data(), lib.extremumBytes.data());
    { auto s = open(); }  // creates the file
    // The disk refuses the last of the three rows, after the record and the BLOB went in.
    ASSERT_TRUE(dictionary::testing::refuseWrites(paths_.inspection, "INSERT ON inspection_indices",
                                                  "disk full"));
    auto s = open();
    ASSERT_TRUE(s);
    dictionary::InspectionRecord r;
    r.NUMBER = "00001/07/П";
    r.RESDATE = 75000;
    // The record and blob inserts succeed and the indices insert is refused. All three tables stay
    // empty, so the three rows are written together and undone together.
    auto id = s->inspections().insert(r, &t.analysis);
    ASSERT_FALSE(id);
    EXPECT_EQ(rows("inspection"), 0);
    EXPECT_EQ(rows("inspection_blob"), 0);
    EXPECT_EQ(rows("inspection_indices"), 0);
}

}  // namespace
