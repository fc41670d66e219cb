// The demo patients: only what is missing is added and nothing a user changed is touched;
// another patient's number or name keeps the demo patient out; slips in the sources stop the
// preparation before anything is stored; a failure while storing leaves nothing half-written;
// tests recorded on several threads are those one thread records, handed over in order; the
// portraits are drawn from their features.

#include "seed/demo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <fstream>
#include <functional>
#include <map>

#include "dictionary/dates.h"
#include "dictionary/testing/database_faults.h"
#include "pulvek/groups.h"
#include "seed/portrait.h"
#include "test_folder.h"

using namespace seed;

namespace {

// Two patients with a diagnosis and two short examinations each.
constexpr const char* kSources = R"(# demo
@PERSON
NUMBER: 00001/24/П
FIRSTNAME: Первый
SECONDNAME: Пётр
LASTNAME: Петрович
SEX: 1
BIRTHDAY: 01.02.1970
CITY: Москва
COMMENT: Из демонстрации.
LASTINSPECTIONDATE: 10.03.2026
PORTRAIT: hair=brown short, glasses

@PERSON
NUMBER: 00002/24/П
FIRSTNAME: Вторая
SECONDNAME: Анна
LASTNAME: Ивановна
SEX: 2
BIRTHDAY: 05.06.1985
LASTINSPECTIONDATE: 12.03.2026
PORTRAIT: hair=blond bob

@DIAGNOSIS
NUMBER: 00001/24/П
CODE: I10
FIRSTDATE: 15.02.2019
DOCTOR: Петрова А.И.

@DIAGNOSIS
NUMBER: 00002/24/П
CODE: F45.3
FIRSTDATE: 03.10.2023

@EXAMINATION
NUMBER: 00001/24/П
RESDATE: 10.02.2026
RESTIME: 09:00
DEVICE: sim:preset=plain,hr=70,seed=1
COMMENT: Первое.

@EXAMINATION
NUMBER: 00001/24/П
RESDATE: 10.03.2026
RESTIME: 09:00
DEVICE: sim:preset=plain,hr=80,seed=2
COMMENT: Второе.

@EXAMINATION
NUMBER: 00002/24/П
RESDATE: 12.02.2026
RESTIME: 11:30
DEVICE: sim:preset=plain,hr=60,seed=3

@EXAMINATION
NUMBER: 00002/24/П
RESDATE: 12.03.2026
RESTIME: 11:30
DEVICE: sim:preset=plain,hr=90,seed=4
)";

// Each test gets a fresh folder holding an empty patient database folder, DataBase, and a
// knowledge folder, DataBase1, built by buildKnowledge from the source tree's data folder;
// sessions open over both.
class DemoPatients : public seed::test::TestFolder {
  protected:
    DemoPatients() : TestFolder("kbseed_demo_") {}
    void SetUp() override {
        TestFolder::SetUp();
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        BuildOptions o;
        o.sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data";
        o.outDir = root_ / "DataBase1";
        std::vector<std::string> log;
        ASSERT_TRUE(buildKnowledge(o, log));
    }

    // On failure the error message is recorded as a test failure and null is returned.
    std::unique_ptr<dictionary::Session> open() {
        auto s = dictionary::Session::open(
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string()));
        EXPECT_TRUE(s) << (s ? "" : s.error().message);
        return s ? std::move(*s) : nullptr;
    }
    // The sources are written to demo.txt, which is why expected messages name "demo.txt:N"; a
    // parse error returns before any session is opened, and each call opens its own session over
    // the same files.
    Status add(const std::string& sources, std::vector<std::string>& log) {
        const fs::path file = root_ / "demo.txt";
        std::ofstream(file, std::ios::binary) << sources;
        auto records = parseRecords(file);
        if (!records) return records.error();
        auto s = open();
        return addDemoPatients(*s, *records, log, 2);
    }
};

// The surname argument lands in FIRSTNAME while the second and last names are those of the first
// demo patient, so passing that patient's FIRSTNAME and birthday makes a namesake of it under
// another number.
dictionary::PersonRecord someone(const std::string& number, const std::string& surname,
                                 std::int32_t birthday) {
    dictionary::PersonRecord p;
    p.NUMBER = number;
    p.FIRSTNAME = surname;
    p.SECONDNAME = "Пётр";
    p.LASTNAME = "Петрович";
    p.BIRTHDAY = birthday;
    p.COMMENT = "Свой пациент.";
    return p;
}

// Only the first page of at most 100 examinations is counted, which covers every count these tests
// expect.
std::size_t examinationsOf(dictionary::Session& s, const std::string& number) {
    return s.inspections().pageOfPatient(number, 0, 100).value().size();
}

std::size_t diagnosesOf(dictionary::Session& s, const std::string& number) {
    return s.diagnoses().ofPatient(number).value().size();
}

// Each case starts from an empty DataBase, optionally adds the demo once, applies the user's
// changes in a session of their own, adds the demo again and then checks the last log line, the
// examination and diagnosis counts per number and a case-specific check.
TEST_F(DemoPatients, OnlyWhatIsMissingIsAddedAndWhatIsThereStaysAsItIs) {
    const std::int32_t birthday = dictionary::dayNumber(1970, 2, 1);
    struct Case {
        const char* what;
        bool preparedBefore;
        std::function<void(dictionary::Session&)> userWork;
        const char* lastLog;
        std::map<std::string, std::pair<std::size_t, std::size_t>> held;  // exams, diagnoses
        std::function<void(dictionary::Session&)> check;
    };
    const Case cases[] = {
        {"a fresh folder",
         false,
         [](dictionary::Session&) {},
         "DataBase: 2 demo patients, 2 diagnoses, 4 examinations added",
         {{"00001/24/П", {2, 1}}, {"00002/24/П", {2, 1}}},
         [](dictionary::Session& s) {
             // From kSources: two patients with one diagnosis and two examinations each, hence 2,
             // 2 and 4 in the log; the photo is drawn from PORTRAIT and CITY ends up in F00.
             const auto p = s.persons().fetchByNumber("00001/24/П").value();
             ASSERT_TRUE(p && p->record.PHOTO && !p->record.PHOTO->empty());
             EXPECT_EQ(p->record.F00, "Москва");
         }},
        {"a second time",
         true,
         [](dictionary::Session&) {},
         "DataBase: every demo patient and examination is there",
         {{"00001/24/П", {2, 1}}, {"00002/24/П", {2, 1}}},
         [](dictionary::Session&) {}},
        {"the user deleted and changed demo records",
         true,
         [](dictionary::Session& s) {
             // The user edits the first patient's comment and empties its photo, edits one of its
             // examinations, deletes the other and deletes the second patient's diagnosis; the
             // second add restores only the deleted examination and diagnosis, hence 0, 1 and 1.
             auto p = s.persons().fetchByNumber("00001/24/П").value();
             p->record.COMMENT = "Исправлено пользователем.";
             // This emptied photo must still be empty after the second add, as checked below.
             p->record.PHOTO = std::vector<std::uint8_t>{};
             ASSERT_TRUE(s.persons().update(p->id, p->record));
             auto kept = s.inspections().fetchByKey(
                 "00001/24/П", dictionary::dayNumber(2026, 3, 10), dictionary::clockValue(9, 0, 0));
             (*kept)->record.COMMENT = "Свой комментарий.";
             ASSERT_TRUE(s.inspections().update((*kept)->id, (*kept)->record));
             auto gone = s.inspections().fetchByKey(
                 "00001/24/П", dictionary::dayNumber(2026, 2, 10), dictionary::clockValue(9, 0, 0));
             ASSERT_TRUE(s.inspections().remove((*gone)->id));
             ASSERT_TRUE(s.diagnoses().remove(s.diagnoses().ofPatient("00002/24/П")->at(0).id));
         },
         "DataBase: 0 demo patients, 1 diagnosis, 1 examination added",
         {{"00001/24/П", {2, 1}}, {"00002/24/П", {2, 1}}},
         [](dictionary::Session& s) {
             const auto p = s.persons().fetchByNumber("00001/24/П").value();
             EXPECT_EQ(p->record.COMMENT, "Исправлено пользователем.");
             EXPECT_TRUE(p->record.PHOTO->empty()) << "the removed photo stays removed";
             auto kept = s.inspections().fetchByKey(
                 "00001/24/П", dictionary::dayNumber(2026, 3, 10), dictionary::clockValue(9, 0, 0));
             EXPECT_EQ((*kept)->record.COMMENT, "Свой комментарий.");
             auto back = s.inspections().fetchByKey(
                 "00001/24/П", dictionary::dayNumber(2026, 2, 10), dictionary::clockValue(9, 0, 0));
             ASSERT_TRUE(back && back->has_value());
             EXPECT_EQ((*back)->record.COMMENT, "Первое.");
             auto x = s.inspections().readIndices((*back)->id).value();
             ASSERT_TRUE(x);
             // The restored examination is recorded anew from its DEVICE line with hr=70, so CSS
             // must lie within 2 of 70.
             EXPECT_NEAR(x->CSS, 70, 2) << "recorded again from its own device";
         }},
        {"another patient holds a demo number",
         false,
         [&](dictionary::Session& s) {
             // A patient of the user's already holds the second demo number with one examination
             // of its own; that demo patient is left out with its diagnosis and examinations, so
             // its number shows 1 examination and 0 diagnoses and keeps the user's name and
             // comment.
             dictionary::PersonRecord mine = someone("00002/24/П", "Чужой", birthday);
             ASSERT_TRUE(s.persons().insert(mine));
             dictionary::InspectionRecord x;
             x.NUMBER = mine.NUMBER;
             x.RESDATE = dictionary::dayNumber(2026, 1, 5);
             ASSERT_TRUE(s.inspections().insert(x, {}));
         },
         "DataBase: 1 demo patient, 1 diagnosis, 2 examinations added",
         {{"00001/24/П", {2, 1}}, {"00002/24/П", {1, 0}}},
         [](dictionary::Session& s) {
             const auto p = s.persons().fetchByNumber("00002/24/П").value();
             EXPECT_EQ(p->record.FIRSTNAME, "Чужой");
             EXPECT_EQ(p->record.COMMENT, "Свой пациент.");
         }},
        {"another number holds a demo patient's name and birthday",
         false,
         [&](dictionary::Session& s) {
             // Another number carrying the first demo patient's name and birthday keeps that demo
             // patient out, so its number stays empty and nothing is attached to the namesake
             // either.
             dictionary::PersonRecord namesake = someone("00777/24/П", "Первый", birthday);
             ASSERT_TRUE(s.persons().insert(namesake));
         },
         "DataBase: 1 demo patient, 1 diagnosis, 2 examinations added",
         {{"00001/24/П", {0, 0}}, {"00002/24/П", {2, 1}}, {"00777/24/П", {0, 0}}},
         [](dictionary::Session& s) {
             EXPECT_FALSE(s.persons().fetchByNumber("00001/24/П").value());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only DataBase is emptied between cases; the knowledge in DataBase1 built by SetUp is
        // reused.
        fs::remove_all(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase");
        std::vector<std::string> log;
        if (c.preparedBefore) {
            ASSERT_TRUE(add(kSources, log));
        }
        {
            auto s = open();
            c.userWork(*s);
        }
        // Only the second add's log is checked.
        log.clear();
        const Status st = add(kSources, log);
        ASSERT_TRUE(st) << st.error().message;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.lastLog);
        auto s = open();
        for (const auto& [number, counts] : c.held) {
            EXPECT_EQ(examinationsOf(*s, number), counts.first) << number;
            EXPECT_EQ(diagnosesOf(*s, number), counts.second) << number;
        }
        c.check(*s);
    }
}

// A patient with the first demo number but another name and birthday still lets the add succeed,
// with two log lines: the left-out notice first and the summary last.
TEST_F(DemoPatients, LeftOutPatientIsLogged) {
    auto s = open();
    dictionary::PersonRecord mine =
        someone("00001/24/П", "Чужой", dictionary::dayNumber(1960, 1, 1));
    ASSERT_TRUE(s->persons().insert(mine));
    std::vector<std::string> log;
    ASSERT_TRUE(add(kSources, log));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0],
              "DataBase: demo patient 00001/24/П Первый left out: the number or the name is "
              "another patient's");
}

// Each case has one slip; the add must fail with a message containing the expected part and leave
// no patient stored. Locations point at the record's '@' line: the person record starts at
// demo.txt:1, and after its five lines and one blank line the second record starts at demo.txt:7.
TEST_F(DemoPatients, SlipsInTheSourcesStopBeforeAnythingIsStored) {
    // Carries no BIRTHDAY, so each case adds its own, right or wrong.
    const std::string person = "@PERSON\nNUMBER: 00001/24/П\nFIRSTNAME: Первый\nSEX: 1\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {person + "BIRTHDAY: 01.02.1970\nHOMEPHNE: 123\n", "demo.txt:1: unknown field HOMEPHNE"},
        {person + "BIRTHDAY: 31.13.1970\n", "BIRTHDAY \"31.13.1970\" is not a date dd.mm.yyyy"},
        {person + "BIRTHDAY: 01.02.1970\nBIRTHTIME: 25:00\n", "BIRTHTIME \"25:00\" is not a time"},
        {person + "BIRTHDAY: 01.02.1970\nPORTRAIT: hair=brown, hat\n",
         "demo.txt:1: portrait: unknown feature \"hat\""},
        {person + "BIRTHDAY: 01.02.1970\nPORTRAIT: hair=green\n",
         "\"green\" is not a value of \"hair\""},
        {person + "BIRTHDAY: 01.02.1970\nCITY: Атлантида\n", "no city \"Атлантида\""},
        {person + "BIRTHDAY: 01.02.1970\n\n@DIAGNOSIS\nNUMBER: 00001/24/П\nCODE: Q99.9\n"
                  "FIRSTDATE: 01.01.2020\n",
         "demo.txt:7: no code Q99.9 in the catalogue"},
        {person + "BIRTHDAY: 01.02.1970\n\n@EXAMINATION\nNUMBER: 00002/24/П\n"
                  "RESDATE: 01.01.2026\nDEVICE: sim\n",
         "demo.txt:7: no demo patient 00002/24/П"},
        {person + "BIRTHDAY: 01.02.1970\n\n@EXAMINATION\nNUMBER: 00001/24/П\n"
                  "RESDATE: 01.01.2026\nDEVICE: sim\nMINUTES: 3\n",
         "MINUTES is 2 or 5"},
        {person + "BIRTHDAY: 01.02.1970\n\n@EXAMINATION\nNUMBER: 00001/24/П\n"
                  "RESDATE: 01.01.2026\n",
         "no DEVICE"},
        {person + "BIRTHDAY: 01.02.1970\n\n" + person + "BIRTHDAY: 01.02.1970\n",
         "patient 00001/24/П twice"},
        {"@PATIENT\nNUMBER: 1\n", "unknown table @PATIENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> log;
        const Status st = add(c.text, log);
        ASSERT_FALSE(st);
        EXPECT_NE(st.error().message.find(c.message), std::string::npos) << st.error().message;
        auto s = open();
        // The zero count shows each refusal, whether from parsing or from addDemoPatients, came
        // before anything was stored; parseRecords accepts any non-empty table name, so "@PATIENT"
        // is refused by addDemoPatients.
        EXPECT_EQ(s->persons().count(dictionary::PersonOrder::ByName).value(), 0);
    }
}

// Opening once first creates the database files that refuseWrites attaches its fault to. The
// failed add must leave no patient, diagnosis or examination, so everything stored before the
// refusal was undone with it.
TEST_F(DemoPatients, AFailureWhileStoringLeavesNothingHalfWritten) {
    {
        auto s = open();  // makes the files
    }
    // The last examination's indices are refused after everything else went in.
    ASSERT_TRUE(dictionary::testing::refuseWrites(root_ / "DataBase" / "Korvan.db",
                                                  "INSERT ON inspection_indices", "refused",
                                                  "(SELECT count(*) FROM inspection) = 4"));
    std::vector<std::string> log;
    ASSERT_FALSE(add(kSources, log));
    auto s = open();
    EXPECT_EQ(s->persons().count(dictionary::PersonOrder::ByName).value(), 0);
    EXPECT_EQ(diagnosesOf(*s, "00001/24/П") + diagnosesOf(*s, "00002/24/П"), 0u);
    EXPECT_EQ(s->inspections().pageByDate(0, 100).value().size(), 0u);
}

// Lays the korvan group bytes, then the extremum group bytes, into one buffer so results from
// different runs compare byte for byte; g.korvan is dereferenced, so it must not be null.
std::vector<std::uint8_t> bytesOf(const dictionary::AnalysisGroups& g) {
    std::vector<std::uint8_t> out(pulvek::kKorvanGroupBytes + pulvek::kExtremumGroupBytes);
    pulvek::writeBytes(*g.korvan, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(
                                      out.data(), pulvek::kKorvanGroupBytes));
    pulvek::writeBytes(g.extremum,
                       std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(
                           out.data() + pulvek::kKorvanGroupBytes, pulvek::kExtremumGroupBytes));
    return out;
}

// The same five tests are recorded with one thread and with three; either way the callback must
// see indices 0 to 4 in order and the same bytes for each index.
TEST(DemoRecording, SeveralThreadsRecordWhatOneThreadRecordsAndHandItOverInOrder) {
    const std::vector<DemoTest> tests = {
        {"sim:preset=plain,hr=70,seed=11", 2, 1, 40},
        {"sim:preset=plain,hr=95,premature=0.05,seed=12", 2, 2, 60},
        {"none", 2, 1, 30},  // no device: nothing recorded, its place kept
        {"sim:preset=plain,hr=55,rsa=80,seed=13", 2, 1, 25},
        {"sim:preset=plain,hr=62,dropped=0.04,seed=14", 2, 2, 75},
    };
    const auto run = [&](unsigned threads) {
        std::vector<std::size_t> order;
        std::vector<std::vector<std::uint8_t>> bytes;
        recordDemoTests(tests, threads,
                        [&](std::size_t i, std::unique_ptr<dictionary::AnalysisGroups> g) {
                            order.push_back(i);
                            // A null result, as from the test with device "none", is kept as empty
                            // bytes so its index still has an entry.
                            bytes.push_back(g ? bytesOf(*g) : std::vector<std::uint8_t>{});
                        });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        return bytes;
    };
    const auto alone = run(1);
    const auto together = run(3);
    ASSERT_EQ(alone.size(), tests.size());
    ASSERT_EQ(together.size(), tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i) {
        SCOPED_TRACE(tests[i].device);
        // Only the third test, whose device is "none", yields nothing.
        EXPECT_EQ(alone[i].empty(), i == 2);
        EXPECT_TRUE(alone[i] == together[i]);
    }
    // Tests 0 and 3 differ in their sim settings, so their bytes must differ.
    EXPECT_FALSE(alone[0] == alone[3]) << "each test its own heart";
}

// Empty text yields defaults that depend on sex: brown short hair and a blue shirt for 1, brown
// long hair and a blue blouse for 2, skin 2. Spaces around '=' and ',' are tolerated and the two
// words of hair or clothes may come in either order: "bald white" and "teal sport" give white/bald
// and sport/teal.
TEST(Portrait, FeaturesAreReadFromTheirWords) {
    struct Case {
        const char* text;
        int sex;
        const char* hair;  // colour/style
        const char* clothes;
        int skin;
        bool glasses, beard;
        const char* error;  // part of the message, or null
    };
    const Case cases[] = {
        {"", 1, "brown/short", "shirt/blue", 2, false, false, nullptr},
        {"", 2, "brown/long", "blouse/blue", 2, false, false, nullptr},
        {"hair=grey bun, skin=1, clothes=jacket navy, glasses", 2, "grey/bun", "jacket/navy", 1,
         true, false, nullptr},
        {" hair = bald  white ,beard, clothes=teal sport ", 1, "white/bald", "sport/teal", 2, false,
         true, nullptr},
        {"hair=grey, hat", 1, nullptr, nullptr, 0, false, false, "unknown feature \"hat\""},
        {"skin=5", 1, nullptr, nullptr, 0, false, false, "\"5\" is not a value of \"skin\""},
        {"eyes=red", 1, nullptr, nullptr, 0, false, false, "\"red\" is not a value of \"eyes\""},
        {"clothes=", 1, nullptr, nullptr, 0, false, false, "\"clothes\" without a value"},
        {"size=big", 1, nullptr, nullptr, 0, false, false, "unknown feature \"size\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = parsePortrait(c.text, c.sex, 40);
        if (c.error) {
            ASSERT_FALSE(p);
            EXPECT_NE(p.error().message.find(c.error), std::string::npos) << p.error().message;
            continue;
        }
        ASSERT_TRUE(p) << p.error().message;
        // Hair is compared as colour/style and clothes as kind/colour, matching the table's
        // columns.
        EXPECT_EQ(p->hairColour + "/" + p->hairStyle, c.hair);
        EXPECT_EQ(p->clothes + "/" + p->clothesColour, c.clothes);
        EXPECT_EQ(p->skin, c.skin);
        EXPECT_EQ(p->glasses, c.glasses);
        EXPECT_EQ(p->beard, c.beard);
        EXPECT_EQ(p->sex, c.sex);
    }
}

// The colour at a spot is the one wanted rather than the other portrait's (both drawn with
// their shading and kept by JPEG only nearly).
void expectNearer(const QImage& image, int x, int y, QColor want, QColor other, const char* what) {
    const QColor got = image.pixelColor(x, y);
    const auto distance = [&](const QColor& c) {
        return std::abs(got.red() - c.red()) + std::abs(got.green() - c.green()) +
               std::abs(got.blue() - c.blue());
    };
    EXPECT_LT(distance(want), distance(other))
        << what << " at " << x << "," << y << ": " << got.name().toStdString();
}

// The two portraits differ in background, hair, clothes and glasses, so each checked spot tells
// them apart; both must decode to kPortraitWidth by kPortraitHeight.
TEST(Portrait, IsAJpegOfItsFeatures) {
    auto plain = parsePortrait("hair=black short, background=green, clothes=sweater red", 1, 40);
    auto glasses =
        parsePortrait("hair=white short, background=grey, clothes=sweater navy, glasses", 1, 40);
    ASSERT_TRUE(plain && glasses);
    const auto decode = [](const Portrait& p) {
        const std::vector<std::uint8_t> bytes = portraitJpeg(p);
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes.data(), int(bytes.size()), "JPG"));
        return image;
    };
    const QImage a = decode(*plain), b = decode(*glasses);
    ASSERT_EQ(a.size(), QSize(kPortraitWidth, kPortraitHeight));
    ASSERT_EQ(b.size(), QSize(kPortraitWidth, kPortraitHeight));
    // The colours named, at hand-picked spots of the drawing: background at the top corner,
    // hair on the crown, clothes low at the side.
    const QColor green(218, 228, 214), grey(226, 226, 226), black(35, 29, 27), white(222, 220, 216),
        red(176, 65, 62), navy(45, 62, 94);
    expectNearer(a, 4, 4, green, grey, "green background");
    expectNearer(b, 4, 4, grey, green, "grey background");
    expectNearer(a, 120, 80, black, white, "black hair");
    expectNearer(b, 120, 80, white, black, "white hair");
    expectNearer(a, 60, 280, red, navy, "red sweater");
    expectNearer(b, 60, 280, navy, red, "navy sweater");
    // The frame of the glasses crosses the outer corner of the left eye.
    const int eyeY = 128 - int(63 * 0.04);
    const QColor frame = b.pixelColor(120 - 20 - 15, eyeY),
                 skin = a.pixelColor(120 - 20 - 15, eyeY);
    // QColor::value is the HSV brightness from 0 to 255; the pixel at row 126 (128 - int(2.52))
    // and column 85 (120 - 20 - 15) must be dark on the glasses portrait and bright on the plain
    // one.
    EXPECT_LT(frame.value(), 110) << frame.name().toStdString();
    EXPECT_GT(skin.value(), 150) << skin.name().toStdString();
}

}  // namespace
