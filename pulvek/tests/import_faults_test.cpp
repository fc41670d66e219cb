// The signal import against damaged and hostile files, and a series longer than the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "library_env.h"
#include "platform/testing/mutations.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/special_files.h"
#include "pulvek/signal_import.h"

using namespace pulvek;
using pulvek::testing::LibraryEnv;

namespace {

namespace fs = std::filesystem;

// All files go into one scratch folder, made on the first call. A name is overwritten on each
// call, so tests that reuse case.Hrv or fuzz.Hrv read only the text just written.
fs::path writeFile(const std::string& name, const std::string& text) {
    static const platform::testing::ScratchFolder folder("pulvek_faults");
    std::ofstream(folder.path / name, std::ios::binary) << text;
    return folder.path / name;
}

// n copies of v: a flat signal at one sample value.
std::vector<std::int16_t> repeated(std::size_t n, std::int16_t v) {
    return std::vector<std::int16_t>(n, v);
}

TEST(FaultSignalImport, FieldsOutOfRangeAreRefusedAndOddFilesReadWhole) {
    // field chooses the value column to read (1 or 2). line is the line the error must name, 0
    // when none is expected. samples is the signal expected on success and is empty on refusal.
    struct Case {
        const char* what;
        std::string text;
        int field;
        ImportError error;
        std::size_t line;
        std::vector<std::int16_t> samples;
    };
    const std::string lineTooLong = "0\t0\t0\n" + std::string(5000, '1') + "\t1\t1\n";
    const std::vector<Case> cases = {
        // Before, 40 mV became 42048 and wrapped to -23488: a sawtooth of false beats.
        {"a value beyond a sample", "0\t0\t0\n0.001\t40\t0\n", 1, ImportError::OutOfRange, 2, {}},
        {"a negative value beyond a sample", "0\t-34.817\t0\n", 1, ImportError::OutOfRange, 1, {}},
        {"the second value beyond a sample",
         "0\t0\t0\n0.001\t0\t-99\n",
         2,
         ImportError::OutOfRange,
         2,
         {}},
        {"time and value of 9999999999: refused before any product",
         "0\t0\t0\n9999999999\t9999999999\t0\n",
         1,
         ImportError::OutOfRange,
         2,
         {}},
        // 30.719 mV * 1000 + 2048 = 32767 and -34.816 mV gives -32768: the two ends of a SHORT.
        {"the largest and smallest samples",
         "0\t30.719\t0\n0.001\t-34.816\t0\n",
         1,
         ImportError::None,
         0,
         {32767, -32768}},
        // From 0 to 9999999999 s the ramp from 2048 to 3048 rises by 1000 * k / n, which stays
        // below 1 for the 366,000 slots; the import ends at the last slot.
        {"a gap longer than the test fills to the last slot", "0\t0\t0\n9999999999\t1\t0\n", 1,
         ImportError::None, 0, repeated(kMaxCardio, 2048)},
        {"a byte-order mark keeps the first line",
         "\xEF\xBB\xBF"
         "0\t0\t0\n0.002\t0.002\t0\n",
         1,
         ImportError::None,
         0,
         {2048, 2049, 2050}},
        {"CR alone ends lines",
         "0\t0\t0\r0.002\t0.002\t0\r",
         1,
         ImportError::None,
         0,
         {2048, 2049, 2050}},
        {"CR alone, mark and heading",
         "\xEF\xBB\xBFtime\tv1\tv2\r0\t0.001\t0\r0.001\t0.002\t0",
         1,
         ImportError::None,
         0,
         {2049, 2050}},
        {"a line too long for the format", lineTooLong, 1, ImportError::Unusable, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r =
            readSignalImportFile(writeFile("case.Hrv", c.text).string(), c.field);
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.samples, c.samples);
        // Only refusals at a given line carry a line number in the message. The too-long case
        // lists 0 here and is checked on its own below.
        if (c.line > 0) {
            EXPECT_NE(r.message.find("line " + std::to_string(c.line)), std::string::npos)
                << r.message;
        }
    }
    const ImportResult tooLong =
        readSignalImportFile(writeFile("long.Hrv", lineTooLong).string(), 1);
    EXPECT_NE(tooLong.message.find("line 2 is longer than"), std::string::npos) << tooLong.message;
}

TEST(FaultSignalImport, OneHugeLineIsRefusedAfterItsFirstKilobyte) {
    // 16 MiB with no line break must be refused, with the 1024-character limit named in the
    // message.
    std::string huge(16 * 1024 * 1024, '5');
    const ImportResult r = readSignalImportFile(writeFile("huge.Hrv", huge).string(), 1);
    EXPECT_EQ(r.error, ImportError::Unusable);
    EXPECT_NE(r.message.find("line 1 is longer than 1024 characters"), std::string::npos)
        << r.message;
}

// SpecialFiles gives paths that are not ordinary files, each with a word its refusal message must
// contain. Each path is also offered through the library's file dialog, where SetTestingTime(0, 1)
// asks for the file.
TEST(FaultSignalImport, NamesThatAreNotFilesAreRefusedAndReported) {
    platform::testing::SpecialFiles special;
    // One environment serves every case, so boxes.back() is always the box raised by the current
    // case.
    LibraryEnv e;
    for (const auto& c : special.cases()) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readSignalImportFile(c.path.string(), 1);
        EXPECT_EQ(r.error, ImportError::CannotOpen);
        EXPECT_NE(r.message.find(c.word), std::string::npos) << r.message;

        e.ui.fileAnswers.push_back(c.path.string());
        e.lib->SetTestingTime(0, 1);
        ASSERT_FALSE(e.ui.boxes.empty());
        EXPECT_EQ(e.ui.boxes.back().icon, platform::MessageIcon::Exclamation);
        // rfind from position 0 matches only when the prefix stands at the very start of the text.
        EXPECT_EQ(e.ui.boxes.back().text.rfind("Import of a file is not completed: ", 0), 0u);
        EXPECT_NE(e.ui.boxes.back().text.find(c.word), std::string::npos);
        EXPECT_TRUE(e.lib->importedSignal().empty());
    }
}

TEST(FaultSignalImport, TheOperatorIsToldWhichLineIsOutOfRange) {
    LibraryEnv e;
    const fs::path file = writeFile("range.Hrv", "0\t0\t0\n0.001\t0.5\t0\n0.002\t40\t0\n");
    e.ui.fileAnswers.push_back(file.string());
    e.lib->SetTestingTime(0, 1);
    ASSERT_EQ(e.ui.boxes.size(), 1u);
    EXPECT_EQ(e.ui.boxes[0].text,
              "Import of a file is not completed: line 3: the value 40 is "
              "outside the range of a sample. " +
                  file.string());
    EXPECT_EQ(e.lib->korvan().CARDIO[2], 0);  // nothing of the file was loaded
}

// A series analysed in place of a recording may last longer than the test: the share of the
// test not covered by normal intervals is then 0, not a negative percentage.
TEST(FaultSeriesLongerThanTheTest, UncoveredShareStaysWithinZeroToHundred) {
    // testMs is the test's length in ms. valid is the expected VALIDTESTING, the uncovered
    // percentage.
    struct Case {
        const char* what;
        std::vector<Long> rr;
        Long testMs;
        Long valid;
    };
    // 160 intervals of 800 ms last 128 s; 40 of 800 ms 32 s. All regular, so all normal:
    // 100 - 100 * 128000 / 120000 = -6 bounded to 0; 100 - 100 * 32000 / 120000 = 73.3 -> 73.
    const std::vector<Case> cases = {
        {"128 s in a 2-minute test", std::vector<Long>(160, 800), 120000, 0},
        {"32 s in a 2-minute test", std::vector<Long>(40, 800), 120000, 73},
        {"20 intervals: no analysis", std::vector<Long>(20, 800), 120000, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryEnv e;
        // The returned value must equal what the group stores as VALIDTESTING.
        EXPECT_EQ(e.lib->completeWithSeries(c.rr, c.testMs, 1, 30), c.valid);
        EXPECT_EQ(e.lib->korvan().VALIDTESTING, c.valid);
    }
}

// Mutations of real import files: every answer is an error with a reason or a signal of at
// most 366,000 samples, and the reader never reads past what it promises.
TEST(FaultFuzzSignalImport, MutatedFilesGiveAnErrorOrABoundedSignal) {
    // The built-in sample repeats the time 0.008 and holds negative values, so the mutations start
    // from a file that already contains such cases.
    std::vector<std::string> samples = {
        "0\t0\t0\n0.004\t0.01\t0.02\n0.008\t2.01\t0\n"
        "0.008\t-1.5\t0\n0.010\t-1.5\t0\n0.012\t-1.501\t0\n"};
    const fs::path real = fs::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100" / "100-first305s.Hrv";
    if (fs::exists(real)) {
        std::ifstream in(real, std::ios::binary);
        // Up to the first 64 KiB of the real file. Resizing to gcount keeps a shorter file from
        // carrying trailing zero bytes, and a cut through the last line is one more damaged input.
        std::string head(64 * 1024, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        head.resize(std::size_t(in.gcount()));
        samples.push_back(head);
    }
    // Each sample gets its own seed, counted up from a fixed start.
    std::uint32_t seed = 1106;
    std::size_t loaded = 0, refused = 0;
    for (const std::string& sample : samples) {
        for (const std::string& text : platform::testing::mutations(sample, 150, seed++)) {
            // Every mutated text is read for both value columns.
            for (int field : {1, 2}) {
                const ImportResult r =
                    readSignalImportFile(writeFile("fuzz.Hrv", text).string(), field);
                if (r.error != ImportError::None) {
                    ++refused;
                    EXPECT_FALSE(r.message.empty());
                    // A refusal carries a reason and no partial signal.
                    EXPECT_TRUE(r.samples.empty());
                    continue;
                }
                ++loaded;
                ASSERT_GE(r.samples.size(), 1u);
                // A success holds at least one sample and never more than the kMaxCardio slots of
                // the ECG series.
                ASSERT_LE(r.samples.size(), kMaxCardio);
            }
        }
    }
    // Both counts must be non-zero, so the mutations reach both the accepting path and the
    // refusing path.
    EXPECT_GT(loaded, 0u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
