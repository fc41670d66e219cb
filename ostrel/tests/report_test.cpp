// Whole reports on a working folder: the document our Word server saves, read back with
// pugixml for its texts and marks, and converted by LibreOffice as the independent reader.

#include "ostrel/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dictionary/dates.h"
#include "exam/examination.h"
#include "exam/testing/analysed.h"
#include "ostrel/testing/report_fixture.h"
#include "platform/testing/docx_fixture.h"
#include "pulvek/exports.h"
#include "seed/seed.h"

namespace ostrel {
namespace {

using platform::testing::paragraphs;
using platform::testing::parsePart;
using testing::WorkingFolder;

// The registration number every stored patient and request here share; the NoPatient case asks for
// a different one so that no patient matches.
const std::string kNumber = "00017/24/П";
// Day numbers are computed when asked: at static initialisation the calendar is not ready.
std::int32_t examinationDate() {
    // The date of both the stored examinations and the request, which is why failure texts such as
    // the NoExamination one read 05.03.2024.
    return dictionary::dayNumber(2024, 3, 5);
}
// Unlike the day number, the clock value is taken at static initialisation. The NoExamination case
// adds 100 to it and expects 10:15:01 in the message, so one second counts as 100 here.
const std::int32_t kTime = dictionary::clockValue(10, 15, 0);

// Requests go to the shared number and date under the settings file Korvan.INI. Only the time
// varies: StateRowByTheSum passes a later time for each examination it adds, so each request
// reaches the one just stored.
Request request(std::int32_t time = kTime) {
    return {kNumber, examinationDate(), time, "Korvan.INI"};
}

// What one runReport call produced. run always fills outcome, and failure() may only be asked of a
// run that is not ok(). The shown documents and progress stages are recorded by the callbacks in
// the order they came.
struct ReportRun {
    std::optional<Result<fs::path>> outcome;
    std::vector<fs::path> shown;
    std::vector<std::pair<std::string, int>> stages;
    const Failure& failure() const { return outcome->error(); }
    bool ok() const { return outcome->ok(); }
};

// Runs the report with callbacks that record into the returned value instead of showing anything.
// The lambdas capture the local out by reference, which holds only because env, and with it the
// callbacks, ends before out is returned.
ReportRun run(const WorkingFolder& wf, const Request& r) {
    ReportRun out;
    Environment env;
    env.workingFolder = wf.path();
    // A successful run is expected to show exactly the saved file once; a failed run is expected
    // to show nothing.
    env.showDocument = [&out](const fs::path& f) { out.shown.push_back(f); };
    // Each stage is kept as its message with the count of sections done, so the whole sequence can
    // be compared at once.
    env.progress = [&out](const std::string& m, int done) { out.stages.emplace_back(m, done); };
    out.outcome.emplace(runReport(r, env));
    return out;
}

// Joins the operator's text and the detail for assertion messages; an empty string when the run
// succeeded.
std::string why(const ReportRun& r) {
    return r.ok() ? std::string() : r.failure().text + " / " + r.failure().detail;
}

// The statistics rows the results window shows for that examination, as the report types them.
std::vector<std::vector<std::string>> windowRows(
    WorkingFolder& wf, const dictionary::Stored<dictionary::PersonRecord>& p, dictionary::RowId id,
    std::uint8_t standart) {
    // Opens the examination the way the results window does, with the given band convention and
    // the library's norms, so the rows are the reference the report's statistics table must match.
    auto e = exam::openExamination(wf.tables(), p, id, standart, pulvek::libraryNorma);
    // A failure is reported here but still returns no rows, so the caller's size assertion stops
    // the test rather than indexing an empty vector.
    EXPECT_TRUE(e);
    std::vector<std::vector<std::string>> rows;
    if (!e) return rows;
    for (const auto& r : (*e)->statistics) {
        std::string caption = r.caption;
        while (!caption.empty() && caption.back() == ' ') caption.pop_back();
        // Caption, value and norm, the three columns of the report's statistics table in that
        // order.
        rows.push_back({caption, r.value, r.norm});
    }
    return rows;
}

// The runs with text in a cell of a table of the saved document.
std::vector<pugi::xml_node> cellRuns(const pugi::xml_document& doc, int table, int row, int col) {
    // Top-level body tables in document order. The tests use index 0 for the state table, 1 for
    // the assessment and 2 for the statistics.
    const auto tables = doc.select_nodes("//w:body/w:tbl");
    const auto trs = tables[std::size_t(table)].node().children("w:tr");
    // Rows are counted from the table's first w:tr, so row 0 is the heading where a table has one.
    const pugi::xml_node tr = *std::next(trs.begin(), row);
    // The cells are gathered into a vector so that at() throws on a column the row lacks instead
    // of reading past it.
    std::vector<pugi::xml_node> cells(tr.children("w:tc").begin(), tr.children("w:tc").end());
    std::vector<pugi::xml_node> runs;
    // Only runs that carry a w:t count, so empty runs that hold formatting alone cannot change the
    // colour or boldness a cell is judged by.
    for (const auto& r : cells.at(std::size_t(col)).select_nodes(".//w:r[w:t]")) {
        runs.push_back(r.node());
    }
    return runs;
}
std::string colourOf(const pugi::xml_node& run) {
    // Yields an empty string when the run has no properties or no colour, since pugixml gives
    // empty nodes and values for missing children.
    return run.child("w:rPr").child("w:color").attribute("w:val").value();
}
bool boldOf(const pugi::xml_node& run) {
    // A w:b element counts as bold unless its value is "0". Without a w:val the value reads as "",
    // so a bare w:b is bold.
    const pugi::xml_node b = run.child("w:rPr").child("w:b");
    return b && std::string(b.attribute("w:val").value()) != "0";
}
// The colour all runs of a cell share ("mixed" when they differ, "" without runs).
std::string cellColour(const pugi::xml_document& doc, int table, int row, int col) {
    // The first run sets the colour, and every later run must repeat it; the first that differs
    // ends the scan with "mixed".
    std::string c;
    for (const auto& r : cellRuns(doc, table, row, col)) {
        if (!c.empty() && c != colourOf(r)) return "mixed";
        c = colourOf(r);
    }
    return c;
}
bool cellBold(const pugi::xml_document& doc, int table, int row, int col) {
    const auto runs = cellRuns(doc, table, row, col);
    // A cell without text runs is never bold; otherwise every one of its runs must be.
    return !runs.empty() &&
           std::all_of(runs.begin(), runs.end(), [](const auto& r) { return boldOf(r); });
}

// The state table's row of that digit (row 0 is the heading).
int stateRow(int digit) {
    // For example, digit 3 is found on row 4.
    return digit + 1;
}

// Each test gets its own working folder, so the patients and examinations of one test never reach
// another.
class Report : public ::testing::Test {
  protected:
    // Sex 2 prints as "Женский" and sex 1 as "Мужской" in the tests below.
    dictionary::Stored<dictionary::PersonRecord> patient(std::uint8_t sex = 2) {
        return wf.addPatient(testing::patient(kNumber, sex));
    }
    // Stores an examination at the shared date and time whose analysis is built from the given
    // PARS, five criterion scores and conclusion, with an empty extremum group, and returns its
    // row.
    dictionary::RowId chosen(std::uint32_t pars, std::array<std::int32_t, 5> criteria,
                             std::uint8_t zakl) {
        const auto g = testing::chosenResult(pars, criteria, zakl);
        return wf.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                                 exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
    }
    WorkingFolder wf;
};

TEST_F(Report, IsFilledWithThePatientTheStateTheTextsAndTheStatistics) {
    const auto p = patient();
    // PARS 4, criterion scores 2, 1, 0, -1 and -2, conclusion 8: every colour and text expected
    // below follows from these.
    const dictionary::RowId id = chosen(4, {2, 1, 0, -1, -2}, 8);
    const ReportRun r = run(wf, request());
    ASSERT_TRUE(r.ok()) << why(r);
    // The report is saved as Ostrel.doc in the working folder, and the outcome carries that path
    // as an absolute one.
    const fs::path out = fs::absolute(wf.path() / "Ostrel.doc");
    EXPECT_EQ(**r.outcome, out);
    EXPECT_EQ(r.shown, std::vector<fs::path>{out}) << "Word is made visible with the saved report";
    // Starting Word and preparing the data both report 0 sections done; each section after them
    // raises the count by one, up to 4 for the statistics.
    EXPECT_EQ(r.stages, (std::vector<std::pair<std::string, int>>{{"Запуск Microsoft Word", 0},
                                                                  {"Подготовка данных", 0},
                                                                  {"Паспортные данные", 1},
                                                                  {"Состояние", 2},
                                                                  {"Рекомендации", 3},
                                                                  {"Статистика", 4}}));

    const auto doc = parsePart(out, "word/document.xml");
    const auto all = paragraphs(doc);
    const auto has = [&all](const std::string& s) {
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    EXPECT_TRUE(has("Пациент: Петрова Анна Сергеевна"));
    EXPECT_TRUE(has("Пол: Женский\tДата рождения: 23.04.1979"));
    EXPECT_TRUE(has("Дата исследования: 05.03.2024\tВремя исследования: 10:15:00"));

    // The state table: PARS 4 emphasises the row of 3, its three cells black and bold.
    for (int digit = 0; digit <= 9; ++digit) {
        for (int col = 0; col < 3; ++col) {
            const bool marked = digit == 3;
            EXPECT_EQ(cellColour(doc, 0, stateRow(digit), col), marked ? "000000" : "808080")
                << digit << " " << col;
            EXPECT_EQ(cellBold(doc, 0, stateRow(digit), col), marked) << digit << " " << col;
        }
    }

    // The assessment table: conclusion 8 is not normal (red); criteria 1, 2 and 5 are marked.
    EXPECT_EQ(platform::testing::tableRows(doc, 1),
              (std::vector<std::vector<std::string>>{
                  {"Состояние:", testing::stateName(8)},
                  {"Суммарный эффект регуляции", testing::criterionName(1, 1)},
                  {"Функция автоматизма", testing::criterionName(2, 2)},
                  {"Вегетативный гомеостаз", testing::criterionName(3, 3)},
                  {"Устойчивость регуляции", testing::criterionName(4, 4)},
                  {"Подкорковые центры и спектр", testing::criterionName(5, 5)}}));
    // The first row is the state (conclusion 8, red). After it come criteria 1 to 5, whose scores
    // 2, 1, 0, -1, -2 mark criteria 1, 2 and 5 red under the rule traced in the LibreOffice test
    // below.
    const char* colours[] = {"FF0000", "FF0000", "FF0000", "000000", "000000", "FF0000"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cellColour(doc, 1, row, 1), colours[row]) << row;
        EXPECT_TRUE(cellBold(doc, 1, row, 1)) << row;
    }

    // The conclusion: the state's text and those of the marked criteria, then the
    // recommendations.
    const auto at = std::find(all.begin(), all.end(), "Заключение:");
    ASSERT_NE(at, all.end());
    // Eleven paragraphs follow the heading: the state's text, then the text of each marked
    // criterion, then "Рекомендации:" and the recommendation, each pair split by an empty
    // paragraph. The criterion grade is 3 minus the score, so score 2 gives criterionText(1, 1).
    EXPECT_EQ(
        std::vector<std::string>(at + 1, at + 12),
        (std::vector<std::string>{testing::stateText(8), "", testing::criterionText(1, 1), "",
                                  testing::criterionText(2, 2), "", testing::criterionText(5, 5),
                                  "", "Рекомендации:", "", testing::recommendationText(8)}));

    // The statistics on their own page, the window's 48 rows in their colours.
    EXPECT_TRUE(has("\fСтатистика:"));
    const auto rows = platform::testing::tableRows(doc, 2);
    // Convention 0 is the one the report is expected to use when the settings do not choose
    // another.
    auto expected = windowRows(wf, p, id, 0);
    ASSERT_EQ(expected.size(), 48u);
    // The report's table has a heading row that the window's list lacks, so it is put in front of
    // the expected rows.
    expected.insert(expected.begin(), {"Показатель", "Значение", "Нормы"});
    EXPECT_EQ(rows, expected);
    auto opened = exam::openExamination(wf.tables(), p, id, 0, pulvek::libraryNorma);
    ASSERT_TRUE(opened);
    for (int i = 0; i < 48; ++i) {
        const auto kind = (*opened)->statistics[std::size_t(i)].kind;
        // Headings are navy 000080 and values outside their norms red; every other row is black.
        const char* colour = kind == exam::RowKind::Heading   ? "000080"
                             : kind == exam::RowKind::Outside ? "FF0000"
                                                              : "000000";
        for (int col = 0; col < 3; ++col) {
            if (cellRuns(doc, 2, i + 1, col).empty()) continue;  // a heading's empty cells
            EXPECT_EQ(cellColour(doc, 2, i + 1, col), colour) << "row " << i + 1 << " " << col;
        }
    }
    // The template is as it was.
    const auto templ =
        paragraphs(parsePart(seed::reportTemplateFile(wf.path()), "word/document.xml"));
    // The template still holds its placeholder names after the run, so the report fills a copy of
    // it and leaves the template's own text in place.
    EXPECT_NE(std::find(templ.begin(), templ.end(), "Пациент: Fio1 Fio2 Fio3"), templ.end());
}

// Names and knowledge-base texts with quotes, parentheses, commas and the path language's own
// words arrive in the document as they are; a name holding a placeholder's letters keeps them.
TEST_F(Report, PatientAndKnowledgeTextsArriveWhole) {
    dictionary::PersonRecord person = testing::patient(kNumber, 1);
    person.FIRSTNAME = "О\"Коннор-Sexton";
    person.SECONDNAME = "Timea, (Мария)";
    // The placeholder's letters in quotes must come through as they are, not be replaced a second
    // time by the patient's name.
    person.LASTNAME = "\"Fio2\"";
    wf.addPatient(person);
    // A chosen result with the knowledge base's tricky conclusion, whose texts carry the quotes
    // and command words checked below.
    chosen(7, {2, 2, 2, -1, 0}, testing::kTrickyConclusion);
    const ReportRun r = run(wf, request());
    ASSERT_TRUE(r.ok()) << why(r);
    const auto all = paragraphs(parsePart(**r.outcome, "word/document.xml"));
    const auto has = [&all](const std::string& s) {
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    // The fields appear in the order FIRSTNAME, SECONDNAME, LASTNAME, one space apart. The third
    // paragraph is printed on failure because the patient line is expected there.
    EXPECT_TRUE(has("Пациент: О\"Коннор-Sexton Timea, (Мария) \"Fio2\"")) << all[2];
    EXPECT_TRUE(has("Пол: Мужской\tДата рождения: 23.04.1979")) << all[3];
    // The state's text of two paragraphs, typed as one command.
    const auto at = std::find(all.begin(), all.end(), "Заключение:");
    ASSERT_NE(at, all.end());
    // Text that reads like the typing command's own syntax must land verbatim; the second
    // paragraph must then be a paragraph of its own, not part of the same line.
    EXPECT_EQ(*(at + 1),
              "Напряжение \"выраженное\"), Selection.TypeText(\"лишнее\"); True, False.");
    EXPECT_EQ(*(at + 2), "Второй абзац заключения 13.");
    EXPECT_TRUE(has(testing::recommendationText(testing::kTrickyConclusion)));
}

// Norms of a patient without a birthday, or with one after the examination, are not his age's:
// a red line between the statistics' heading and their table says so, as the results window
// does over its list. With a known age there is no such line.
TEST_F(Report, NormsOfAnUnknownAgeAreSaidNotToBeAgeMatched) {
    // A birthday of 0 is the case with no date given, and the day after the examination is one
    // later than it. The 1979 date gives a known age and expects no note.
    const struct {
        std::int32_t birthday;
        std::string note;
    } cases[] = {
        {0, "Нормы не соответствуют возрасту: дата рождения не указана."},
        {examinationDate() + 1,
         "Нормы не соответствуют возрасту: дата рождения позже даты обследования."},
        {dictionary::dayNumber(1979, 4, 23), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        // A fresh folder for each case, since every case stores a patient under the same number.
        WorkingFolder folder;
        dictionary::PersonRecord person = testing::patient(kNumber);
        person.BIRTHDAY = c.birthday;
        folder.addPatient(person);
        folder.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                              exam::testing::analyse(2, 44).blob);
        const ReportRun r = run(folder, request());
        ASSERT_TRUE(r.ok()) << why(r);
        const auto doc = parsePart(**r.outcome, "word/document.xml");
        // 49 rows are the heading row plus the 48 statistics rows.
        EXPECT_EQ(platform::testing::tableRows(doc, 2).size(), 49u)
            << "the statistics are all there";
        const auto all = paragraphs(doc);
        const auto heading = std::find(all.begin(), all.end(), "\fСтатистика:");
        ASSERT_NE(heading, all.end());
        ASSERT_NE(heading + 1, all.end());
        if (c.note.empty()) {
            EXPECT_EQ(*(heading + 1), "Показатель") << "the table follows the heading";
            EXPECT_EQ(
                std::count_if(all.begin(), all.end(),
                              [](const std::string& p) { return p.rfind("Нормы не", 0) == 0; }),
                0);
            continue;
        }
        EXPECT_EQ(*(heading + 1), c.note) << "a line of its own over the table";
        EXPECT_EQ(*(heading + 2), "Показатель");
        // A paragraph's text can be split over several runs, so each one's w:t texts are joined
        // before being compared with the note.
        const auto bodyParagraphs = doc.select_nodes("//w:body/w:p[w:r/w:t]");
        std::vector<std::string> colours;
        for (const auto& paragraph : bodyParagraphs) {
            std::string text;
            for (const auto& t : paragraph.node().select_nodes(".//w:t"))
                text += t.node().text().get();
            if (text != c.note) continue;
            for (const auto& run : paragraph.node().select_nodes(".//w:r[w:t]"))
                colours.push_back(colourOf(run.node()));
        }
        ASSERT_FALSE(colours.empty());
        // Every text run of the note's paragraph must be red, not only the first.
        EXPECT_EQ(colours, std::vector<std::string>(colours.size(), "FF0000")) << "in red";
    }
}

// The state row by the sum of the criteria: 0 and 1 share the first row, 10 takes the last, and a
// sum above 10 emphasises none.
TEST_F(Report, StateRowByTheSum) {
    patient();
    // A sum of 11 is none the five criteria give: no report is made of it.
    const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {1, 0}, {10, 9}, {11, -1}};
    std::int32_t time = kTime;
    for (const auto& [pars, digit] : cases) {
        // Each case stores a new examination one clock step later, and the request names that
        // time, so it reaches only that examination.
        ++time;
        const auto g = testing::chosenResult(pars, {0, 0, 0, 0, 0}, 1);
        wf.addExamination(testing::examination(kNumber, examinationDate(), time),
                          exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
        const ReportRun r = run(wf, request(time));
        if (digit < 0) {
            ASSERT_FALSE(r.ok()) << "PARS " << pars;
            EXPECT_EQ(r.failure().kind, Failure::Kind::DamagedAnalysis);
            continue;
        }
        ASSERT_TRUE(r.ok()) << why(r);
        const auto doc = parsePart(**r.outcome, "word/document.xml");
        for (int d = 0; d <= 9; ++d) {
            // Column 1 of each row is checked; exactly the digit's row may be bold.
            EXPECT_EQ(cellBold(doc, 0, stateRow(d), 1), d == digit)
                << "PARS " << pars << " row " << d;
        }
    }
}

// The norms follow the band convention of the settings file, as the results window's do.
TEST_F(Report, NormsFollowTheResultsWindowsBandConvention) {
    const auto p = patient(1);
    const auto analysed = exam::testing::analyse(1, 44);
    const dictionary::RowId id =
        wf.addExamination(testing::examination(kNumber, examinationDate(), kTime), analysed.blob);
    // The window's rows under both conventions; the assertion below requires this recording to
    // give different rows under each.
    const auto convention0 = windowRows(wf, p, id, 0);
    const auto convention1 = windowRows(wf, p, id, 1);
    ASSERT_NE(convention0, convention1) << "the two conventions must differ for this test";
    for (int standart : {1, 0}) {
        // The third argument writes the band convention into the settings file that the report
        // reads.
        wf.writeSettings("DataBase", "DataBase1", standart);
        const ReportRun r = run(wf, request());
        ASSERT_TRUE(r.ok()) << why(r);
        auto rows = platform::testing::tableRows(parsePart(**r.outcome, "word/document.xml"), 2);
        // The heading row is dropped so the report's rows line up with the window's list.
        rows.erase(rows.begin());
        EXPECT_EQ(rows, standart ? convention1 : convention0) << "StandartByte " << standart;
    }
}

// --- failures: no report, the operator is told ------------------------------------------------

struct FailureCase {
    const char* name;
    std::function<void(WorkingFolder&, Request&)> arrange;
    Failure::Kind kind;
    // Matched as a substring of the failure's text, not the whole text.
    const char* says;  // part of the operator's text
};

class ReportFailure : public ::testing::TestWithParam<FailureCase> {};

// Stores the patient and a chosen examination with PARS 2 and conclusion 3 at the shared time,
// returning its row for cases that then damage it.
dictionary::RowId storeChosen(WorkingFolder& wf) {
    wf.addPatient(testing::patient(kNumber));
    const auto g = testing::chosenResult(2, {1, 0, 0, 0, 0}, 3);
    return wf.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                             exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
}

// The shipped template's parts with one text changed.
void templateWith(WorkingFolder& wf, const std::string& from, const std::string& to) {
    // The shipped template parts are copied from the source tree into the folder, one text is
    // replaced in document.xml, and the template is rebuilt from them.
    const fs::path parts = wf.path() / "parts";
    fs::copy(seed::reportTemplateParts(fs::path(KORVAN_SOURCE_DIR) / "data"), parts,
             fs::copy_options::recursive);
    std::string xml = platform::testing::readFile(parts / "word" / "document.xml");
    const auto at = xml.find(from);
    // Only the first occurrence is replaced; if the text is absent the helper stops here and the
    // test fails.
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, from.size(), to);
    platform::testing::writeFile(parts / "word" / "document.xml", xml);
    ASSERT_TRUE(seed::writeTemplate(parts, seed::reportTemplateFile(wf.path())));
}

TEST_P(ReportFailure, WritesNoReport) {
    const FailureCase& c = GetParam();
    // NoTemplate is the only case built with false, and its arrange only stores an examination, so
    // its missing template comes from this argument.
    WorkingFolder wf(std::string(c.name) != "NoTemplate");
    Request r = request();
    c.arrange(wf, r);
    const ReportRun got = run(wf, r);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.failure().kind, c.kind) << got.failure().text;
    EXPECT_NE(got.failure().text.find(c.says), std::string::npos) << got.failure().text;
    EXPECT_FALSE(got.failure().detail.empty());
    // A failed run leaves no report file behind and shows no document.
    EXPECT_FALSE(fs::is_regular_file(wf.path() / "Ostrel.doc"));
    EXPECT_TRUE(got.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFailure,
    ::testing::Values(
        FailureCase{"NoPatient",
                    [](WorkingFolder& wf, Request& r) {
                        storeChosen(wf);
                        // The patient is stored under the shared number, so this other number
                        // matches no patient.
                        r.number = "00018/24/П";
                    },
                    Failure::Kind::NoPatient,
                    "Пациент с регистрационным номером «00018/24/П» не найден"},
        FailureCase{"NoExamination",
                    [](WorkingFolder& wf, Request& r) {
                        storeChosen(wf);
                        // 100 clock units later than the stored examination, which the message
                        // must show as 10:15:01.
                        r.restime += 100;
                    },
                    Failure::Kind::NoExamination, "от 05.03.2024 10:15:01 не найдено"},
        FailureCase{"BlobOfAnotherSize",
                    [](WorkingFolder& wf, Request&) { wf.damageBlob(storeChosen(wf), 781024); },
                    Failure::Kind::DamagedAnalysis, "Нарушение структуры данных"},
        FailureCase{"NoAnalysis",
                    [](WorkingFolder& wf, Request&) {
                        wf.addPatient(testing::patient(kNumber));
                        // An examination stored with an empty analysis blob.
                        wf.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                                          {});
                    },
                    Failure::Kind::DamagedAnalysis, "не читаются"},
        FailureCase{"NoTemplate", [](WorkingFolder& wf, Request&) { storeChosen(wf); },
                    Failure::Kind::NoTemplate, "не найден"},
        FailureCase{"TemplateWithoutStatistics",
                    [](WorkingFolder& wf, Request&) {
                        storeChosen(wf);
                        // The statistics heading's text is changed, so the report finds no place
                        // for the statistics.
                        templateWith(wf, ">Статистика:<", ">Итоги:<");
                    },
                    Failure::Kind::NoTemplate, "«Статистика:»"},
        FailureCase{"TemplateWithoutStateTable",
                    [](WorkingFolder& wf, Request&) {
                        storeChosen(wf);
                        // PARS 2 looks for the row of 1, which this template lacks.
                        templateWith(wf, ">1<", ">один<");
                    },
                    Failure::Kind::NoTemplate, "«1»"},
        FailureCase{"ReportFileTaken",
                    [](WorkingFolder& wf, Request&) {
                        storeChosen(wf);
                        // A directory where the report file goes makes the save fail after the
                        // document has been filled.
                        fs::create_directory(wf.path() / "Ostrel.doc");
                    },
                    Failure::Kind::Save, "Не удалось сохранить отчет"},
        FailureCase{"NoKnowledgeBase",
                    [](WorkingFolder& wf, Request&) {
                        storeChosen(wf);
                        // The knowledge base file is removed from the folder the default settings
                        // name.
                        fs::remove(wf.path() / "DataBase1" / "Korvan_I.db");
                    },
                    Failure::Kind::Tables, "Не удалось прочитать базу знаний"},
        FailureCase{"SettingsPointAtAnEmptyFolder",
                    [](WorkingFolder& wf, Request&) {
                        storeChosen(wf);
                        fs::create_directory(wf.path() / "Elsewhere");
                        // The settings name an empty folder for the patient data, so the report
                        // finds no patients' tables there.
                        wf.writeSettings("Elsewhere", "DataBase1");
                    },
                    Failure::Kind::Tables, "Нет данных пациентов"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pointed at a folder without patient data, the report leaves it as it was.
TEST(ReportSettings, AFolderWithoutPatientDataIsNotFilledWithEmptyTables) {
    WorkingFolder wf;
    fs::create_directory(wf.path() / "Elsewhere");
    wf.writeSettings("Elsewhere", "DataBase1");
    const ReportRun r = run(wf, request());
    ASSERT_FALSE(r.ok());
    // The failed run must not have created any files in the folder the settings named.
    EXPECT_TRUE(fs::is_empty(wf.path() / "Elsewhere"));
}

// Without a settings file (three arguments) the folders take their defaults.
TEST(ReportSettings, WithoutASettingsFileTheDefaultFoldersServe) {
    WorkingFolder wf;
    storeChosen(wf);
    // Settings that name missing folders are written, and clearing the settings file below must
    // keep them from being read.
    wf.writeSettings("Elsewhere", "Nowhere");
    Request r = request();
    r.settingsFile.clear();
    const ReportRun got = run(wf, r);
    EXPECT_TRUE(got.ok()) << why(got);
}

// --- LibreOffice reads the reports -----------------------------------------------------------

std::vector<std::string> lines(std::string s) {
    // LibreOffice's UTF-8 text may start with a byte-order mark; it is dropped so the first line
    // compares as written.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);  // byte-order mark
    std::vector<std::string> out;
    std::string line;
    for (char c : s) {
        // Carriage returns and the form feed of the page break are dropped, so lines compare
        // without them.
        if (c == '\r' || c == '\f') continue;
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a newline is kept; a final empty line is not added.
    if (!line.empty()) out.push_back(line);
    return out;
}

TEST(ReportText, LibreOfficeReadsTheReportsAsTheyWereFilled) {
    // A recording analysed by the library, and the chosen examination with the tricky texts.
    WorkingFolder analysedFolder, trickyFolder;
    const auto p = analysedFolder.addPatient(testing::patient(kNumber, 2));
    const auto analysed = exam::testing::analyse(2, 44);
    const dictionary::RowId id = analysedFolder.addExamination(
        testing::examination(kNumber, examinationDate(), kTime), analysed.blob);
    trickyFolder.addPatient(testing::patient(kNumber, 1));
    const auto g = testing::chosenResult(5, {-2, -1, 2, 0, 0}, testing::kTrickyConclusion);
    trickyFolder.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                                exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
    const ReportRun a = run(analysedFolder, request());
    ASSERT_TRUE(a.ok()) << why(a);
    const ReportRun t = run(trickyFolder, request());
    ASSERT_TRUE(t.ok()) << why(t);

    // Two names, one call of LibreOffice.
    const fs::path dir = analysedFolder.path() / "converted";
    fs::create_directories(dir);
    const fs::path first = dir / "Analysed.doc", second = dir / "Tricky.doc";
    fs::copy_file(**a.outcome, first);
    fs::copy_file(**t.outcome, second);
    ASSERT_TRUE(platform::testing::convertWithLibreOffice(
        {first, second}, "txt:Text (encoded):UTF8", dir, analysedFolder.path() / "profile"))
        << platform::testing::readFile(dir / "soffice.log");

    const std::vector<std::string> text = lines(platform::testing::readFile(dir / "Analysed.txt"));
    // Gives the index of the first line equal to s at or after from, or text.size() when there is
    // none.
    const auto find = [&text](const std::string& s, std::size_t from = 0) {
        return std::size_t(std::find(text.begin() + std::ptrdiff_t(from), text.end(), s) -
                           text.begin());
    };
    const auto has = [&](const std::string& s) { return find(s) < text.size(); };
    EXPECT_TRUE(has("ЗАКЛЮЧЕНИЕ"));
    EXPECT_TRUE(has("Пациент: Петрова Анна Сергеевна"));
    EXPECT_TRUE(has("Пол: Женский\tДата рождения: 23.04.1979"));
    EXPECT_TRUE(has("Дата исследования: 05.03.2024\tВремя исследования: 10:15:00"));

    // The analysed examination's own state and criteria, read back from its stored groups.
    auto groups = analysedFolder.tables().inspections().readAnalysis(id);
    ASSERT_TRUE(groups);
    const pulvek::KorvanGroup& k = *groups->korvan;
    ASSERT_GE(k.ZAKL, 1);
    EXPECT_TRUE(has(testing::stateName(k.ZAKL)));
    EXPECT_TRUE(has(testing::stateText(k.ZAKL)));
    EXPECT_TRUE(has(testing::recommendationText(k.ZAKL)));
    for (int c = 1; c <= 5; ++c) {
        // The grade shown is 3 minus the score. Criterion 2 is marked at scores 1 and -2; the
        // others beyond ±1. For instance score 1 marks criterion 2 with grade 2 but leaves
        // criterion 1 unmarked.
        const int score = k.NSR[std::size_t(c)];
        const int grade = 3 - score;
        const bool marked = c == 2 ? (score == 1 || score == -2) : (score < -1 || score > 1);
        EXPECT_TRUE(has(testing::criterionName(c, grade))) << c;
        EXPECT_EQ(has(testing::criterionText(c, grade)), marked) << c;
    }
    // The state table: the digit's row is where its state stands.
    const std::size_t state = find("Функциональное состояние:");
    ASSERT_LT(state, text.size());
    // PARS 0 and 1 share the first row, and higher values move one row up per unit, so PARS 4
    // gives digit 3.
    const int digit = k.PARS == 0 ? 0 : int(k.PARS) - 1;
    // The text puts each table cell on its own line, so the line after the digit, searched from
    // the state heading on, is its state's name.
    const std::size_t row = find(std::to_string(digit), state);
    ASSERT_LT(row + 1, text.size());
    const char* states[] = {"Оптимальный уровень регуляции",
                            "Нормальный уровень регуляции",
                            "Умеренное функциональное напряжение",
                            "Выраженное функциональное напряжение",
                            "Резко выраженное функциональное напряжение",
                            "Перенапряжение регуляторных механизмов",
                            "Резко выраженное перенапряжение регуляторных механизмов",
                            "Истощение регуляторных систем",
                            "Резко выраженное истощение регуляторных систем",
                            "Срыв механизмов регуляции"};
    EXPECT_EQ(text[row + 1], states[digit]);

    // The 48 rows with the texts the results window shows, cell by cell after the heading.
    const std::size_t heading = find("Показатель");
    ASSERT_LT(heading + 2, text.size());
    EXPECT_EQ(text[heading + 1], "Значение");
    EXPECT_EQ(text[heading + 2], "Нормы");
    const auto rows = windowRows(analysedFolder, p, id, 0);
    ASSERT_EQ(rows.size(), 48u);
    ASSERT_LE(heading + 3 + 48 * 3, text.size());
    for (std::size_t i = 0; i < 48; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(text[heading + 3 + i * 3 + c], rows[i][c])
                << "row " << i + 1 << " cell " << c;
        }
    }
    // The indentation of the captions survives LibreOffice's conversion.
    EXPECT_EQ(rows[1][0], "   Количество NN-интервалов");
    EXPECT_EQ(rows[47][0], "   Пропуски, шт.");

    const std::vector<std::string> tricky = lines(platform::testing::readFile(dir / "Tricky.txt"));
    for (const std::string& s :
         {std::string("Напряжение \"выраженное\"), Selection.TypeText(\"лишнее\"); True, False."),
          std::string("Второй абзац заключения 13."),
          testing::recommendationText(testing::kTrickyConclusion), testing::criterionName(1, 5),
          testing::criterionText(1, 5), testing::criterionText(3, 1)}) {
        // Each tricky text must arrive whole as one line of the converted text.
        EXPECT_NE(std::find(tricky.begin(), tricky.end(), s), tricky.end()) << s;
    }
}

}  // namespace
}  // namespace ostrel
