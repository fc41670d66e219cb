/*
 * Opens and reads files given from outside, accepting only regular files and reporting each
 * refusal as an InputError whose message quotes the path. InputFile::open checks the type by name,
 * opens without blocking, checks the type again on the descriptor, then restores blocking reads.
 * InputFile owns the descriptor and closes it once, and a move leaves the source empty.
 * readInputFile builds on open and holds content to a byte limit, checked against the size seen at
 * open and again against the bytes actually read.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::text {
namespace {

// A null error is allowed; the caller then learns only that the result is empty.
void setError(InputError* error, InputError::Kind kind, std::string message, int err = 0) {
    if (error) *error = InputError{kind, std::move(message), err};
}

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// What a file that is not regular is, in words for a message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, InputError* error) {
    // The type is looked at before opening, so that opening a device has no side effect, and
    // again on the open file, in case the name was replaced meanwhile. Opening without
    // blocking keeps a FIFO without a writer from stopping us.
    const auto systemError = [&](InputError::Kind kind, int err) {
        setError(error, kind, quoted(path) + ": " + std::strerror(err), err);
        return std::nullopt;
    };
    const auto notRegular = [&](mode_t mode) {
        setError(error, InputError::Kind::NotRegular,
                 quoted(path) + " is " + kindOf(mode) + ", not a file");
        return std::nullopt;
    };
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        // Only ENOENT counts as Missing; any other failure, such as EACCES on a parent folder, is
        // CannotOpen.
        return systemError(err == ENOENT ? InputError::Kind::Missing : InputError::Kind::CannotOpen,
                           err);
    }
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    // O_NOCTTY keeps a terminal from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of child programs.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemError(InputError::Kind::CannotOpen, errno);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return systemError(InputError::Kind::CannotOpen, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(st.st_mode);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking reads are restored so read never returns EAGAIN; if F_GETFL fails, the descriptor
    // stays non-blocking.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size comes from fstat on the open descriptor, so it describes the file actually opened.
    return InputFile(fd, std::int64_t(st.st_size));
}

InputFile::InputFile(InputFile&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), size_(std::exchange(o.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& o) noexcept {
    // Without this check a self-move would close the descriptor it keeps.
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        // 0 means end of file; a positive count below size does not.
        if (n >= 0) return n;
        // A read interrupted by a signal is retried; any other failure is left in errno.
        if (errno != EINTR) return -1;
    }
}

std::optional<std::string> readInputFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         InputError* error) {
    const auto tooLarge = [&] {
        setError(error, InputError::Kind::TooLarge,
                 quoted(path) + " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    };
    auto file = InputFile::open(path, error);
    if (!file) return std::nullopt;
    // The size seen at open refuses a large file before any byte is read; a size equal to maxBytes
    // passes.
    if (file->size() > std::int64_t(maxBytes)) return tooLarge();
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const std::ptrdiff_t n = file->read(buffer, sizeof buffer);
        if (n < 0) {
            const int err = errno;
            setError(error, InputError::Kind::CannotRead,
                     "cannot read " + quoted(path) + ": " + std::strerror(err), err);
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (content.size() + std::size_t(n) > maxBytes) return tooLarge();
        content.append(buffer, std::size_t(n));
    }
    return content;
}

}  // namespace platform::text
