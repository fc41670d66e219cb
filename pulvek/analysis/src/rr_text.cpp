// Reading a series of RR intervals from plain text.

#include "pulvek/rr_text.h"

#include <charconv>

#include "platform/text.h"
#include "platform/text_file.h"
#include "pulvek/groups.h"

namespace pulvek {
namespace {

// Builds a result that carries only the error: its kind, the line number and a readable message.
RRTextResult failure(RRTextError::Kind kind, std::size_t line, std::string message) {
    RRTextResult r;
    r.error = RRTextError{kind, line, std::move(message)};
    return r;
}

// Keeps error messages short. A line longer than 40 characters is cut to its first 40, followed by
// "...".
std::string lineText(std::string_view s) {
    constexpr std::size_t kShown = 40;
    return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

}  // namespace

RRTextResult parseRRText(std::string_view text) {
    RRTextResult result;
    std::size_t lineNo = 0;
    // A final line without '\n' is still read, and a trailing newline adds no empty line. An empty
    // or blank line in the middle fails as BadLine.
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNo;
        // Drops the '\r' of a CRLF line ending before trimming.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view field = platform::text::trimBlanks(line);
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // "12ms" and "" fail here. An overflowing digit string still consumes the whole field, so
        // it reaches the range check below and does not fail here.
        if (field.empty() || ec == std::errc::invalid_argument ||
            end != field.data() + field.size()) {
            return failure(RRTextError::Kind::BadLine, lineNo,
                           "RR text: line " + std::to_string(lineNo) +
                               " is not one whole number: \"" + lineText(line) + "\"");
        }
        // "0", "-5" and values above kMaxIntervalMs are reported as out of range, not as bad
        // lines.
        if (ec == std::errc::result_out_of_range || value < 1 || value > kMaxIntervalMs) {
            return failure(RRTextError::Kind::OutOfRange, lineNo,
                           "RR text: line " + std::to_string(lineNo) + " holds " +
                               std::string(field) + " ms, not an interval of 1.." +
                               std::to_string(kMaxIntervalMs) + " ms");
        }
        // The size is checked before the push, so exactly kMaxRR values are accepted and the next
        // number line fails.
        if (result.rrMs.size() == kMaxRR) {
            return failure(RRTextError::Kind::TooMany, lineNo,
                           "RR text: more than " + std::to_string(kMaxRR) + " intervals (line " +
                               std::to_string(lineNo) + ")");
        }
        result.rrMs.push_back(static_cast<std::int32_t>(value));
    }
    return result;
}

RRTextResult readRRTextFile(const std::filesystem::path& path) {
    // A folder, a FIFO or a device is refused before it is opened (a FIFO would block).
    platform::text::InputError why;
    const auto content = platform::text::readInputFile(path, kMaxRRTextBytes, &why);
    if (!content) return failure(RRTextError::Kind::CannotRead, 0, "RR text: " + why.message);
    return parseRRText(*content);
}

}  // namespace pulvek
