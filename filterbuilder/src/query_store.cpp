/*
 * Keeps named filter queries in a settings file. A list section holds an ENTRIES count and
 * ENTRY_<i> keys, each naming one query. Each query has its own section, named from the app and
 * proc prefix plus the query name, whose ENTRY_<i> keys each hold one condition as four
 * comma-joined fields. Reads go through heldSlots, which maps the slots a section holds to their
 * raw values, and encodeFields and decodeFields turn conditions into lines and back. save and
 * remove gather their changes into one list of entries and hand it to the settings file in a
 * single write call.
 */
#include "filterbuilder/query_store.h"

#include <charconv>
#include <limits>
#include <map>

#include "platform/text.h"

namespace filterbuilder {
namespace {

namespace text = platform::text;

std::string entryKey(int i) {
    return "ENTRY_" + std::to_string(i);
}

// A field is quoted when it holds a comma or either quote mark, or starts or ends with a blank or
// tab; an empty field is written bare and decodes back as empty.
bool needsQuotes(std::string_view f) {
    if (f.empty()) return false;
    if (f.find_first_of(",\"'") != std::string_view::npos) return true;
    return f.front() == ' ' || f.front() == '\t' || f.back() == ' ' || f.back() == '\t';
}

// The query name of a list entry: its first field, or the whole entry when it does not read
// as fields.
std::string storedName(const std::string& raw) {
    // Names are stored through encodeFields as a one-field line, so a name holding a comma comes
    // back whole as the first field.
    const auto fields = QueryStore::decodeFields(raw);
    return std::string(text::trimBlanks(
        fields && !fields->empty() ? std::string_view(fields->front()) : std::string_view(raw)));
}

// A write failure names no condition, so the condition index is 0.
Error writeFailed(const platform::IniWriteResult& r) {
    return Error{ErrorCode::WriteFailed, 0, r.message};
}

// The slot a key "ENTRY_<i>" stands for (as entryKey writes it: no sign, no leading zero), or
// nothing.
std::optional<int> slotOfKey(std::string_view key) {
    // Keys match without regard to letter case or surrounding blanks, so "entry_3 " counts as slot
    // 3.
    const std::string folded = text::foldUpper(text::trimBlanks(key));
    constexpr std::string_view kPrefix = "ENTRY_";
    // At least one character must follow the prefix, and a leading '0' is refused, so "ENTRY_03"
    // never aliases slot 3 and "ENTRY_0" makes no slot 0.
    if (folded.size() <= kPrefix.size() || folded.compare(0, kPrefix.size(), kPrefix) != 0 ||
        folded[kPrefix.size()] == '0') {
        return std::nullopt;
    }
    int slot = 0;
    const char* first = folded.data() + kPrefix.size();
    const char* last = folded.data() + folded.size();
    // from_chars must consume the whole rest: "ENTRY_3a" stops at 'a' and is refused, and a number
    // beyond int reports out of range and is refused too.
    const auto [end, ec] = std::from_chars(first, last, slot);
    if (ec != std::errc() || end != last) return std::nullopt;
    return slot;
}

// The "ENTRY_<i>" values of a section by slot, for the slots 1..ENTRIES that the file holds. A
// count in the file larger than its keys costs nothing: only the keys there are read, each
// once.
std::map<int, std::string> heldSlots(const platform::IniFile& ini, std::string_view section) {
    // A missing ENTRIES reads as 0, so the section holds no slots.
    const int count = ini.readLong(section, "ENTRIES", 0);
    std::map<int, std::string> slots;
    for (platform::IniFile::KeyValue& kv : ini.keyValues(section)) {
        const auto slot = slotOfKey(kv.key);
        // Slots above the count are ignored. When two keys fold to the same slot, such as
        // "ENTRY_2" and "entry_2", emplace keeps the one listed first.
        if (slot && *slot <= count) slots.emplace(*slot, std::move(kv.value));
    }
    return slots;
}

}  // namespace

// Every query section, and each key the store builds from it, starts with this prefix: the clipped
// app and proc names joined by '_'.
QueryStore::QueryStore(platform::IniFile& ini, std::string_view appName, std::string_view procName)
    : ini_(ini),
      prefix_(std::string(text::clip(appName)) + "_" + std::string(text::clip(procName))) {}

// Surrounding blanks of the name are dropped, so " q " and "q" share one section.
std::string QueryStore::querySection(std::string_view name) const {
    return prefix_ + "_" + std::string(text::trimBlanks(name));
}

// Fields are joined with commas, and a quoted field doubles each double quote inside it; for
// example, the fields a and say "hi" give a,"say ""hi""".
std::string QueryStore::encodeFields(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        if (!needsQuotes(fields[i])) {
            line += fields[i];
            continue;
        }
        line += '"';
        for (char c : fields[i]) {
            line += c;
            if (c == '"') line += '"';
        }
        line += '"';
    }
    // The settings file drops one pair of quotes that encloses a whole value; a line that
    // begins and ends with the same quote gets one more pair to lose.
    if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') &&
        line.back() == line.front()) {
        // Example: the single field a,b is quoted to "a,b", which begins and ends with '"', so it
        // is written as ""a,b"" and reads back from the file as "a,b".
        line = '"' + line + '"';
    }
    return line;
}

// This is the reverse of encodeFields. An empty line gives one empty field, and a trailing comma
// gives one more empty field, so "a," gives a and "". It returns nothing when a quoted field lacks
// its closing quote.
std::optional<std::vector<std::string>> QueryStore::decodeFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) return std::nullopt;  // no closing quote
                if (line[i] == '"') {
                    // Inside a quoted field, two quotes in a row stand for one quote.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // After a closing quote only a comma or the end of the line may follow, so "ab"c is
            // refused rather than read as a field.
            if (i < line.size() && line[i] != ',') return std::nullopt;
        } else {
            const std::size_t end = line.find(',', i);
            // An unquoted field keeps its blanks and runs to the next comma or to the end of the
            // line.
            field = std::string(line.substr(i, end == std::string_view::npos ? end : end - i));
            i = end == std::string_view::npos ? line.size() : end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    return fields;
}

// Names come back in slot order, as the map keeps them; slots whose name reads empty, as remove
// leaves them, are skipped.
std::vector<StoredQueryName> QueryStore::names() const {
    std::vector<StoredQueryName> out;
    for (const auto& [slot, raw] : heldSlots(ini_, listSection())) {
        const std::string name = storedName(raw);
        if (!name.empty()) out.push_back(StoredQueryName{slot, name});
    }
    return out;
}

// Names compare after trimming and without regard to letter case; the lowest matching slot wins.
std::optional<int> QueryStore::slotOf(std::string_view name) const {
    for (const StoredQueryName& q : names()) {
        if (text::equalsNoCase(q.name, text::trimBlanks(name))) return q.slot;
    }
    return std::nullopt;
}

NameCheck QueryStore::checkName(std::string_view name) const {
    const std::string_view n = text::trimBlanks(name);
    if (n.empty()) return NameCheck::Empty;
    // save refuses the same characters and the reserved name QUERIES, but unlike save, this check
    // reports an existing name as Taken.
    if (n.find_first_of("]\r\n") != std::string_view::npos) return NameCheck::Unstorable;
    if (text::equalsNoCase(n, "QUERIES") || slotOf(n)) return NameCheck::Taken;
    return NameCheck::Ok;
}

// A failure becomes WriteFailed, carrying the settings file's own message.
Status QueryStore::write(const std::vector<platform::IniFile::Entry>& entries) {
    const platform::IniWriteResult r = ini_.writeEntries(entries);
    if (!r) return writeFailed(r);
    return ok();
}

// Appends one empty-valued entry for every slot the section holds within its ENTRIES count.
void QueryStore::clearEntries(std::string_view section,
                              std::vector<platform::IniFile::Entry>& out) const {
    for (const auto& held : heldSlots(ini_, section)) {
        out.push_back({std::string(section), entryKey(held.first), ""});
    }
}

Status QueryStore::save(std::string_view name, const std::vector<Condition>& conditions) {
    const std::string_view n = text::trimBlanks(name);
    if (n.empty() || n.find_first_of("]\r\n") != std::string_view::npos ||
        text::equalsNoCase(n, "QUERIES")) {
        return Error{ErrorCode::BadQueryName, 0,
                     "\"" + std::string(name) + "\" cannot name a query in the settings file"};
    }
    // Every condition field is checked before any entry is built, so a refused save writes
    // nothing.
    for (const Condition& c : conditions) {
        for (const std::string* f : {&c.COLUMN, &c.OPERATOR, &c.VALUE, &c.CONNECTION}) {
            if (f->find_first_of("\r\n") != std::string::npos) {
                return Error{ErrorCode::WriteFailed, 0,
                             "a condition holds a line break, which a settings entry cannot"};
            }
        }
    }
    const std::string section = querySection(n);
    std::vector<platform::IniFile::Entry> entries;
    // An existing name, matched without regard to case, keeps its slot. Its old condition entries
    // are blanked first in the batch, then ENTRIES and the new conditions follow, so the old slots
    // above the new count stay blank.
    if (slotOf(n)) {
        clearEntries(section, entries);
    } else {
        // After the last slot the file holds (ENTRIES, unless it claims more than are there).
        const auto held = heldSlots(ini_, listSection());
        // This check keeps slot + 1 from overflowing when the top slot is already INT_MAX.
        if (!held.empty() && held.rbegin()->first == std::numeric_limits<int>::max()) {
            return Error{ErrorCode::WriteFailed, 0, "the list of queries has no slot left"};
        }
        // Example: with slots 1, 2 and 5 held and ENTRIES 5, the new name takes slot 6; with
        // ENTRIES 3, only slots 1 and 2 count and the new name takes slot 3.
        const int slot = held.empty() ? 1 : held.rbegin()->first + 1;
        entries.push_back({listSection(), "ENTRIES", std::to_string(slot)});
        entries.push_back({listSection(), entryKey(slot), encodeFields({std::string(n)})});
    }
    // Conditions take slots 1..n in their order; an empty list writes ENTRIES 0.
    entries.push_back({section, "ENTRIES", std::to_string(conditions.size())});
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        entries.push_back({section, entryKey(int(i + 1)),
                           encodeFields({c.COLUMN, c.OPERATOR, c.VALUE, c.CONNECTION})});
    }
    return write(entries);
}

Outcome<std::vector<Condition>> QueryStore::fetch(std::string_view name) const {
    const std::string section = querySection(name);
    // A section without ENTRIES, including that of an unknown name, reads as count 0 and fetches
    // an empty list rather than an error.
    const int n = ini_.readLong(section, "ENTRIES", 0);
    const auto held = heldSlots(ini_, section);
    std::vector<Condition> out;
    // Every slot up to the count must be there: the first missing one is refused, and no
    // more are looked for than the file holds.
    for (int i = 1; i <= n; ++i) {
        const auto raw = held.find(i);
        const auto fields = raw != held.end() ? decodeFields(raw->second) : std::nullopt;
        // Each entry must decode to exactly four fields (column, operator, value, connection); the
        // error reports slot i as the failing condition.
        if (!fields || fields->size() != 4) {
            return Error{ErrorCode::BadStoredEntry, i,
                         "[" + section + "] " + entryKey(i) + " is not a stored condition"};
        }
        out.push_back(Condition{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]});
    }
    return out;
}

Status QueryStore::remove(int slot) {
    // The name is read before anything is blanked, because the query's section is found from it.
    const std::string name = storedName(ini_.readString(listSection(), entryKey(slot)));
    std::vector<platform::IniFile::Entry> entries{{listSection(), entryKey(slot), ""}};
    // When the slot reads as no name, only the list entry is blanked. The list's ENTRIES count is
    // never lowered; names() skips the blank slot.
    if (!name.empty()) {
        const std::string section = querySection(name);
        clearEntries(section, entries);
        entries.push_back({section, "ENTRIES", ""});
    }
    return write(entries);
}

}  // namespace filterbuilder
