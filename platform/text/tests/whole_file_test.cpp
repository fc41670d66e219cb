// Files written whole: the target is either complete or as it was, and nothing is left beside it.

#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace platform::text {
namespace {

namespace fs = std::filesystem;
using Step = WriteError::Step;

// Each instance creates its own folder under the system temporary directory and removes the folder
// and everything in it on destruction; the process id plus a per-process counter keep the names
// apart across test processes and across several folders in one test.
class TempFolder {
  public:
    TempFolder() {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("korvan_whole_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ec;
        // Owner permissions are added back first, so remove_all can enter and empty the folder
        // even if a test narrowed them; the error_code overloads keep the destructor from
        // throwing.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& root() const { return root_; }
    // Lists only the top level of the folder, sorted; tests compare a listing before and after a
    // write to show that no temporary file was left beside the target.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    fs::path root_;
};

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates or truncates a file through a plain stream; this sets up files that the code under test
// did not write.
void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Keeps the permission, set-id and sticky bits and drops the file-type bits of st_mode.
    return st.st_mode & 07777;
}

unsigned currentUmask() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// A new file gets 0666 less the umask, as an ordinary create would; an existing file keeps its own
// mode.
TEST(WholeFile, WritesTheWholeContentAndKeepsOrSetsThePermissions) {
    TempFolder dir;
    const unsigned umask = currentUmask();
    const fs::path fresh = dir.root() / "fresh.txt";
    ASSERT_EQ(writeWholeFile(fresh, "800\r\n812\r\n"), std::nullopt);
    EXPECT_EQ(bytesOf(fresh), "800\r\n812\r\n");
    // With a umask of 022, for example, this is 0666 & ~022 = 0644.
    EXPECT_EQ(modeOf(fresh), 0666u & ~umask);

    const fs::path chosen = dir.root() / "chosen.ini";
    // newFileMode also passes through the umask: 0640 with a umask of 077 gives 0600.
    ASSERT_EQ(writeWholeFile(chosen, "", {.newFileMode = 0640}), std::nullopt);
    EXPECT_EQ(bytesOf(chosen), "");
    EXPECT_EQ(modeOf(chosen), 0640u & ~umask);

    // A longer earlier file: nothing of it remains, and its own permissions stay.
    const fs::path earlier = dir.root() / "earlier.txt";
    // The old file is 20000 bytes, far longer than the new 3, so any write that overwrote without
    // truncating would leave a tail behind.
    put(earlier, std::string(20000, 'x'));
    fs::permissions(earlier, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(writeWholeFile(earlier, "new"), std::nullopt);
    EXPECT_EQ(bytesOf(earlier), "new");
    EXPECT_EQ(modeOf(earlier), 0600u);

    // Not respecting the existing file: it is replaced even when read-only, with new permissions.
    const fs::path locked = dir.root() / "locked.txt";
    put(locked, "old");
    fs::permissions(locked, fs::perms::owner_read);
    // With respectExisting false, a read-only target is still replaced, and the result gets the
    // mode of a new file rather than the old one.
    ASSERT_EQ(writeWholeFile(locked, "replaced", {.respectExisting = false}), std::nullopt);
    EXPECT_EQ(bytesOf(locked), "replaced");
    EXPECT_EQ(modeOf(locked), 0666u & ~umask);

    // Exactly the four targets remain, with no leftover temporaries beside them.
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"chosen.ini", "earlier.txt", "fresh.txt", "locked.txt"}));
}

TEST(WholeFile, AFailedWriteLeavesTheTargetAsItWasAndNothingBesideIt) {
    TempFolder dir;
    const std::string before = "the earlier content\r\n";
    put(dir.root() / "kept.txt", before);
    put(dir.root() / "readonly.txt", before);
    fs::permissions(dir.root() / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir.root() / "taken");
    put(dir.root() / "taken" / "inside.txt", "kept");
    // This listing is the baseline that every failing case must leave unchanged.
    const std::vector<std::string> names = dir.names();

    struct Case {
        const char* what;
        fs::path target;
        std::size_t bytes;
        rlim_t sizeLimit;  // 0: none
        Step step;
    };
    // Each case fails at a different step: no folder to create in; a directory where the finished
    // file should go; a target nobody may write; and a size limit of 100 bytes against 1000 bytes
    // of content.
    const Case cases[] = {
        {"the folder does not exist", dir.root() / "missing" / "a.txt", 10, 0, Step::Create},
        {"a folder has the name", dir.root() / "taken", 10, 0, Step::Replace},
        {"nobody may write the target", dir.root() / "readonly.txt", 10, 0, Step::ReadOnly},
        {"the disk refuses the bytes half-way", dir.root() / "kept.txt", 1000, 100, Step::Write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rlimit saved{};
        // RLIMIT_FSIZE applies to the whole process, so the saved limit and handler are restored
        // right after the call, before any ASSERT below can leave the loop early.
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring
        // it makes the write fail with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // A sizeLimit of 0 leaves the current limit as it was.
        if (c.sizeLimit) {
            rlimit small = saved;
            small.rlim_cur = c.sizeLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const auto error = writeWholeFile(c.target, std::string(c.bytes, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->step, c.step);
        // systemError carries the errno of the failing step, and that is never 0 on failure.
        EXPECT_NE(error->systemError, 0);
        EXPECT_FALSE(error->message.empty());
        EXPECT_EQ(dir.names(), names) << "no temporary file is left";
    }
    EXPECT_EQ(bytesOf(dir.root() / "kept.txt"), before);
    EXPECT_EQ(bytesOf(dir.root() / "readonly.txt"), before);
    EXPECT_EQ(bytesOf(dir.root() / "taken" / "inside.txt"), "kept");
}

// Two threads each write 40 times, with contents of different lengths and letters, so an
// interleaved or truncated result cannot equal either content.
TEST(WholeFile, WritersAtTheSameTimeLeaveOneOfTheirContentsWhole) {
    TempFolder dir;
    const fs::path target = dir.root() / "shared.ini";
    const std::string contents[] = {std::string(50000, 'a'), std::string(70000, 'b')};
    std::vector<std::thread> writers;
    // Each thread sets only its own flag, and the flags are read only after join.
    bool failed[2] = {false, false};
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i) {
                // A returned error, which is a non-empty optional, marks the failure.
                if (writeWholeFile(target, contents[w])) failed[w] = true;
            }
        });
    }
    for (std::thread& t : writers) t.join();
    EXPECT_FALSE(failed[0]);
    EXPECT_FALSE(failed[1]);
    const std::string final = bytesOf(target);
    EXPECT_TRUE(final == contents[0] || final == contents[1]) << final.size() << " bytes";
    // The only name left is the target, so the two writers' temporaries were all removed.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shared.ini"});
}

TEST(WholeFile, AFinishedFileIsPutInPlaceOrTheExistingTargetKept) {
    TempFolder dir;
    const fs::path target = dir.root() / "Korvan.db";
    // Two calls with the same target and tag must give different names, in the target's folder,
    // starting with the target's file name followed by the tag.
    const fs::path a = temporaryBeside(target, ".new");
    const fs::path b = temporaryBeside(target, ".new");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), dir.root());
    // rfind with position 0 matches only at the start, so this is a starts-with check.
    EXPECT_EQ(a.filename().string().rfind("Korvan.db.new", 0), 0u) << a;

    struct Case {
        const char* what;
        bool targetExists;
        Placement placement;
        int result;
        const char* targetAfter;  // nullptr: no target
        bool temporaryRemains;
    };
    const Case cases[] = {
        {"replacing an existing target", true, Placement::Replace, 0, "built", false},
        {"replacing where there is none", false, Placement::Replace, 0, "built", false},
        {"keeping an existing target", true, Placement::KeepExisting, EEXIST, "earlier", true},
        {"linking where there is none", false, Placement::KeepExisting, 0, "built", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a missing file just returns false, so each case starts from a known state.
        fs::remove(target);
        if (c.targetExists) put(target, "earlier");
        const fs::path temporary = temporaryBeside(target, ".build");
        put(temporary, "built");
        // putInPlace returns 0 or an errno. KeepExisting with a target already present gives
        // EEXIST, leaves the target as it was and leaves the temporary for the caller.
        EXPECT_EQ(putInPlace(temporary, target, c.placement), c.result);
        EXPECT_EQ(bytesOf(target), c.targetAfter);
        // After a success the temporary's name is gone; the remove below only deletes the
        // temporary that was kept.
        EXPECT_EQ(fs::exists(temporary), c.temporaryRemains);
        fs::remove(temporary);
    }

    // A folder that does not exist: the errno, and the temporary is the caller's to remove.
    const fs::path temporary = temporaryBeside(target, ".build");
    put(temporary, "built");
    // Both placements report ENOENT for a folder that does not exist, and neither removes the
    // temporary.
    EXPECT_EQ(putInPlace(temporary, dir.root() / "missing" / "x.db", Placement::Replace), ENOENT);
    EXPECT_EQ(putInPlace(temporary, dir.root() / "missing" / "x.db", Placement::KeepExisting),
              ENOENT);
    EXPECT_TRUE(fs::exists(temporary));
}

// The names the next calls of temporaryBeside will give for `target` and `tag`: the number at
// the end of a name counts up by one per call.
std::vector<fs::path> nextTemporaries(const fs::path& target, std::string_view tag, int count) {
    // One call shows the current counter, read from the digits after the last underscore; that
    // call uses its own number up. For example, a probe ending in _7 with count 3 gives names
    // ending in _8, _9 and _10.
    const std::string probe = temporaryBeside(target, tag).string();
    const std::size_t cut = probe.rfind('_') + 1;
    const unsigned long last = std::stoul(probe.substr(cut));
    std::vector<fs::path> out;
    for (int i = 1; i <= count; ++i)
        out.emplace_back(probe.substr(0, cut) + std::to_string(last + i));
    return out;
}

bool isRegularFile(const fs::path& p) {
    // symlink_status does not follow a link, so a link to a regular file counts as not regular
    // here.
    return fs::is_regular_file(fs::symlink_status(p));
}

// Covers a link to an existing read-only file elsewhere and a link to a name that does not exist.
// Either way the target must become a regular file of its own, while the victim's contents and
// mode stay the same and the absent name is never created.
TEST(FaultWholeFile, ALinkAtTheTargetIsReplacedAndNeverFollowed) {
    TempFolder dir, outside;
    const unsigned umask = currentUmask();
    const fs::path victim = outside.root() / "victim.txt";
    put(victim, "outside");
    // Read-only: were the link followed, its permissions would refuse or be copied.
    fs::permissions(victim, fs::perms::owner_read);
    const fs::path absent = outside.root() / "absent.txt";

    const struct {
        const char* what;
        fs::path pointsAt;
    } cases[] = {{"a link to a file elsewhere", victim},
                 {"a link to a name elsewhere that does not exist", absent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir.root() / "Temp1.bmp";
        fs::remove(target);
        fs::create_symlink(c.pointsAt, target);
        ASSERT_EQ(writeWholeFile(target, "picture"), std::nullopt);
        EXPECT_TRUE(isRegularFile(target));
        EXPECT_EQ(bytesOf(target), "picture");
        // A new file's mode, not 0400, shows that the victim's permissions were not taken as those
        // of an existing target.
        EXPECT_EQ(modeOf(target), 0666u & ~umask);
    }
    EXPECT_EQ(bytesOf(victim), "outside");
    EXPECT_EQ(modeOf(victim), 0400u);
    EXPECT_FALSE(fs::exists(absent));
    // Nothing was created in the other folder.
    EXPECT_EQ(outside.names(), std::vector<std::string>{"victim.txt"});
}

// Links are placed at the very names that temporaryBeside will hand out next; writeWholeFile must
// still succeed, and the victim staying empty shows that it wrote through none of them.
TEST(FaultWholeFile, LinksPlantedAtTheNextTemporaryNamesAreSteppedOver) {
    TempFolder dir, outside;
    const fs::path victim = outside.root() / "victim.txt";
    put(victim, "");
    const fs::path target = dir.root() / "Mirell.doc";

    for (const fs::path& planted : nextTemporaries(target, ".tmp", 3))
        fs::create_symlink(victim, planted);
    ASSERT_EQ(writeWholeFile(target, "document"), std::nullopt);
    EXPECT_EQ(bytesOf(target), "document");

    // A writer that opens the file by its name gets a new empty file, not a planted link.
    for (const fs::path& planted : nextTemporaries(target, ".new", 3))
        fs::create_symlink(victim, planted);
    int error = 0;
    // createTemporaryBeside creates the file itself and returns its path; on failure it returns
    // nothing and stores the errno in the out-parameter.
    const auto temporary = createTemporaryBeside(target, ".new", &error);
    ASSERT_TRUE(temporary.has_value()) << std::strerror(error);
    EXPECT_TRUE(isRegularFile(*temporary));
    EXPECT_EQ(fs::file_size(*temporary), 0u);
    // put opens by name and follows links, so if the returned name were a planted link the victim
    // would receive these bytes.
    put(*temporary, "database");
    EXPECT_EQ(bytesOf(victim), "");

    // Put in place: a link at the target is replaced, or kept when the target is to be kept.
    const fs::path kept = dir.root() / "Kept.db";
    fs::create_symlink(victim, kept);
    // A link at the target counts as an existing target: KeepExisting refuses with EEXIST and
    // leaves the link in place.
    EXPECT_EQ(putInPlace(*temporary, kept, Placement::KeepExisting), EEXIST);
    EXPECT_TRUE(fs::is_symlink(kept));
    // Replace puts the file where the link was, without writing through the link.
    EXPECT_EQ(putInPlace(*temporary, kept, Placement::Replace), 0);
    EXPECT_TRUE(isRegularFile(kept));
    EXPECT_EQ(bytesOf(kept), "database");
    EXPECT_EQ(bytesOf(victim), "");

    // A folder where nothing can be made: the errno.
    EXPECT_FALSE(createTemporaryBeside(dir.root() / "missing" / "x.db", ".new", &error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace platform::text
