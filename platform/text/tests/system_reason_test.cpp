// The system's reasons in the operator's words: the common ones in Russian, the rest as the
// system gives them; and a real failed write ends in the Russian reason of what went wrong.

#include "platform/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/scratch_folder.h"
#include "platform/whole_file.h"

namespace {

namespace fs = std::filesystem;
using platform::text::systemReason;

TEST(FaultSystemReason, TheCommonReasonsAreRussianTheRestTheSystemsOwn) {
    struct Case {
        int err;
        const char* reason;  // nullptr: the system's own text
    };
    const Case cases[] = {
        {ENOENT, "нет такого файла или папки"},
        {EACCES, "доступ запрещен"},
        {EROFS, "файловая система только для чтения"},
        {ENOSPC, "нет места на диске"},
        {EEXIST, "файл уже существует"},
        {ENAMETOOLONG, "слишком длинное имя"},
        {EISDIR, "это папка"},
        {EMFILE, "слишком много открытых файлов"},
        {ENFILE, "слишком много открытых файлов"},
        {EIO, "ошибка ввода-вывода"},
        {EBADF, nullptr},
        {EXDEV, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(systemReason(c.err), c.reason ? std::string(c.reason) : std::strerror(c.err));
    }
}

// The errno a failed whole-file write carries is the one that reads right to the operator.
TEST(FaultSystemReason, AFailedWriteCarriesItsReason) {
    const platform::testing::ScratchFolder dir("reason");
    const fs::path readOnly = dir / "read-only.txt";
    std::ofstream(readOnly) << "kept";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(dir / "folder");
    struct Case {
        const char* what;
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder that does not exist", dir / "missing" / "out.txt", "нет такого файла или папки"},
        {"a read-only file", readOnly, "доступ запрещен"},
        {"a folder of that name", dir / "folder", "это папка"},
        {"a name too long", dir / std::string(300, 'x'), "слишком длинное имя"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failed = platform::text::writeWholeFile(c.target, "text");
        ASSERT_TRUE(failed);
        EXPECT_EQ(systemReason(failed->systemError), c.reason) << failed->message;
    }
}

}  // namespace
