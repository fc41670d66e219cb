#pragma once
// The cells of an export file as a spreadsheet's text import reads them, for the export's tests:
// TAB separated, `"` the text delimiter. A field that begins with `"` runs to the closing `"`
// (a TAB or line break inside it included), `""` inside it is one quote, and what follows the
// closing quote up to the separator is added to it; a record ends at a line break outside
// quotes; NUL characters are dropped. A field that begins with =, +, - or @ and is not a number
// (digits with an optional sign and decimal comma) is a formula, which the spreadsheet runs.

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace korvan::retro::testing {

struct SheetCell {
    std::string text;  // UTF-8
    bool formula = false;
    bool operator==(const SheetCell&) const = default;
    friend void PrintTo(const SheetCell& c, std::ostream* os) {
        *os << '"' << c.text << '"' << (c.formula ? " (a formula)" : "");
    }
};

inline SheetCell sheetCell(std::string field) {
    std::erase(field, '\0');
    static const std::regex number(R"([+-]?[0-9]+(,[0-9]+)?)");
    const bool formula = !field.empty() &&
                         std::string_view("=+-@").find(field[0]) != std::string_view::npos &&
                         !std::regex_match(field, number);
    return {std::move(field), formula};
}

// The records of a file (Windows-1251) and their fields, as the text import makes them: a line
// of n cells each followed by a TAB gives n + 1 fields, the last empty.
inline std::vector<std::vector<SheetCell>> readAsSpreadsheet(const std::string& cp1251) {
    const std::string text = platform::text::fromCp1251(cp1251);
    std::vector<std::vector<SheetCell>> records;
    if (text.empty()) return records;
    std::vector<SheetCell> record;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"') {
                    field += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < text.size() && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') {
            field += text[i++];
        }
        record.push_back(sheetCell(std::move(field)));
        if (i < text.size() && text[i] == '\t') {
            ++i;
            continue;
        }
        records.push_back(std::move(record));
        record.clear();
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        if (i >= text.size()) break;
    }
    return records;
}

// The texts of the cells of each line as the spreadsheet reads them; every line must end with
// a TAB (its last field, empty, is left out).
inline std::vector<std::vector<std::string>> cellsOf(const std::string& cp1251) {
    std::vector<std::vector<std::string>> lines;
    for (const std::vector<SheetCell>& record : readAsSpreadsheet(cp1251)) {
        std::vector<std::string> cells;
        for (const SheetCell& c : record) cells.push_back(c.text);
        EXPECT_TRUE(cells.size() > 1 && cells.back().empty())
            << "every line ends with a TAB: " << (cells.empty() ? "" : cells.back());
        if (!cells.empty()) cells.pop_back();
        lines.push_back(std::move(cells));
    }
    return lines;
}

}  // namespace korvan::retro::testing
