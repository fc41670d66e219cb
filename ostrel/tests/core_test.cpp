// The report's pieces that need no document: the command line, the state row, the criteria's
// grades and marks, the colours, and what the report is filled with.

#include <gtest/gtest.h>

#include "dictionary/dates.h"
#include "ostrel/report.h"
#include "ostrel/request.h"

namespace ostrel {
namespace {

using Args = std::vector<std::string>;

// One command-line case: the name becomes the test's suffix, and an empty expected request means
// the tokens must be refused.
struct ArgumentsCase {
    const char* name;
    Args args;
    std::optional<Request> expected;
};

class Arguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AreTakenWholeOrRefused) {
    const ArgumentsCase& c = GetParam();
    std::string problem;
    const std::optional<Request> got = parseArguments(c.args, &problem);
    EXPECT_EQ(got, c.expected);
    // A refusal must leave a problem text and an acceptance must leave none, so parseArguments
    // reports a problem exactly when it refuses.
    EXPECT_EQ(problem.empty(), c.expected.has_value()) << problem;
}

// This path is far beyond 50 characters and holds blanks and Cyrillic, yet it must stay one token,
// taken whole.
const std::string kLongSettings =
    "/srv/clinic/рабочие места/кабинет функциональной диагностики №2/Korvan.INI";

// Taken: three or four tokens, a number with trailing blanks trimmed but inner blanks kept, times
// 1 and 8640000. Refused: a blank number, a date with letters, a negative date, 2147483648 (one
// past the largest 32-bit value), time 8640001, an empty time, and two or five tokens.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    ::testing::Values(
        // A 12-character number, a five-digit date, a seven-digit time and the settings file.
        ArgumentsCase{"FourTokens",
                      {"00017/07/П12", "80512", "3600001", "Korvan.INI"},
                      Request{"00017/07/П12", 80512, 3600001, "Korvan.INI"}},
        // Far beyond 50 characters, with blanks: a settings file in a folder of the clinic.
        ArgumentsCase{"SettingsWithBlanksAndLong",
                      {"00017/07/П", "80512", "3600001", kLongSettings},
                      Request{"00017/07/П", 80512, 3600001, kLongSettings}},
        ArgumentsCase{"ThreeTokensLeaveTheSettingsOut",
                      {"00017/07/П", "80512", "3600001"},
                      Request{"00017/07/П", 80512, 3600001, {}}},
        ArgumentsCase{"NumberWithInnerBlankTrailingBlanksOff",
                      {"17 07   ", "1", "8640000"},
                      Request{"17 07", 1, 8640000, {}}},
        ArgumentsCase{"MidnightClockValue", {"1", "80512", "1"}, Request{"1", 80512, 1, {}}},
        ArgumentsCase{"TwoTokens", {"00017/07/П", "80512"}, std::nullopt},
        ArgumentsCase{"FiveTokens", {"1", "2", "3", "Korvan.INI", "x"}, std::nullopt},
        ArgumentsCase{"BlankNumber", {"   ", "80512", "3600001"}, std::nullopt},
        ArgumentsCase{"DateWithLetters", {"1", "80512a", "3600001"}, std::nullopt},
        ArgumentsCase{"NegativeDate", {"1", "-5", "3600001"}, std::nullopt},
        ArgumentsCase{"DateBeyondALong", {"1", "2147483648", "3600001"}, std::nullopt},
        ArgumentsCase{"TimeAfterMidnight", {"1", "80512", "8640001"}, std::nullopt},
        ArgumentsCase{"EmptyTime", {"1", "80512", ""}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the state row ----------------------------------------------------------------------------

TEST(StateDigit, SumsZeroAndOneShareTheFirstRowAndTenTakesTheLast) {
    // PARS 0 and 1 both give digit 0; from 2 up the digit is PARS - 1, so 4 gives 3 and 10 gives
    // 9. PARS 11 and above give no digit.
    const std::pair<std::uint32_t, std::optional<int>> cases[] = {{0, 0},
                                                                  {1, 0},
                                                                  {2, 1},
                                                                  {4, 3},
                                                                  {7, 6},
                                                                  {10, 9},
                                                                  {11, std::nullopt},
                                                                  {4000000000u, std::nullopt}};
    for (const auto& [pars, digit] : cases) EXPECT_EQ(stateDigit(pars), digit) << "PARS " << pars;
}

// --- criteria -----------------------------------------------------------------------------------

struct CriterionCase {
    // Criterion number 1 to 5, its stored score, the grade expected (none for a damaged score) and
    // whether its row is emphasised.
    int criterion;
    std::int32_t score;
    std::optional<int> grade;
    bool marked;
};

// The grade is 3 - score for scores -2 to 2, so 2 gives grade 1 and -2 gives grade 5.
TEST(Criteria, GradesAndMarks) {
    const CriterionCase cases[] = {
        // Criteria 1, 3, 4 and 5: only the scores beyond -1..1 are marked.
        {1, 2, 1, true},
        {1, 1, 2, false},
        {1, 0, 3, false},
        {1, -1, 4, false},
        {1, -2, 5, true},
        {3, 2, 1, true},
        {3, -1, 4, false},
        {3, -2, 5, true},
        {4, 1, 2, false},
        {4, -2, 5, true},
        {5, 2, 1, true},
        {5, 0, 3, false},
        // Criterion 2: 1 and -2 are marked, 2 is not.
        {2, 2, 1, false},
        {2, 1, 2, true},
        {2, 0, 3, false},
        {2, -1, 4, false},
        {2, -2, 5, true},
        // A damaged score has no grade and no texts.
        {1, 3, std::nullopt, true},
        {2, -7, std::nullopt, false},
        {4, std::numeric_limits<std::int32_t>::min(), std::nullopt, true},
    };
    for (const CriterionCase& c : cases) {
        EXPECT_EQ(criterionGrade(c.score), c.grade) << c.criterion << " " << c.score;
        // The mark depends on the criterion as well as the score, even for damaged scores. On
        // criterion 1, score 3 is marked; on criterion 2, score -7 is not; on criterion 4, the
        // lowest 32-bit value is marked.
        EXPECT_EQ(criterionMarked(c.criterion, c.score), c.marked) << c.criterion << " " << c.score;
    }
}

TEST(Conclusion, OneToFiveIsNormal) {
    // Only conclusions 1 to 5 inclusive are normal; 0, 6 and anything above are not.
    const std::pair<std::uint8_t, bool> cases[] = {{0, false}, {1, true},   {3, true},   {5, true},
                                                   {6, false}, {20, false}, {255, false}};
    for (const auto& [zakl, normal] : cases) EXPECT_EQ(conclusionNormal(zakl), normal) << int(zakl);
}

TEST(RowColour, HeadingsNavyOutsideRedInsideBlack) {
    // Colours are in 0xBBGGRR order, so 0x800000 is navy and 255 is red.
    EXPECT_EQ(rowColour(exam::RowKind::Heading), 0x800000);
    EXPECT_EQ(rowColour(exam::RowKind::Outside), 255);
    EXPECT_EQ(rowColour(exam::RowKind::Inside), 0);
}

// --- the content
// ----------------------------------------------------------------------------------

dictionary::SpocRecord spoc(int r, int o, int s, const std::string& name, const std::string& text) {
    // A knowledge-base record at key (r, o, s), as makeContent would be handed it.
    dictionary::SpocRecord x;
    x.NUM_R = std::int16_t(r), x.NUM_O = std::int16_t(o), x.NUM_S = std::int16_t(s);
    x.SUBNAM_O = name;
    x.MEM = text;
    return x;
}

// The surname carries trailing blanks so tests see them trimmed. Only the result group's PARS, NSR
// and ZAKL are set, and the statistics hold a single heading row.
Inputs inputs(std::uint8_t sex, std::uint32_t pars, std::array<std::int32_t, 5> nsr,
              std::uint8_t zakl) {
    Inputs in;
    in.examination = std::make_unique<exam::Examination>();
    exam::Examination& e = *in.examination;
    e.patient.record.FIRSTNAME = "Сидоров   ";
    e.patient.record.SECONDNAME = "Пётр";
    e.patient.record.LASTNAME = "Ильич";
    e.patient.record.SEX = sex;
    e.patient.record.BIRTHDAY = dictionary::dayNumber(1950, 1, 2);
    e.inspection.record.RESDATE = dictionary::dayNumber(2024, 12, 31);
    e.inspection.record.RESTIME = dictionary::clockValue(7, 5, 9, 50);
    e.korvan = std::make_unique<pulvek::KorvanGroup>();
    e.korvan->PARS = pars;
    for (std::size_t k = 1; k <= 5; ++k) e.korvan->NSR[k] = nsr[k - 1];
    e.korvan->ZAKL = zakl;
    e.statistics = {{"Статистические показатели:", "", "", exam::RowKind::Heading}};
    return in;
}

TEST(Content, PatientExaminationAndKnowledgeTexts) {
    // PARS 6 gives state digit 5. The scores {2, 1, 0, -1, -2} mark criteria 1, 2 and 5. Criterion
    // 4 has no text, and its score -1 (grade 4) names the missing key "1, 4, 4". The time's fourth
    // part, 50, is not shown, giving "07:05:09".
    Inputs in = inputs(1, 6, {2, 1, 0, -1, -2}, 11);
    in.state = spoc(1, 0, 11, "Перенапряжение   ", "Текст 11.  ");
    in.recommendation = spoc(2, 0, 11, "", "Совет 11.");
    in.criteria = {spoc(1, 1, 1, "К1", "Т1"), spoc(1, 2, 2, "К2", "Т2"), spoc(1, 3, 3, "К3", "Т3"),
                   std::nullopt, spoc(1, 5, 5, "К5", "Т5")};
    const Content c = makeContent(in);
    EXPECT_EQ(c.surname, "Сидоров");
    EXPECT_EQ(c.givenName, "Пётр");
    EXPECT_EQ(c.patronymic, "Ильич");
    EXPECT_EQ(c.sex, "Мужской");
    EXPECT_EQ(c.birthday, "02.01.1950");
    EXPECT_EQ(c.date, "31.12.2024");
    EXPECT_EQ(c.time, "07:05:09");
    EXPECT_EQ(c.stateDigit, 5);
    EXPECT_EQ(c.state.name, "Перенапряжение");
    EXPECT_EQ(c.state.text, "Текст 11.");
    EXPECT_TRUE(c.state.emphasis) << "conclusion 11 is not normal";
    EXPECT_EQ(c.recommendation, "Совет 11.");
    const bool marked[] = {true, true, false, false, true};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(c.criteria[k].emphasis, marked[k]) << k + 1;
    EXPECT_EQ(c.criteria[1].name, "К2");
    EXPECT_EQ(c.criteria[3].name, "") << "no text in the base: nothing typed";
    EXPECT_EQ(c.missingTexts, std::vector<std::string>{"1, 4, 4"});
    ASSERT_EQ(c.statistics.size(), 1u);
}

TEST(Content, SexTextsAndAnUnknownSex) {
    EXPECT_EQ(makeContent(inputs(1, 0, {}, 1)).sex, "Мужской");
    EXPECT_EQ(makeContent(inputs(2, 0, {}, 1)).sex, "Женский");
    // Any sex other than 1 or 2 gives no text, leaving the template's field as it is.
    EXPECT_EQ(makeContent(inputs(0, 0, {}, 1)).sex, std::nullopt) << "the placeholder stays";
    EXPECT_EQ(makeContent(inputs(3, 0, {}, 1)).sex, std::nullopt);
}

TEST(Content, ConclusionsOutsideOneToFiveAreEmphasised) {
    // Conclusions 1 and 5, the bounds of the normal range, are plain; 0 and 6, just outside it,
    // are emphasised.
    EXPECT_FALSE(makeContent(inputs(1, 0, {}, 1)).state.emphasis);
    EXPECT_FALSE(makeContent(inputs(1, 0, {}, 5)).state.emphasis);
    EXPECT_TRUE(makeContent(inputs(1, 0, {}, 6)).state.emphasis);
    EXPECT_TRUE(makeContent(inputs(1, 0, {}, 0)).state.emphasis);
}

TEST(Content, EveryMissingTextIsNamed) {
    // No text is supplied, so every key is named. The state is (1, 0, 3). Score 1 gives grade 2
    // for criterion 1; score 0 gives grade 3 for criteria 2 to 4. Score 9 has no grade, so
    // criterion 5 is named with its score. The recommendation is (2, 0, 3).
    const Content c = makeContent(inputs(2, 2, {1, 0, 0, 0, 9}, 3));
    EXPECT_EQ(c.missingTexts, (std::vector<std::string>{"1, 0, 3", "1, 1, 2", "1, 2, 3", "1, 3, 3",
                                                        "1, 4, 3", "1, 5 (score 9)", "2, 0, 3"}));
}

}  // namespace
}  // namespace ostrel
