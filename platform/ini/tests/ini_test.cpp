/*
 * Tests how IniFile reads and writes ordinary settings files. On reading it checks defaults,
 * letter case, trimming, quotes, which entry counts and how numbers parse. On writing it checks
 * that unrelated lines, line endings and the leading mark survive, that refused writes change
 * nothing, that no temporary files are left, that concurrent writers lose no key, and that legacy
 * request files are decoded. Each test gets a fresh directory from the fixture and drops it
 * afterwards, so tests never see each other's files.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::IniFile;

namespace {

// Same per-test directory as the fault tests; file, put and get take an optional name so one test
// can use several files.
class IniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ini_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const char* name = "Korvan.INI") const { return dir_ / name; }
    void put(const std::string& bytes, const char* name = "Korvan.INI") const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string get(const char* name = "Korvan.INI") const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(IniTest, AbsentFileAndAbsentKeyGiveTheDefault) {
    IniFile ini(file());
    EXPECT_EQ(ini.readString("Config", "WorkDir", "DataBase"), "DataBase");
    EXPECT_EQ(ini.readLong("Testing", "MODA_X", 3), 3);
    EXPECT_DOUBLE_EQ(ini.readReal("Testing", "HF_PARAM4", 0.5), 0.5);
    EXPECT_FALSE(ini.value("Config", "WorkDir"));
    // Reading an absent file leaves it absent.
    EXPECT_FALSE(fs::exists(file())) << "reading must not create the file";

    // The file appears after the object was built, and later reads see it; only the asked-for keys
    // are missing.
    put("[Config]\nAboutMode=1\n");
    EXPECT_EQ(ini.readString("Config", "WorkDir", "x"), "x");
    EXPECT_EQ(ini.readLong("Other", "AboutMode", 7), 7);
}

TEST_F(IniTest, PresentButEmptyIsEmptyTextOrZero) {
    put("[Config]\nWorkDir=\nAboutMode=\nHF=   \n");
    IniFile ini(file());
    EXPECT_EQ(ini.readString("Config", "WorkDir", "DataBase"), "");
    // A present but empty value reads as 0, not as the default.
    EXPECT_EQ(ini.readLong("Config", "AboutMode", 1), 0);
    // A value of only spaces is trimmed to empty and reads as 0.0.
    EXPECT_DOUBLE_EQ(ini.readReal("Config", "HF", 0.5), 0.0);
    ASSERT_TRUE(ini.value("Config", "WorkDir"));
}

TEST_F(IniTest, SectionsAndKeysIgnoreLetterCase) {
    // Letter case is folded for Cyrillic as well as ASCII names.
    put("[config]\nworkdir=D1\n[ТЕСТ]\nКлюч=З\n");
    IniFile ini(file());
    EXPECT_EQ(ini.readString("CONFIG", "WorkDir"), "D1");
    EXPECT_EQ(ini.readString("тест", "ключ"), "З");
    ASSERT_TRUE(ini.writeString("Config", "WORKDIR", "D2"));
    // Only the value changes; the section and key keep the file's spelling.
    EXPECT_EQ(get(), "[config]\nworkdir=D2\n[ТЕСТ]\nКлюч=З\n");
}

TEST_F(IniTest, ValuesAreTrimmedAndUnquotedAndTheFirstEntryCounts) {
    // The "top" line comes before any section and belongs to none. k1 appears twice, and the first
    // counts. k4 has an unclosed quote. [a] repeats A in another case, and the later section's key
    // is not found.
    put("top=ignored\n[A]\n  k1  =  v 1  \nk2=\"quoted \"\nk3='x'\nk4=\"half\nk1=second\n"
        "[B]\nk=b\n[a]\nk5=later section of the same name\n");
    IniFile ini(file());
    EXPECT_EQ(ini.readString("A", "k1"), "v 1");
    EXPECT_EQ(ini.readString("A", "k2"), "quoted ");
    EXPECT_EQ(ini.readString("A", "k3"), "x");
    // Only a matching pair of quotes is removed; a lone quote stays in the text.
    EXPECT_EQ(ini.readString("A", "k4"), "\"half");
    EXPECT_FALSE(ini.value("A", "k5"));
    EXPECT_FALSE(ini.value("A", "top"));
    // Names are listed once each, in file order, with their first spelling.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
}

// Longs take the real value truncated toward zero and clamped to the int32 range: -3.9 gives -3,
// 1e3 gives 1000, and 99999999999 gives 2147483647. NaN, infinity and underflow read as 0.
TEST_F(IniTest, NumbersReadTheirLeadingDecimalNumber) {
    struct Case {
        const char* text;
        std::int32_t asLong;
        double asReal;
    } cases[] = {
        {"0.5", 0, 0.5},    {"100", 100, 100.0}, {"-3.9", -3, -3.9},
        {" 7 ", 7, 7.0},    {"12abc", 12, 12.0}, {"abc", 0, 0.0},
        {"+2", 2, 2.0},     {".25", 0, 0.25},    {"1e3", 1000, 1000.0},
        {"nan", 0, 0.0},    {"inf", 0, 0.0},     {"99999999999", 2147483647, 99999999999.0},
        {"1e-999", 0, 0.0},
    };
    for (const Case& c : cases) {
        // parseLong and parseReal are static and need no file.
        EXPECT_EQ(IniFile::parseLong(c.text), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(IniFile::parseReal(c.text), c.asReal) << c.text;
    }
}

TEST_F(IniTest, WritingKeepsEveryUnrelatedLine) {
    const std::string before =
        "; settings of the workstation\n"
        "[Config]\n"
        "WorkDir=DataBase\n"
        "odd line without equals\n"
        "\n"
        "[Main]\n"
        "XPos=10\n"
        "\n";
    put(before);
    IniFile ini(file());
    ASSERT_TRUE(ini.writeString("config", "workdir", "D:/Data"));
    // The new key goes right after the section's last key line, before the odd line and the blank
    // line.
    ASSERT_TRUE(ini.writeLong("Config", "AboutMode", 0));     // new key after the last key line
    // An absent section is appended at the end, after the existing trailing blank line.
    ASSERT_TRUE(ini.writeReal("Testing", "HF_PARAM4", 0.5));  // new section at the end
    EXPECT_EQ(get(),
              "; settings of the workstation\n"
              "[Config]\n"
              "WorkDir=D:/Data\n"
              "AboutMode=0\n"
              "odd line without equals\n"
              "\n"
              "[Main]\n"
              "XPos=10\n"
              "\n"
              "[Testing]\n"
              "HF_PARAM4=0.5\n");
}

TEST_F(IniTest, WritingCreatesTheFileAndKeepsCrLfAndBom) {
    IniFile created(file("new.ini"));
    ASSERT_TRUE(created.writeString("Config", "WorkDir", "DataBase"));
    // A created file uses LF line endings.
    EXPECT_EQ(get("new.ini"), "[Config]\nWorkDir=DataBase\n");

    // This file starts with a byte-order mark and uses CR LF lines.
    put("\xEF\xBB\xBF[Config]\r\nA=1\r\n", "crlf.ini");
    IniFile crlf(file("crlf.ini"));
    EXPECT_EQ(crlf.readLong("Config", "A", 9), 1);
    ASSERT_TRUE(crlf.writeLong("Config", "B", 2));
    // The added line takes the file's CR LF ending, and the leading mark is kept.
    EXPECT_EQ(get("crlf.ini"), "\xEF\xBB\xBF[Config]\r\nA=1\r\nB=2\r\n");
}

TEST_F(IniTest, NumbersAreWrittenAsShortDecimalText) {
    IniFile ini(file());
    ASSERT_TRUE(ini.writeReal("T", "a", 0.5));
    ASSERT_TRUE(ini.writeReal("T", "b", 100.0));
    ASSERT_TRUE(ini.writeReal("T", "c", 0.1));
    ASSERT_TRUE(ini.writeLong("T", "d", -42));
    EXPECT_EQ(get(), "[T]\na=0.5\nb=100\nc=0.1\nd=-42\n");
    EXPECT_DOUBLE_EQ(ini.readReal("T", "c", 9), 0.1);
}

TEST_F(IniTest, RefusedWritesReportAndChangeNothing) {
    put("[A]\nk=v\n");
    IniFile ini(file());
    for (auto [section, key, value] :
         {std::tuple{"A", "k", "two\nlines"}, std::tuple{"A]x", "k", "v"},
          std::tuple{"A", "k=1", "v"}, std::tuple{"", "k", "v"}}) {
        const auto r = ini.writeString(section, key, value);
        EXPECT_FALSE(r.ok) << section << " " << key;
        EXPECT_NE(r.message.find("Korvan.INI"), std::string::npos);
    }
    EXPECT_EQ(get(), "[A]\nk=v\n");

    // The parent directory doesn't exist, so the write fails with a message.
    IniFile nowhere(dir_ / "missing-folder" / "x.ini");
    const auto r = nowhere.writeString("A", "k", "v");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
}

TEST_F(IniTest, RewriteLeavesNoTemporaryFiles) {
    IniFile ini(file());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(ini.writeLong("A", "k", i));
    int files = 0;
    // Counts every entry, not only regular files, so no temporary file of any kind may remain.
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(IniTest, ConcurrentWritersLoseNoKey) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads, each with its own object, write 20 keys into their own sections; all 80
        // surviving means each write starts from the file as it is at that moment.
        threads.emplace_back([this, t] {
            IniFile ini(file());
            for (int i = 0; i < 20; ++i) {
                ini.writeLong("S" + std::to_string(t), "K" + std::to_string(i), t * 100 + i);
            }
        });
    }
    for (auto& th : threads) th.join();
    IniFile ini(file());
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(ini.readLong("S" + std::to_string(t), "K" + std::to_string(i), -1),
                      t * 100 + i);
        }
    }
}

// The same word, once in the legacy single-byte encoding and once in UTF-8, must read back as the
// same UTF-8 text when this encoding option is given.
TEST_F(IniTest, RequestFilesOfOtherProgramsMayBeWindows1251) {
    put("[PastParam]\nTheme=\xD2\xE5\xEC\xE0\n", "req.ini");
    IniFile legacy(file("req.ini"), IniFile::Encoding::Utf8OrCp1251);
    EXPECT_EQ(legacy.readString("PastParam", "Theme"), "Тема");
    put("[PastParam]\nTheme=Тема\n", "req8.ini");
    IniFile utf8(file("req8.ini"), IniFile::Encoding::Utf8OrCp1251);
    EXPECT_EQ(utf8.readString("PastParam", "Theme"), "Тема");
}

}  // namespace
