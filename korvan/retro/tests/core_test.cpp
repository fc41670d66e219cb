// The widget-free pieces of the retrospective module: numbers as written, patient names, the
// criteria with their defaults, enabling rules and filter text, and the chart data.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dictionary/dates.h"
#include "korvan/retro/criteria.h"
#include "korvan/retro/dynamics.h"
#include "korvan/retro/numbers.h"
#include "korvan/retro/result_queue.h"
#include "queue_fixture.h"

namespace korvan::retro {
namespace {

// The table fixes how fixed() rounds: half away from zero, taken from the double's exact binary
// value. So 0.125, which is exactly half, gives "0,13", but 2.675, stored just below the half,
// gives "2,67". A comma is the default separator. A result that rounds to zero has no minus, and
// 1e20 is written out in full digits.
TEST(Numbers, FixedPlacesRoundFromTheExactValueAndNeverCut) {
    struct Case {
        double x;
        int places;
        const char* expected;
    };
    const Case cases[] = {
        {12.346, 2, "12,35"},
        {-0.5, 2, "-0,50"},
        {49.004, 2, "49,00"},
        {49.006, 2, "49,01"},
        {0.125, 2, "0,13"},  // exactly half: away from zero
        {-0.125, 2, "-0,13"},
        {2.675, 2, "2,67"},   // the REAL is 2.67499999999999982...
        {-0.004, 2, "0,00"},  // no minus on a zero
        {1234567.891, 2, "1234567,89"},
        {73.5, 0, "74"},
        {-73.5, 0, "-74"},
        {0.61 * 1000, 2, "610,00"},
        {0.05, 1, "0,1"},  // 0.05000000000000000277
        {1e20, 2, "100000000000000000000,00"},
        {0, 2, "0,00"},
    };
    // Each failure message streams x, so a failing row can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(fixed(c.x, c.places), c.expected) << c.x;
    // Values that are not finite give empty text rather than digits.
    EXPECT_EQ(fixed(std::numeric_limits<double>::quiet_NaN(), 2), "");
    EXPECT_EQ(fixed(std::numeric_limits<double>::infinity(), 2), "");
    // The optional third argument picks the decimal separator in place of the comma.
    EXPECT_EQ(fixed(3.14159, 2, '.'), "3.14");
}

// plainNumber writes a value with a point, without fixed places and without trailing zeros: 60
// stays "60", 0.8 stays "0.8" and 0.04 stays "0.04".
TEST(Numbers, BoundsAsPlainDecimals) {
    struct Case {
        double x;
        const char* expected;
    };
    const Case cases[] = {{60, "60"}, {75, "75"},     {0.8, "0.8"},   {3.5, "3.5"},      {-1, "-1"},
                          {0, "0"},   {0.04, "0.04"}, {0.15, "0.15"}, {999999, "999999"}};
    for (const Case& c : cases) EXPECT_EQ(plainNumber(c.x), c.expected) << c.x;
}

// fullName writes the surname without trailing blanks, a space, then each initial followed by a
// point, putting a blank where a name is empty, so that no patronymic reads "А. ." and nothing at
// all reads "  . .". The whole is cut to 25 characters: 22 letters, a space and "Ю." fill it
// exactly, so the second initial is lost.
TEST(ResultQueue, FullNameIsTheSurnameAndTwoInitials) {
    struct Case {
        const char *surname, *given, *patronymic, *expected;
    };
    const Case cases[] = {
        {"Иванов", "Пётр", "Сергеевич", "Иванов П.С."},
        {"Иванов   ", "Пётр", "Сергеевич", "Иванов П.С."},
        {"Борисова", "Анна", "", "Борисова А. ."},
        {"Петрова", "", "", "Петрова  . ."},
        {"", "", "", "  . ."},
        // Cut to 25 characters: a surname of 22 letters keeps only the first initial.
        {"Абвгдежзийклмнопрстуфх", "Юрий", "Яковлевич", "Абвгдежзийклмнопрстуфх Ю."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fullName(c.surname, c.given, c.patronymic), c.expected) << c.expected;
    }
}

// One search's maker shares a patient's number and name between his consecutive rows and one
// copy of equal attributes; an entry must still read exactly what it would alone, when the
// patient changes back, when only a name differs under one number, and across attributes
// that differ in one field.
TEST(ResultQueue, EntriesOfOneSearchShareOnlyWhatIsEqual) {
    // Only the fields that the rows vary; every other field of a search row is set by rowOf.
    struct Row {
        const char *number, *surname, *theme;
        std::uint8_t mode;
    };
    // Rows 1 and 2 are equal; row 3 differs only in mode; row 4 is another patient; row 5 returns
    // to the first; row 6 keeps the first number with another surname and an empty theme.
    const Row rows[] = {
        {"00001/07/П", "Иванов", "Спорт", 1}, {"00001/07/П", "Иванов", "Спорт", 1},
        {"00001/07/П", "Иванов", "Спорт", 2}, {"00002/07/П", "Петров", "Спорт", 1},
        {"00001/07/П", "Иванов", "Спорт", 1}, {"00001/07/П", "Сидоров", "", 1},
    };
    // Every row gets the same given name and no patronymic. Its id is copied into NTRUE, so each
    // entry's indices can be matched to the row they came from.
    auto rowOf = [](const Row& r, dictionary::RowId id) {
        dictionary::SearchRow row;
        row.id = id;
        row.inspection.NUMBER = r.number;
        row.inspection.THEME = r.theme;
        row.inspection.FACTORMODE = r.mode;
        row.FIRSTNAME = r.surname;
        row.SECONDNAME = "Пётр";
        row.indices.NTRUE = std::int32_t(id);
        return row;
    };
    // One maker serves every row in turn, so it can reuse what earlier rows gave it. The free
    // entryOf builds each entry on its own and serves as the reference.
    EntryMaker maker;
    std::vector<QueueEntry> shared;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        shared.push_back(maker.entryOf(rowOf(rows[i], dictionary::RowId(i + 1))));
        const QueueEntry alone = entryOf(rowOf(rows[i], dictionary::RowId(i + 1)));
        const QueueEntry& e = shared.back();
        // The patient and attributes are compared by the values they point to, so sharing may not
        // change what an entry reads.
        EXPECT_EQ(e.id, alone.id) << i;
        EXPECT_EQ(*e.patient, *alone.patient) << i;
        EXPECT_EQ(*e.attributes, *alone.attributes) << i;
        EXPECT_EQ(e.indices.NTRUE, alone.indices.NTRUE) << i;
    }
    // Row 6 has the previous row's number but its own surname, and still gets its own name. So a
    // patient is not reused on the number alone.
    EXPECT_EQ(shared[5].patient->FULLNAME, "Сидоров П. .");
    // These compare pointers: consecutive rows of one patient point at one patient object.
    EXPECT_EQ(shared[0].patient, shared[1].patient) << "consecutive rows of one patient";
    // Rows 1 and 5 share one attributes object though three rows lie between them, so equal
    // attributes are reused beyond the row just before.
    EXPECT_EQ(shared[0].attributes, shared[4].attributes) << "equal attributes, rows apart";
    // Row 3 differs only in FACTORMODE and gets its own attributes object.
    EXPECT_NE(shared[0].attributes, shared[2].attributes);
}

// stageText knows codes 1 to 3; the codes on either side, 0 and 4, give empty text.
TEST(ResultQueue, StageTexts) {
    EXPECT_EQ(stageText(1), "Фон");
    EXPECT_EQ(stageText(2), "Во время эксперимента");
    EXPECT_EQ(stageText(3), "После эксперимента");
    EXPECT_EQ(stageText(0), "");
    EXPECT_EQ(stageText(4), "");
}

// --- criteria ---------------------------------------------------------------------------------

Highlighted highlighted() {
    // The patient and the examination share one number. The time is given down to its fourth
    // component, so that the test can check nothing of it is dropped.
    Highlighted h;
    h.patient.NUMBER = "00012/07/П";
    h.patient.FIRSTNAME = "Иванов";
    h.patient.BIRTHDAY = dictionary::dayNumber(1970, 5, 20);
    h.patient.SEX = 2;
    h.examination.NUMBER = "00012/07/П";
    h.examination.RESDATE = dictionary::dayNumber(2007, 3, 14);
    h.examination.RESTIME = dictionary::clockValue(10, 42, 17, 50);
    return h;
}

// Without a preselection, openingForm copies the ticks as they are and fills the patient fields
// from the highlighted patient. The examination's date and time and the patient's birthday each
// become a range whose two ends are the same value. All six attribute criteria stay at their
// defaults, and the stage is off with 1 as its value.
TEST(Criteria, OpeningTakesTheHighlightedPatientAndExaminationAsSinglePoints) {
    SearchTicks ticks;
    ticks.byPatient = false;
    ticks.byTime = true;
    const CriteriaForm f = openingForm(ticks, highlighted(), std::nullopt);
    EXPECT_EQ(f.ticks, ticks) << "the ticks are as the operator left them";
    // The caller's own ticks are untouched here; a preselection, in the next test, changes them.
    EXPECT_FALSE(ticks.byPatient);
    EXPECT_EQ(f.number, "00012/07/П");
    EXPECT_EQ(f.surname, "Иванов");
    EXPECT_EQ(f.resdateFrom, dictionary::dayNumber(2007, 3, 14));
    EXPECT_EQ(f.resdateTo, dictionary::dayNumber(2007, 3, 14));
    EXPECT_EQ(f.restimeFrom, dictionary::clockValue(10, 42, 17, 50)) << "seconds are kept";
    EXPECT_EQ(f.restimeTo, f.restimeFrom);
    EXPECT_EQ(f.birthdayFrom, dictionary::dayNumber(1970, 5, 20));
    EXPECT_EQ(f.birthdayTo, f.birthdayFrom);
    EXPECT_EQ(f.sex, 2);
    for (const AttributeCriterion& a : f.attributes) EXPECT_EQ(a, AttributeCriterion{});
    EXPECT_FALSE(f.factorModeOn);
    EXPECT_EQ(f.factorMode, 1);

    // A default Highlighted has sex 0, which the form turns into 1.
    Highlighted none;  // no patient highlighted: blank, and sex 0 reads as male
    EXPECT_EQ(openingForm(ticks, none, std::nullopt).sex, 1);
}

TEST(Criteria, ACallingProgramsPatientIsPreselected) {
    dictionary::PersonRecord requested;
    requested.NUMBER = "00005/06/П";
    requested.FIRSTNAME = "Сидорова";
    requested.BIRTHDAY = dictionary::dayNumber(1980, 1, 2);
    requested.SEX = 2;
    {
        SearchTicks ticks;
        ticks.byPatient = false;
        const CriteriaForm f =
            openingForm(ticks, highlighted(), Preselection{"00005/06/П", requested});
        // openingForm writes byPatient into the ticks object the caller passed, as well as into
        // the form's copy.
        EXPECT_TRUE(ticks.byPatient) << "the patient tick is turned on for good";
        EXPECT_TRUE(f.ticks.byPatient);
        EXPECT_EQ(f.number, "00005/06/П");
        EXPECT_EQ(f.surname, "Сидорова");
        EXPECT_EQ(f.birthdayFrom, dictionary::dayNumber(1980, 1, 2));
        // A preselection replaces only the patient fields; the date range still comes from the
        // highlighted examination.
        EXPECT_EQ(f.resdateFrom, dictionary::dayNumber(2007, 3, 14))
            << "dates still from the registry";
    }
    {
        // Not registered: his number, and not the highlighted patient's surname beside it.
        SearchTicks ticks;
        // A preselection without a record gives the number alone. The surname stays empty, the
        // birthday 0 and the sex 1; nothing is taken from the highlighted patient.
        const CriteriaForm f =
            openingForm(ticks, highlighted(), Preselection{"00099/06/П", std::nullopt});
        EXPECT_EQ(f.number, "00099/06/П");
        EXPECT_EQ(f.surname, "");
        EXPECT_EQ(f.birthdayFrom, 0);
        EXPECT_EQ(f.sex, 1);
    }
}

// enabledControls depends only on the ticks here. A patient tick enables the patient field and
// disables the birthday and sex ticks together with their values. Without it, the birthday and sex
// ticks are enabled, and each value is enabled by its own tick. The date and time ranges follow
// their own ticks.
TEST(Criteria, ControlsFollowTheirTicks) {
    struct Case {
        const char* what;
        SearchTicks ticks;
        bool patient, birthdayTick, birthdayRange, sexOption, dateRange, timeRange;
    };
    // The tick initialisers are in the order byPatient, byDate, byTime, byBirthday, bySex, as the
    // "dates and times" row shows.
    const Case cases[] = {
        {"patient only",
         {true, false, false, false, false},
         true,
         false,
         false,
         false,
         false,
         false},
        {"patient hides birthday and sex though ticked",
         {true, false, false, true, true},
         true,
         false,
         false,
         false,
         false,
         false},
        {"birthday and sex without a patient",
         {false, false, false, true, true},
         false,
         true,
         true,
         true,
         false,
         false},
        {"birthday tick alone",
         {false, false, false, false, false},
         false,
         true,
         false,
         false,
         false,
         false},
        {"dates and times",
         {false, true, true, false, false},
         false,
         true,
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        CriteriaForm f;
        f.ticks = c.ticks;
        const EnabledControls e = enabledControls(f);
        EXPECT_EQ(e.patient, c.patient) << c.what;
        EXPECT_EQ(e.birthdayTick, c.birthdayTick) << c.what;
        // The sex tick is checked against the birthday-tick column, because both ticks are enabled
        // or disabled together.
        EXPECT_EQ(e.sexTick, c.birthdayTick) << c.what;
        EXPECT_EQ(e.birthdayRange, c.birthdayRange) << c.what;
        EXPECT_EQ(e.sexOption, c.sexOption) << c.what;
        EXPECT_EQ(e.dateRange, c.dateRange) << c.what;
        EXPECT_EQ(e.timeRange, c.timeRange) << c.what;
    }
    // An attribute's field is enabled only when its own criterion is on; Factor is the third of
    // the six. The stage control follows factorModeOn.
    CriteriaForm f;
    f.attribute(Attribute::Factor).on = true;
    f.factorModeOn = true;
    const EnabledControls e = enabledControls(f);
    EXPECT_EQ(e.attribute, (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_TRUE(e.factorMode);
}

TEST(Criteria, FilterTextAndSearchCriteriaStateTheSameConditions) {
    // form fills every value but turns off every tick except what set turns on, so each case shows
    // which ticks alone give clauses.
    const auto form = [](auto set) {
        CriteriaForm f;
        f.ticks.byPatient = false;
        f.number = "00012/07/П";
        f.resdateFrom = 80000, f.resdateTo = 80010;
        f.restimeFrom = 3600001, f.restimeTo = 4320001;
        f.birthdayFrom = 60000, f.birthdayTo = 61000;
        f.sex = 2;
        set(f);
        return f;
    };
    struct Case {
        const char* what;
        CriteriaForm f;
        const char* text;
    };
    // Clauses are joined with " AND " in a fixed order. A zero range end gives no clause, as
    // resdateFrom = 0 shows. Birthday and sex add nothing while the patient tick is on. Text
    // values lose trailing blanks and have each quote doubled, and an empty attribute that is on
    // still gives a clause.
    const Case cases[] = {
        {"no tick at all", form([](CriteriaForm&) {}), ""},
        {"patient only", form([](CriteriaForm& f) { f.ticks.byPatient = true; }),
         "Insp:Number='00012/07/П'"},
        {"patient and a date range cleared at its start", form([](CriteriaForm& f) {
             f.ticks.byPatient = f.ticks.byDate = true, f.resdateFrom = 0;
         }),
         "Insp:Number='00012/07/П' AND Insp:Resdate<=80010"},
        {"morning of every day", form([](CriteriaForm& f) { f.ticks.byTime = true; }),
         "Insp:Restime>=3600001 AND Insp:Restime<=4320001"},
        {"birthday and sex",
         form([](CriteriaForm& f) { f.ticks.byBirthday = f.ticks.bySex = true; }),
         "Pers:BirthDay>=60000 AND Pers:BirthDay<=61000 AND Pers:Sex=2"},
        {"birthday and sex add nothing while a patient is chosen", form([](CriteriaForm& f) {
             f.ticks.byPatient = f.ticks.byBirthday = f.ticks.bySex = true;
         }),
         "Insp:Number='00012/07/П'"},
        {"stage after the experiment",
         form([](CriteriaForm& f) { f.factorModeOn = true, f.factorMode = 3; }),
         "Insp:FactorMode=3"},
        {"a quote inside a value is doubled", form([](CriteriaForm& f) {
             f.attribute(Attribute::Theme) = {true, "O'Brien  "};
         }),
         "Insp:Theme='O''Brien'"},
        {"an empty attribute is a condition too", form([](CriteriaForm& f) {
             f.attribute(Attribute::Reserve2) = {true, ""};
         }),
         "Insp:Reserve2=''"},
    };
    for (const Case& c : cases) EXPECT_EQ(filterText(c.f), c.text) << c.what;

    // The criteria carry the same values as the text.
    const dictionary::SearchCriteria none = searchCriteria(cases[0].f);
    EXPECT_FALSE(none.number || none.resdateFrom || none.resdateTo || none.restimeFrom ||
                 none.birthdayFrom || none.sex || none.theme || none.factorMode);
    // cases[2]: the cleared start stays unset while the end carries 80010, just as the text has
    // only the <= clause.
    const dictionary::SearchCriteria cleared = searchCriteria(cases[2].f);
    EXPECT_EQ(cleared.number, "00012/07/П");
    EXPECT_EQ(cleared.resdateFrom, std::nullopt);
    EXPECT_EQ(cleared.resdateTo, 80010);
    // cases[5]: the birthday and sex that the patient tick hides stay unset in the criteria as
    // well.
    const dictionary::SearchCriteria hidden = searchCriteria(cases[5].f);
    EXPECT_FALSE(hidden.birthdayFrom || hidden.birthdayTo || hidden.sex);
    // cases[7]: the criteria carry the trimmed value with a single quote; doubling belongs only to
    // the text.
    const dictionary::SearchCriteria quoted = searchCriteria(cases[7].f);
    EXPECT_EQ(quoted.theme, "O'Brien") << "the value itself, bound as it is";
}

// With every clause present and long Cyrillic values, the text must hold every clause in full. The
// FactorMode clause comes right after Factor and before the reserves.
TEST(Criteria, EveryTickWithLongValuesKeepsEveryClauseWhole) {
    CriteriaForm f;
    f.ticks = {true, true, true, false, false};
    f.number = "12345/67/ППП";
    f.resdateFrom = 80000, f.resdateTo = 80100;
    f.restimeFrom = 3600001, f.restimeTo = 8640000;
    const char* values[] = {"Абвгдежзий", "Клмнопрсту", "Фхцчшщъыьэ",
                            "Юяабвгдежз", "Ийклмнопрс", "Туфхцчшщъы"};
    // Attribute i gets values[i]; kAttributes must not exceed the six values given.
    for (int a = 0; a < kAttributes; ++a) f.attributes[std::size_t(a)] = {true, values[a]};
    f.factorModeOn = true;
    f.factorMode = 2;
    const std::string expected =
        "Insp:Number='12345/67/ППП' AND Insp:Resdate>=80000 AND Insp:Resdate<=80100 AND "
        "Insp:Restime>=3600001 AND Insp:Restime<=8640000 AND Insp:Theme='Абвгдежзий' AND "
        "Insp:GroupName='Клмнопрсту' AND Insp:Factor='Фхцчшщъыьэ' AND Insp:FactorMode=2 AND "
        "Insp:Reserve1='Юяабвгдежз' AND Insp:Reserve2='Ийклмнопрс' AND "
        "Insp:Reserve3='Туфхцчшщъы'";
    EXPECT_EQ(filterText(f), expected);
    const dictionary::SearchCriteria c = searchCriteria(f);
    EXPECT_EQ(c.reserve3, "Туфхцчшщъы") << "the last criterion still applies";
    EXPECT_EQ(c.restimeTo, 8640000);
}

// --- dynamics ---------------------------------------------------------------------------------

TEST(Dynamics, NormTexts) {
    // normText gives "- Норма" alone when both bounds are zero. It gives "менее" and the lower
    // bound when lower is above upper, and "более" and the lower bound when upper is 999999.
    // Otherwise it gives the range, with bounds written as by plainNumber.
    struct Case {
        double lower, upper;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "- Норма"},
        {60, 75, "- Норма (60 - 75)"},
        {3.5, 5.5, "- Норма (3.5 - 5.5)"},
        {-1, 1, "- Норма (-1 - 1)"},
        {5, 2, "- Норма (менее 5)"},
        {0, 999999, "- Норма (более 0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(normText(c.lower, c.upper), c.expected);
}

TEST(Dynamics, ChartedValuesAreRoundedAndColouredByTheirNorm) {
    struct Case {
        int code;
        // Captureless lambdas in the table convert to this function pointer, which writes one
        // index.
        void (*set)(dictionary::ExaminationIndices&);
        double value;
        bool green;
        const char* norm;
    };
    // Rounding is set per indicator: pNN50 to two places (49.006 becomes 49.01, above 49), the
    // heart rate to whole numbers (75.5 becomes 76), IAPNC and TM to one place. withinNorm judges
    // the rounded value and counts both bounds as inside, so 49.004 becomes 49.00 and is green.
    const Case cases[] = {
        {29, [](auto& x) { x.PNN50 = 49.004; }, 49.00, true, "- Норма (10 - 49)"},
        {29, [](auto& x) { x.PNN50 = 49.006; }, 49.01, false, "- Норма (10 - 49)"},
        {1, [](auto& x) { x.CSS = 75.49; }, 75, true, "- Норма (60 - 75)"},
        {1, [](auto& x) { x.CSS = 75.5; }, 76, false, "- Норма (60 - 75)"},
        {1, [](auto& x) { x.CSS = 12345.4; }, 12345, false, "- Норма (60 - 75)"},
        {2, [](auto& x) { x.PARS = 4; }, 4, true, "- Норма (0 - 4)"},
        {28, [](auto& x) { x.NN50 = 500; }, 500, true, "- Норма"},
        // rNN and SDNN in ms against bounds in ms.
        {3, [](auto& x) { x.MATO = 812.5; }, 812.5, true, "- Норма (800 - 1000)"},
        {3, [](auto& x) { x.MATO = 1200.004; }, 1200, false, "- Норма (800 - 1000)"},
        {4, [](auto& x) { x.SKO = 41.5; }, 41.5, true, "- Норма (40 - 80)"},
        {4, [](auto& x) { x.SKO = 39.994; }, 39.99, false, "- Норма (40 - 80)"},
        {6, [](auto& x) { x.AS = -1.004; }, -1, true, "- Норма (-1 - 1)"},
        {6, [](auto& x) { x.AS = -1.006; }, -1.01, false, "- Норма (-1 - 1)"},
        {13, [](auto& x) { x.VR = 0.3; }, 0.3, true, "- Норма (0.15 - 0.3)"},
        {30, [](auto& x) { x.RMSSD = 39.04; }, 39, true, "- Норма (15 - 39)"},
        {59, [](auto& x) { x.TD = 0; }, 0, true, "- Норма (более 0)"},
        {59, [](auto& x) { x.TD = 999999; }, 999999, true, "- Норма (более 0)"},
        {57, [](auto& x) { x.IAPNC = 0.45; }, 0.5, true, "- Норма (0.5 - 2)"},
        {58, [](auto& x) { x.TM = -2.34; }, -2.3, true, "- Норма"},
        {60, [](auto& x) { x.ES = 5; }, 5, false, "- Норма (0 - 4)"},
        {61, [](auto& x) { x.GRES = 1; }, 1, true, "- Норма (0 - 1)"},
    };
    for (const Case& c : cases) {
        const Indicator* ind = indicatorByCode(c.code);
        // ASSERT ends the test at the first code with no indicator, before it is dereferenced.
        ASSERT_NE(ind, nullptr) << c.code;
        dictionary::ExaminationIndices x;
        c.set(x);
        const double v = chartValue(*ind, x);
        EXPECT_NEAR(v, c.value, 1e-9) << ind->caption;
        EXPECT_EQ(withinNorm(*ind, v), c.green) << ind->caption << " " << v;
        EXPECT_EQ(normText(ind->lower, ind->upper), c.norm) << ind->caption;
    }
}

TEST(Dynamics, GroupsListTheirIndicesInOrder) {
    // captions lists the captions of one group in the order that groupIndicators returns them.
    const auto captions = [](int group) {
        std::vector<std::string> out;
        for (const Indicator* i : groupIndicators(group)) out.push_back(i->caption);
        return out;
    };
    EXPECT_EQ(captions(1).front(), "ЧСС, уд/мин");
    EXPECT_EQ(captions(1).back(), "ЧСС/ЧД");
    EXPECT_EQ(captions(3), std::vector<std::string>{"Кучность, усл. ед."});
    EXPECT_EQ(captions(6),
              (std::vector<std::string>{"Экстрасистолы, шт.", "Групповые экстрасистолы, шт."}));
    std::size_t all = 0;
    // Groups run from 1 to kIndicatorGroups inclusive; together they must hold 32 indicators.
    for (int g = 1; g <= kIndicatorGroups; ++g) all += groupIndicators(g).size();
    EXPECT_EQ(all, 32u) << "every index can be charted";
}

// dynamicsChart keeps the examinations' order in its columns. Its clusters are the distinct dates
// in the order they first appear, not sorted, so 14.03.2007 comes before 01.12.2006. Each column
// names its cluster by index.
TEST(Dynamics, ExaminationsOfOneDayShareTheirCluster) {
    QueueEntry a = testing::firstExamination();   // 14.03.2007 09:05:30
    QueueEntry b = testing::secondExamination();  // 01.12.2006 16:40:00
    QueueEntry c = a;
    // c falls on a's day at a later time, so it must join cluster 0 rather than start a third.
    c.RESTIME = dictionary::clockValue(15, 0, 0);
    // Only c is renamed, as the column names show: column 0 still reads a's patient.
    testing::ownPatient(c).FULLNAME = "Сидоров А.Б.";
    c.indices.PNN50 = 60;
    const DynamicsChart chart = dynamicsChart({a, b, c}, *indicatorByCode(29));
    EXPECT_EQ(chart.series, "Изменение показателей");
    EXPECT_EQ(chart.clusters, (std::vector<std::string>{"14.03.2007", "01.12.2006"}));
    ASSERT_EQ(chart.columns.size(), 3u);
    EXPECT_EQ(chart.columns[0].cluster, 0u);
    EXPECT_EQ(chart.columns[1].cluster, 1u);
    EXPECT_EQ(chart.columns[2].cluster, 0u) << "a later examination of the same day";
    // A column's name is the patient's full name, " - ", then the date and the time with seconds.
    EXPECT_EQ(chart.columns[0].name, "Иванов П.С. - 14.03.2007 09:05:30");
    EXPECT_EQ(chart.columns[2].name, "Сидоров А.Б. - 14.03.2007 15:00:00");
    EXPECT_EQ(chart.columns[1].name, "Петрова  . . - 01.12.2006 16:40:00");
    EXPECT_DOUBLE_EQ(chart.columns[0].value, 11.02);
    EXPECT_EQ(chart.columns[0].colour, kNodeGreen);
    EXPECT_EQ(chart.columns[1].colour, kNodeRed) << "pNN50 0 is below 10";
    EXPECT_EQ(chart.columns[2].colour, kNodeRed) << "pNN50 60 is above 49";

    // A single examination gives one cluster and one column; its heart rate charts as 75.
    const DynamicsChart one = dynamicsChart({a}, *indicatorByCode(1));
    EXPECT_EQ(one.clusters.size(), 1u);
    EXPECT_EQ(one.columns.size(), 1u);
    EXPECT_DOUBLE_EQ(one.columns[0].value, 75);
}

}  // namespace
}  // namespace korvan::retro
