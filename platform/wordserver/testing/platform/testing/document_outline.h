#pragma once
// The text and structure of a saved document's main part as lines of text, for golden files
// that show in a difference what a reader of the document would see change: one line per
// paragraph, run, picture, table, row and cell, indented by their nesting, e.g.
//
//   P
//     R b color=FF0000 "Состояние:\t"
//   TABLE
//     ROW
//       CELL
//         P style=a3
//           R "Показатель"
//
// A run names its direct bold, italic, underline and colour; its text is quoted with tab,
// line break and page break written \t, \n and \f. Neighbouring runs that look alike are one
// line, so the output does not depend on where a writer split its runs; runs without text are
// left out. The section's page settings are left out.

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace platform::testing {

std::string documentOutline(const pugi::xml_document& document);

// Dates (dd.mm.yyyy) and times (hh:mm and hh:mm:ss) in `text` written as DD.MM.YYYY, hh:mm
// and hh:mm:ss.
std::string withoutDatesAndTimes(std::string_view text);

}  // namespace platform::testing
