// Whole outputs pinned as files: the index report and the analysis BLOB of a seeded simulated
// recording and of the real ECG imported from its file. Any change to detection or analysis
// that moves one byte fails here with the fields that moved, so a refactor that claims to keep
// the results can prove it. After an intended change (a mended fault, noted), regenerate with
// KORVAN_UPDATE_GOLDEN=1 and review the difference of the text files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vasto2.h"
#include "pulvek/library.h"
#include "pulvek/report.h"
#include "recording_env.h"

using namespace pulvek;
namespace fs = std::filesystem;

namespace {

// Pinned outputs live here as <case name>.report.txt and <case name>.blob, both written and read
// as raw bytes so line endings never change.
const fs::path kGoldenDir = fs::path(KORVAN_SOURCE_DIR) / "pulvek" / "tests" / "golden";

struct Outcome {
    std::vector<std::uint8_t> blob;
    std::string report;
};

// Runs one whole test in a fresh environment and returns its two outputs; an empty importFile
// leaves the file dialog unanswered, so the attached device supplies the signal. Loading must
// answer kLoaded before StartTesting is called.
Outcome record(const std::string& device, Byte timeByte, Byte type, const fs::path& importFile) {
    pulvek::testing::RecordingEnv env;
    env.attach(platform::vasto2::makeDevice(device, env.clock));
    // Queued before SetTestingTime, which for an import type is where the library asks for the
    // file to import.
    if (!importFile.empty()) env.ui.fileAnswers.push_back(importFile.string());
    env.lib->SetTestingTime(timeByte, type);
    env.lib->SetTimerParam(10, 25);
    env.lib->SetCurrentChannel(2);
    EXPECT_EQ(env.lib->InitialKorvanLibrary(env.client, env.tracePanel, env.progressPanel, 1, 35),
              kLoaded);
    env.lib->StartTesting(0);
    // Ten seconds beyond the test's own length: 310000 ms when timeByte is 1, else 130000 ms. A
    // test that never completes still leaves the loop and then fails the checks below.
    const std::int64_t limit = (timeByte == 1 ? 300000 : 120000) + 10000;
    while (env.clock.nowMs() < limit) {
        env.run(10);
        // Stops as soon as the newest message is kMsgTestComplete; earlier messages are not
        // inspected.
        if (!env.messages.empty() && env.messages.back().message == kMsgTestComplete) break;
    }
    EXPECT_FALSE(env.messages.empty());
    // Guarded so that an empty message list fails once instead of reading back() of an empty
    // vector.
    if (!env.messages.empty()) {
        EXPECT_EQ(env.messages.back().message, kMsgTestComplete);
    }

    Outcome out;
    // The BLOB is made from the groups' byte images with makeAnalysisBlob; the codec tests show
    // this equals encoding the groups directly.
    std::array<std::uint8_t, kKorvanGroupBytes> k{};
    std::array<std::uint8_t, kExtremumGroupBytes> e{};
    writeBytes(env.lib->korvan(), std::span(k));
    writeBytes(env.lib->extremum(), std::span(e));
    out.blob = makeAnalysisBlob(k, e);
    std::ostringstream text;
    // The report comes from the live groups, not from the BLOB, so it keeps the last ECG slot's
    // high byte that the BLOB gives to the extremum group.
    writeIndexReport(text, env.lib->korvan(), env.lib->extremum());
    out.report = text.str();
    return out;
}

// A missing or unreadable file yields an empty string, which the test treats as a missing pinned
// file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The lines of two reports that differ, at most `limit` of them.
std::string reportDifference(const std::string& want, const std::string& got, int limit = 20) {
    std::istringstream a(want), b(got);
    std::string la, lb, diff;
    int shown = 0, line = 0;
    while (shown < limit) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb) break;
        ++line;
        // Equal lines are skipped without counting toward the limit, so up to 20 differing lines
        // are listed however far apart they are.
        if (ha && hb && la == lb) continue;
        diff += "  line " + std::to_string(line) + ": expected \"" + (ha ? la : "<end>") +
                "\", got \"" + (hb ? lb : "<end>") + "\"\n";
        ++shown;
    }
    return diff;
}

// The series the index report leaves out, named by their stored names: where each first
// differs.
template <class T, std::size_t N>
void compareSeries(const char* name, const Array1<T, N>& want, const Array1<T, N>& got,
                   std::string& diff) {
    // Array1 is indexed from 1 to N. Only the first differing index is reported, so a shifted
    // series costs one line instead of N.
    for (std::size_t i = 1; i <= N; ++i) {
        if (!(want[i] == got[i])) {
            std::ostringstream s;
            // Unary plus promotes one-byte element types to int, so they print as numbers rather
            // than characters.
            s << "  " << name << "[" << i << "]: expected " << +want[i] << ", got " << +got[i]
              << "\n";
            diff += s.str();
            return;
        }
    }
}

std::string blobDifference(const std::vector<std::uint8_t>& want,
                           const std::vector<std::uint8_t>& got) {
    // Blobs of different sizes cannot be decoded into groups, so only their sizes are reported.
    if (want.size() != got.size())
        return "  size: expected " + std::to_string(want.size()) + ", got " +
               std::to_string(got.size()) + "\n";
    // Decodes one blob into groups and renders their index report. The KorvanGroup goes on the
    // heap because its stored image alone is 780665 bytes.
    auto decode = [](const std::vector<std::uint8_t>& blob) {
        auto k = std::make_unique<KorvanGroup>();
        ExtremumGroup e;
        std::array<std::uint8_t, kKorvanGroupBytes> kb{};
        std::array<std::uint8_t, kExtremumGroupBytes> eb{};
        splitAnalysisBlob(blob, kb, eb);
        readBytes(std::span<const std::uint8_t, kKorvanGroupBytes>(kb), *k);
        readBytes(std::span<const std::uint8_t, kExtremumGroupBytes>(eb), e);
        std::ostringstream text;
        writeIndexReport(text, *k, e);
        return std::make_pair(std::move(k), text.str());
    };
    const auto [w, wantText] = decode(want);
    const auto [g, gotText] = decode(got);
    std::string diff = reportDifference(wantText, gotText);
    compareSeries("KGT:RR", w->RR, g->RR, diff);
    compareSeries("KGT:RR_M", w->RR_M, g->RR_M, diff);
    compareSeries("KGT:TYPERR_M", w->TYPERR_M, g->TYPERR_M, diff);
    compareSeries("KGT:RR_V", w->RR_V, g->RR_V, diff);
    compareSeries("KGT:TYPERR_V", w->TYPERR_V, g->TYPERR_V, diff);
    // SCATTER is two-dimensional, so each of its three columns is scanned down rows 1 to kMaxRR,
    // and only the first differing row in each column is named.
    for (int c = 1; c <= 3; ++c) {
        for (std::size_t i = 1; i <= kMaxRR; ++i) {
            if (w->SCATTER[i][c] != g->SCATTER[i][c]) {
                diff +=
                    "  KGT:SCATTER[" + std::to_string(i) + "," + std::to_string(c) + "] differs\n";
                break;
            }
        }
    }
    compareSeries("KGT:CARDIO", w->CARDIO, g->CARDIO, diff);
    // The byte fallback runs only when no report line and no listed series differ. Two blobs of
    // equal size that differ anywhere therefore never give an empty difference.
    if (diff.empty()) {
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (want[i] != got[i]) return "  byte " + std::to_string(i) + " differs\n";
        }
    }
    return diff;
}

struct GoldenCase {
    const char* name;
    const char* device;
    Byte timeByte;
    Byte type;
    const char* importFile;  // under the shared data folder; empty for the device
    // PrintTo makes gtest show the case's name in failure output instead of its raw bytes.
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, OutputsEqualTheirPinnedFiles) {
    const GoldenCase& c = GetParam();
    fs::path importFile;
    // An empty importFile means the device records. Otherwise the reference ECG must exist under
    // KORVAN_SHARED_DATA, or the case is skipped rather than failed.
    if (*c.importFile) {
        importFile = fs::path(KORVAN_SHARED_DATA) / c.importFile;
        if (!fs::exists(importFile)) GTEST_SKIP() << "no shared reference ECG";
    }
    const Outcome out = record(c.device, c.timeByte, c.type, importFile);
    const fs::path reportFile = kGoldenDir / (std::string(c.name) + ".report.txt");
    const fs::path blobFile = kGoldenDir / (std::string(c.name) + ".blob");
    // With KORVAN_UPDATE_GOLDEN set to any value, the pinned files are overwritten first, so the
    // comparisons below pass and only the regenerated text needs review.
    if (std::getenv("KORVAN_UPDATE_GOLDEN")) {
        writeFile(reportFile, out.report);
        writeFile(blobFile, std::string(out.blob.begin(), out.blob.end()));
    }
    const std::string wantReport = readFile(reportFile);
    // Only the report is asserted present. A missing BLOB file reads as empty and fails the
    // comparison below with a size difference.
    ASSERT_FALSE(wantReport.empty()) << "missing " << reportFile;
    EXPECT_EQ(wantReport, out.report) << reportDifference(wantReport, out.report);

    const std::string wantBlob = readFile(blobFile);
    const std::vector<std::uint8_t> want(wantBlob.begin(), wantBlob.end());
    EXPECT_TRUE(want == out.blob) << "the analysis BLOB moved:\n" << blobDifference(want, out.blob);
}

// Both cases use timeByte 1, the 300000 ms run. The first takes a seeded simulated device with
// type 0; the second has device "none" and imports the file with type 11.
INSTANTIATE_TEST_SUITE_P(
    Recordings, Golden,
    ::testing::Values(
        GoldenCase{
            "sim-ectopic-5min",
            "sim:preset=plain,hr=72,rsa=45,slow=25,jitter=12,premature=0.03,dropped=0.01,seed=7", 1,
            0, ""},
        GoldenCase{"mitdb100-import-5min", "none", 1, 11, "ecg/mitdb-100/100-first305s.Hrv"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in test names, so dashes become
        // underscores: sim-ectopic-5min runs as sim_ectopic_5min.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

// The comparison itself must see a one-byte change, wherever it is.
TEST(GoldenComparison, AOneByteChangeIsNamedByItsField) {
    // A short run with timeByte 0, ending by 130000 ms, is enough here, since only the comparison
    // is under test.
    const Outcome out = record("sim:preset=plain,seed=3", 0, 0, {});
    std::vector<std::uint8_t> changed = out.blob;
    // KGT:RR[1] starts after TESTINGTIME, VALIDTESTING and N_RR.
    changed[12] ^= 1;
    // Offsets 0, 4 and 8 hold the three four-byte fields, so byte 12 is the low byte of RR[1], and
    // the listed series must name it.
    EXPECT_NE(blobDifference(out.blob, changed).find("KGT:RR[1]"), std::string::npos);
    changed = out.blob;
    changed[kAnalysisBlobBytes - 2] ^= 0x40;  // inside the last peak's value
    // Here only a non-empty difference is required, whether the report, a listed series or the
    // byte fallback finds it.
    EXPECT_FALSE(blobDifference(out.blob, changed).empty());
}

}  // namespace
