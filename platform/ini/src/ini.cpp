#include "platform/ini.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/whole_file.h"

namespace platform {
namespace {

// Read-modify-write of any INI file in this process goes through one lock, so two windows
// saving their positions at once cannot lose each other's keys.
std::mutex& writeLock() {
    static std::mutex m;
    return m;
}

bool sameName(std::string_view a, std::string_view b) {
    return text::equalsNoCase(text::trimBlanks(a), text::trimBlanks(b));
}

// The file as lines without their line ends, and how it ended its lines.
struct Document {
    std::string bom;
    std::vector<std::string> lines;
    bool crlf = false;
    bool exists = false;
    // Why a file of that name could not be read (not a regular file, too large, no rights).
    std::optional<std::string> problem;
    // The line of the first header of each section, by folded name: a key is found without
    // walking the sections before its own.
    std::unordered_map<std::string, std::size_t> sections;
};

// Far more than any settings file holds; a larger one is not taken in.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

Document load(const std::filesystem::path& path, IniFile::Encoding encoding) {
    Document doc;
    // A regular file only: a device or a FIFO in its place is refused at once, where reading it
    // would never end or never begin.
    text::InputError why;
    std::optional<std::string> content = text::readInputFile(path, kMaxFileBytes, &why);
    if (!content) {
        if (why.kind != text::InputError::Kind::Missing) doc.problem = why.message;
        return doc;
    }
    doc.exists = true;
    std::string raw = std::move(*content);
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0) {
        doc.bom = raw.substr(0, 3);
        raw.erase(0, 3);
    } else if (encoding == IniFile::Encoding::Utf8OrCp1251) {
        raw = text::fromUtf8OrCp1251(raw);
    }
    std::size_t pos = 0;
    bool first = true;
    while (pos < raw.size()) {
        std::size_t nl = raw.find('\n', pos);
        std::size_t end = nl == std::string::npos ? raw.size() : nl;
        std::size_t lineEnd = end;
        if (lineEnd > pos && raw[lineEnd - 1] == '\r') {
            --lineEnd;
            if (first) doc.crlf = true;
        }
        first = false;
        doc.lines.emplace_back(raw.substr(pos, lineEnd - pos));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return doc;
}

// What identifies the file on disk as the one read: a rewrite by us or by another program
// changes at least one of these.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp stampOf(const std::filesystem::path& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = nanoseconds(st.st_mtim);
    s.ctimeNs = nanoseconds(st.st_ctim);
    return s;
}

// File times tick in steps of the kernel's clock, a few ms: a file changed that recently may
// be changed again with the same size and times, so its copy is read again next time.
bool recentlyChanged(const FileStamp& s) {
    constexpr std::int64_t kSettledNs = 100'000'000;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return s.exists && nanoseconds(now) - s.mtimeNs < kSettledNs;
}

// A section header's name, or nullopt when the line is not one.
std::optional<std::string_view> sectionName(std::string_view line) {
    const std::string_view t = text::trimBlanks(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return text::trimBlanks(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{text::trimBlanks(line.substr(0, eq)), text::trimBlanks(line.substr(eq + 1))};
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

std::string sectionKey(std::string_view name) {
    return text::foldUpper(text::trimBlanks(name));
}

void indexSections(Document& doc) {
    doc.sections.clear();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (auto name = sectionName(doc.lines[i])) doc.sections.emplace(sectionKey(*name), i);
    }
}

// The line of the key within its section (the first of that name in either), if any.
std::optional<std::size_t> locate(const Document& doc, std::string_view section,
                                  std::string_view key) {
    const auto header = doc.sections.find(sectionKey(section));
    if (header == doc.sections.end()) return std::nullopt;
    for (std::size_t i = header->second + 1; i < doc.lines.size(); ++i) {
        const std::string& line = doc.lines[i];
        if (sectionName(line)) break;
        if (auto kl = keyLine(line); kl && sameName(kl->key, key)) return i;
    }
    return std::nullopt;
}

IniWriteResult fail(const std::filesystem::path& path, const std::string& what) {
    return IniWriteResult{false, "Settings file " + path.string() + ": " + what};
}

IniWriteResult save(const std::filesystem::path& path, const Document& doc) {
    std::string out = doc.bom;
    const char* eol = doc.crlf ? "\r\n" : "\n";
    for (const std::string& line : doc.lines) {
        out += line;
        out += eol;
    }
    // An existing file keeps its permissions, and one that may not be written is left alone.
    if (const auto error = text::writeWholeFile(path, out, {.newFileMode = 0644})) {
        return fail(path, error->message);
    }
    return {};
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

struct IniFile::Cache {
    std::mutex m;
    bool valid = false;    // doc holds the file as it was at `stamp`
    bool trusted = false;  // the stamp alone tells whether the file changed since
    FileStamp stamp;
    Document doc;

    // The file's lines, read again only when the file on disk is not the one kept.
    Document& fresh(const std::filesystem::path& path, IniFile::Encoding encoding) {
        const FileStamp now = stampOf(path);
        if (valid && trusted && now == stamp) return doc;
        doc = load(path, encoding);
        indexSections(doc);
        stamp = now;
        valid = true;
        trusted = stampOf(path) == now && !recentlyChanged(now);
        return doc;
    }
};

IniFile::IniFile(std::filesystem::path path, Encoding encoding)
    : path_(std::move(path)), encoding_(encoding), cache_(std::make_shared<Cache>()) {}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    std::lock_guard<std::mutex> guard(cache_->m);
    const Document& doc = cache_->fresh(path_, encoding_);
    const std::optional<std::size_t> line = locate(doc, section, key);
    if (!line) return std::nullopt;
    return unquote(keyLine(doc.lines[*line])->value);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    auto v = value(section, key);
    return v ? *v : std::string(defaultValue);
}

std::int32_t IniFile::readLong(std::string_view section, std::string_view key,
                               std::int32_t defaultValue) const {
    auto v = value(section, key);
    return v ? parseLong(*v) : defaultValue;
}

double IniFile::readReal(std::string_view section, std::string_view key,
                         double defaultValue) const {
    auto v = value(section, key);
    return v ? parseReal(*v) : defaultValue;
}

IniWriteResult IniFile::writeString(std::string_view section, std::string_view key,
                                    std::string_view value) {
    return writeEntries({Entry{std::string(section), std::string(key), std::string(value)}});
}

namespace {

// The keys of one section by folded name (the first line of each), and where the section's
// content ends.
struct KeyIndex {
    std::size_t header = 0;
    std::size_t lastContent = 0;
    std::unordered_map<std::string, std::size_t> keys;
};

KeyIndex indexKeys(const Document& doc, std::size_t header) {
    KeyIndex index;
    index.header = header;
    index.lastContent = header;
    for (std::size_t i = header + 1; i < doc.lines.size(); ++i) {
        const std::string& line = doc.lines[i];
        if (sectionName(line)) break;
        if (auto kl = keyLine(line)) {
            index.lastContent = i;
            index.keys.emplace(sectionKey(kl->key), i);
        }
    }
    return index;
}

}  // namespace

IniWriteResult IniFile::writeEntries(const std::vector<Entry>& entries) {
    IniWriteResult refused;
    std::lock_guard<std::mutex> guard(writeLock());
    std::lock_guard<std::mutex> cacheGuard(cache_->m);
    Document& doc = cache_->fresh(path_, encoding_);
    // What could not be read is not rewritten from what little was understood of it.
    if (doc.problem) return fail(path_, *doc.problem + "; it was left as it is");
    // Each section written to is indexed once, so that many entries of one section are written
    // in time linear in the file rather than in the file times the entries.
    std::unordered_map<std::string, KeyIndex> indexed;
    bool changed = false;
    for (const Entry& e : entries) {
        // A line break would split the entry; a bracket or '=' in a name would make another.
        if (hasLineBreak(e.section) || hasLineBreak(e.key) || hasLineBreak(e.value) ||
            e.section.find(']') != std::string::npos || e.key.find('=') != std::string::npos ||
            text::trimBlanks(e.section).empty() || text::trimBlanks(e.key).empty()) {
            if (refused.ok) refused = fail(path_, "invalid entry [" + e.section + "] " + e.key);
            continue;
        }
        changed = true;
        const std::string section = sectionKey(e.section);
        const std::string key = sectionKey(e.key);
        const auto header = doc.sections.find(section);
        if (header == doc.sections.end()) {
            doc.sections.emplace(section, doc.lines.size());
            KeyIndex& index = indexed[section];
            index.header = doc.lines.size();
            doc.lines.push_back("[" + e.section + "]");
            index.lastContent = doc.lines.size();
            index.keys.emplace(key, doc.lines.size());
            doc.lines.push_back(e.key + "=" + e.value);
            continue;
        }
        auto at = indexed.find(section);
        if (at == indexed.end())
            at = indexed.emplace(section, indexKeys(doc, header->second)).first;
        KeyIndex& index = at->second;
        if (const auto found = index.keys.find(key); found != index.keys.end()) {
            const std::string_view existingKey = keyLine(doc.lines[found->second])->key;
            doc.lines[found->second] = std::string(existingKey) + "=" + e.value;
            continue;
        }
        const std::size_t line = index.lastContent + 1;
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(line),
                         e.key + "=" + e.value);
        for (auto& [name, first] : doc.sections) {
            if (first >= line) ++first;
        }
        // The sections below moved down a line: their indexes are made again when needed.
        for (auto it = indexed.begin(); it != indexed.end();) {
            it = it->second.header >= line ? indexed.erase(it) : std::next(it);
        }
        index.keys.emplace(key, line);
        index.lastContent = line;
    }
    if (!changed) return refused;
    IniWriteResult written = save(path_, doc);
    if (!written) {
        cache_->valid = false;  // the kept copy holds what the file did not take
        return written;
    }
    doc.exists = true;
    cache_->stamp = stampOf(path_);
    cache_->trusted = true;
    return refused;
}

IniWriteResult IniFile::writeLong(std::string_view section, std::string_view key,
                                  std::int64_t value) {
    return writeString(section, key, std::to_string(value));
}

IniWriteResult IniFile::writeReal(std::string_view section, std::string_view key, double value) {
    return writeString(section, key, formatReal(value));
}

std::optional<std::string> IniFile::problem() const {
    std::lock_guard<std::mutex> guard(cache_->m);
    return cache_->fresh(path_, encoding_).problem;
}

std::vector<IniFile::KeyValue> IniFile::keyValues(std::string_view section) const {
    std::lock_guard<std::mutex> guard(cache_->m);
    const Document& doc = cache_->fresh(path_, encoding_);
    std::vector<KeyValue> out;
    const auto header = doc.sections.find(sectionKey(section));
    if (header == doc.sections.end()) return out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = header->second + 1; i < doc.lines.size(); ++i) {
        const std::string& line = doc.lines[i];
        if (sectionName(line)) break;
        const auto kl = keyLine(line);
        if (kl && seen.insert(sectionKey(kl->key)).second) {
            out.push_back({std::string(kl->key), unquote(kl->value)});
        }
    }
    return out;
}

std::vector<std::string> IniFile::sections() const {
    std::lock_guard<std::mutex> guard(cache_->m);
    const Document& doc = cache_->fresh(path_, encoding_);
    std::vector<std::string> names;
    for (const std::string& line : doc.lines) {
        auto name = sectionName(line);
        if (!name) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || sameName(n, *name);
        if (!seen) names.emplace_back(*name);
    }
    return names;
}

std::string IniFile::formatReal(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

double IniFile::parseReal(std::string_view text) {
    std::string_view t = text::trimBlanks(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Only a digit or a decimal point starts a number ("inf" and "nan" are not numbers here).
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.')) {
        return 0.0;
    }
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small is 0, too large saturates (readers truncate further).
        const std::string_view rest(t.data(), static_cast<std::size_t>(r.ptr - t.data()));
        const bool tiny =
            rest.find("e-") != std::string_view::npos || rest.find("E-") != std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    if (!std::isfinite(v)) return 0.0;
    return negative ? -v : v;
}

std::int32_t IniFile::parseLong(std::string_view text) {
    const double v = parseReal(text);
    if (v <= double(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (v >= double(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(v);  // toward zero
}

}  // namespace platform
