/*
 * Writes and reads the RR text file. It holds eleven lines of patient and inspection fields, then
 * three counted series of intervals, each line in Windows-1251, cut to kRrLineChars and ended by
 * CR LF. rrFileBytes builds the bytes that writeRrFile hands to platform::text::writeWholeFile.
 * readRrFile loads the whole file and passes it to parseRrFile, which checks the layout line by
 * line and reports the first line it rejects. Writer and parser share the limit kMaxRR on each
 * series' count.
 */
#include "exam/rr_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/text.h"
#include "platform/whole_file.h"

namespace exam {
namespace {

namespace text = platform::text;

// The parser keeps the number line unclipped, blank padding included.
constexpr std::size_t kNumberChars = 12;  // PERS:NUMBER STRING(12)

// A line as the file's one STRING(20) field holds it: Windows-1251, cut at 20 characters.
void put(std::string& out, std::string_view cp1251) {
    // substr counts bytes, and Windows-1251 has one byte per character, so the cut is by
    // characters.
    out.append(cp1251.substr(0, kRrLineChars));
    out += "\r\n";
}

void putText(std::string& out, std::string_view utf8) {
    put(out, text::toCp1251(utf8));
}

void putNumber(std::string& out, std::int64_t v) {
    put(out, std::to_string(v));
}

int storedCount(std::int32_t count) {
    // A negative count writes no intervals, and a count above kMaxRR writes only the first kMaxRR,
    // the same bound parseRrFile accepts.
    return std::clamp<std::int32_t>(count, 0, std::int32_t(pulvek::kMaxRR));
}

RrFileStatus failure(RrFileError error, std::string detail, int line = 0) {
    return RrFileStatus{error, std::move(detail), line};
}

// ---- reading ---------------------------------------------------------------------------

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A final newline adds no empty line, because the loop stops once start reaches the end:
    // "a\r\nb\r\n" gives "a" and "b".
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::optional<std::int64_t> integer(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Only blanks are trimmed. from_chars rejects a leading '+', and any trailing non-digit makes
    // the whole value fail.
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The blank-separated numbers of a line.
std::vector<std::int64_t> numbers(std::string_view s, bool& ok) {
    std::vector<std::int64_t> out;
    ok = true;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i == s.size()) break;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        const auto v = integer(s.substr(i, j - i));
        // A bad token still pushes 0, so the token count stays right, but the line as a whole is
        // marked bad.
        if (!v) ok = false;
        out.push_back(v.value_or(0));
        i = j;
    }
    return out;
}

}  // namespace

std::string rrFileBytes(const dictionary::PersonRecord& person,
                        const dictionary::InspectionRecord& inspection,
                        const pulvek::KorvanGroup& g) {
    std::string out;
    std::string number = text::toCp1251(person.NUMBER).substr(0, kNumberChars);
    // The number line is always exactly twelve characters: "AB12" is written with eight blanks
    // after it.
    number.resize(kNumberChars, ' ');
    put(out, number);
    putText(out, person.FIRSTNAME);
    putText(out, person.SECONDNAME);
    putText(out, person.LASTNAME);
    putNumber(out, person.BIRTHDAY);
    putNumber(out, person.SEX);
    putNumber(out, person.BIRTHDHOUR);
    putNumber(out, person.BIRTHDMIN);
    put(out, text::clip(text::toCp1251(person.F00).substr(0, kRrLineChars)));
    putNumber(out, inspection.RESDATE);
    putNumber(out, inspection.RESTIME);

    const int nRr = storedCount(g.N_RR);
    put(out, "N_RR=" + std::to_string(nRr));
    // The interval arrays are read from index 1, so a count of 3 writes records numbered 1 to 3,
    // the numbering the parser checks.
    for (int i = 1; i <= nRr; ++i) {
        put(out, std::to_string(i) + "   " + std::to_string(g.RR[std::size_t(i)]));
    }
    const int nM = storedCount(g.N_RR_M);
    put(out, "N_RR_M=" + std::to_string(nM));
    for (int i = 1; i <= nM; ++i) {
        put(out, std::to_string(i) + "   " + std::to_string(g.RR_M[std::size_t(i)]) + "   " +
                     std::to_string(g.TYPERR_M[std::size_t(i)]));
    }
    const int nV = storedCount(g.N_RR_V);
    put(out, "N_RR_V=" + std::to_string(nV));
    for (int i = 1; i <= nV; ++i) {
        put(out, std::to_string(i) + "   " + std::to_string(g.RR_V[std::size_t(i)]) + "   " +
                     std::to_string(g.TYPERR_V[std::size_t(i)]));
    }
    return out;
}

RrFileStatus writeRrFile(const std::filesystem::path& path, const dictionary::PersonRecord& person,
                         const dictionary::InspectionRecord& inspection,
                         const pulvek::KorvanGroup& group) {
    const std::string bytes = rrFileBytes(person, inspection, group);
    // Whatever the folder lets a new file replace is replaced, with the usual permissions.
    const auto error = platform::text::writeWholeFile(
        path, bytes, {.newFileMode = 0666, .respectExisting = false});
    // A default status means success.
    if (!error) return {};
    switch (error->step) {
        case platform::text::WriteError::Step::Create:
            return failure(RrFileError::CannotCreate, error->message);
        case platform::text::WriteError::Step::Write:
            return failure(RrFileError::CannotWrite, error->message);
        // Both a read-only target and a failed replacement are reported as CannotReplace.
        case platform::text::WriteError::Step::ReadOnly:
        case platform::text::WriteError::Step::Replace:
            break;
    }
    return failure(RrFileError::CannotReplace, error->message);
}

RrFileRead parseRrFile(std::string_view bytes) {
    RrFileRead r;
    const std::vector<std::string_view> lines = splitLines(bytes);
    // Line numbers are 1-based, and a number past the end, as for a file that is too short,
    // reports an empty text.
    const auto bad = [&](int line) {
        const std::string shown = line >= 1 && std::size_t(line) <= lines.size()
                                      ? text::fromCp1251(lines[std::size_t(line - 1)])
                                      : std::string();
        r.status = failure(RrFileError::Malformed, shown, line);
        return r;
    };
    if (lines.size() < 12) return bad(int(lines.size()) + 1);

    RrFileContent c;
    for (std::size_t k = 0; k < 9; ++k) {
        const std::string utf8 = text::fromCp1251(lines[k]);
        // The first line keeps its blank padding; the other eight go through clip.
        c.patientLines[k] = k == 0 ? utf8 : std::string(text::clip(utf8));
    }
    const auto resdate = integer(lines[9]);
    const auto restime = integer(lines[10]);
    // The date and time must each fit an int32.
    if (!resdate || *resdate < INT32_MIN || *resdate > INT32_MAX) return bad(10);
    if (!restime || *restime < INT32_MIN || *restime > INT32_MAX) return bad(11);
    c.resdate = std::int32_t(*resdate);
    c.restime = std::int32_t(*restime);

    std::size_t at = 11;  // index of the next line
    const auto series = [&](std::string_view head, bool typed,
                            std::vector<RrInterval>& out) -> bool {
        // Each series starts with its header and a count from 0 to kMaxRR. Every record must give
        // its 1-based position and the interval, plus a type from 0 to 255 for typed series. On
        // any failure `at` stays on the offending line, so the caller reports at + 1.
        if (at >= lines.size() || !lines[at].starts_with(head)) return false;
        const auto count = integer(lines[at].substr(head.size()));
        if (!count || *count < 0 || *count > std::int64_t(pulvek::kMaxRR)) return false;
        ++at;
        for (std::int64_t i = 1; i <= *count; ++i, ++at) {
            if (at >= lines.size()) return false;
            bool ok = false;
            const auto v = numbers(lines[at], ok);
            if (!ok || v.size() != (typed ? 3u : 2u) || v[0] != i) return false;
            if (v[1] < INT32_MIN || v[1] > INT32_MAX) return false;
            RrInterval iv{std::int32_t(v[1]), std::nullopt};
            if (typed) {
                if (v[2] < 0 || v[2] > 255) return false;
                iv.type = std::uint8_t(v[2]);
            }
            out.push_back(iv);
        }
        return true;
    };
    if (!series("N_RR=", false, c.rr)) return bad(int(at) + 1);
    if (!series("N_RR_M=", true, c.rrM)) return bad(int(at) + 1);
    if (!series("N_RR_V=", true, c.rrV)) return bad(int(at) + 1);
    // Anything after the third series, even one empty line, is malformed.
    if (at < lines.size()) return bad(int(at) + 1);
    r.content = std::move(c);
    return r;
}

RrFileRead readRrFile(const std::filesystem::path& path) {
    RrFileRead r;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.status = failure(RrFileError::CannotOpen, std::strerror(errno));
        return r;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved because close may overwrite it; a failed read is also reported as
            // CannotOpen.
            const int err = errno;
            ::close(fd);
            r.status = failure(RrFileError::CannotOpen, std::strerror(err));
            return r;
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return parseRrFile(bytes);
}

}  // namespace exam
