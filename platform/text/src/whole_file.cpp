#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform::text {
namespace {

WriteError failure(WriteError::Step step, int err) {
    return WriteError{step, err, std::strerror(err)};
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void flushToDisk(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file of our own beside the target, open for writing: never a file or a link that is
// already there (a leftover of a process that had the same id, or a link planted to make us
// write elsewhere). -1 with errno set when none could be made.
int createExclusively(const std::filesystem::path& target, std::string_view tag, mode_t mode,
                      std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryBeside(target, tag);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::filesystem::path temporaryBeside(const std::filesystem::path& target, std::string_view tag) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = target;
    name += std::string(tag) + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return name;
}

std::optional<WriteError> writeWholeFile(const std::filesystem::path& target,
                                         std::string_view bytes, const WholeFileOptions& options) {
    auto mode = static_cast<mode_t>(options.newFileMode);
    if (options.respectExisting) {
        // The name itself, not what a link there points at: the rename replaces the link, so
        // the permissions of a file elsewhere are neither copied nor a reason to refuse.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            // The rename below would replace the file whatever its own permissions say.
            if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
                return WriteError{WriteError::Step::ReadOnly, EACCES,
                                  "the file is read-only; it was left as it is"};
            }
            mode = st.st_mode & 07777;
        }
    }
    std::filesystem::path temporary;
    const int fd = createExclusively(target, ".tmp", mode, temporary);
    if (fd < 0) return failure(WriteError::Step::Create, errno);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(WriteError::Step::Write, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return failure(WriteError::Step::Write, err);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return failure(WriteError::Step::Replace, err);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> createTemporaryBeside(const std::filesystem::path& target,
                                                           std::string_view tag, int* error) {
    std::filesystem::path temporary;
    const int fd = createExclusively(target, tag, 0644, temporary);
    if (fd < 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    ::close(fd);
    return temporary;
}

int putInPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
               Placement placement) {
    flushToDisk(temporary);
    if (placement == Placement::Replace) {
        return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    // link() fails when the target exists, so a file that appeared meanwhile is never replaced.
    if (::link(temporary.c_str(), target.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

}  // namespace platform::text
