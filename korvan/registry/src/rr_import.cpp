#include "korvan/registry/rr_import.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"

namespace korvan::registry {
namespace {

namespace text = platform::text;

// Each line is taken up to 20 characters; longer lines are cut, not refused.
constexpr std::size_t kLineChars = 20;  // RR:F1 STRING(20)
constexpr int kPatientLines = 9;

// The file's lines 1..9 as Windows-1251 bytes, without their line ends.
std::vector<std::string> firstLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops after nine lines, so the rest of the file is never split. A final newline
    // adds no empty line, because start then equals the size, and empty input gives no lines.
    while (start < bytes.size() && int(lines.size()) < kPatientLines) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // Only one trailing carriage return is dropped, so CRLF and LF files give the same lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string textOf(const std::string& cp1251) {
    const std::string utf8 = text::fromCp1251(cp1251);
    // Conversion comes before the cut, so the limit counts characters, not bytes; clip then trims
    // blanks, as a birth place followed by three blanks comes back without them.
    return std::string(text::clip(text::leftChars(utf8, kLineChars)));
}

// A whole decimal number with optional blanks around it and an optional sign.
std::optional<std::int64_t> numberOf(const std::string& cp1251) {
    // Leading blanks and tabs and trailing tabs are removed here, and clip handles the rest, so "
    // 65000 " parses as 65000.
    std::string_view s = text::clip(std::string_view(cp1251).substr(0, kLineChars));
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && s.back() == '\t') s.remove_suffix(1);
    // A leading plus is dropped because std::from_chars accepts only a minus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Any leftover text makes the value missing rather than partly read, for example the x in 5x
    // or the dots of a written date.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

RrImportResult failure(RrImportError error, int line, std::string detail) {
    RrImportResult r;
    r.error = error;
    r.line = line;
    r.detail = std::move(detail);
    return r;
}

}  // namespace

RrImportResult parseRrPatient(std::string_view bytes) {
    const std::vector<std::string> lines = firstLines(bytes);
    if (lines.size() < 8) return failure(RrImportError::Truncated, int(lines.size()) + 1, {});
    const auto line = [&](int n) -> const std::string& { return lines[std::size_t(n - 1)]; };

    RrPatient p;
    p.firstName = textOf(line(2));
    p.secondName = textOf(line(3));
    p.lastName = textOf(line(4));

    const auto birthday = numberOf(line(5));
    // The value is parsed as 64-bit so that numbers beyond the 32-bit range, such as 4294967297,
    // are refused instead of wrapping; zero and negatives are refused too.
    if (!birthday || *birthday <= 0 || *birthday > INT32_MAX) {
        return failure(RrImportError::BadBirthday, 5, textOf(line(5)));
    }
    p.birthday = std::int32_t(*birthday);
    const auto sex = numberOf(line(6));
    if (!sex || (*sex != 1 && *sex != 2)) return failure(RrImportError::BadSex, 6, textOf(line(6)));
    p.sex = std::uint8_t(*sex);
    const auto hour = numberOf(line(7));
    if (!hour || *hour < 0 || *hour > 23) {
        return failure(RrImportError::BadBirthTime, 7, textOf(line(7)));
    }
    const auto minute = numberOf(line(8));
    if (!minute || *minute < 0 || *minute > 59) {
        return failure(RrImportError::BadBirthTime, 8, textOf(line(8)));
    }
    p.birthHour = std::uint8_t(*hour);
    p.birthMinute = std::uint8_t(*minute);
    // Without a ninth line birthPlace holds no value, while a blank ninth line gives an empty
    // string.
    if (lines.size() >= 9) p.birthPlace = textOf(line(9));

    RrImportResult r;
    r.patient = std::move(p);
    return r;
}

RrImportResult readRrPatient(const std::filesystem::path& file) {
    // A folder, a FIFO or a device is refused before it is opened (a FIFO would block).
    platform::text::InputError why;
    auto f = platform::text::InputFile::open(file, &why);
    if (!f) {
        // A folder is reported as CannotRead with the system's text for EISDIR. Any other file
        // that is not regular gets NotAFile with no detail.
        if (why.kind == platform::text::InputError::Kind::NotRegular) {
            std::error_code ec;
            if (std::filesystem::is_directory(file, ec)) {
                return failure(RrImportError::CannotRead, 0, std::strerror(EISDIR));
            }
            return failure(RrImportError::NotAFile, 0, {});
        }
        // Every other open failure carries the system error text.
        return failure(RrImportError::CannotOpen, 0, std::strerror(why.systemError));
    }
    // The patient part is in the first nine short lines; the intervals after them are not
    // needed, so a bounded head of the file is read.
    std::string bytes(64 * 1024, '\0');
    std::size_t got = 0;
    // read may return fewer bytes than asked, so the loop continues until the buffer is full or
    // read returns 0 at end of file.
    while (got < bytes.size()) {
        const std::ptrdiff_t n = f->read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            // errno is copied at once so that no later call can overwrite it before strerror uses
            // it.
            const int err = errno;
            return failure(RrImportError::CannotRead, 0, std::strerror(err));
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return parseRrPatient(bytes);
}

}  // namespace korvan::registry
