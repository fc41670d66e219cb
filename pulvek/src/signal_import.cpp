#include "pulvek/signal_import.h"

#include <cctype>
#include <fstream>

#include "pulvek/groups.h"
#include "pulvek/library.h"

namespace pulvek {

namespace {
constexpr std::size_t kFieldChars = 10;

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// value * 1000 rounded to a whole number, halves away from zero.
std::int64_t thousandthsRounded(const Decimal& d) {
    const std::int64_t den = pow10(d.scale);
    const std::int64_t num = d.numerator * 1000;
    const std::int64_t q = num / den, r = num % den;
    if (2 * (r < 0 ? -r : r) >= den) return q + (num < 0 ? -1 : 1);
    return q;
}

// value * 1000 + 2048, truncated toward zero.
std::int64_t storedValue(const Decimal& d) {
    const std::int64_t den = pow10(d.scale);
    return (d.numerator * 1000 + 2048 * den) / den;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}
}  // namespace

bool parseDecimalField(const std::string& text, Decimal& out) {
    std::string s = text.substr(0, kFieldChars);
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t end = s.size();
    while (end > i && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    bool negative = false;
    if (i < end && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t num = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            num = num * 10 + (c - '0');
            ++digits;
            if (point) ++scale;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    out.numerator = negative ? -num : num;
    out.scale = scale;
    return true;
}

ImportResult readSignalImportFile(const std::string& path, int field) {
    ImportResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = ImportError::CannotOpen;
        return result;
    }
    const std::size_t valueIndex = field == 2 ? 2 : 1;
    bool first = true;
    std::int64_t prevTime = 0, prevValue = 0;
    std::string line;
    auto& out = result.samples;
    auto push = [&](std::int64_t v) {
        out.push_back(std::int16_t(std::uint16_t(v & 0xFFFF)));
        return out.size() < kMaxCardio;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fields = splitTabs(line);
        Decimal t, v;
        // A line without a number in its time or value field (a heading, a blank line) is
        // passed over rather than read as zero.
        if (fields.size() <= valueIndex || !parseDecimalField(fields[0], t) ||
            !parseDecimalField(fields[valueIndex], v))
            continue;
        const std::int64_t time = thousandthsRounded(t);
        const std::int64_t value = storedValue(v);
        if (first) {
            prevTime = time;
            first = false;
        }
        if (time < prevTime) break;
        const std::int64_t n = time - prevTime;
        bool room = true;
        for (std::int64_t k = 1; k <= n - 1 && room; ++k)
            room = push((prevValue * n + (value - prevValue) * k) / n);
        if (!room || !push(value)) break;
        prevTime = time;
        prevValue = value;
    }
    if (out.empty()) result.error = ImportError::NoValues;
    return result;
}

void Library::importSignal() {
    platform::UserInterface* ui = env_.ui;
    if (!ui) return;
    const auto path = ui->chooseOpenFile("Import file", "File Hrv|*.Hrv");
    if (!path) return;
    ui->setCursor(platform::CursorShape::CrossHair);
    const int field = (s_.TESTINGTYPE == 2 || s_.TESTINGTYPE == 12) ? 2 : 1;
    ImportResult r = readSignalImportFile(*path, field);
    ui->setCursor(platform::CursorShape::Arrow);
    if (r.error != ImportError::None) {
        // The signal already in memory stays as it was.
        const char* why = r.error == ImportError::CannotOpen ? "the file cannot be opened"
                                                             : "the file holds no values";
        ui->messageBox("Import of a file is not completed: " + std::string(why) + ". " + *path,
                       "Korvan-Trevo", platform::MessageIcon::Exclamation);
        return;
    }
    korvan_->CARDIO.fill(2048);
    for (std::size_t i = 0; i < r.samples.size(); ++i) korvan_->CARDIO[i + 1] = r.samples[i];
    imported_ = std::move(r.samples);
    ui->messageBox("Import of a file is successfully completed. " +
                       std::to_string(imported_.size()) + " values are loaded.",
                   "Korvan-Trevo", platform::MessageIcon::Information);
}

}  // namespace pulvek
