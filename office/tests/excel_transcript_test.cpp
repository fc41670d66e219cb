// The Excel class's operations with logic, as the automation host sees them.

#include <gtest/gtest.h>

#include "office/excel_class.h"
#include "platform/automation/recording_host.h"

using namespace office;
using platform::automation::RecordingHost;
using Lines = std::vector<std::string>;

namespace {

// Fixture binding one Excel object to handle 1 of a recording host. The server is attached before
// any test body runs, so each transcript lists only the test's own commands, as the sheet test's
// first expected line shows.
struct ExcelRecorded : ::testing::Test {
    ExcelRecorded() {
        // Attaching comes first because, without a server, the base-class test shows operations
        // failing with NoServer instead of reaching the host.
        host.attachServer(1);
        excel.WINDOW = &host;
        excel.CONTROL = 1;
    }
    RecordingHost host;
    MSExcelClass excel;
};

}  // namespace

// The host accepts the Excel server but holds none. Init first probes the version, then creates
// the server, sets language 1033 and writes visibility last. With the third argument 0 no Activate
// line appears, unlike Word's Init with 1 in the base-class test.
TEST_F(ExcelRecorded, StartCreatesExcelAndSetsTheLanguage) {
    RecordingHost fresh;
    fresh.acceptServer("Excel.Application");
    MSExcelClass x;
    ASSERT_TRUE(x.Init(&fresh, 4, 1, 0, 1).ok());
    EXPECT_EQ(fresh.transcript(),
              (Lines{"get Application.Version", "control Create = Excel.Application",
                     "control Language = 1033", "set Visible = 1"}));
}

// Together the two AddSheet calls send three Sheets.Add commands. Sheet indexes and names are sent
// as given.
TEST_F(ExcelRecorded, SheetsAreAddedAndNamedWithinTheirLimit) {
    ASSERT_TRUE(excel.AddSheet(3).ok());
    ASSERT_TRUE(excel.AddSheet(0).ok());
    const std::string forty = "Показатели вариабельности ритма сердца 1";  // 40 letters
    // Names are clipped to 31 letters, counted as characters rather than UTF-8 bytes. The
    // 40-letter name keeps "Показатели вариабельности ритма", which is 10 + 1 + 14 + 1 + 5 = 31
    // letters.
    ASSERT_TRUE(excel.SetSheetName(2, forty).ok());
    // An index of -1 goes out unchanged as Sheets(-1).
    ASSERT_TRUE(excel.SetSheetName(-1, "Итог").ok());
    ASSERT_TRUE(excel.SelectSheet(3).ok());
    // Each quote inside the name is doubled within the quoted argument.
    ASSERT_TRUE(excel.SelectSheetByName("Лист \"1\"").ok());
    EXPECT_EQ(host.transcript(), (Lines{"get Sheets.Add", "get Sheets.Add", "get Sheets.Add",
                                        "set Sheets(2).Name = Показатели вариабельности ритма",
                                        "set Sheets(-1).Name = Итог", "get Sheets(3).Select",
                                        "get Sheets(\"Лист \"\"1\"\"\").Select"}));
}

// Assign and InsertColumn select first and store the host's answer to that select in OBJECT. They
// then act on ActiveCell or Selection.
TEST_F(ExcelRecorded, SelectingKeepsTheAnswerAsTheObject) {
    host.answer("Cells(2,3).Select", "-1");
    ASSERT_TRUE(excel.Assign(2, 3, "=R1C1*2").ok());
    EXPECT_EQ(excel.OBJECT, "-1");
    host.answer("Range(\"Итого\").Select", std::string(40, 'r'));
    ASSERT_TRUE(excel.Assign("Итого", "42").ok());
    // A 40-character answer is stored as its first 19 characters.
    EXPECT_EQ(excel.OBJECT, std::string(19, 'r'));
    host.answer("Columns(\"B\").Select", "#8");
    // InsertColumn and InsertColumnByNumber both end with Selection.Insert(-4161), while InsertRow
    // ends with Selection.Insert(-4121). Only the select differs: Columns("B"), Rows(4) or
    // Columns(7).
    ASSERT_TRUE(excel.InsertColumn("B").ok());
    EXPECT_EQ(excel.OBJECT, "#8");
    ASSERT_TRUE(excel.InsertRow(4).ok());
    ASSERT_TRUE(excel.InsertColumnByNumber(7).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"get Cells(2,3).Select", "set ActiveCell.FormulaR1C1 = =R1C1*2",
                     "get Range(\"Итого\").Select", "set ActiveCell.FormulaR1C1 = 42",
                     "get Columns(\"B\").Select", "get Selection.Insert(-4161)",
                     "get Rows(4).Select", "get Selection.Insert(-4121)", "get Columns(7).Select",
                     "get Selection.Insert(-4161)"}));
    // A refused selection stops the assignment.
    host.clearTranscript();
    // A raised error on the select makes Assign fail before the formula is written, so the
    // transcript holds only the select.
    host.raise("Range(\"Z\").Select", "no such name");
    EXPECT_FALSE(excel.Assign("Z", "1").ok());
    EXPECT_EQ(host.transcript(), (Lines{"get Range(\"Z\").Select"}));
}

TEST_F(ExcelRecorded, ReplaceFillsOneNamedCellOrEveryOccurrence) {
    ASSERT_TRUE(excel.Replace("B2", "Иванов", 0, 1).ok());
    ASSERT_TRUE(excel.Replace("Fio \"1\"", "Петров", 1, 0).ok());
    ASSERT_TRUE(excel.Replace("x", "y", 0, 2).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"get Application.Goto(\"B2\")", "set ActiveCell.FormulaR1C1 = Иванов",
                     "get Cells.Replace(\"Fio \"\"1\"\"\",\"Петров\",1,1,1)",
                     "get Cells.Replace(\"x\",\"y\",1,1,0)"}));
}

// Each margin is converted by asking CentimetersToPoints, and the answer text is written
// unchanged, in the order top, bottom, left, right. For example, 2 cm comes back as
// 56.6929133858268 points.
TEST_F(ExcelRecorded, MarginsTakeTheConvertedValueExcelAnswers) {
    host.answer("CentimetersToPoints(2)", "56.6929133858268");
    host.answer("CentimetersToPoints(1)", "28.3464566929134");
    host.answer("CentimetersToPoints(3)", "85.0393700787402");
    host.answer("CentimetersToPoints(0)", "0");
    ASSERT_TRUE(excel.SetMargins(2, 1, 3, 0).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{
                  "get CentimetersToPoints(2)",
                  "set Application.ActiveSheet.PageSetup.TopMargin = 56.6929133858268",
                  "get CentimetersToPoints(1)",
                  "set Application.ActiveSheet.PageSetup.BottomMargin = 28.3464566929134",
                  "get CentimetersToPoints(3)",
                  "set Application.ActiveSheet.PageSetup.LeftMargin = 85.0393700787402",
                  "get CentimetersToPoints(0)",
                  "set Application.ActiveSheet.PageSetup.RightMargin = 0",
              }));
    host.clearTranscript();
    // A refused first conversion ends SetMargins before any margin is written or any further
    // conversion is asked.
    host.raise("CentimetersToPoints(5)", "busy");
    EXPECT_FALSE(excel.SetMargins(5, 1, 1, 1).ok());
    EXPECT_EQ(host.transcript(), (Lines{"get CentimetersToPoints(5)"}));
}

// A name that is empty or only blanks adds a new workbook and drops the password. A real name is
// opened; a password goes as the fifth argument, after four empty slots, with its quote doubled.
TEST_F(ExcelRecorded, OpenFileWithABlankNameCreatesAWorkbook) {
    ASSERT_TRUE(excel.OpenFile("   ").ok());
    ASSERT_TRUE(excel.OpenFile("", "secret").ok());
    ASSERT_TRUE(excel.OpenFile("C:\\Отчёты\\Итог.xls").ok());
    ASSERT_TRUE(excel.OpenFile("a.xls", "p\"w").ok());
    ASSERT_TRUE(excel.CreateFile("Шаблон.xlt").ok());
    EXPECT_EQ(host.transcript(), (Lines{"get Workbooks.Add", "get Workbooks.Add",
                                        "get Workbooks.Open(\"C:\\Отчёты\\Итог.xls\")",
                                        "get Workbooks.Open(\"a.xls\",,,,\"p\"\"w\")",
                                        "get Workbooks.Add(\"Шаблон.xlt\")"}));
}

// A text without tabs or line breaks goes to ActiveCell.Formula. A tabbed text is split instead:
// each tab moves one column and each \r\n or \n moves one row, through
// ActiveCell.Offset(row,column). The trailing break adds no empty row.
TEST_F(ExcelRecorded, TextIsEnteredThroughTheCellsNotTheClipboard) {
    ASSERT_TRUE(excel.ExecFunction("=SUM(A1:A3)").ok());
    ASSERT_TRUE(excel.ExecFunction("ЧСС\t72\r\nSDNN\t45\n").ok());
    EXPECT_EQ(host.transcript(), (Lines{
                                     "set ActiveCell.Formula = =SUM(A1:A3)",
                                     "set ActiveCell.Offset(0,0).Formula = ЧСС",
                                     "set ActiveCell.Offset(0,1).Formula = 72",
                                     "set ActiveCell.Offset(1,0).Formula = SDNN",
                                     "set ActiveCell.Offset(1,1).Formula = 45",
                                 }));
    for (const std::string& line : host.transcript())
        EXPECT_EQ(line.find("Paste"), std::string::npos) << line;
}

// GraphBackground's six numbers go in order to the plot area border's colour index, weight and
// line style, then to the interior's colour index, pattern colour index and pattern. The title
// setters select the chart area first. DataSource(9) sends only the two data-table switches,
// without the 9. PrintDoc's copies land in PrintOut's third slot. All six header and footer texts
// are written, even when empty.
TEST_F(ExcelRecorded, ChartsAndPageAsSent) {
    ASSERT_TRUE(excel.Graph(4, 2, "Диаграмма 1").ok());
    ASSERT_TRUE(excel.GraphBackground(1, 2, 3, 4, 5, -6).ok());
    ASSERT_TRUE(excel.SetGraphTitle("ВСР").ok());
    ASSERT_TRUE(excel.SetYAxisTitle("мс").ok());
    ASSERT_TRUE(excel.ShowLines(2, 1, 0).ok());
    ASSERT_TRUE(excel.DataSource(9).ok());
    ASSERT_TRUE(excel.LocateLegend(-4107).ok());
    ASSERT_TRUE(excel.PrintDoc(2).ok());
    ASSERT_TRUE(excel.Save("/tmp/итог.xls", 56, "a", "", 1).ok());
    ASSERT_TRUE(excel.HeaderFooter("L", "C", "R", "", "&P", "").ok());
    EXPECT_EQ(host.transcript(),
              (Lines{
                  "get Charts.Add",
                  "set ActiveChart.ChartType = 4",
                  "get ActiveChart.Location(2, \"Диаграмма 1\")",
                  "get ActiveChart.PlotArea.Select",
                  "set Selection.Border.ColorIndex = 1",
                  "set Selection.Border.Weight = 2",
                  "set Selection.Border.LineStyle = 3",
                  "set Selection.Interior.ColorIndex = 4",
                  "set Selection.Interior.PatternColorIndex = 5",
                  "set Selection.Interior.Pattern = -6",
                  "get ActiveChart.ChartArea.Select",
                  "set ActiveChart.HasTitle = 1",
                  "set ActiveChart.ChartTitle.Characters.Text = ВСР",
                  "get ActiveChart.ChartArea.Select",
                  "set ActiveChart.Axes(2,1).HasTitle = 1",
                  "set ActiveChart.Axes(2,1).AxisTitle.Characters.Text = мс",
                  "get ActiveChart.PlotArea.Select",
                  "set ActiveChart.Axes(2).HasMajorGridlines = 1",
                  "set ActiveChart.Axes(2).HasMinorGridlines = 0",
                  "set ActiveChart.HasDataTable = 1",
                  "set ActiveChart.DataTable.ShowLegendKey = 1",
                  "get ActiveChart.Legend.Select",
                  "set Selection.Position = -4107",
                  "get ActiveSheet.PrintOut(,,2,,,,,)",
                  "get Application.ActiveWorkbook.SaveAs(\"/tmp/итог.xls\",56,\"a\",1,\"\",1,1)",
                  "set ActiveSheet.PageSetup.LeftHeader = L",
                  "set ActiveSheet.PageSetup.CenterHeader = C",
                  "set ActiveSheet.PageSetup.RightHeader = R",
                  "set ActiveSheet.PageSetup.LeftFooter = ",
                  "set ActiveSheet.PageSetup.CenterFooter = &P",
                  "set ActiveSheet.PageSetup.RightFooter = ",
              }));
}

// GetAlignment keeps one byte of the answer: -4108 = -17 × 256 + 244, so it gives 244, while 3
// stays 3. Given a row and column, it reads Cells(row,column) instead of Selection.
TEST_F(ExcelRecorded, AlignmentGoesToTheHorizontalAlignment) {
    host.answer("Selection.HorizontalAlignment", "-4108");
    host.answer("Cells(1,2).HorizontalAlignment", "3");
    EXPECT_EQ(excel.GetAlignment().value(), 244);  // the low byte of -4108
    EXPECT_EQ(excel.GetAlignment(1, 2).value(), 3);
    ASSERT_TRUE(excel.SetAlignment(7).ok());
    ASSERT_TRUE(excel.SetAlignment("A1:B2", 2).ok());
    // Excel's SetFormat sends name, size, bold and italic, then the alignment as
    // HorizontalAlignment. The colour 255 is not sent and no version is asked, unlike Word's
    // SetFormat.
    ASSERT_TRUE(excel.SetFormat("Arial", 10, 255, 1, 0, 4).ok());
    EXPECT_EQ(host.transcript(), (Lines{
                                     "get Selection.HorizontalAlignment",
                                     "get Cells(1,2).HorizontalAlignment",
                                     "set Selection.HorizontalAlignment = 7",
                                     "set Range(\"A1:B2\").HorizontalAlignment = 2",
                                     "set Selection.Font.Name = Arial",
                                     "set Selection.Font.Size = 10",
                                     "set Selection.Font.Bold = 1",
                                     "set Selection.Font.Italic = 0",
                                     "set Selection.HorizontalAlignment = 4",
                                 }));
}
