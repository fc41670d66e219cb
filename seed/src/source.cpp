/*
 * Reads hand-written sources: parseRecords turns a file into records, each opened by an '@' line
 * naming a table and optional numeric keys and filled with NAME: value lines, and parseTsv splits
 * lines into tab-separated cells. A field with nothing after its colon opens a text field, and the
 * lines after it are gathered into paragraphs until closeText runs at the next field line, the
 * next '@' line or the end of the file. Each parser stops at the first bad line with an error
 * naming file and line.
 */
#include <cctype>
#include <fstream>

#include "platform/text.h"
#include "seed/seed.h"

namespace seed {

namespace {

// The message reads as place then problem, e.g. where "demo.txt:7" and what "no DEVICE" give
// "demo.txt:7: no DEVICE".
Error sourceError(const std::string& where, const std::string& what) {
    return Error{ErrorCode::InvalidValue, {}, {}, where + ": " + what};
}

// Needs at least one character passing isupper, isdigit or '_' right before ':'; "CODE: I10" gives
// name "CODE" and rest "I10", while "Code: x" or " CODE: x" are not field lines, and an empty
// rest, as from "COMMENT:", opens a text field in the caller.
bool isFieldLine(const std::string& line, std::string& name, std::string& rest) {
    std::size_t i = 0;
    while (i < line.size() &&
           (std::isupper(static_cast<unsigned char>(line[i])) ||
            std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
        ++i;
    }
    if (i == 0 || i >= line.size() || line[i] != ':') return false;
    name = line.substr(0, i);
    rest = std::string(platform::text::clip(line.substr(i + 1)));
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

// A missing field and a text field that got no lines both read as an empty string.
std::string SourceRecord::field(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

Error sourceError(const SourceRecord& r, const std::string& what) {
    return sourceError(r.where, what);
}

Result<std::vector<SourceRecord>> parseRecords(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{ErrorCode::FileMissing, {}, {}, file.string() + " not found"};
    std::vector<SourceRecord> out;
    std::string line, fieldName;
    std::vector<std::string> paragraphs;  // of the open text field
    bool inText = false;
    int lineNo = 0;
    // Drops trailing empty paragraphs and joins the rest with "\r\n": lines "a", "b", "", "c" give
    // "a b\r\nc". A text field opens only once a record exists, so out.back() is there.
    const auto closeText = [&] {
        if (!inText) return;
        while (!paragraphs.empty() && paragraphs.back().empty()) paragraphs.pop_back();
        std::string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i) text += "\r\n";
            text += paragraphs[i];
        }
        out.back().fields[fieldName] = text;
        paragraphs.clear();
        inText = false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = file.filename().string() + ":" + std::to_string(lineNo);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!platform::text::isValidUtf8(line)) return sourceError(where, "not UTF-8");
        std::string name, rest;
        // An '@' line always starts a record, even inside a text field, which it closes first; its
        // words are split on spaces only.
        if (!line.empty() && line[0] == '@') {
            closeText();
            SourceRecord r;
            r.where = where;
            std::size_t pos = 1;
            const auto word = [&]() {
                while (pos < line.size() && line[pos] == ' ') ++pos;
                const std::size_t start = pos;
                while (pos < line.size() && line[pos] != ' ') ++pos;
                return line.substr(start, pos - start);
            };
            r.table = word();
            for (std::string w = word(); !w.empty(); w = word()) {
                char* end = nullptr;
                const long v = std::strtol(w.c_str(), &end, 10);
                // strtol must consume the whole word, so "12a" is refused while "-3" is taken as a
                // key.
                if (*end != '\0') return sourceError(where, "key '" + w + "' is not a number");
                r.keys.push_back(v);
            }
            if (r.table.empty()) return sourceError(where, "record without table");
            out.push_back(std::move(r));
            continue;
        }
        // Blank and '#' lines are skipped only outside a text field; inside one, a blank line is a
        // paragraph break and a '#' line is text.
        if (!inText && (line.empty() || line[0] == '#')) continue;
        if (isFieldLine(line, name, rest)) {
            closeText();
            if (out.empty()) return sourceError(where, "field outside a record");
            if (out.back().fields.count(name))
                return sourceError(where, "field " + name + " twice");
            if (!rest.empty()) {
                out.back().fields[name] = rest;
            } else {
                fieldName = name;
                inText = true;
                paragraphs.clear();
            }
            continue;
        }
        if (!inText) return sourceError(where, "text outside a field");
        const std::string t = trimmed(line);
        // Lines of one paragraph are joined with a single space; a blank line adds an empty
        // placeholder only after a non-empty paragraph, so leading or repeated blank lines add no
        // extra breaks, and the next text line fills the placeholder.
        if (t.empty()) {
            if (!paragraphs.empty() && !paragraphs.back().empty()) paragraphs.emplace_back();
        } else if (paragraphs.empty()) {
            paragraphs.push_back(t);
        } else if (paragraphs.back().empty()) {
            paragraphs.back() = t;
        } else {
            paragraphs.back() += " " + t;
        }
    }
    closeText();
    return out;
}

Result<std::vector<std::vector<std::string>>> parseTsv(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{ErrorCode::FileMissing, {}, {}, file.string() + " not found"};
    std::vector<std::vector<std::string>> rows;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!platform::text::isValidUtf8(line)) {
            return sourceError(file.filename().string() + ":" + std::to_string(lineNo),
                               "not UTF-8");
        }
        std::vector<std::string> cells;
        std::size_t pos = 0;
        // Every tab ends a cell, so "a\t\tb" gives "a", "" and "b" and a trailing tab gives an
        // empty last cell; there is no quoting, so a cell cannot hold a tab.
        for (;;) {
            const std::size_t tab = line.find('\t', pos);
            cells.push_back(
                line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
            if (tab == std::string::npos) break;
            pos = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace seed
