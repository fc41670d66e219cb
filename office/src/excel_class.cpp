/*
 * Drives Excel by building automation paths and sending them through the inherited SendCommand,
 * SetProperty, GetProperty and readNumber. Each path is a text such as Range("A1").WrapText,
 * assembled by the small helpers in the anonymous namespace. Most operations come in three forms:
 * on the current selection, on a range given as text, and on a row and column pair. The positioned
 * forms of Assign, ExecFunction, Read and AutoFormat first move the selection through Select and
 * then call the selection form. Every operation with more than one step stops at the first step
 * that fails and returns that failure, leaving the earlier steps in effect. The Select family
 * records its answer in OBJECT, which is state shared with the base class.
 */
#include "office/excel_class.h"

#include "platform/text.h"

namespace office {

namespace text = platform::text;
using platform::automation::ControlProperty;

namespace {

// Every integer type used here widens to long long, so a Byte holding 3 prints as "3" rather than
// as a character.
std::string num(long long v) {
    return std::to_string(v);
}
// Goes through quoted, so range("A1:B2") gives Range("A1:B2") with the double quotes in place, and
// any double quote inside the text is doubled.
std::string range(std::string_view r) {
    return "Range(" + quoted(r) + ")";
}
// Row first, then column: cell(3, 2) gives Cells(3,2), the cell in row 3, column B.
std::string cell(Long row, Long column) {
    return "Cells(" + num(row) + "," + num(column) + ")";
}
// A letter is quoted: columnByLetter("C") gives Columns("C"). The numeric form below gives
// Columns(3) for the same column.
std::string columnByLetter(std::string_view c) {
    return "Columns(" + quoted(c) + ")";
}
std::string columnByNumber(Long c) {
    return "Columns(" + num(c) + ")";
}
std::string row(Long r) {
    return "Rows(" + num(r) + ")";
}

}  // namespace

// The control must be told which server to create before the shared start-up runs. If that fails,
// the base Start is skipped and the failure is returned.
Status MSExcelClass::Start() {
    if (Status s = setControl(ControlProperty::Create, "Excel.Application"); !s.ok()) return s;
    return MSOfficeClass::Start();
}

// Narrows the selection's horizontal alignment to a Byte through a cast. On failure, the narrowed
// value still travels with the error, as Outcome allows.
Outcome<Byte> MSExcelClass::GetAlignment() {
    const Outcome<Long> h = GetHAlignment();
    if (!h.ok()) return {Byte(h.value()), h.error()};
    return Byte(h.value());
}

Status MSExcelClass::SetAlignment(Byte alignment) {
    return SetHAlignment(alignment);
}

// The Select is sent as a property read so that its answer can be kept. OBJECT is overwritten from
// that answer before the failure is checked, so after a failed select it holds whatever
// objectReference makes of the failed answer, not the earlier reference.
Status MSExcelClass::select(const std::string& target) {
    const Outcome<std::string> answer = GetProperty(target + ".Select");
    OBJECT = objectReference(answer.value());
    if (!answer.ok()) return answer.error();
    return {};
}

Status MSExcelClass::ActivateFilter() {
    return SendCommand("Selection.AutoFilter");
}

// Acts on the range directly, without selecting it, so the current selection and OBJECT stay as
// they were.
Status MSExcelClass::ActivateFilter(std::string_view r) {
    return SendCommand(range(r) + ".AutoFilter");
}

// A count of 0 adds nothing. If the third of five additions fails, the two sheets already added
// stay, and that failure is returned.
Status MSExcelClass::AddSheet(Byte count) {
    for (int i = 0; i < count; ++i)
        if (Status s = SendCommand("Sheets.Add"); !s.ok()) return s;
    return {};
}

// Writes FormulaR1C1, so a formula must be given in R1C1 notation. Plain values go in as they are.
Status MSExcelClass::Assign(std::string_view value) {
    return SetProperty("ActiveCell.FormulaR1C1", value);
}

// Selecting a range makes its first cell the active cell, so only that cell receives the value,
// not the whole range.
Status MSExcelClass::Assign(std::string_view r, std::string_view value) {
    if (Status s = Select(r); !s.ok()) return s;
    return Assign(value);
}

Status MSExcelClass::Assign(Long r, Long c, std::string_view value) {
    if (Status s = Select(r, c); !s.ok()) return s;
    return Assign(value);
}

Status MSExcelClass::AutoFitColumn() {
    return SendCommand("Selection.Columns.AutoFit");
}

Status MSExcelClass::AutoFitColumn(std::string_view column) {
    return SendCommand(columnByLetter(column) + ".AutoFit");
}

Status MSExcelClass::AutoFitColumnByNumber(Long column) {
    return SendCommand(columnByNumber(column) + ".AutoFit");
}

Status MSExcelClass::AutoFitRow() {
    return SendCommand("Selection.Rows.AutoFit");
}

Status MSExcelClass::AutoFitRow(Long r) {
    return SendCommand(row(r) + ".AutoFit");
}

// The six trailing 1 arguments switch on every optional part of the chosen format.
Status MSExcelClass::AutoFormat(Byte format) {
    return SendCommand("Selection.AutoFormat(" + num(format) + ",1,1,1,1,1,1)");
}

Status MSExcelClass::AutoFormat(std::string_view r, Byte format) {
    if (Status s = Select(r); !s.ok()) return s;
    return AutoFormat(format);
}

// save goes in as a plain number in the single argument of ActiveWindow.Close.
Status MSExcelClass::Close(Byte save) {
    return SendCommand("ActiveWindow.Close(" + num(save) + ")");
}

Status MSExcelClass::CreateFile() {
    return SendCommand("Workbooks.Add");
}

Status MSExcelClass::CreateFile(std::string_view templateFile) {
    return SendCommand("Workbooks.Add(" + quoted(templateFile) + ")");
}

Status MSExcelClass::DataLabels(Byte kind) {
    return SendCommand("ActiveChart.ApplyDataLabels(" + num(kind) + ")");
}

// The data table is switched first and its legend key second, both to the same flag. If the first
// set fails, the second is not tried.
Status MSExcelClass::DataSource(Byte on) {
    if (Status s = SetProperty("ActiveChart.HasDataTable", flag(on)); !s.ok()) return s;
    return SetProperty("ActiveChart.DataTable.ShowLegendKey", flag(on));
}

// Spreads tab- and line-separated text over a block of cells, starting at the active cell. A tab
// moves one column right, and a line break moves to column 0 of the next row. Text with no
// separator goes to the active cell alone.
Status MSExcelClass::ExecFunction(std::string_view t) {
    // A line break at the very end closes the last row; it opens no new one.
    if (t.size() >= 2 && t.substr(t.size() - 2) == "\r\n")
        t.remove_suffix(2);
    else if (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    // Single values use Formula, which is A1 notation, unlike Assign's FormulaR1C1. Empty text
    // lands here too and sets the active cell to an empty formula.
    if (t.find_first_of("\t\r\n") == std::string_view::npos)
        return SetProperty("ActiveCell.Formula", t);
    // The offsets are relative to the active cell, which never moves during the loop, because each
    // cell is reached through Offset. Trace "1\t2\r\n3\r\n": the trailing CRLF is dropped, then
    // "1" goes to (0,0), "2" to (0,1) and "3" to (1,0). Only one trailing break is dropped, so
    // "a\n\n" still writes an empty text to (1,0).
    Long r = 0, c = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= t.size(); ++i) {
        const bool end = i == t.size();
        if (!end && t[i] != '\t' && t[i] != '\r' && t[i] != '\n') continue;
        const std::string path = "ActiveCell.Offset(" + num(r) + "," + num(c) + ").Formula";
        if (Status s = SetProperty(path, t.substr(from, i - from)); !s.ok()) return s;
        if (end) break;
        if (t[i] == '\t') {
            ++c;
        } else {
            // A CRLF pair counts as one break. A lone CR or LF also counts as one, so "\n\r" moves
            // down two rows, and two tabs in a row write an empty cell between them.
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            ++r;
            c = 0;
        }
        from = i + 1;
    }
    return {};
}

Status MSExcelClass::ExecFunction(std::string_view r, std::string_view t) {
    if (Status s = Select(r); !s.ok()) return s;
    return ExecFunction(t);
}

Status MSExcelClass::ExecFunction(Long r, Long c, std::string_view t) {
    if (Status s = Select(r, c); !s.ok()) return s;
    return ExecFunction(t);
}

// Unlike the selection form, these overloads return the full Long from GetHAlignment, with no
// narrowing.
Outcome<Long> MSExcelClass::GetAlignment(std::string_view r) {
    return GetHAlignment(r);
}

Outcome<Long> MSExcelClass::GetAlignment(Long r, Long c) {
    return GetHAlignment(r, c);
}

Outcome<Long> MSExcelClass::GetColumnWidth() {
    return readNumber("Selection.Columns.ColumnWidth");
}

Outcome<Long> MSExcelClass::GetColumnWidth(std::string_view column) {
    return readNumber(columnByLetter(column) + ".ColumnWidth");
}

Outcome<Long> MSExcelClass::GetColumnWidthByNumber(Long column) {
    return readNumber(columnByNumber(column) + ".ColumnWidth");
}

Outcome<Long> MSExcelClass::GetHAlignment() {
    return readNumber("Selection.HorizontalAlignment");
}

Outcome<Long> MSExcelClass::GetHAlignment(std::string_view r) {
    return readNumber(range(r) + ".HorizontalAlignment");
}

Outcome<Long> MSExcelClass::GetHAlignment(Long r, Long c) {
    return readNumber(cell(r, c) + ".HorizontalAlignment");
}

// The index picks one entry of Application.International, and the answer comes back as text.
Outcome<std::string> MSExcelClass::GetRegionalSetting(Short index) {
    return GetProperty("Application.International(" + num(index) + ")");
}

Outcome<Long> MSExcelClass::GetRowHeight() {
    return readNumber("Selection.Rows.RowHeight");
}

Outcome<Long> MSExcelClass::GetRowHeight(Long r) {
    return readNumber(row(r) + ".RowHeight");
}

Outcome<Long> MSExcelClass::GetSeriesCount() {
    return readNumber("ActiveChart.SeriesCollection.Count");
}

Outcome<Long> MSExcelClass::GetSheetCount() {
    return readNumber("Sheets.Count");
}

Outcome<Long> MSExcelClass::GetSheetIndex() {
    return readNumber("ActiveSheet.Index");
}

// Looks the sheet up by its quoted name. A name that matches no sheet comes back as whatever
// failure the host reports.
Outcome<Long> MSExcelClass::GetSheetIndex(std::string_view name) {
    return readNumber("Sheets(" + quoted(name) + ").Index");
}

Outcome<std::string> MSExcelClass::GetSheetName() {
    return GetProperty("ActiveSheet.Name");
}

Outcome<std::string> MSExcelClass::GetSheetName(Long index) {
    return GetProperty("Sheets(" + num(index) + ").Name");
}

Outcome<Long> MSExcelClass::GetVAlignment() {
    return readNumber("Selection.VerticalAlignment");
}

Outcome<Long> MSExcelClass::GetVAlignment(std::string_view r) {
    return readNumber(range(r) + ".VerticalAlignment");
}

Outcome<Long> MSExcelClass::GetVAlignment(Long r, Long c) {
    return readNumber(cell(r, c) + ".VerticalAlignment");
}

Outcome<Long> MSExcelClass::GetWrapText() {
    return readNumber("Selection.WrapText");
}

Outcome<Long> MSExcelClass::GetWrapText(std::string_view r) {
    return readNumber(range(r) + ".WrapText");
}

Outcome<Long> MSExcelClass::GetWrapText(Long r, Long c) {
    return readNumber(cell(r, c) + ".WrapText");
}

// Adds a chart, sets its type, then moves it with Location(where, name). If a later step fails,
// the added chart stays in the workbook.
Status MSExcelClass::Graph(Short type, Byte where, std::string_view name) {
    if (Status s = SendCommand("Charts.Add"); !s.ok()) return s;
    if (Status s = SetProperty("ActiveChart.ChartType", num(type)); !s.ok()) return s;
    return SendCommand("ActiveChart.Location(" + num(where) + ", " + quoted(name) + ")");
}

// Selects the chart part, then sets six properties in the order of paths. So values must hold
// border colour index, border weight, line style, interior colour index, pattern colour index and
// pattern, in that order.
Status MSExcelClass::chartArea(const char* selectCommand, const Short values[6]) {
    if (Status s = SendCommand(selectCommand); !s.ok()) return s;
    static const char* paths[6] = {
        "Selection.Border.ColorIndex",          "Selection.Border.Weight",
        "Selection.Border.LineStyle",           "Selection.Interior.ColorIndex",
        "Selection.Interior.PatternColorIndex", "Selection.Interior.Pattern"};
    for (int i = 0; i < 6; ++i)
        if (Status s = SetProperty(paths[i], num(values[i])); !s.ok()) return s;
    return {};
}

// Same six values as GraphFrame, but applied to the plot area rather than the whole chart area.
Status MSExcelClass::GraphBackground(Short borderColorIndex, Short borderWeight,
                                     Short borderLineStyle, Short interiorColorIndex,
                                     Short patternColorIndex, Short pattern) {
    const Short v[6] = {borderColorIndex,   borderWeight,      borderLineStyle,
                        interiorColorIndex, patternColorIndex, pattern};
    return chartArea("ActiveChart.PlotArea.Select", v);
}

Status MSExcelClass::GraphFrame(Short borderColorIndex, Short borderWeight, Short borderLineStyle,
                                Short interiorColorIndex, Short patternColorIndex, Short pattern) {
    const Short v[6] = {borderColorIndex,   borderWeight,      borderLineStyle,
                        interiorColorIndex, patternColorIndex, pattern};
    return chartArea("ActiveChart.ChartArea.Select", v);
}

// All six parts are always set, so an empty text clears that part of the page setup. Headers are
// set before footers, each from left to right, stopping at the first failure.
Status MSExcelClass::HeaderFooter(std::string_view leftHeader, std::string_view centerHeader,
                                  std::string_view rightHeader, std::string_view leftFooter,
                                  std::string_view centerFooter, std::string_view rightFooter) {
    const std::pair<const char*, std::string_view> parts[] = {
        {"ActiveSheet.PageSetup.LeftHeader", leftHeader},
        {"ActiveSheet.PageSetup.CenterHeader", centerHeader},
        {"ActiveSheet.PageSetup.RightHeader", rightHeader},
        {"ActiveSheet.PageSetup.LeftFooter", leftFooter},
        {"ActiveSheet.PageSetup.CenterFooter", centerFooter},
        {"ActiveSheet.PageSetup.RightFooter", rightFooter},
    };
    for (const auto& [path, value] : parts)
        if (Status s = SetProperty(path, value); !s.ok()) return s;
    return {};
}

// Selects the whole column before inserting, which also replaces OBJECT.
Status MSExcelClass::InsertColumn(std::string_view column) {
    if (Status s = SelectColumn(column); !s.ok()) return s;
    return SendCommand("Selection.Insert(-4161)");
}

Status MSExcelClass::InsertColumnByNumber(Long column) {
    if (Status s = SelectColumnByNumber(column); !s.ok()) return s;
    return SendCommand("Selection.Insert(-4161)");
}

Status MSExcelClass::InsertRow(Long r) {
    if (Status s = SelectRow(r); !s.ok()) return s;
    return SendCommand("Selection.Insert(-4121)");
}

// The legend is selected first so that Selection.Position applies to the legend rather than to
// cells.
Status MSExcelClass::LocateLegend(Short position) {
    if (Status s = SendCommand("ActiveChart.Legend.Select"); !s.ok()) return s;
    return SetProperty("Selection.Position", num(position));
}

// Sets the series' axis group directly, with no selection step.
Status MSExcelClass::LocateSerie(Short series, Short axisGroup) {
    return SetProperty("ActiveChart.SeriesCollection(" + num(series) + ").AxisGroup",
                       num(axisGroup));
}

Status MSExcelClass::MergeCells() {
    return SetMergeCells(1);
}

Status MSExcelClass::MergeCells(std::string_view r) {
    return SetProperty(range(r) + ".MergeCells", "1");
}

// A file name that text::isBlank accepts opens nothing and creates a new blank workbook instead.
Status MSExcelClass::OpenFile(std::string_view file) {
    if (text::isBlank(file)) return CreateFile();
    return SendCommand("Workbooks.Open(" + quoted(file) + ")");
}

// The password goes in the fifth argument of Workbooks.Open, with three empty arguments skipped
// between. A blank file name ignores the password and creates a new workbook.
Status MSExcelClass::OpenFile(std::string_view file, std::string_view password) {
    if (text::isBlank(file)) return CreateFile();
    return SendCommand("Workbooks.Open(" + quoted(file) + ",,,," + quoted(password) + ")");
}

// Paper size is set before orientation. A failed paper size leaves the orientation untouched.
Status MSExcelClass::PageSetup(Byte paperSize, Byte orientation) {
    if (Status s = SetProperty("Application.ActiveSheet.PageSetup.PaperSize", num(paperSize));
        !s.ok())
        return s;
    return SetProperty("Application.ActiveSheet.PageSetup.Orientation", num(orientation));
}

// copies fills the third argument of PrintOut, and every other argument is left empty. A copies of
// 2 sends ActiveSheet.PrintOut(,,2,,,,,).
Status MSExcelClass::PrintDoc(Byte copies) {
    return SendCommand("ActiveSheet.PrintOut(,," + num(copies) + ",,,,,)");
}

Outcome<std::string> MSExcelClass::Read() {
    return GetProperty("ActiveCell.Value");
}

// When the select fails, the value is fit255 of an empty text and the select's error comes with
// it. The previously active cell is not read.
Outcome<std::string> MSExcelClass::Read(std::string_view r) {
    if (Status s = Select(r); !s.ok()) return {fit255(""), s.error()};
    return Read();
}

Outcome<std::string> MSExcelClass::Read(Long r, Long c) {
    if (Status s = Select(r, c); !s.ok()) return {fit255(""), s.error()};
    return Read();
}

// Mode 1 jumps with Goto to the reference named by find and writes replacement into the active
// cell there, so matchCase is unused. Any other mode replaces across all cells of the active
// sheet: find "x", replacement "y" and matchCase 0 send Cells.Replace("x","y",1,1,0).
Status MSExcelClass::Replace(std::string_view find, std::string_view replacement, Byte matchCase,
                             Byte mode) {
    if (mode == 1) {
        if (Status s = SendCommand("Application.Goto(" + quoted(find) + ")"); !s.ok()) return s;
        return Assign(replacement);
    }
    return SendCommand("Cells.Replace(" + quoted(find) + "," + quoted(replacement) + ",1,1," +
                       num(matchCase) + ")");
}

Status MSExcelClass::Save(std::string_view file) {
    return SendCommand("ActiveWorkbook.SaveAs(" + quoted(file) + ")");
}

// Empty passwords still go in as quoted empty texts, so every argument position stays filled.
// Save("a.xls", 1, "", "", 0) sends SaveAs("a.xls",1,"",1,"",0,1).
Status MSExcelClass::Save(std::string_view file, Long format, std::string_view password,
                          std::string_view writePassword, Byte readOnly) {
    return SendCommand("Application.ActiveWorkbook.SaveAs(" + quoted(file) + "," + num(format) +
                       "," + quoted(password) + ",1," + quoted(writePassword) + "," +
                       num(readOnly) + ",1)");
}

Status MSExcelClass::Select(std::string_view r) {
    return select(range(r));
}

Status MSExcelClass::Select(Long r, Long c) {
    return select(cell(r, c));
}

Status MSExcelClass::SelectColumn(std::string_view column) {
    return select(columnByLetter(column));
}

Status MSExcelClass::SelectColumnByNumber(Long column) {
    return select(columnByNumber(column));
}

Status MSExcelClass::SelectRow(Long r) {
    return select(row(r));
}

// Goes through SendCommand rather than select, so switching sheets leaves OBJECT as it was.
Status MSExcelClass::SelectSheet(Short index) {
    return SendCommand("Sheets(" + num(index) + ").Select");
}

Status MSExcelClass::SelectSheetByName(std::string_view name) {
    return SendCommand("Sheets(" + quoted(name) + ").Select");
}

Status MSExcelClass::SetAlignment(std::string_view r, Byte alignment) {
    return SetHAlignment(r, alignment);
}

Status MSExcelClass::SetAlignment(Long r, Long c, Byte alignment) {
    return SetHAlignment(r, c, alignment);
}

// Widths pass through num, so only whole numbers can be set.
Status MSExcelClass::SetColumnWidth(Long width) {
    return SetProperty("Selection.Columns.ColumnWidth", num(width));
}

Status MSExcelClass::SetColumnWidth(std::string_view column, Long width) {
    return SetProperty(columnByLetter(column) + ".ColumnWidth", num(width));
}

Status MSExcelClass::SetColumnWidthByNumber(Long column, Long width) {
    return SetProperty(columnByNumber(column) + ".ColumnWidth", num(width));
}

// HasTitle is switched on before the text is set, so that ChartTitle exists to receive it.
Status MSExcelClass::SetGraphTitle(std::string_view title) {
    if (Status s = SendCommand("ActiveChart.ChartArea.Select"); !s.ok()) return s;
    if (Status s = SetProperty("ActiveChart.HasTitle", "1"); !s.ok()) return s;
    return SetProperty("ActiveChart.ChartTitle.Characters.Text", title);
}

Status MSExcelClass::SetHAlignment(Byte alignment) {
    return SetProperty("Selection.HorizontalAlignment", num(alignment));
}

Status MSExcelClass::SetHAlignment(std::string_view r, Byte alignment) {
    return SetProperty(range(r) + ".HorizontalAlignment", num(alignment));
}

Status MSExcelClass::SetHAlignment(Long r, Long c, Byte alignment) {
    return SetProperty(cell(r, c) + ".HorizontalAlignment", num(alignment));
}

// Converts each whole-centimetre margin to points by asking Excel, then writes the answer after
// text::clip. A top of 2 asks for CentimetersToPoints(2), which is about 56.69 points. Sides go
// top, bottom, left, right, and any side already set stays set when a later one fails.
Status MSExcelClass::SetMargins(Short top, Short bottom, Short left, Short right) {
    const std::pair<const char*, Short> sides[] = {
        {"Application.ActiveSheet.PageSetup.TopMargin", top},
        {"Application.ActiveSheet.PageSetup.BottomMargin", bottom},
        {"Application.ActiveSheet.PageSetup.LeftMargin", left},
        {"Application.ActiveSheet.PageSetup.RightMargin", right},
    };
    for (const auto& [path, centimetres] : sides) {
        const Outcome<std::string> points =
            GetProperty("CentimetersToPoints(" + num(centimetres) + ")");
        if (!points.ok()) return points.error();
        if (Status s = SetProperty(path, text::clip(points.value())); !s.ok()) return s;
    }
    return {};
}

// on goes in as a number, so 0 unmerges the selection.
Status MSExcelClass::SetMergeCells(Byte on) {
    return SetProperty("Selection.MergeCells", num(on));
}

// A format is a property value, so it goes in as given, not quoted.
Status MSExcelClass::SetNumberFormat(std::string_view format) {
    return SetProperty("Selection.NumberFormat", format);
}

Status MSExcelClass::SetNumberFormat(std::string_view r, std::string_view format) {
    return SetProperty(range(r) + ".NumberFormat", format);
}

Status MSExcelClass::SetNumberFormat(Long r, Long c, std::string_view format) {
    return SetProperty(cell(r, c) + ".NumberFormat", format);
}

Status MSExcelClass::SetRowHeight(Long height) {
    return SetProperty("Selection.Rows.RowHeight", num(height));
}

Status MSExcelClass::SetRowHeight(Long r, Long height) {
    return SetProperty(row(r) + ".RowHeight", num(height));
}

// Only the first 31 characters of the name are kept, the longest sheet name Excel takes.
Status MSExcelClass::SetSheetName(Short index, std::string_view name) {
    return SetProperty("Sheets(" + num(index) + ").Name", text::leftChars(name, 31));
}

Status MSExcelClass::SetVAlignment(Byte alignment) {
    return SetProperty("Selection.VerticalAlignment", num(alignment));
}

Status MSExcelClass::SetVAlignment(std::string_view r, Byte alignment) {
    return SetProperty(range(r) + ".VerticalAlignment", num(alignment));
}

Status MSExcelClass::SetVAlignment(Long r, Long c, Byte alignment) {
    return SetProperty(cell(r, c) + ".VerticalAlignment", num(alignment));
}

Status MSExcelClass::SetWrapText(Byte on) {
    return SetProperty("Selection.WrapText", num(on));
}

Status MSExcelClass::SetWrapText(std::string_view r, Byte on) {
    return SetProperty(range(r) + ".WrapText", num(on));
}

Status MSExcelClass::SetWrapText(Long r, Long c, Byte on) {
    return SetProperty(cell(r, c) + ".WrapText", num(on));
}

// SetXAxisTitle, SetYAxisTitle and SetZAxisTitle pass 1, 2 and 3, so axis 2 gives the path
// ActiveChart.Axes(2,1). HasTitle is set before the text, for the same reason as in SetGraphTitle.
Status MSExcelClass::axisTitle(int axis, std::string_view title) {
    const std::string axes = "ActiveChart.Axes(" + num(axis) + ",1)";
    if (Status s = SendCommand("ActiveChart.ChartArea.Select"); !s.ok()) return s;
    if (Status s = SetProperty(axes + ".HasTitle", "1"); !s.ok()) return s;
    return SetProperty(axes + ".AxisTitle.Characters.Text", title);
}

Status MSExcelClass::SetXAxisTitle(std::string_view title) {
    return axisTitle(1, title);
}

Status MSExcelClass::SetYAxisTitle(std::string_view title) {
    return axisTitle(2, title);
}

Status MSExcelClass::SetZAxisTitle(std::string_view title) {
    return axisTitle(3, title);
}

// Here the axis is addressed with a single argument, Axes(axis), unlike axisTitle. Major gridlines
// are set before minor ones.
Status MSExcelClass::ShowLines(Byte axis, Byte major, Byte minor) {
    const std::string axes = "ActiveChart.Axes(" + num(axis) + ")";
    if (Status s = SendCommand("ActiveChart.PlotArea.Select"); !s.ok()) return s;
    if (Status s = SetProperty(axes + ".HasMajorGridlines", num(major)); !s.ok()) return s;
    return SetProperty(axes + ".HasMinorGridlines", num(minor));
}

// The format goes to the selection that Assign has just moved to the cell.
Status MSExcelClass::AssignWithFormat(Long r, Long c, std::string_view value,
                                      std::string_view format) {
    if (Status s = Assign(r, c, value); !s.ok()) return s;
    return SetNumberFormat(format);
}

Status MSExcelClass::AssignWithFormat(std::string_view r, std::string_view value,
                                      std::string_view format) {
    if (Status s = Assign(r, value); !s.ok()) return s;
    return SetNumberFormat(format);
}

// With no position given, the whole current selection gets the format, even though only its active
// cell got the value.
Status MSExcelClass::AssignWithFormat(std::string_view value, std::string_view format) {
    if (Status s = Assign(value); !s.ok()) return s;
    return SetNumberFormat(format);
}

}  // namespace office
