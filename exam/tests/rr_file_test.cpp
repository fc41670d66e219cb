// The RR-interval text file: exact bytes of a small examination, the lines that carry the
// patient, damaged counts, the whole-file write and its failures, and reading it back.

#include "exam/rr_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace exam {
namespace {

namespace fs = std::filesystem;

// "Иванов", "Петр", "Сидорович", "Омск" and the letter "П" in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";
const std::string kPetr = "\xCF\xE5\xF2\xF0";
const std::string kSidorovich = "\xD1\xE8\xE4\xEE\xF0\xEE\xE2\xE8\xF7";
const std::string kOmsk = "\xCE\xEC\xF1\xEA";
const std::string kPe = "\xCF";

// NUMBER has ten characters and appears in the file padded with blanks to twelve.
dictionary::PersonRecord person() {
    dictionary::PersonRecord p;
    p.NUMBER = "00012/07/П";
    p.FIRSTNAME = "Иванов";
    p.SECONDNAME = "Петр";
    p.LASTNAME = "Сидорович";
    p.BIRTHDAY = 65000;
    p.SEX = 1;
    p.BIRTHDHOUR = 7;
    p.BIRTHDMIN = 45;
    p.F00 = "Омск";
    return p;
}

dictionary::InspectionRecord inspection() {
    dictionary::InspectionRecord r;
    r.NUMBER = "00012/07/П";
    r.RESDATE = 80000;
    r.RESTIME = 3600001;
    return r;
}

// The series are indexed from 1. Only the counts N_RR, N_RR_M and N_RR_V decide how many entries
// are written, which the stray RR[4] and RR_V[1] values check.
std::unique_ptr<pulvek::KorvanGroup> group() {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->N_RR = 3;
    g->RR[1] = 812;
    g->RR[2] = 790;
    g->RR[3] = 1201;
    g->N_RR_M = 2;
    g->RR_M[1] = 812;
    g->TYPERR_M[1] = 0;
    g->RR_M[2] = 790;
    g->TYPERR_M[2] = 3;
    g->N_RR_V = 0;
    // Values past the counts are never written.
    g->RR[4] = 999;
    g->RR_V[1] = 777;
    return g;
}

// The layout is nine patient lines, then the date and the time, then each series as a "NAME=count"
// head followed by numbered lines. Index, interval and type are separated by three blanks, and
// every line ends in CR LF.
const std::string kFixtureBytes = "00012/07/" + kPe + "  \r\n" + kIvanov + "\r\n" + kPetr + "\r\n" +
                                  kSidorovich +
                                  "\r\n"
                                  "65000\r\n1\r\n7\r\n45\r\n" +
                                  kOmsk +
                                  "\r\n"
                                  "80000\r\n3600001\r\n"
                                  "N_RR=3\r\n1   812\r\n2   790\r\n3   1201\r\n"
                                  "N_RR_M=2\r\n1   812   0\r\n2   790   3\r\n"
                                  "N_RR_V=0\r\n";

// Splits on CR LF and flags a trailing fragment without one, so a file that does not end its last
// line fails the test.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// mkdtemp gives each test its own folder. The destructor uses the error_code overload of
// remove_all so that cleanup never throws.
struct TempFolder {
    fs::path path;
    TempFolder() {
        char tmpl[] = "/tmp/rr_file_test_XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Names are sorted because directory iteration order is unspecified.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST(RrFile, ExactBytesOfASmallExamination) {
    EXPECT_EQ(rrFileBytes(person(), inspection(), *group()), kFixtureBytes);
}

// Line numbers are 1-based. NUMBER keeps its own blanks and is padded to 12, F00 is cut at 20
// characters and loses trailing blanks, and a letter that Windows-1251 lacks becomes '?'.
TEST(RrFile, PatientLinesAsTheFieldsHoldThem) {
    struct Case {
        const char* name;
        void (*change)(dictionary::PersonRecord&);
        int line;
        std::string expected;
    };
    const Case cases[] = {
        {"a number keeps its blanks, padded to 12",
         [](dictionary::PersonRecord& p) { p.NUMBER = " 12 /07"; }, 1, " 12 /07     "},
        {"a number of 12 characters is whole",
         [](dictionary::PersonRecord& p) { p.NUMBER = "123456/10/П"; }, 1,
         "123456/10/" + kPe + " "},
        {"a birth place of 20 characters is written whole",
         [](dictionary::PersonRecord& p) { p.F00 = "Петропавловск-Камчат"; }, 9,
         kPetr + "\xEE\xEF\xE0\xE2\xEB\xEE\xE2\xF1\xEA-\xCA\xE0\xEC\xF7\xE0\xF2"},
        {"a shorter one without trailing blanks",
         [](dictionary::PersonRecord& p) { p.F00 = "Омск      "; }, 9, kOmsk},
        {"a longer one is cut at 20 characters",
         [](dictionary::PersonRecord& p) { p.F00 = "Омск Омск Омск Омск Омск"; }, 9,
         kOmsk + " " + kOmsk + " " + kOmsk + " " + kOmsk},
        {"no birth place leaves the line empty", [](dictionary::PersonRecord& p) { p.F00.clear(); },
         9, ""},
        {"a letter the code page lacks becomes a question mark",
         [](dictionary::PersonRecord& p) { p.LASTNAME = "Łukasz"; }, 4, "?ukasz"},
        {"female", [](dictionary::PersonRecord& p) { p.SEX = 2; }, 6, "2"},
        {"midnight", [](dictionary::PersonRecord& p) { p.BIRTHDHOUR = 0; }, 7, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary::PersonRecord p = person();
        c.change(p);
        const auto lines = linesOf(rrFileBytes(p, inspection(), *group()));
        ASSERT_GE(lines.size(), std::size_t(c.line));
        EXPECT_EQ(lines[std::size_t(c.line - 1)], c.expected);
    }
}

// Counts are clamped to what the group stores: 5000 becomes 1250 and -3 becomes 0. With RR[i] =
// 400 + i, the first line is "1   401" and the last is "1250   1650".
TEST(RrFile, SeriesCountsNeverReachPastTheStoredIntervals) {
    auto g = group();
    g->N_RR = 5000;  // damaged: more than the group holds
    g->N_RR_M = -3;  // damaged: below zero
    for (std::size_t i = 1; i <= pulvek::kMaxRR; ++i) g->RR[i] = std::int32_t(400 + i);
    const auto lines = linesOf(rrFileBytes(person(), inspection(), *g));
    // 11 patient and examination lines, the head and 1250 lines, two heads without lines.
    ASSERT_EQ(lines.size(), 11u + 1 + 1250 + 1 + 1);
    EXPECT_EQ(lines[11], "N_RR=1250");
    EXPECT_EQ(lines[12], "1   401");
    EXPECT_EQ(lines[11 + 1250], "1250   1650");
    EXPECT_EQ(lines[11 + 1251], "N_RR_M=0");
    EXPECT_EQ(lines.back(), "N_RR_V=0");
    for (const std::string& l : lines) EXPECT_LE(l.size(), kRrLineChars) << l;
}

// The earlier 20,000-byte file is longer than the new output, so leftover bytes would show up as a
// mismatch. The folder must end up holding only the target.
TEST(RrFile, WrittenWholeAndReplacingAnEarlierExport) {
    TempFolder dir;
    const fs::path target = dir.path / "RRFile.txt";
    {
        std::ofstream old(target, std::ios::binary);
        old << std::string(20000, 'x');  // a longer earlier file: nothing of it may remain
    }
    const RrFileStatus s = writeRrFile(target, person(), inspection(), *group());
    ASSERT_TRUE(s.ok()) << s.detail;
    EXPECT_EQ(fileBytes(target), kFixtureBytes);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"RRFile.txt"});
}

// Checks three failures, each with its own error code and a non-empty detail. Afterwards, the
// earlier export must be untouched.
TEST(RrFile, AFailedWriteLeavesNoPartialFileAndSaysWhy) {
    TempFolder dir;
    const std::string before = "the earlier export\r\n";
    const fs::path target = dir.path / "RRFile.txt";
    {
        std::ofstream old(target, std::ios::binary);
        old << before;
    }

    // The folder does not exist.
    RrFileStatus s = writeRrFile(dir.path / "missing" / "a.txt", person(), inspection(), *group());
    EXPECT_EQ(s.error, RrFileError::CannotCreate);
    EXPECT_FALSE(s.detail.empty());

    // The name is taken by a folder.
    fs::create_directory(dir.path / "folder.txt");
    s = writeRrFile(dir.path / "folder.txt", person(), inspection(), *group());
    EXPECT_EQ(s.error, RrFileError::CannotReplace);
    EXPECT_TRUE(fs::is_directory(dir.path / "folder.txt"));
    EXPECT_TRUE(fs::is_empty(dir.path / "folder.txt"));

    // The disk refuses the bytes half-way: files may not grow past 100 bytes.
    auto big = group();
    // Makes the output far larger than the 100-byte limit set below, so the write fails part-way.
    big->N_RR = 1000;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which kills the process by default. Ignoring it makes
    // the write fail with an error instead, and the old handler and limit are restored right after
    // the call.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    s = writeRrFile(target, person(), inspection(), *big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(s.error, RrFileError::CannotWrite);
    EXPECT_FALSE(s.detail.empty());

    // The earlier export is as it was and no temporary file is left anywhere.
    EXPECT_EQ(fileBytes(target), before);
    // Only the original file and the folder remain, so no temporary file from the failed writes
    // was left behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"RRFile.txt", "folder.txt"}));
}

TEST(RrFile, ReadBackGivesWhatWasWritten) {
    TempFolder dir;
    const fs::path target = dir.path / "rr.txt";
    auto g = group();
    g->N_RR_V = 2;
    g->RR_V[1] = 805;
    g->TYPERR_V[1] = 0;
    g->RR_V[2] = 801;
    g->TYPERR_V[2] = 4;
    ASSERT_TRUE(writeRrFile(target, person(), inspection(), *g).ok());
    const RrFileRead r = readRrFile(target);
    ASSERT_TRUE(r.content) << r.status.detail << " line " << r.status.line;
    const RrFileContent& c = *r.content;
    const std::array<std::string, 9> patient = {
        "00012/07/П  ", "Иванов", "Петр", "Сидорович", "65000", "1", "7", "45", "Омск"};
    EXPECT_EQ(c.patientLines, patient);
    EXPECT_EQ(c.resdate, 80000);
    EXPECT_EQ(c.restime, 3600001);
    // Plain RR entries come back with no type, while the M and V series carry the type read from
    // their third column.
    EXPECT_EQ(c.rr, (std::vector<RrInterval>{{812, {}}, {790, {}}, {1201, {}}}));
    EXPECT_EQ(c.rrM, (std::vector<RrInterval>{{812, 0}, {790, 3}}));
    EXPECT_EQ(c.rrV, (std::vector<RrInterval>{{805, 0}, {801, 4}}));

    EXPECT_EQ(readRrFile(dir.path / "none.txt").status.error, RrFileError::CannotOpen);
}

TEST(RrFile, MalformedFilesNameTheLineAtFault) {
    const auto replaced = [](const std::string& from, const std::string& to) {
        std::string s = kFixtureBytes;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"ends in the patient lines", kFixtureBytes.substr(0, 30), 5},
        {"a date that is not a number", replaced("80000", "8OOOO"), 10},
        {"the first count missing", replaced("N_RR=3", "N_RR3"), 12},
        {"fewer intervals than counted", replaced("3   1201\r\n", ""), 15},
        {"an interval out of order", replaced("2   790\r\n", "5   790\r\n"), 14},
        {"a classified interval without its type", replaced("1   812   0", "1   812"), 17},
        {"a count past the series' size", replaced("N_RR_V=0", "N_RR_V=1251"), 19},
        {"the corrected series missing", replaced("N_RR_V=0\r\n", ""), 19},
        {"lines after the last series", kFixtureBytes + "junk\r\n", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RrFileRead r = parseRrFile(c.bytes);
        EXPECT_FALSE(r.content);
        EXPECT_EQ(r.status.error, RrFileError::Malformed);
        EXPECT_EQ(r.status.line, c.line);
    }
    // Bare LF line ends read as well.
    std::string lf = kFixtureBytes;
    // Removes the CR of each CR LF pair, leaving bare LF line ends, which the parser must also
    // accept.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    EXPECT_TRUE(parseRrFile(lf).content);
}

}  // namespace exam
