#pragma once
// Files written whole. The new content goes to a temporary file beside the target, is flushed
// to the disk and then renamed over the target, so that a reader, a crash or a full disk
// leaves the target either as it was or complete, and a failed write leaves nothing behind.
// The temporary is always a new file (created exclusively, never through a link), and a
// symbolic link at the target's name is replaced by the file, never followed: a link planted
// in a working folder cannot make a program write elsewhere.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

struct WriteError {
    enum class Step {
        ReadOnly,  // the target exists and may not be written; it was left as it is
        Create,    // the temporary file cannot be created (no folder, no rights)
        Write,     // writing or flushing it failed (disk full, I/O error)
        Replace,   // it cannot take the target's name (a folder of that name, ...)
    };
    Step step = Step::Write;
    int systemError = 0;  // errno of the failed call
    std::string message;  // the system's reason, in English
};

struct WholeFileOptions {
    // Permissions of a new target (less the umask).
    unsigned newFileMode = 0666;
    // An existing target keeps its permissions, and one that nobody may write (not even the
    // administrator, as on Windows) or this process may not write is left alone (ReadOnly).
    // A link is no such file: it is replaced by a new file of newFileMode.
    // Off: the new file takes newFileMode and replaces whatever the folder lets it replace.
    bool respectExisting = true;
};

// Writes `bytes` as the whole content of `target`; nothing when it worked.
std::optional<WriteError> writeWholeFile(const std::filesystem::path& target,
                                         std::string_view bytes,
                                         const WholeFileOptions& options = {});

// A name beside the target for a file that is built there before it is put in place: the
// target's name followed by `tag`, the process id and a number, new at every call. Only a
// name: who creates the file there must create it exclusively (link() does).
std::filesystem::path temporaryBeside(const std::filesystem::path& target, std::string_view tag);

// For another writer (SQLite) that builds a file beside its target, opening it by its name: a
// new empty file under such a name, created exclusively (never a file or a link that was
// there), for that writer to fill, with the permissions SQLite gives its files (0644 less the
// umask). nullopt, with the errno in `error`, when none could be made.
std::optional<std::filesystem::path> createTemporaryBeside(const std::filesystem::path& target,
                                                           std::string_view tag,
                                                           int* error = nullptr);

enum class Placement {
    Replace,       // renamed over the target
    KeepExisting,  // linked to the target's name, which must be free (EEXIST otherwise)
};

// Flushes the finished file at `temporary` to the disk and puts it at `target`. Returns 0, or
// the errno of the failed rename or link; then `temporary` is still there for the caller to
// remove, and the target is untouched. With KeepExisting the temporary name is removed once
// the target holds the file.
int putInPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
               Placement placement);

}  // namespace platform::text
