// The settings file read once and written once a group of keys, another writer's change still
// seen, and a read-only file left as it is.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ini.h"
#include "platform/testing/special_files.h"

namespace fs = std::filesystem;
using platform::IniFile;

namespace {

// Bytes this process has read and written through system calls so far (Linux task I/O
// accounting): how often a file was read shows here without timing anything.
struct IoCount {
    // Both stay -1 when the accounting file is missing or lacks the line; the big-file test checks
    // read for this and skips.
    std::int64_t read = -1, written = -1;
    static IoCount now() {
        IoCount c;
        std::ifstream in("/proc/self/io");
        std::string key;
        std::int64_t value = 0;
        // Each line of the accounting file is a "name: number" pair, so reading two tokens at a
        // time walks every line until input ends.
        while (in >> key >> value) {
            if (key == "rchar:") c.read = value;
            if (key == "wchar:") c.written = value;
        }
        return c;
    }
};

// Gives each test its own empty directory named by process id and test name, so runs in parallel
// processes never share a settings file.
class FaultIniFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ini_faults_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name left there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ::chmod(file().c_str(), 0644);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "Korvan.INI"; }
    // Truncates the file and writes the bytes as given, with no newline translation, so CR LF and
    // other exact bytes survive.
    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string get() const {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // As a file written at some earlier run: its times no longer change within a clock tick.
    void age() const {
        // Moves the modification time one hour back from its current value.
        fs::last_write_time(file(), fs::last_write_time(file()) - std::chrono::hours(1));
    }
    // A settings file of `bytes` size: many window sections before the ones read.
    std::string bigIni(std::size_t bytes) const {
        std::string s;
        // Each section is about 283 bytes, and the loop stops once the size reaches bytes, so 4
        // MiB gives roughly 14,800 window sections and slightly overshoots.
        for (int i = 0; s.size() < bytes; ++i) {
            s += "[Window" + std::to_string(i) +
                 "]\nMaximize=No\nMinimize=No\nXPos=10\nYPos=20\n"
                 "Width=640\nHeight=480\nListFormat=" +
                 std::string(200, 'x') + "\n";
        }
        // The keys the test reads come after all the filler, so finding them means taking in the
        // whole file.
        return s + "[Config]\nWorkDir=DataBase\nAboutMode=1\n[Testing]\nHF_PARAM4=0.5\n";
    }
    fs::path dir_;
};

TEST_F(FaultIniFile, AReadOnlyFileIsLeftAsItIsAndTheWriteFails) {
    const std::string before = "[Config]\r\nWorkDir=Data\r\n";
    put(before);
    // Mode 0444 removes write permission for owner, group and others.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    struct stat st {};
    ::stat(file().c_str(), &st);
    // A write that replaced the file through a new file would change the inode even if the bytes
    // matched.
    const ino_t inode = st.st_ino;

    IniFile ini(file());
    // Reading first means the later checks also cover the copy the object keeps from this read.
    EXPECT_EQ(ini.readString("Config", "WorkDir"), "Data");
    struct Case {
        const char* what;
        std::function<platform::IniWriteResult()> write;
    };
    // Three write paths: changing an existing key, appending a new section, and a grouped write;
    // each must fail in the same way.
    const Case cases[] = {
        {"one key", [&] { return ini.writeString("Config", "WorkDir", "Other"); }},
        {"a new section", [&] { return ini.writeLong("Main", "XPos", 5); }},
        {"a group of keys",
         [&] {
             return ini.writeEntries({{"Main", "XPos", "1"}, {"Main", "YPos", "2"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::IniWriteResult r = c.write();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("read-only"), std::string::npos) << r.message;
        // Byte-for-byte equality, CR LF included, shows the file was not rewritten.
        EXPECT_EQ(get(), before);
        ::stat(file().c_str(), &st);
        EXPECT_EQ(st.st_ino, inode) << "the file was replaced";
        // The 07777 mask keeps the permission bits and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        // What the file did not take is not read back either.
        EXPECT_EQ(ini.readString("Config", "WorkDir"), "Data");
        // The failed write must not leave Main/XPos in what the object reports either.
        EXPECT_FALSE(ini.value("Main", "XPos"));
    }
    int files = 0;
    // Adds 1 for each regular file, so the settings file must be the only one in the directory.
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(FaultIniFile, ABigFileIsReadOnceForManyKeysAndWrittenOnceForAGroup) {
    put(bigIni(4 * 1024 * 1024));
    // Only an aged file may be trusted by its times; a freshly written one must be read again on
    // each call (see the next test).
    age();
    const auto size = std::int64_t(fs::file_size(file()));
    const IoCount start = IoCount::now();
    if (start.read < 0) GTEST_SKIP() << "no I/O accounting in /proc/self/io";

    IniFile ini(file());
    // Ten rounds of four keys make the 40 reads named in the failure message.
    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(ini.readString("Config", "WorkDir"), "DataBase");
        EXPECT_EQ(ini.readLong("Config", "AboutMode", 0), 1);
        EXPECT_DOUBLE_EQ(ini.readReal("Testing", "HF_PARAM4", 0), 0.5);
        EXPECT_EQ(ini.readLong("Window7", "Width", 0), 640);
    }
    const IoCount afterReads = IoCount::now();
    // One full read plus small overhead stays below 2 × size; a second full read would reach it
    // and fail.
    EXPECT_LT(afterReads.read - start.read, 2 * size) << "40 keys read the file more than once";

    const std::vector<IniFile::Entry> place = {
        {"Main", "Maximize", "No"}, {"Main", "Minimize", "No"}, {"Main", "XPos", "12"},
        {"Main", "YPos", "34"},     {"Main", "Width", "800"},   {"Main", "Height", "600"}};
    ASSERT_TRUE(ini.writeEntries(place));
    const IoCount afterWrite = IoCount::now();
    // Writing the whole file twice would reach 2 × size; one write of about size bytes passes.
    EXPECT_LT(afterWrite.written - afterReads.written, 2 * size) << "six keys, more than one write";
    // Less than one file size read during the write means the write was built on the kept copy.
    EXPECT_LT(afterWrite.read - afterReads.read, size) << "the kept copy was read again";
    // A fresh object checks the bytes on disk rather than any kept copy.
    EXPECT_EQ(IniFile(file()).readLong("Main", "Height", 0), 600);
    EXPECT_EQ(ini.readLong("Main", "YPos", 0), 34);
}

TEST_F(FaultIniFile, AChangeByAnotherWriterIsStillSeen) {
    put("[A]\nk=1\n");
    IniFile ini(file());
    EXPECT_EQ(ini.readLong("A", "k", 0), 1);
    // Within the same tick of the file clock, with the same size: only a fresh read tells.
    put("[A]\nk=2\n");
    EXPECT_EQ(ini.readLong("A", "k", 0), 2);

    age();
    EXPECT_EQ(ini.readLong("A", "k", 0), 2);
    // Writing sets the modification time to now, an hour away from the aged time, so the change
    // shows in the times.
    put("[A]\nk=3\n");  // an old file changed now
    EXPECT_EQ(ini.readLong("A", "k", 0), 3);

    // A second object on the same path stands for another writer.
    IniFile other(file());
    ASSERT_TRUE(other.writeLong("A", "k", 4));
    EXPECT_EQ(ini.readLong("A", "k", 0), 4);
    // Writes go both ways, and other still reads k=4 afterwards, so ini's write must start from
    // the file as it is now, not from its older copy.
    ASSERT_TRUE(ini.writeLong("B", "j", 5));
    EXPECT_EQ(other.readLong("B", "j", 0), 5);
    EXPECT_EQ(other.readLong("A", "k", 0), 4);

    fs::remove(file());
    // Once the file is gone, the default is returned, not the last value read.
    EXPECT_EQ(ini.readLong("A", "k", -1), -1) << "a removed file reads as absent";
}

TEST_F(FaultIniFile, AGroupKeepsItsGoodKeysWhenOneCannotBeWritten) {
    put("[A]\nk=v\n");
    IniFile ini(file());
    // The middle key contains '=', which cannot be stored as a key.
    const auto r = ini.writeEntries({{"A", "x", "1"}, {"A", "bad=key", "2"}, {"A", "y", "3"}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("bad=key"), std::string::npos) << r.message;
    // The good keys are appended in their order after the existing line, and the refused one
    // leaves no trace.
    EXPECT_EQ(get(), "[A]\nk=v\nx=1\ny=3\n");
}

TEST_F(FaultIniFile, WhatIsNotARegularFileReadsAsAbsentIsToldAndIsNeverWritten) {
    platform::testing::SpecialFiles special;
    const fs::path zeros = dir_ / "zeros.ini";
    // /dev/zero never reaches end of file; through a symlink with a settings-file name, the path
    // looks ordinary.
    fs::create_symlink("/dev/zero", zeros);
    struct Case {
        const char* what;
        fs::path path;
        const char* word;
    };
    std::vector<Case> cases = {{"a device without end", zeros, "device"}};
    // cases() supplies further paths, each with a name and a word its report must contain.
    for (const auto& c : special.cases()) cases.push_back({c.what, c.path, c.word});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // symlink_status describes the link itself, so replacing a link with a regular file would
        // change this type.
        const auto before = fs::symlink_status(c.path).type();
        IniFile ini(c.path);
        EXPECT_EQ(ini.readString("Config", "WorkDir", "DataBase"), "DataBase");
        EXPECT_EQ(ini.readLong("LomtanReport", "CountLevel", 1), 1);
        // problem() must name the path and its kind, even though the reads above quietly gave
        // defaults.
        const std::optional<std::string> problem = ini.problem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(c.path.string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.word), std::string::npos) << *problem;
        const platform::IniWriteResult r = ini.writeString("Config", "WorkDir", "Other");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.path.string()), std::string::npos) << r.message;
        EXPECT_EQ(fs::symlink_status(c.path).type(), before) << "it was replaced";
    }
    // The link still points at the device after every refused write.
    EXPECT_EQ(fs::read_symlink(zeros), "/dev/zero");

    // A file too large for settings is not taken in, nor rewritten from nothing.
    put(std::string(17 * 1024 * 1024, ';'));
    IniFile big(file());
    EXPECT_EQ(big.readString("Config", "WorkDir", "DataBase"), "DataBase");
    ASSERT_TRUE(big.problem().has_value());
    // 17 MiB is past the size limit, and the report says so.
    EXPECT_NE(big.problem()->find("larger than"), std::string::npos) << *big.problem();
    EXPECT_FALSE(big.writeString("Config", "WorkDir", "Other").ok);
    // The unchanged size shows the refused write left the file untouched.
    EXPECT_EQ(fs::file_size(file()), 17u * 1024 * 1024);

    // Absent and readable files have no problem.
    EXPECT_FALSE(IniFile(dir_ / "absent.ini").problem().has_value());
    put("[Config]\nWorkDir=Data\n");
    EXPECT_FALSE(IniFile(file()).problem().has_value());
}

}  // namespace

// Many keys in one section (a stored query of a hundred thousand conditions): read in one
// pass, and a group of writes to them in time linear in the file. A quadratic write took
// minutes; the alarm ends the test program long before that.
TEST_F(FaultIniFile, ManyKeysOfOneSectionAreReadOnceAndWrittenInLinearTime) {
    constexpr int kKeys = 100000;
    std::string bytes = "[Before]\nA=1\n[Query]\nENTRIES=" + std::to_string(kKeys) + "\n";
    // Each line is about 35 bytes, so the section holds roughly 3.5 MB.
    for (int i = 1; i <= kKeys; ++i) bytes += "ENTRY_" + std::to_string(i) + "=NAME,Equal,x,AND\n";
    // A second ENTRY_1 after all the others: the first line counts, and keyValues does not list
    // the repeat, which makes kKeys + 1 keys with ENTRIES.
    bytes += "ENTRY_1=a second line of a key is not read\n[After]\nB=2\n";
    put(bytes);
    ::alarm(120);
    IniFile ini(file());
    // Lower-case "query" finds [Query] because section names ignore case.
    const auto keys = ini.keyValues("query");
    ASSERT_EQ(keys.size(), std::size_t(kKeys) + 1);
    EXPECT_EQ(keys[0].key, "ENTRIES");
    EXPECT_EQ(keys[1].key, "ENTRY_1");
    EXPECT_EQ(keys[1].value, "NAME,Equal,x,AND") << "the first line of a key is its value";
    EXPECT_EQ(keys.back().key, "ENTRY_" + std::to_string(kKeys));
    EXPECT_TRUE(ini.keyValues("Absent").empty());

    std::vector<IniFile::Entry> group;
    // Keys are given in lower case with empty values; matching ignores case, and the file keeps
    // its own spelling (checked below).
    for (int i = 1; i <= kKeys; ++i) group.push_back({"Query", "entry_" + std::to_string(i), ""});
    group.push_back({"Before", "New", "3"});  // moves every line below it
    group.push_back({"Query", "ENTRIES", ""});
    group.push_back({"After", "B", "4"});
    group.push_back({"After", "C", "5"});
    ASSERT_TRUE(ini.writeEntries(group));
    ::alarm(0);

    const IniFile again(file());
    EXPECT_EQ(again.readString("Before", "New"), "3");
    EXPECT_EQ(again.readString("Before", "A"), "1");
    // The key is present with an empty value, not removed.
    EXPECT_EQ(again.value("Query", "ENTRY_7"), "");
    EXPECT_EQ(again.value("Query", "ENTRIES"), "");
    EXPECT_EQ(again.readString("After", "B"), "4");
    EXPECT_EQ(again.readString("After", "C"), "5");
    const std::string written = get();
    EXPECT_NE(written.find("\nENTRY_7=\n"), std::string::npos) << "the key keeps its spelling";
    // The new key goes right after Before's last key line, just ahead of [Query].
    EXPECT_NE(written.find("A=1\nNew=3\n[Query]"), std::string::npos);
    // B changes in place, and C is appended after it at the end of [After].
    EXPECT_NE(written.find("[After]\nB=4\nC=5\n"), std::string::npos);
}
