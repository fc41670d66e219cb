#include "dictionary/textlist.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text.h"

namespace korvan::dict {

namespace {

constexpr const char* kTable = "Temp";

Error ioError(const std::filesystem::path& p, const std::string& what, int err) {
    return Error{err == EWOULDBLOCK ? ErrorCode::Busy : ErrorCode::Io,
                 kTable,
                 {},
                 p.string() + ": " + what + ": " + std::strerror(err)};
}

bool writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Result<TextListFile> TextListFile::open(const std::filesystem::path& path, bool createIfMissing) {
    TextListFile f;
    f.path_ = path;
    const int flags = O_RDWR | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
    f.fd_ = ::open(path.c_str(), flags, 0644);
    if (f.fd_ < 0) {
        const int err = errno;
        if (err == ENOENT) {
            return Error{ErrorCode::FileMissing, kTable, {}, path.string() + " not found"};
        }
        return ioError(path, "open", err);
    }
    if (::flock(f.fd_, LOCK_EX | LOCK_NB) != 0) return ioError(path, "lock", errno);
    return f;
}

TextListFile::TextListFile(TextListFile&& o) noexcept
    : path_(std::move(o.path_)), fd_(std::exchange(o.fd_, -1)) {}

TextListFile& TextListFile::operator=(TextListFile&& o) noexcept {
    if (this != &o) {
        close();
        path_ = std::move(o.path_);
        fd_ = std::exchange(o.fd_, -1);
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
    if (::lseek(fd_, 0, SEEK_SET) < 0) return ioError(path_, "read", errno);
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioError(path_, "read", errno);
        }
        if (n == 0) break;
        raw.append(buf, static_cast<std::size_t>(n));
    }
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    const std::string content = platform::text::fromUtf8OrCp1251(raw);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        std::size_t end = nl == std::string::npos ? content.size() : nl;
        std::size_t lineEnd = end;
        if (lineEnd > pos && content[lineEnd - 1] == '\r') --lineEnd;
        lines.emplace_back(platform::text::leftChars(
            std::string_view(content).substr(pos, lineEnd - pos), maxChars));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

Status TextListFile::rewrite(const std::vector<std::string>& lines) {
    if (fd_ < 0) return Error{ErrorCode::Io, kTable, {}, path_.string() + ": not open"};
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += '\n';
    }
    // Written beside the file and renamed over it, so a crash leaves the old or the new list.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = path_;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    struct stat st {};
    const mode_t mode = ::fstat(fd_, &st) == 0 ? (st.st_mode & 07777) : 0644;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return ioError(path_, "write", errno);
    if (!writeAll(fd, out) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return ioError(path_, "write", err);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return ioError(path_, "write", err);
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

}  // namespace korvan::dict
