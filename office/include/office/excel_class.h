#pragma once
// MSExcelClass: Excel through its object model: workbooks and sheets, cells, rows and columns,
// charts, page setup, printing and saving. No program of the system creates one, and there is
// no Excel server on this platform: against the automation host every operation reports that
// the control holds no server. Operations that select store the answer of their Select read in
// OBJECT.
//
// Targets: the selection, a range ("B2", "A1:C3", a defined name), a cell (row, column), a
// column by letter or number, a row. Every range, name, file and text that lands between
// double quotes is quoted whole.

#include "office/office_class.h"

namespace office {

class MSExcelClass : public MSOfficeClass {
  public:
    /* 4 */ Outcome<Byte> GetAlignment() override;
    /* 23 */ Status SetAlignment(Byte alignment) override;
    /* 36 */ Status Start() override;

    /* 38 */ virtual Status ActivateFilter();
    /* 39 */ virtual Status ActivateFilter(std::string_view range);
    /* 40 */ virtual Status AddSheet(Byte count);
    /* 41 */ virtual Status Assign(std::string_view value);
    /* 42 */ virtual Status Assign(std::string_view range, std::string_view value);
    /* 43 */ virtual Status Assign(Long row, Long column, std::string_view value);
    /* 44 */ virtual Status AutoFitColumn();
    /* 45 */ virtual Status AutoFitColumn(std::string_view column);
    /* 46 */ virtual Status AutoFitColumnByNumber(Long column);
    /* 47 */ virtual Status AutoFitRow();
    /* 48 */ virtual Status AutoFitRow(Long row);
    /* 49 */ virtual Status AutoFormat(Byte format);
    /* 50 */ virtual Status AutoFormat(std::string_view range, Byte format);
    /* 51 */ virtual Status Close(Byte save);
    /* 52 */ virtual Status CreateFile();
    /* 53 */ virtual Status CreateFile(std::string_view templateFile);
    /* 54 */ virtual Status DataLabels(Byte kind);
    /* 55 */ virtual Status DataSource(Byte on);
    // Enters the text at the active cell as pasting it would: TAB moves one cell right, a
    // line break one row down. Set through the cells' Formula, so the clipboard stays the
    // operator's.
    /* 56 */ virtual Status ExecFunction(std::string_view text);
    /* 57 */ virtual Status ExecFunction(std::string_view range, std::string_view text);
    /* 58 */ virtual Status ExecFunction(Long row, Long column, std::string_view text);
    /* 59 */ virtual Outcome<Long> GetAlignment(std::string_view range);
    /* 60 */ virtual Outcome<Long> GetAlignment(Long row, Long column);
    /* 61 */ virtual Outcome<Long> GetColumnWidth();
    /* 62 */ virtual Outcome<Long> GetColumnWidth(std::string_view column);
    /* 63 */ virtual Outcome<Long> GetColumnWidthByNumber(Long column);
    /* 64 */ virtual Outcome<Long> GetHAlignment();
    /* 65 */ virtual Outcome<Long> GetHAlignment(std::string_view range);
    /* 66 */ virtual Outcome<Long> GetHAlignment(Long row, Long column);
    /* 67 */ virtual Outcome<std::string> GetRegionalSetting(Short index);
    /* 68 */ virtual Outcome<Long> GetRowHeight();
    /* 69 */ virtual Outcome<Long> GetRowHeight(Long row);
    /* 70 */ virtual Outcome<Long> GetSeriesCount();
    /* 71 */ virtual Outcome<Long> GetSheetCount();
    /* 72 */ virtual Outcome<Long> GetSheetIndex();
    /* 73 */ virtual Outcome<Long> GetSheetIndex(std::string_view name);
    /* 74 */ virtual Outcome<std::string> GetSheetName();
    /* 75 */ virtual Outcome<std::string> GetSheetName(Long index);
    /* 76 */ virtual Outcome<Long> GetVAlignment();
    /* 77 */ virtual Outcome<Long> GetVAlignment(std::string_view range);
    /* 78 */ virtual Outcome<Long> GetVAlignment(Long row, Long column);
    /* 79 */ virtual Outcome<Long> GetWrapText();
    /* 80 */ virtual Outcome<Long> GetWrapText(std::string_view range);
    /* 81 */ virtual Outcome<Long> GetWrapText(Long row, Long column);
    /* 82 */ virtual Status Graph(Short type, Byte where, std::string_view name);
    /* 83 */ virtual Status GraphBackground(Short borderColorIndex, Short borderWeight,
                                            Short borderLineStyle, Short interiorColorIndex,
                                            Short patternColorIndex, Short pattern);
    /* 84 */ virtual Status GraphFrame(Short borderColorIndex, Short borderWeight,
                                       Short borderLineStyle, Short interiorColorIndex,
                                       Short patternColorIndex, Short pattern);
    /* 85 */ virtual Status HeaderFooter(std::string_view leftHeader, std::string_view centerHeader,
                                         std::string_view rightHeader, std::string_view leftFooter,
                                         std::string_view centerFooter,
                                         std::string_view rightFooter);
    /* 86 */ virtual Status InsertColumn(std::string_view column);
    /* 87 */ virtual Status InsertColumnByNumber(Long column);
    /* 88 */ virtual Status InsertRow(Long row);
    /* 89 */ virtual Status LocateLegend(Short position);
    /* 90 */ virtual Status LocateSerie(Short series, Short axisGroup);
    /* 91 */ virtual Status MergeCells();
    /* 92 */ virtual Status MergeCells(std::string_view range);
    // A blank name creates a new workbook instead.
    /* 93 */ virtual Status OpenFile(std::string_view file);
    /* 94 */ virtual Status PageSetup(Byte paperSize, Byte orientation);
    /* 95 */ virtual Status PrintDoc(Byte copies);
    /* 96 */ virtual Outcome<std::string> Read();
    /* 97 */ virtual Outcome<std::string> Read(std::string_view range);
    /* 98 */ virtual Outcome<std::string> Read(Long row, Long column);
    // mode 1: the cell the find text names takes the replacement; otherwise every occurrence
    // on the sheet is replaced.
    /* 99 */ virtual Status Replace(std::string_view find, std::string_view replacement,
                                    Byte matchCase, Byte mode);
    /* 100 */ virtual Status Save(std::string_view file);
    // The passwords are texts like every other: give them without quotes.
    /* 101 */ virtual Status Save(std::string_view file, Long format, std::string_view password,
                                  std::string_view writePassword, Byte readOnly);
    /* 102 */ virtual Status Select(std::string_view range);
    /* 103 */ virtual Status Select(Long row, Long column);
    /* 104 */ virtual Status SelectColumn(std::string_view column);
    /* 105 */ virtual Status SelectColumnByNumber(Long column);
    /* 106 */ virtual Status SelectRow(Long row);
    /* 107 */ virtual Status SelectSheet(Short index);
    /* 108 */ virtual Status SelectSheetByName(std::string_view name);
    /* 109 */ virtual Status SetAlignment(std::string_view range, Byte alignment);
    /* 110 */ virtual Status SetAlignment(Long row, Long column, Byte alignment);
    /* 111 */ virtual Status SetColumnWidth(Long width);
    /* 112 */ virtual Status SetColumnWidth(std::string_view column, Long width);
    /* 113 */ virtual Status SetColumnWidthByNumber(Long column, Long width);
    /* 114 */ virtual Status SetGraphTitle(std::string_view title);
    /* 115 */ virtual Status SetHAlignment(Byte alignment);
    /* 116 */ virtual Status SetHAlignment(std::string_view range, Byte alignment);
    /* 117 */ virtual Status SetHAlignment(Long row, Long column, Byte alignment);
    // Margins in centimetres, each converted by Excel itself.
    /* 118 */ virtual Status SetMargins(Short top, Short bottom, Short left, Short right);
    /* 119 */ virtual Status SetMergeCells(Byte on);
    /* 120 */ virtual Status SetNumberFormat(std::string_view format);
    /* 121 */ virtual Status SetNumberFormat(std::string_view range, std::string_view format);
    /* 122 */ virtual Status SetNumberFormat(Long row, Long column, std::string_view format);
    /* 123 */ virtual Status SetRowHeight(Long height);
    /* 124 */ virtual Status SetRowHeight(Long row, Long height);
    // Sheet names hold at most 31 characters.
    /* 125 */ virtual Status SetSheetName(Short index, std::string_view name);
    /* 126 */ virtual Status SetVAlignment(Byte alignment);
    /* 127 */ virtual Status SetVAlignment(std::string_view range, Byte alignment);
    /* 128 */ virtual Status SetVAlignment(Long row, Long column, Byte alignment);
    /* 129 */ virtual Status SetWrapText(Byte on);
    /* 130 */ virtual Status SetWrapText(std::string_view range, Byte on);
    /* 131 */ virtual Status SetWrapText(Long row, Long column, Byte on);
    /* 132 */ virtual Status SetXAxisTitle(std::string_view title);
    /* 133 */ virtual Status SetYAxisTitle(std::string_view title);
    /* 134 */ virtual Status SetZAxisTitle(std::string_view title);
    /* 135 */ virtual Status ShowLines(Byte axis, Byte major, Byte minor);

    Status OpenFile(std::string_view file, std::string_view password);
    Status AssignWithFormat(Long row, Long column, std::string_view value, std::string_view format);
    Status AssignWithFormat(std::string_view range, std::string_view value,
                            std::string_view format);
    Status AssignWithFormat(std::string_view value, std::string_view format);

  private:
    Status select(const std::string& target);
    Status chartArea(const char* select, const Short values[6]);
    Status axisTitle(int axis, std::string_view title);
};

}  // namespace office
