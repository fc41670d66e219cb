#pragma once
// The signal import text format (one line per value: time in s TAB first value TAB second
// value, values in mV) and its one reader, shared by the "playback" device and the library's
// signal import: lines, fields and exact decimals are read here; what a line means is the
// caller's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace platform::vasto2 {

// An exact decimal of the file: numerator / 10^scale.
struct Decimal {
    std::int64_t numerator = 0;
    int scale = 0;
};

struct DecimalField {
    enum class Status { Ok, NotANumber, OutOfRange };
    Status status = Status::NotANumber;
    Decimal value;
};

// A plain decimal ("-0.145", "+2.01", "3", ".5", "7.", blanks around it) read exactly; digits
// beyond maxScale decimals round half away from zero, the first dropped digit deciding.
// OutOfRange when its digits do not fit in 18 places.
DecimalField parseDecimal(std::string_view text, int maxScale);

// numerator / 10^scale * 10^decimals, exactly (scale <= decimals); nothing on overflow.
std::optional<std::int64_t> scaledDecimal(const Decimal& d, int decimals);

// One line of a signal file. The fields are views into the reader, valid until its next call.
struct SignalLine {
    std::size_t number = 0;                  // 1-based line of the file
    std::array<std::string_view, 3> fields;  // the first three TAB-separated fields
    std::size_t fieldCount = 0;              // fields on the line; only three are kept
    bool blank() const;                      // nothing but blanks
};

// Reads a signal text line by line. A UTF-8 byte-order mark at the start is skipped; lines end
// with LF, CR LF or a lone CR. A file is read in pieces, never whole; a line longer than
// kMaxLineBytes makes the text unusable (it is not a signal file).
class SignalTextReader {
  public:
    static constexpr std::size_t kMaxLineBytes = 1024;

    // Over a file, which must be a regular file (see platform/text_file.h).
    static std::optional<SignalTextReader> openFile(const std::string& path,
                                                    std::string* error = nullptr);
    // Over text in memory, which the caller keeps alive.
    explicit SignalTextReader(std::string_view text);

    // The next line; false at the end of the text or when it is unusable (error() then says
    // why, with the line number).
    bool next(SignalLine& line);
    const std::string& error() const { return error_; }

  private:
    explicit SignalTextReader(platform::text::InputFile file);
    bool fill();  // more bytes from the file; false at its end or on a read error

    std::optional<platform::text::InputFile> file_;
    std::string storage_;    // bytes of the file not yet consumed
    std::string_view data_;  // the text (memory) or storage_ (file)
    std::size_t pos_ = 0;
    bool atEnd_ = false;  // the whole text is in data_
    bool started_ = false;
    std::size_t lineNumber_ = 0;
    std::string error_;
};

struct SignalPoint {
    std::int64_t timeNs;   // time in the file, ns
    std::int64_t valueNv;  // first value, nV (1 mV = 1,000,000 nV)
};

// The longest signal that playback holds (it plays it in a loop): an hour.
constexpr std::int64_t kMaxSignalSpanNs = 3600LL * 1'000'000'000;

// Parses the text of a signal file for playback. Blank lines are skipped; the second value,
// when present, is not read. Decimals are read exactly (a value of 2.01 is 2,010,000 nV;
// digits beyond the ninth decimal of a time or the sixth of a value round half away from
// zero). As in the signal import, a time that goes backwards ends the signal at the line
// before it, and so does a time more than kMaxSignalSpanNs after the first. Errors, with the
// line: a line without two fields, a field that is not a plain decimal number, a time beyond
// 64 bits of ns, a value beyond the range of a LONG in uV, a line too long; or no line at all.
std::optional<std::vector<SignalPoint>> parseSignalText(std::string_view text,
                                                        std::string* error = nullptr);
// Reads and parses a file; a file that cannot be read is an error naming it.
std::optional<std::vector<SignalPoint>> readSignalFile(const std::string& path,
                                                       std::string* error = nullptr);

// The signal at rateHz from its first time on: sample k is the linear interpolation at
// first time + k / rateHz s, in uV rounded half away from zero; at equal times the later line
// wins. Covers the first to the last time of the file (a single line gives one sample).
std::vector<std::int32_t> resampleUv(const std::vector<SignalPoint>& points, std::int32_t rateHz);

}  // namespace platform::vasto2
