#include "pulvek/signal_import.h"

#include <limits>

#include "platform/vasto2_signal.h"
#include "pulvek/groups.h"
#include "pulvek/library.h"

namespace pulvek {

namespace {

using platform::vasto2::Decimal;
using platform::vasto2::DecimalField;

// A cut field holds at most nine decimals, so the reading is exact.
constexpr int kMaxScale = 9;

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// value * 1000 rounded to a whole number, halves away from zero. A field of ten characters
// keeps every product far inside 64 bits.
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

std::optional<Decimal> field(std::string_view text) {
    const DecimalField f =
        platform::vasto2::parseDecimal(text.substr(0, kImportFieldChars), kMaxScale);
    if (f.status != DecimalField::Status::Ok) return std::nullopt;
    return f.value;
}

ImportResult failure(ImportError error, std::size_t line, std::string message) {
    ImportResult r;
    r.error = error;
    r.line = line;
    r.message = std::move(message);
    return r;
}

}  // namespace

ImportResult readSignalImportFile(const std::string& path, int field) {
    std::string why;
    auto reader = platform::vasto2::SignalTextReader::openFile(path, &why);
    if (!reader) return failure(ImportError::CannotOpen, 0, why);
    ImportResult result;
    const std::size_t valueIndex = field == 2 ? 2 : 1;
    bool first = true;
    std::int64_t prevTime = 0, prevValue = 0;
    auto& out = result.samples;
    auto push = [&](std::int64_t v) {
        out.push_back(std::int16_t(v));
        return out.size() < kMaxCardio;
    };
    platform::vasto2::SignalLine line;
    while (reader->next(line)) {
        // A line without a number in its time or value field (a heading, a blank line) is
        // passed over rather than read as zero.
        if (line.fieldCount <= valueIndex) continue;
        const auto t = pulvek::field(line.fields[0]);
        const auto v = pulvek::field(line.fields[valueIndex]);
        if (!t || !v) continue;
        const std::int64_t time = thousandthsRounded(*t);
        const std::int64_t value = storedValue(*v);
        // A sample is a SHORT: a value beyond it would wrap into a different signal.
        if (value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max()) {
            return failure(ImportError::OutOfRange, line.number,
                           "line " + std::to_string(line.number) + ": the value " +
                               std::string(line.fields[valueIndex].substr(0, kImportFieldChars)) +
                               " is outside the range of a sample");
        }
        if (first) {
            prevTime = time;
            first = false;
        }
        if (time < prevTime) break;
        // A gap as long as the whole test fills it up to the last slot and ends the import;
        // the products stay exact in 128 bits whatever the gap.
        const std::int64_t n = time - prevTime;
        bool room = true;
        for (std::int64_t k = 1; k <= n - 1 && room; ++k)
            room =
                push(std::int64_t((__int128(prevValue) * n + __int128(value - prevValue) * k) / n));
        if (!room || !push(value)) break;
        prevTime = time;
        prevValue = value;
    }
    if (!reader->error().empty()) return failure(ImportError::Unusable, 0, reader->error());
    if (out.empty()) return failure(ImportError::NoValues, 0, "the file holds no values");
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
        ui->messageBox("Import of a file is not completed: " + r.message + ". " + *path,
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
