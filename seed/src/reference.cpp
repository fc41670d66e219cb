// Import of the full ICD-10 and city references.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/text.h"
#include "seed/seed.h"

namespace seed {

namespace text = platform::text;

namespace {

// One line of a ';'-separated file with optional double quotes ("" inside quotes is ").
std::vector<std::string> splitCsv(const std::string& line) {
    // Starting with one empty cell means an empty line yields one empty cell, and a trailing ';'
    // yields a final empty cell: for instance, a;"b;c"; gives a, b;c and an empty cell. A quote in
    // the middle of a cell only switches quoting on; it does not start a new cell.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes, a doubled quote appends one '"' and skips its partner, so "x""y"
            // becomes x"y.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

}  // namespace

std::string catalogueCode(const std::string& code) {
    // "A00-A09" -> "A00-09": the same letter at both ends of a block range is written once.
    if (code.size() == 7 && code[3] == '-' && code[0] == code[4]) {
        return code.substr(0, 4) + code.substr(5);
    }
    return code;
}

Result<ImportStats> importMkb10Reference(const fs::path& csv, dictionary::DatabaseBuilder& out) {
    std::ifstream in(csv, std::ios::binary);
    if (!in) return Error{ErrorCode::FileMissing, "Mkb10", {}, csv.string() + " not found"};
    struct Row {
        std::string id, recCode, code, name, parent;
        bool actual = false;
    };
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);  // column names
    // The UTF-8 byte order mark is removed so that a file saved with it still matches the expected
    // header.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    // The header only has to begin with these columns, so further columns are accepted.
    if (line.rfind("ID;REC_CODE;MKB_CODE;MKB_NAME;ID_PARENT", 0) != 0) {
        return Error{ErrorCode::InvalidValue,
                     "Mkb10",
                     {},
                     csv.string() + ": not the ICD-10 reference layout (" + line + ")"};
    }
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto c = splitCsv(text::fromUtf8OrCp1251(line));
        if (c.size() < 7) continue;
        // Lines with fewer than seven cells are dropped without being counted. A row is actual
        // only when its seventh cell is exactly "1".
        rows.push_back({c[0], c[1], c[2], c[3], c[4], c[6] == "1"});
    }
    // The hierarchy is given by parent links; rows are emitted depth first, siblings in the
    // order of their hierarchical record code, which is the catalogue's own order.
    std::unordered_map<std::string, std::vector<std::size_t>> children;
    std::unordered_map<std::string, std::size_t> byId;
    // If an id repeats, byId keeps the index of the last row with that id.
    for (std::size_t i = 0; i < rows.size(); ++i) byId[rows[i].id] = i;
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row whose parent is blank or names an unknown id becomes a root, so orphans are
        // emitted at level 1 rather than lost.
        if (rows[i].parent.empty() || !byId.count(rows[i].parent)) {
            roots.push_back(i);
        } else {
            children[rows[i].parent].push_back(i);
        }
    }
    // Record codes compare as strings, so "10" sorts before "9". Ties fall back to the numeric id,
    // and std::stol throws on an id that is not a number.
    const auto byRecCode = [&](std::size_t a, std::size_t b) {
        if (rows[a].recCode != rows[b].recCode) return rows[a].recCode < rows[b].recCode;
        return std::stol(rows[a].id) < std::stol(rows[b].id);
    };
    ImportStats stats;
    std::set<std::string> seen;
    Status failed;
    // The walk is depth first and carries the level down to the children. failed stays truthy
    // until an add fails; after that, every remaining visit returns at once.
    std::function<void(std::size_t, int)> visit = [&](std::size_t i, int level) {
        if (!failed) return;
        const Row& r = rows[i];
        if (!r.actual) {
            ++stats.skipped;  // a withdrawn row takes its subtree with it
            return;
        }
        dictionary::Mkb10Record m;
        m.DIAGNOSISCODE = catalogueCode(r.code);
        m.DIAGNOSISNAME = r.name;
        m.LEVEL = level;
        // Repeats are judged on the sort key of the first six characters of the shortened code. A
        // repeated row is not added, but its children are still visited.
        const std::string key = text::sortKey(text::leftChars(m.DIAGNOSISCODE, 6));
        if (!seen.insert(key).second) {
            ++stats.skipped;
            stats.notes.push_back("code " + r.code + " repeated, kept the first");
        } else if (Status st = out.add(m); !st) {
            failed = st;
            return;
        } else {
            ++stats.rows;
        }
        auto it = children.find(r.id);
        if (it == children.end()) return;
        std::sort(it->second.begin(), it->second.end(), byRecCode);
        for (std::size_t child : it->second) visit(child, level + 1);
    };
    std::sort(roots.begin(), roots.end(), byRecCode);
    for (std::size_t r : roots) visit(r, 1);
    // Only an add failure makes failed false, and that error replaces the counts.
    if (!failed) return failed.error();
    return stats;
}

Result<ImportStats> importCityReference(const fs::path& json, dictionary::DatabaseBuilder& out) {
    QFile f(QString::fromStdString(json.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        return Error{ErrorCode::FileMissing, "City", {}, json.string() + " not found"};
    }
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isArray()) {
        return Error{ErrorCode::InvalidValue,
                     "City",
                     {},
                     json.string() + ": not a JSON array of cities (" +
                         perr.errorString().toStdString() + ")"};
    }
    ImportStats stats;
    std::set<std::string> seen;
    // Decimal degrees to whole degrees and minutes, the minutes rounded.
    const auto degMin = [](double v, std::int16_t& deg, std::int16_t& min) {
        const double a = std::fabs(v);
        int d = static_cast<int>(a);
        int m = static_cast<int>(std::lround((a - d) * 60.0));
        if (m == 60) {
            ++d;
            m = 0;
        }
        deg = static_cast<std::int16_t>(v < 0 ? -d : d);
        min = static_cast<std::int16_t>(m);
    };
    // entry counts every array element, skipped ones included, so messages give the element's
    // 1-based position in the array.
    int entry = 0;
    for (const QJsonValue v : doc.array()) {
        ++entry;
        const QJsonObject o = v.toObject();
        dictionary::CityRecord c;
        c.F00 = o.value("name").toString().toStdString();
        const QJsonObject coords = o.value("coords").toObject();
        bool okLat = false, okLon = false;
        // Going through QVariant accepts numeric strings as well as numbers. A missing or
        // non-numeric value leaves its ok flag false.
        const double lat = coords.value("lat").toVariant().toDouble(&okLat);
        const double lon = coords.value("lon").toVariant().toDouble(&okLon);
        // A missing name or coordinate only skips the entry, whereas a coordinate out of range
        // stops the whole import.
        if (c.F00.empty() || !okLat || !okLon) {
            ++stats.skipped;
            stats.notes.push_back("a city without name or coordinates skipped");
            continue;
        }
        // Degrees are SHORTs in the table: a wild coordinate would wrap into another place.
        const auto outside = [&](const char* what, double value, double limit) -> Error {
            std::ostringstream text;
            text << json.string() << ": city \"" << c.F00 << "\" (entry " << entry << "): " << what
                 << " " << value << " is outside -" << limit << ".." << limit;
            return Error{ErrorCode::InvalidValue, "City", {}, text.str()};
        };
        if (!std::isfinite(lat) || std::fabs(lat) > 90) return outside("latitude", lat, 90);
        if (!std::isfinite(lon) || std::fabs(lon) > 180) return outside("longitude", lon, 180);
        // Longitude goes into F01/F02 and latitude into F03/F04.
        degMin(lon, c.F01, c.F02);
        degMin(lat, c.F03, c.F04);
        // Names that agree in their sort key over the first 20 characters count as repeats; the
        // first one is kept.
        const std::string key = text::sortKey(text::leftChars(c.F00, 20));
        if (!seen.insert(key).second) {
            ++stats.skipped;
            stats.notes.push_back("city " + c.F00 + " repeated, kept the first");
            continue;
        }
        // A failed add returns its error at once, and the counts gathered so far are discarded.
        if (Status st = out.add(c); !st) return st.error();
        ++stats.rows;
    }
    return stats;
}

}  // namespace seed
