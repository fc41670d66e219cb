// The signal file reader against damaged, hostile and odd files: line ends and byte-order
// marks, overflowing numbers, lines without end, names that are not files, and mutations of
// real recordings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/mutations.h"
#include "platform/testing/special_files.h"
#include "platform/vasto2.h"
#include "platform/vasto2_signal.h"
#include "platform/virtual_time.h"

namespace platform::vasto2 {
namespace {

namespace fs = std::filesystem;

// Builds a path inside a directory named after this process's id under the system temp directory,
// so test processes running at once do not share files; the directory is created on every call if
// absent and is not removed here.
fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("vasto2_faults_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// The file is opened in binary mode so CR, LF and byte-order-mark bytes reach the disk exactly as
// given; the temporary stream is closed at the end of the statement, so the content is flushed
// before the path is returned. A second call with the same name overwrites the file.
fs::path writeFile(const std::string& name, const std::string& bytes) {
    fs::path p = scratch(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// A file that cannot be opened gives an empty string, because nothing can be copied from the
// unopened buffer; the fuzz test asserts that its samples are not empty.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Integer division truncates toward zero, so 2000000 ns gives 2 and -10000000000 ns gives -10000.
std::vector<std::int64_t> timesMs(const std::vector<SignalPoint>& points) {
    std::vector<std::int64_t> out;
    for (const auto& p : points) out.push_back(p.timeNs / 1000000);
    return out;
}

// Every case holds the same three lines, at 0, 0.002 and 0.004 s, whatever separates them; a value
// of 1 in the text reads as 1000000 nV.
TEST(FaultSignalText, EveryLineEndAndAByteOrderMarkKeepEveryLine) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Lines longer than the reader's search blocks; the third puts CR and LF on either side of
    // a block's end.
    const std::string pad(300, ' '), toBlockEnd(250, ' ');
    const Case cases[] = {
        {"LF", "0\t1\t0\n0.002\t2\t0\n0.004\t3\t0\n"},
        {"long lines, CR alone", "0\t1\t0" + pad + "\r0.002\t2\t0" + pad + "\r0.004\t3\t0" + pad},
        {"long lines, LF", "0\t1\t0" + pad + "\n0.002\t2\t0" + pad + "\n0.004\t3\t0\n"},
        {"CR LF astride a block's end",
         "0\t1\t0" + toBlockEnd + "\r\n0.002\t2\t0\r\n0.004\t3\t0\r\n"},
        {"CR LF", "0\t1\t0\r\n0.002\t2\t0\r\n0.004\t3\t0\r\n"},
        {"CR alone", "0\t1\t0\r0.002\t2\t0\r0.004\t3\t0\r"},
        {"mixed, no final line end", "0\t1\t0\r\n0.002\t2\t0\r0.004\t3\t0"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "0\t1\t0\n0.002\t2\t0\n0.004\t3\t0\n"},
        {"byte-order mark and CR alone",
         "\xEF\xBB\xBF"
         "0\t1\t0\r0.002\t2\t0\r0.004\t3\t0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto points = parseSignalText(c.text, &error);
        ASSERT_TRUE(points) << error;
        EXPECT_EQ(timesMs(*points), (std::vector<std::int64_t>{0, 2, 4}));
        EXPECT_EQ((*points)[0].valueNv, 1000000);
        // The file reader, fed in pieces, reads the same.
        const auto fromFile = readSignalFile(writeFile("ends.Hrv", c.text).string(), &error);
        ASSERT_TRUE(fromFile) << error;
        EXPECT_EQ(timesMs(*fromFile), timesMs(*points));
    }
}

// 9999999999 s is about 1.0e19 ns, above the int64 maximum of about 9.22e18, so it cannot be held.
// A value of 3000000 is 3e9 uV, above INT32_MAX (2147483647). The message must name the line.
TEST(FaultSignalText, NumbersBeyondRangeAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* inMessage;
    };
    const Case cases[] = {
        {"a time beyond 64 bits of ns", "0\t1\t0\n9999999999\t1\t0\n", "line 2: time out of range"},
        {"a time of many digits", "0\t1\t0\n0.1\t1\t0\n123456789012345678901234\t1\t0\n",
         "line 3: time out of range"},
        {"a value beyond a LONG of uV", "0\t1\t0\n0.001\t3000000\t0\n",
         "line 2: value out of range"},
        {"a value of many digits", "0\t99999999999999999999999\t0\n", "line 1: value out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(parseSignalText(c.text, &error));
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
}

// The hour is counted from the first time, not from zero. From -10 s, 3590 s is exactly an hour
// later and is kept, while 3590.5 s is dropped. Likewise 3600.001 s from a start at 0 is dropped.
TEST(FaultSignalText, ATimeFarBeyondTheFirstEndsTheSignalBeforeIt) {
    // An hour is the most that playback holds; a later time ends the signal as a time that
    // goes back does, instead of asking for billions of samples.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::int64_t> times;
    };
    const Case cases[] = {
        {"a gap of 9999999 s", "0\t0\t0\n9999999\t1\t0\n", {0}},
        {"exactly an hour is kept", "0\t0\t0\n3600\t1\t0\n3600.001\t2\t0\n", {0, 3600000}},
        {"from a negative start", "-10\t0\t0\n3590\t1\t0\n3590.5\t1\t0\n", {-10000, 3590000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto points = parseSignalText(c.text, &error);
        ASSERT_TRUE(points) << error;
        EXPECT_EQ(timesMs(*points), c.times);
        // An hour at 1000 samples a second, plus the sample at the end point, is 3600001.
        EXPECT_LE(resampleUv(*points, 1000).size(), 3600001u);
    }
}

TEST(FaultSignalFile, ALineWithoutEndMakesTheFileUnusableAtOnce) {
    // 8 MB without a line end: refused after its first kilobyte, not read whole.
    std::string huge = "0\t1\t0\n";
    huge.append(8 * 1024 * 1024, '7');
    const fs::path file = writeFile("huge.Hrv", huge);
    std::string error;
    EXPECT_FALSE(readSignalFile(file.string(), &error));
    EXPECT_NE(error.find("line 2 is longer than 1024 characters"), std::string::npos) << error;
    // The error must give both the line number and the file's path.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;

    std::string longest = "0\t1\t";
    longest.append(SignalTextReader::kMaxLineBytes - longest.size(), ' ');
    EXPECT_TRUE(parseSignalText(longest + "\n" + longest, &error)) << error;
    EXPECT_FALSE(parseSignalText(longest + " \n", &error));
    EXPECT_NE(error.find("line 1 is longer"), std::string::npos) << error;
}

TEST(FaultSignalFile, NamesThatAreNotFilesAreRefusedWithoutBlocking) {
    platform::testing::SpecialFiles special;
    // Each special case must be refused both by the reader and by a playback device opened on the
    // same path. Both errors must contain the case's word.
    for (const auto& c : special.cases()) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(readSignalFile(c.path.string(), &error));
        EXPECT_NE(error.find(c.word), std::string::npos) << error;
        std::string deviceError;
        EXPECT_FALSE(
            makeDevice("playback:" + c.path.string(), platform::VirtualClock(), &deviceError));
        EXPECT_NE(deviceError.find(c.word), std::string::npos) << deviceError;
    }
}

// Mutations of the recordings the device plays: whatever the damage, the reader answers with
// an error or with a signal that keeps its promises, and reads a file as it reads the text.
TEST(FaultFuzzSignalText, MutatedRecordingsGiveAnErrorOrASoundSignal) {
    // The small test recording is always used. The real recording is used only if it exists, cut
    // to its first 96 KiB, which can end it in the middle of a line.
    std::vector<std::string> samples = {slurp(std::string(VASTO2_TEST_DATA) + "/short.Hrv")};
    const fs::path real = fs::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100" / "100-first305s.Hrv";
    if (fs::exists(real)) samples.push_back(slurp(real).substr(0, 96 * 1024));
    // The seed goes up by one for each sample, so each sample gets its own fixed, repeatable set
    // of 150 mutations.
    std::uint32_t seed = 20240;
    std::size_t accepted = 0, refused = 0;
    for (const std::string& sample : samples) {
        ASSERT_FALSE(sample.empty());
        for (const std::string& text : platform::testing::mutations(sample, 150, seed++)) {
            std::string error;
            const auto points = parseSignalText(text, &error);
            const fs::path file = writeFile("fuzz.Hrv", text);
            std::string fileError;
            const auto fromFile = readSignalFile(file.string(), &fileError);
            // Parsing in memory and reading from a file must agree on whether a mutated text is
            // accepted.
            ASSERT_EQ(bool(points), bool(fromFile)) << error << " / " << fileError;
            if (!points) {
                ++refused;
                EXPECT_FALSE(error.empty());
                continue;
            }
            ++accepted;
            ASSERT_FALSE(points->empty());
            EXPECT_EQ(timesMs(*points), timesMs(*fromFile));
            // Equal times are allowed, but a time may never go back, and no point may lie more
            // than kMaxSignalSpanNs after the first.
            for (std::size_t i = 1; i < points->size(); ++i) {
                ASSERT_GE((*points)[i].timeNs, (*points)[i - 1].timeNs);
                ASSERT_LE((*points)[i].timeNs - points->front().timeNs, kMaxSignalSpanNs);
            }
            for (const auto& p : *points) {
                // Values are bounded by ±INT32_MAX microvolts, expressed here in nanovolts.
                ASSERT_LE(p.valueNv, std::int64_t(INT32_MAX) * 1000);
                ASSERT_GE(p.valueNv, -std::int64_t(INT32_MAX) * 1000);
            }
            const auto uv = resampleUv(*points, 1000);
            // The resampled length is the whole span in milliseconds plus one; points at 0 and 4
            // ms give 5 samples.
            EXPECT_EQ(std::int64_t(uv.size()),
                      (points->back().timeNs - points->front().timeNs) / 1000000 + 1);
        }
    }
    // Both counts must be positive, so the mutations exercise both the refusal path and the
    // acceptance path.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace platform::vasto2
