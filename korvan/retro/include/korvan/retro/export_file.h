#pragma once
// The export of indices: a text file for spreadsheets and statistics packages, in Windows-1251 with
// CR LF line ends, one line of section captions, one of 55 column captions, then one line per
// examination found, in the order found. Every line has 55 cells, each followed by a TAB; numbers
// carry a decimal comma. Every cell reads in a spreadsheet's text import (TAB separated, " the text
// delimiter) as the text written: a control character in a text is a blank, a cell that holds a
// quote is written in quotes with its own doubled, and a text cell that a spreadsheet would take
// for a formula (beginning with =, +, - or @) begins with an apostrophe. The indices' captions,
// sections and decimals are those of the catalogue (exam/index_catalogue.h). The file is written
// whole beside its place and renamed into it, so an old file is replaced only by a complete new
// one.

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "korvan/retro/result_queue.h"

namespace korvan::retro {

inline constexpr int kExportCells = 55;
using ExportLine = std::array<std::string, kExportCells>;  // UTF-8 cell texts

ExportLine sectionCaptions();
ExportLine columnCaptions();
ExportLine dataCells(const QueueEntry& entry);

// The cells joined: each with its control characters (TAB and line breaks among them) as
// blanks, without leading and trailing blanks, in quotes with its own quotes doubled when it
// holds one, then a TAB; CR LF at the end.
std::string joinCells(const ExportLine& line);

// The whole file: as UTF-8 text, and as the bytes written.
std::string exportText(const ResultQueue& queue);
std::string exportBytes(const ResultQueue& queue);

// Writes the file; on failure the reason, also written to the log (the file as it was is left
// untouched).
std::optional<QString> writeExportFile(const QString& path, const ResultQueue& queue);

}  // namespace korvan::retro
