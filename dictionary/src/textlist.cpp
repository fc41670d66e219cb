/*
 * Opens a text list file under an exclusive non-blocking flock, reads it into lines while noting
 * how it is stored, and writes it back in that same form. readLines strips a leading UTF-8 byte
 * order mark, decodes each line as UTF-8 or Windows-1251, and records the majority line end in
 * format_. rewrite reuses format_, so readLines must run before rewrite for the file's form to be
 * kept. The lock lives on fd_: close drops both, and moves hand fd_ over and leave -1 behind, so
 * only one object closes it.
 */
#include "dictionary/textlist.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text.h"
#include "platform/whole_file.h"

namespace dictionary {

namespace {

constexpr const char* kTable = "Temp";

// flock with LOCK_NB fails with EWOULDBLOCK while another opener holds the lock, and that becomes
// ErrorCode::Busy; any other errno is an Io error naming the path, the step and strerror's text.
Error ioError(const std::filesystem::path& p, const std::string& what, int err) {
    return Error{err == EWOULDBLOCK ? ErrorCode::Busy : ErrorCode::Io,
                 kTable,
                 {},
                 p.string() + ": " + what + ": " + std::strerror(err)};
}

}  // namespace

Result<TextListFile> TextListFile::open(const std::filesystem::path& path, bool createIfMissing) {
    TextListFile f;
    f.path_ = path;
    // Mode 0644 applies only when O_CREAT makes the file; without createIfMissing an absent file
    // gives ENOENT and so FileMissing.
    const int flags = O_RDWR | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
    f.fd_ = ::open(path.c_str(), flags, 0644);
    if (f.fd_ < 0) {
        const int err = errno;
        if (err == ENOENT) {
            return Error{ErrorCode::FileMissing, kTable, {}, path.string() + " not found"};
        }
        return ioError(path, "open", err);
    }
    // On this early return f goes out of scope, and its destructor closes the descriptor already
    // opened.
    if (::flock(f.fd_, LOCK_EX | LOCK_NB) != 0) return ioError(path, "lock", errno);
    return f;
}

// The source keeps fd_ -1, so its destructor neither closes nor unlocks the moved descriptor.
TextListFile::TextListFile(TextListFile&& o) noexcept
    : path_(std::move(o.path_)), fd_(std::exchange(o.fd_, -1)), format_(std::move(o.format_)) {}

TextListFile& TextListFile::operator=(TextListFile&& o) noexcept {
    if (this != &o) {
        // This object's own descriptor and lock go first; the self check keeps a self-move from
        // closing the file it would keep.
        close();
        path_ = std::move(o.path_);
        fd_ = std::exchange(o.fd_, -1);
        format_ = std::move(o.format_);
    }
    return *this;
}

TextListFile::~TextListFile() {
    close();
}

void TextListFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
        fd_ = -1;
    }
}

Result<std::vector<std::string>> TextListFile::readLines(std::size_t maxChars) {
    if (fd_ < 0) return Error{ErrorCode::Io, kTable, {}, path_.string() + ": not open"};
    std::string raw;
    char buf[8192];
    // An earlier read leaves the offset at the end, so each call rewinds and reads the whole file
    // again.
    if (::lseek(fd_, 0, SEEK_SET) < 0) return ioError(path_, "read", errno);
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR) continue;
            return ioError(path_, "read", errno);
        }
        if (n == 0) break;
        raw.append(buf, static_cast<std::size_t>(n));
    }
    Format format;
    // Only a mark at offset 0 counts, and it is stripped so the first line does not begin with it.
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0) {
        raw.erase(0, 3);
        format.byteOrderMark = true;
    }
    std::vector<std::string> lines;
    // Line ends counted by kind (CR LF, LF, CR), the first kind seen winning a tie.
    std::size_t ends[3] = {0, 0, 0};
    int firstEnd = -1;
    std::size_t utf8Lines = 0, cp1251Lines = 0;
    std::size_t pos = 0;
    // A trailing line end stops the loop with pos at the end, so "a\n" gives one line and "a\n\n"
    // gives "a" and an empty line. An empty file gives no lines.
    while (pos < raw.size()) {
        const std::size_t end = raw.find_first_of("\r\n", pos);
        const std::string_view line = std::string_view(raw).substr(
            pos, end == std::string::npos ? std::string::npos : end - pos);
        const bool ascii = std::all_of(line.begin(), line.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        std::string text;
        // Pure ASCII lines vote for neither encoding. A non-ASCII line that is valid UTF-8 votes
        // UTF-8; any other votes Windows-1251 and is converted to UTF-8.
        if (ascii || platform::text::isValidUtf8(line)) {
            utf8Lines += !ascii;
            text = std::string(line);
        } else {
            ++cp1251Lines;
            text = platform::text::fromCp1251(line);
        }
        // leftChars runs after decoding, so maxChars limits the decoded text, not the file's
        // bytes.
        lines.emplace_back(platform::text::leftChars(text, maxChars));
        if (end == std::string::npos) break;
        // CR directly followed by LF is one end of kind 0 and skips two bytes; a lone LF is kind
        // 1, a lone CR kind 2.
        const int kind = raw.compare(end, 2, "\r\n") == 0 ? 0 : raw[end] == '\n' ? 1 : 2;
        ++ends[kind];
        if (firstEnd < 0) firstEnd = kind;
        pos = end + (kind == 0 ? 2 : 1);
    }
    if (firstEnd >= 0) {
        int kind = firstEnd;
        for (int k = 0; k < 3; ++k) {
            if (ends[k] > ends[kind]) kind = k;
        }
        static const char* const kEnds[] = {"\r\n", "\n", "\r"};
        format.lineEnd = kEnds[kind];
    }
    // A mark means UTF-8 whatever the votes. Two Windows-1251 lines against one UTF-8 line give
    // true; a tie keeps UTF-8.
    format.cp1251 = !format.byteOrderMark && cp1251Lines > utf8Lines;
    // When no line end was seen, lineEnd is Format's default, not the previous read's value.
    format_ = format;
    return lines;
}

Status TextListFile::rewrite(const std::vector<std::string>& lines) {
    if (fd_ < 0) return Error{ErrorCode::Io, kTable, {}, path_.string() + ": not open"};
    // A file kept in Windows-1251 stays so unless a line needs a character it lacks, or would
    // read back as UTF-8 (no real Russian text does: its letters are never UTF-8 sequences).
    bool cp1251 = format_.cp1251;
    // Once one line fails, the whole file is written as UTF-8 and the loop stops.
    for (const std::string& l : lines) {
        if (!cp1251) break;
        const std::string bytes = platform::text::toCp1251(l);
        // An unchanged result is taken as a line needing no conversion.
        const bool ascii = bytes == l;
        if (platform::text::fromCp1251(bytes) != l ||
            (!ascii && platform::text::isValidUtf8(bytes))) {
            cp1251 = false;
        }
    }
    // A file read with a mark always has format_.cp1251 false, so its mark is written back.
    std::string out = format_.byteOrderMark && !cp1251 ? "\xEF\xBB\xBF" : "";
    for (const std::string& l : lines) {
        out += cp1251 ? platform::text::toCp1251(l) : l;
        // Every line gets a line end, the last included, so a file without a final line end gains
        // one.
        out += format_.lineEnd;
    }
    // Written beside the file and renamed over it, so a crash leaves the old or the new list.
    // The list keeps the permissions of the file held open.
    struct stat st {};
    // The mask keeps the permission, setuid, setgid and sticky bits; 0644 is used if fstat fails.
    const unsigned mode = ::fstat(fd_, &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (const auto error = platform::text::writeWholeFile(
            path_, out, {.newFileMode = mode, .respectExisting = false})) {
        return ioError(path_, "write", error->systemError);
    }
    // Keep holding the file now in place, so the lock stays on what other openers see.
    const int fresh = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fresh >= 0 && ::flock(fresh, LOCK_EX | LOCK_NB) == 0) {
        ::close(fd_);
        fd_ = fresh;
    } else if (fresh >= 0) {
        ::close(fresh);
    }
    return {};
}

}  // namespace dictionary
