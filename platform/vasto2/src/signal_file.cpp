/*
 * Reads playback text of tab-separated time and value lines, from a string or a file, and turns it
 * into timed samples resampled at a fixed rate in microvolts. SignalTextReader either views a
 * caller's whole string or refills a buffer from a file a chunk at a time; it skips a leading
 * UTF-8 byte order mark, cuts lines at LF, CR or CR LF and splits each line at tabs. parsePlayback
 * reads the first two fields with parseDecimal and scaledDecimal into nanoseconds and nanovolts,
 * and stops quietly at the first time that goes backwards or past the span limit. resampleUv then
 * interpolates linearly between the points. Failures are reported as text through an optional
 * string pointer.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/vasto2_signal.h"

namespace platform::vasto2 {

namespace {

// Bytes added per fill; a line longer than this is assembled over several fills.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A null pointer is allowed, for callers that only need the failure itself.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Only the ASCII blanks of isBlank are stripped, with no locale involved.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Where the first CR or LF is, or npos. The text is searched a block at a time, LF first and
// then CR only before it, each with one call of memchr rather than one call per character.
std::size_t lineEnd(std::string_view s) {
    // Example: in the block "ab\rc\nd", LF is found at 4, the CR search is limited to those 4
    // bytes and finds 2, so 2 is returned. A block with a CR but no LF searches all of it for the
    // CR.
    constexpr std::size_t kBlock = 256;
    for (std::size_t at = 0; at < s.size(); at += kBlock) {
        const char* block = s.data() + at;
        const std::size_t n = std::min(kBlock, s.size() - at);
        const void* lf = std::memchr(block, '\n', n);
        const std::size_t beforeLf = lf ? std::size_t(static_cast<const char*>(lf) - block) : n;
        // Searching for CR only before the LF makes whichever break comes first win.
        if (const void* cr = std::memchr(block, '\r', beforeLf)) {
            return at + std::size_t(static_cast<const char*>(cr) - block);
        }
        if (lf) return at + beforeLf;
    }
    return std::string_view::npos;
}

std::string lineText(std::size_t number) {
    return "line " + std::to_string(number);
}

// Exact a / b rounded half away from zero, b > 0.
std::int64_t roundDiv128(__int128 a, __int128 b) {
    // Both halves round the magnitude, so the result is half away from zero: a = -750500, b = 1000
    // gives -((750500 + 500) / 1000) = -751.
    const __int128 q = a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
    return std::int64_t(q);
}

}  // namespace

// Digits are gathered into one integer whose scale counts the kept fraction digits, up to
// maxScale. Later fraction digits are dropped, and the first of them rounds the magnitude up if it
// is 5 or more. Example with maxScale 6: "1.23456789" keeps 1234567 at scale 6, drops 8 (so it
// rounds up) and 9, and gives {1234568, 6}. A second point counts as a non-digit.
DecimalField parseDecimal(std::string_view text, int maxScale) {
    DecimalField out;
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // As long as value stays at or below this, value * 10 + 9 cannot pass the int64 maximum.
    constexpr std::int64_t kLimit = (std::numeric_limits<std::int64_t>::max() - 9) / 10;
    std::int64_t value = 0;
    int digits = 0, scale = 0;
    bool point = false, dropped = false, roundUp = false, overflow = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return out;  // NotANumber
        ++digits;
        if (point && scale >= maxScale) {
            if (!dropped) roundUp = c >= '5';  // only the first dropped digit decides
            dropped = true;
            continue;
        }
        // The loop goes on after an overflow so that a later non-digit still gives NotANumber
        // rather than OutOfRange.
        if (value > kLimit) {
            overflow = true;
            continue;
        }
        value = value * 10 + (c - '0');
        if (point) ++scale;
    }
    // "", "+" and "." contain no digits and get the same default result as a non-digit.
    if (digits == 0) return out;
    if (overflow) {
        out.status = DecimalField::Status::OutOfRange;
        return out;
    }
    if (roundUp) ++value;
    out.status = DecimalField::Status::Ok;
    // The sign is applied after rounding, so "-0.0000005" at scale 6 becomes -1.
    out.value = {negative ? -value : value, scale};
    return out;
}

// Appends one zero to the numerator for each missing decimal and fails before a step would
// overflow. Example: {15, 1} to 9 decimals gives 1500000000. A scale at or above decimals is
// returned unchanged.
std::optional<std::int64_t> scaledDecimal(const Decimal& d, int decimals) {
    std::int64_t v = d.numerator;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10;
    for (int f = d.scale; f < decimals; ++f) {
        if (v > kLimit || v < -kLimit) return std::nullopt;
        v *= 10;
    }
    return v;
}

bool SignalLine::blank() const {
    // Only a line without a tab can be blank; a line made only of tabs has several fields.
    return fieldCount <= 1 && trim(fields[0]).empty();
}

// --- the reader ---------------------------------------------------------------------------

SignalTextReader::SignalTextReader(std::string_view text) : data_(text), atEnd_(true) {}

// The text constructor sets atEnd_, so fill never reads, and data_ views the caller's text, which
// must outlive the reader.
SignalTextReader::SignalTextReader(platform::text::InputFile file) : file_(std::move(file)) {}

std::optional<SignalTextReader> SignalTextReader::openFile(const std::string& path,
                                                           std::string* error) {
    platform::text::InputError why;
    auto file = platform::text::InputFile::open(path, &why);
    if (!file) {
        setError(error, "cannot open the signal file " + why.message);
        return std::nullopt;
    }
    return SignalTextReader(std::move(*file));
}

// Drops the bytes already consumed, appends up to one chunk, and returns true only when new bytes
// arrived. A read error records a message and ends the input; a read of zero marks the end of
// file.
bool SignalTextReader::fill() {
    if (atEnd_ || !file_) return false;
    storage_.erase(0, pos_);
    pos_ = 0;
    const std::size_t had = storage_.size();
    storage_.resize(had + kReadChunk);
    const std::ptrdiff_t n = file_->read(storage_.data() + had, kReadChunk);
    storage_.resize(had + std::size_t(n > 0 ? n : 0));
    // data_ is pointed at storage_ again because erase and resize may have moved its bytes.
    data_ = storage_;
    if (n < 0) {
        error_ = "the signal file cannot be read after " + lineText(lineNumber_);
        atEnd_ = true;
        return false;
    }
    if (n == 0) atEnd_ = true;
    return n > 0;
}

bool SignalTextReader::next(SignalLine& line) {
    if (!error_.empty()) return false;
    if (!started_) {
        // Reads until at least three bytes are present, or the input ends, so that a mark split
        // across reads is still recognised.
        while (!atEnd_ && data_.size() - pos_ < kByteOrderMark.size()) {
            if (!fill() && !error_.empty()) return false;
        }
        if (data_.substr(pos_).starts_with(kByteOrderMark)) pos_ += kByteOrderMark.size();
        started_ = true;
    }
    for (;;) {
        const std::string_view rest = data_.substr(pos_);
        const std::size_t end = lineEnd(rest);
        // A CR at the end of what has been read may be the first half of CR LF.
        const bool complete =
            end != std::string_view::npos && (end + 1 < rest.size() || rest[end] == '\n' || atEnd_);
        const std::size_t length = complete ? end : rest.size();
        // This also applies to an unfinished line, which bounds memory for input that has no line
        // breaks.
        if (length > kMaxLineBytes) {
            error_ = lineText(lineNumber_ + 1) + " is longer than " +
                     std::to_string(kMaxLineBytes) + " characters: not a signal file";
            return false;
        }
        if (!complete && !atEnd_) {
            // fill returning false without an error means the end was reached, so the next pass
            // takes the rest as the final line.
            if (!fill() && !error_.empty()) return false;
            continue;
        }
        // When the input ends right after a break, no empty final line is produced.
        if (rest.empty()) return false;
        const std::string_view text = rest.substr(0, length);
        std::size_t consumed = length;
        // CR LF is consumed as one break; a lone CR or LF counts as one byte.
        if (complete) consumed += rest.substr(end).starts_with("\r\n") ? 2 : 1;
        pos_ += consumed;
        ++lineNumber_;
        line = SignalLine{};
        line.number = lineNumber_;
        std::size_t start = 0;
        // Fields beyond the array's capacity are counted but not stored, so fieldCount can exceed
        // fields.size(). For example, "1.0\t2\t" gives three fields, the last one empty.
        for (;;) {
            const std::size_t tab = text.find('\t', start);
            const std::string_view field = text.substr(
                start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            if (line.fieldCount < line.fields.size()) line.fields[line.fieldCount] = field;
            ++line.fieldCount;
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        return true;
    }
}

// --- playback -----------------------------------------------------------------------------

namespace {

// Lines need at least two fields, and further fields are ignored. The time is read with 9 decimals
// into nanoseconds and the value with 6 into nanovolts: "-0.1450" gives {-1450, 4}, which scales
// to -145000.
std::optional<std::vector<SignalPoint>> parsePlayback(SignalTextReader& reader,
                                                      std::string* error) {
    std::vector<SignalPoint> points;
    // This keeps valueNv / 1000 within Long, so every point, and every interpolation between two
    // points, fits in resampleUv.
    constexpr std::int64_t kMaxNv = std::int64_t(std::numeric_limits<std::int32_t>::max()) * 1000;
    SignalLine line;
    while (reader.next(line)) {
        if (line.blank()) continue;
        const std::string at = lineText(line.number);
        if (line.fieldCount < 2) {
            setError(error, at + ": expected time<TAB>value<TAB>value");
            return std::nullopt;
        }
        const DecimalField time = parseDecimal(line.fields[0], 9);
        const DecimalField value = parseDecimal(line.fields[1], 6);
        // When both fields fail, the time is the one reported.
        const char* what = time.status != DecimalField::Status::Ok ? "time" : "value";
        const DecimalField& bad = time.status != DecimalField::Status::Ok ? time : value;
        // Only NotANumber is reported as such; OutOfRange and a failed scaling both end up as "out
        // of range" below.
        if (bad.status == DecimalField::Status::NotANumber) {
            setError(error, at + ": the " + what + " is not a decimal number");
            return std::nullopt;
        }
        const auto ns =
            time.status == DecimalField::Status::Ok ? scaledDecimal(time.value, 9) : std::nullopt;
        if (!ns) {
            setError(error, at + ": time out of range");
            return std::nullopt;
        }
        const auto nv =
            value.status == DecimalField::Status::Ok ? scaledDecimal(value.value, 6) : std::nullopt;
        if (!nv || *nv > kMaxNv || *nv < -kMaxNv) {
            setError(error, at + ": value out of range");
            return std::nullopt;
        }
        if (!points.empty()) {
            if (*ns < points.back().timeNs) break;  // the signal ends here
            // Computed in 128 bits so that a very negative first time cannot overflow the
            // difference. Equal times are accepted.
            if (__int128(*ns) - points.front().timeNs > kMaxSignalSpanNs) break;
        }
        points.push_back({*ns, *nv});
    }
    // Points read before a read error are discarded, not returned.
    if (!reader.error().empty()) {
        setError(error, reader.error());
        return std::nullopt;
    }
    if (points.empty()) {
        setError(error, "no signal values");
        return std::nullopt;
    }
    return points;
}

}  // namespace

std::optional<std::vector<SignalPoint>> parseSignalText(std::string_view text, std::string* error) {
    SignalTextReader reader(text);
    return parsePlayback(reader, error);
}

std::optional<std::vector<SignalPoint>> readSignalFile(const std::string& path,
                                                       std::string* error) {
    auto reader = SignalTextReader::openFile(path, error);
    if (!reader) return std::nullopt;
    std::string why;
    auto points = parsePlayback(*reader, &why);
    // Errors from opening the file come out unchanged; parse errors get the path in front of them.
    if (!points) setError(error, "signal file \"" + path + "\": " + why);
    return points;
}

// Produces floor(span * rate / 1e9) + 1 samples at first + k / rate. Each one is interpolated
// between the neighbouring points and rounded once, half away from zero, to microvolts. A single
// point gives one sample; empty input or a rate of zero or less gives none.
std::vector<std::int32_t> resampleUv(const std::vector<SignalPoint>& points, std::int32_t rateHz) {
    std::vector<std::int32_t> out;
    if (points.empty() || rateHz <= 0) return out;
    const std::int64_t first = points.front().timeNs;
    const std::int64_t span = points.back().timeNs - first;
    const std::int64_t count = std::int64_t((__int128(span) * rateHz) / 1'000'000'000) + 1;
    out.reserve(std::size_t(count));
    // j only moves forward because the sample times increase.
    std::size_t j = 0;  // segment [j, j + 1] holds the sample time
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t t = first + std::int64_t((__int128(k) * 1'000'000'000) / rateHz);
        while (j + 1 < points.size() && points[j + 1].timeNs <= t) ++j;
        // At or past the last point, its value is held.
        if (j + 1 == points.size()) {
            out.push_back(std::int32_t(roundDiv128(points[j].valueNv, 1000)));
            continue;
        }
        const SignalPoint& a = points[j];
        const SignalPoint& b = points[j + 1];
        // The loop above passes every point whose time is at most t, so points[j + 1] lies
        // strictly after t, which is at or after points[j].
        const __int128 dt = b.timeNs - a.timeNs;  // > 0: equal times were stepped over
        // num / dt is the interpolated value in nanovolts, and dividing by dt * 1000 gives
        // microvolts. Example: 0 and 5000 nV, dt 2 ms, t 1 ms past a: 5000e6 / 2e9 = 2.5, which
        // rounds to 3.
        const __int128 num =
            __int128(a.valueNv) * dt + __int128(b.valueNv - a.valueNv) * (t - a.timeNs);
        out.push_back(std::int32_t(roundDiv128(num, dt * 1000)));
    }
    return out;
}

}  // namespace platform::vasto2
