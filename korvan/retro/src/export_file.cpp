#include "korvan/retro/export_file.h"

#include <QFile>
#include <QtGlobal>
#include <iterator>
#include <optional>

#include "dictionary/dates.h"
#include "exam/index_catalogue.h"
#include "korvan/retro/numbers.h"
#include "platform/system_reason.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace korvan::retro {

namespace {

using exam::Index;
using exam::IndexSection;

// A cell as the file holds it: every control character becomes a blank (a TAB or line break
// would move every later cell; a NUL or the like, left by a damaged table, a spreadsheet drops,
// and one before a formula would hide the formula from the guard); then no leading or trailing
// blanks.
std::string writtenCell(std::string_view s) {
    std::string c(s);
    for (char& ch : c) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) ch = ' ';
    }
    return std::string(platform::text::trimBlanks(c));
}

// A cell that holds a quote, enclosed in quotes with each of its own doubled, as spreadsheets
// read quoted text: their text import takes a cell that begins with a quote for quoted text up
// to the next quote, which would drop the quotes typed and join the cells between.
std::string quotedCell(std::string c) {
    if (c.find('"') == std::string::npos) return c;
    std::string q = "\"";
    for (const char ch : c) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + '"';
}

// A text typed by the operator, as a cell: one that begins with what makes a spreadsheet take
// the cell for a formula (=, +, -, @) gets a leading apostrophe, which spreadsheets read as
// "text follows" and do not show. The guard looks at the cell as it is written, so a line
// break or blank before the formula does not hide it. Numbers never pass through here.
std::string textCell(std::string_view s) {
    std::string t = writtenCell(s);
    if (!t.empty() &&
        (t.front() == '=' || t.front() == '+' || t.front() == '-' || t.front() == '@')) {
        t.insert(0, 1, '\'');
    }
    return t;
}

// One column of the file: its caption, the section whose caption stands over it in line 1 when
// it is the section's first column, and its cell of an examination: either the examination's
// own (`cell`) or an index of the catalogue, rounded to the index's decimals.
using Cell = std::string (*)(const QueueEntry&);
struct Column {
    const char* caption = "";
    std::optional<IndexSection> section;
    Cell cell = nullptr;
    std::optional<Index> index;
};

constexpr Column column(const char* caption, Cell cell) {
    return {caption, std::nullopt, cell, std::nullopt};
}
constexpr Column column(const char* caption, IndexSection section, Cell cell) {
    return {caption, section, cell, std::nullopt};
}
constexpr Column column(Index index) {
    const exam::IndexInfo& info = exam::indexInfo(index);
    return {info.caption, info.section, nullptr, index};
}

// The columns in their order: adding one is one line here.
constexpr Column kColumns[] = {
    column("Рег. №", [](const QueueEntry& e) { return textCell(e.patient->NUMBER); }),
    column("ФИО", [](const QueueEntry& e) { return textCell(e.patient->FULLNAME); }),
    column("Дата", [](const QueueEntry& e) { return dictionary::formatDate(e.RESDATE); }),
    column("Время", [](const QueueEntry& e) { return dictionary::formatTimeHm(e.RESTIME); }),
    column("Тема", [](const QueueEntry& e) { return textCell(e.attributes->THEME); }),
    column("Группа", [](const QueueEntry& e) { return textCell(e.attributes->GROUPNAME); }),
    column("Фактор", [](const QueueEntry& e) { return textCell(e.attributes->FACTOR); }),
    column("Стадия", [](const QueueEntry& e) { return stageText(e.attributes->FACTORMODE); }),
    column("Резерв 1", [](const QueueEntry& e) { return textCell(e.attributes->RESERVE1); }),
    column("Резерв 2", [](const QueueEntry& e) { return textCell(e.attributes->RESERVE2); }),
    column("Резерв 3", [](const QueueEntry& e) { return textCell(e.attributes->RESERVE3); }),
    // The test's length and quality open the statistical section, though no list shows them.
    column("Время тестирования", IndexSection::Statistical,
           [](const QueueEntry& e) { return std::to_string(e.indices.TESTINGTIME); }),
    column("Качество анализа ЭКГ", IndexSection::Statistical,
           [](const QueueEntry& e) { return std::to_string(e.indices.VALIDTESTING); }),
    column(Index::NTRUE),
    column(Index::NN50),
    column(Index::PNN50),
    column(Index::CSS),
    column(Index::PARS),
    column(Index::MATO),
    column(Index::SKO),
    column(Index::RMSSD),
    column(Index::SDSD),
    column(Index::CV),
    column(Index::AS),
    column(Index::EX),
    column(Index::CD),
    column(Index::CSS_CD),
    column(Index::MO),
    column(Index::AMO),
    column(Index::RRMIN),
    column(Index::RRMAX),
    column(Index::TINN),
    column(Index::VR),
    column(Index::IVR),
    column(Index::PAPR),
    column(Index::VPR),
    column(Index::INB),
    column(Index::SCATTERHEAP),
    column(Index::K_30_15),
    column(Index::TP),
    column(Index::SO),
    column(Index::SM),
    column(Index::SD),
    column(Index::SO_MS2),
    column(Index::SM_MS2),
    column(Index::SD_MS2),
    column(Index::SM_SD),
    column(Index::IC),
    column(Index::IAPNC),
    column(Index::TM),
    column(Index::TD),
    column(Index::ES),
    column(Index::GRES),
    column(Index::ARTEFACTS),
    column(Index::BLRR),
};

// As many columns as a line has cells, each with its cell; every index of the catalogue once;
// each section's columns side by side, so that line 1 names each section once.
static_assert(std::size(kColumns) == kExportCells);
static_assert([] {
    int seen[exam::kIndexCount] = {};
    int opened[exam::kIndexSections] = {};
    std::optional<IndexSection> previous;
    for (const Column& c : kColumns) {
        if ((c.cell == nullptr) == !c.index) return false;
        if (c.index) ++seen[std::size_t(*c.index)];
        if (c.section && c.section != previous) ++opened[std::size_t(*c.section)];
        previous = c.section;
    }
    for (int n : seen) {
        if (n != 1) return false;
    }
    for (int n : opened) {
        if (n != 1) return false;
    }
    return true;
}());

}  // namespace

ExportLine sectionCaptions() {
    ExportLine line;
    std::optional<IndexSection> previous;
    for (std::size_t c = 0; c < line.size(); ++c) {
        const std::optional<IndexSection>& section = kColumns[c].section;
        if (section && section != previous) line[c] = exam::sectionCaption(*section);
        previous = section;
    }
    return line;
}

ExportLine columnCaptions() {
    ExportLine line;
    for (std::size_t c = 0; c < line.size(); ++c) line[c] = kColumns[c].caption;
    return line;
}

ExportLine dataCells(const QueueEntry& e) {
    ExportLine line;
    for (std::size_t c = 0; c < line.size(); ++c) {
        const Column& column = kColumns[c];
        if (column.index) {
            const exam::IndexInfo& info = exam::indexInfo(*column.index);
            line[c] = fixed(info.value(e.indices), info.format.decimals);
        } else {
            line[c] = column.cell(e);
        }
    }
    return line;
}

std::string joinCells(const ExportLine& line) {
    std::string out;
    for (const std::string& cell : line) {
        out += quotedCell(writtenCell(cell));
        out += '\t';
    }
    out += "\r\n";
    return out;
}

std::string exportText(const ResultQueue& queue) {
    std::string out = joinCells(sectionCaptions()) + joinCells(columnCaptions());
    for (const QueueEntry& e : queue) out += joinCells(dataCells(e));
    return out;
}

std::string exportBytes(const ResultQueue& queue) {
    return platform::text::toCp1251(exportText(queue));
}

std::optional<QString> writeExportFile(const QString& path, const ResultQueue& queue) {
    const std::string bytes = exportBytes(queue);
    if (const auto failed =
            platform::text::writeWholeFile(QFile::encodeName(path).toStdString(), bytes)) {
        // The operator reads the sentence; the system's reason goes to the technical log.
        qWarning("korvan: export of indices to %s: %s", qUtf8Printable(path),
                 failed->message.c_str());
        return QString::fromStdString(platform::text::systemReason(failed->systemError));
    }
    return std::nullopt;
}

}  // namespace korvan::retro
