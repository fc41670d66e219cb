#pragma once
// Files that come from outside (signal imports, RR-interval files, beat references): only a
// regular file is read. A FIFO, a device or a folder named as an input is refused at once
// instead of blocking the program or reading without end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::text {

struct InputError {
    enum class Kind {
        Missing,     // no file of that name
        NotRegular,  // a folder, a device, a FIFO or a socket
        CannotOpen,  // the system refused to open it (permissions, ...)
        CannotRead,  // reading failed
        TooLarge,    // larger than the reader's limit
    };
    Kind kind = Kind::CannotOpen;
    std::string message;  // names the file and what is wrong with it
    int systemError = 0;  // errno of a failed system call, else 0
};

// A regular file open for reading; closed with the object.
class InputFile {
  public:
    static std::optional<InputFile> open(const std::filesystem::path& path,
                                         InputError* error = nullptr);
    InputFile(InputFile&& o) noexcept;
    InputFile& operator=(InputFile&& o) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Up to `size` bytes into buffer: the count read, 0 at the end, -1 when reading failed.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    // The file's size when it was opened, in bytes.
    std::int64_t size() const { return size_; }

  private:
    InputFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// The whole content of a regular file of at most maxBytes bytes.
std::optional<std::string> readInputFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         InputError* error = nullptr);

}  // namespace platform::text
