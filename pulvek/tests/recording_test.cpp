// Whole recordings through the library: a simulated patient on the virtual clock, and a real
// annotated ECG imported from a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/scratch_folder.h"
#include "platform/vasto2_sim.h"
#include "pulvek/beat_score.h"
#include "pulvek/library.h"
#include "recording_env.h"

using namespace pulvek;

namespace {

struct Recording : pulvek::testing::RecordingEnv {
    explicit Recording(const std::string& deviceDescription) {
        attach(platform::vasto2::makeDevice(deviceDescription, clock));
    }
    // Records one test and returns when it is complete (or after a time limit).
    void record(Byte timeByte, Byte type = 0, Long lead = 2) {
        lib->SetTestingTime(timeByte, type);
        lib->SetTimerParam(10, 25);
        lib->SetCurrentChannel(lead);
        lib->SetXdirection(1);
        lib->SetYdirection(1);
        ASSERT_EQ(lib->InitialKorvanLibrary(client, tracePanel, progressPanel, 1, 35), kLoaded);
        lib->StartTesting(0);  // before the first tick: sample 1 is the device's first frame
        const std::int64_t limit = (timeByte == 1 ? 300000 : 120000) + 10000;
        while (clock.nowMs() < limit) {
            run(10);
            if (!messages.empty() && messages.back().message == kMsgTestComplete) break;
        }
    }
};

}  // namespace

class SimulatedRecording : public ::testing::TestWithParam<Byte> {};

TEST_P(SimulatedRecording, DetectsEveryBeatWithinTwoMillisecondsAndReportsInOrder) {
    const Byte timeByte = GetParam();
    Recording r("sim:preset=plain,hr=72,rsa=45,slow=25,jitter=12,seed=11");
    r.record(timeByte);
    ASSERT_FALSE(r.messages.empty());
    ASSERT_EQ(r.messages.back().message, kMsgTestComplete);

    // Order: armed at 4 s of recording, then only new intervals (no poor-signal warning on a
    // clean signal), then the completion with the uncovered percentage.
    ASSERT_EQ(r.messages.front().message, kMsgDetectionArmed);
    EXPECT_EQ(r.messageTimes.front(), 4000);
    std::vector<Long> posted;
    for (std::size_t i = 1; i + 1 < r.messages.size(); ++i) {
        ASSERT_EQ(r.messages[i].message, kMsgNewRR) << i;
        posted.push_back(Long(r.messages[i].lParam));
    }
    const KorvanGroup& k = r.lib->korvan();
    EXPECT_EQ(r.messages.back().lParam, k.VALIDTESTING);
    ASSERT_EQ(Long(posted.size()), k.N_RR);
    for (Long i = 1; i <= k.N_RR; ++i) EXPECT_EQ(k.RR[std::size_t(i)], posted[std::size_t(i - 1)]);

    // Against the simulator's true beats: every beat from the first detected one to the end
    // is found, and each interval is within 2 ms of the true one.
    const auto& truth = platform::vasto2::simulatorOf(*r.device)->beats();
    std::vector<std::int64_t> trueSamples;  // frame n is sample n + 1
    for (const auto& b : truth) trueSamples.push_back(std::llround(b.timeMs) + 1);
    const auto peaks = detectedPeaks(*r.lib);
    const BeatScore score = scoreBeats(peaks, trueSamples, 50);
    EXPECT_EQ(score.falseNegative, 0);
    EXPECT_EQ(score.falsePositive, 0);
    const double end = double(k.N_CARDIO);
    std::vector<double> trueTimes;
    for (const auto& b : truth)
        if (b.timeMs + 1 >= double(peaks.front() - score.delay) - 50 && b.timeMs + 1 <= end)
            trueTimes.push_back(b.timeMs);
    ASSERT_GE(trueTimes.size(), peaks.size());
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        const double trueInterval = trueTimes[i] - trueTimes[i - 1];
        EXPECT_NEAR(double(peaks[i] - peaks[i - 1]), trueInterval, 2.0) << "interval " << i;
    }
    // The whole test minus the learning time is covered by normal intervals.
    EXPECT_LE(k.VALIDTESTING, 8);
    EXPECT_EQ(k.N_CARDIO, timeByte == 1 ? 305000 : 125000);
}

INSTANTIATE_TEST_SUITE_P(TwoAndFiveMinutes, SimulatedRecording,
                         ::testing::Values(Byte(0), Byte(1)));

// The learning phase ends inside a complex, the filter output above the new threshold on the
// rise of the complex's first lobe (seed 19) or just past its top (seed 384), and the next beat
// follows within 0.8 s: that complex is the first peak and the first interval is the true one.
// A wait at arming for the output to drop took the complex's second lobe for the first peak
// instead and made the first interval 57 ms short.
TEST(SimulatedRecording, ArmingInsideAComplexTakesThatComplexForTheFirstPeak) {
    for (const char* seed : {"19", "384"}) {
        SCOPED_TRACE(seed);
        Recording r(std::string("sim:preset=plain,hr=72,rsa=45,slow=25,jitter=12,seed=") + seed);
        r.record(0);
        ASSERT_EQ(r.messages.back().message, kMsgTestComplete);
        std::vector<std::int64_t> trueSamples;
        for (const auto& b : platform::vasto2::simulatorOf(*r.device)->beats())
            trueSamples.push_back(std::llround(b.timeMs) + 1);
        const auto next = std::upper_bound(trueSamples.begin(), trueSamples.end(), 4000);
        ASSERT_NE(next, trueSamples.begin());
        const std::int64_t underArming = *(next - 1);
        ASSERT_GT(underArming, 3980) << "the arming falls inside that complex";
        ASSERT_LT(*next - 4000, 800);

        const auto peaks = detectedPeaks(*r.lib);
        ASSERT_GT(peaks.size(), 100u);
        EXPECT_GE(peaks.front(), underArming);
        EXPECT_LE(peaks.front(), underArming + 20) << "the first peak is the complex's own";
        EXPECT_NEAR(double(r.lib->korvan().RR[1]), double(*next - underArming), 2.0);
        const BeatScore score = scoreBeats(peaks, trueSamples, 50);
        EXPECT_EQ(score.falseNegative, 0);
        EXPECT_EQ(score.falsePositive, 0);
    }
}

namespace {

const std::filesystem::path kRealEcg =
    std::filesystem::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100";

std::vector<std::int64_t> realEcgReference() {
    std::vector<std::int64_t> reference;
    std::ifstream in(kRealEcg / "100-first305s.ref");
    std::int64_t ms;
    std::string code;
    while (in >> ms >> code) reference.push_back(ms + 1);
    return reference;
}

// Records 5 minutes of an import file (lead MLII) and scores the peaks against the reference.
BeatScore recordImport(const std::filesystem::path& file) {
    Recording r("none");
    r.ui.fileAnswers.push_back(file.string());
    r.record(1, 11);
    EXPECT_FALSE(r.messages.empty());
    if (r.messages.empty()) return {};
    EXPECT_EQ(r.messages.back().message, kMsgTestComplete);
    return scoreBeats(detectedPeaks(*r.lib), realEcgReference(), 150);
}

// The real ECG with a movement artefact added to both leads: a half-sine of heightMv lasting
// 30 ms from atS.
std::filesystem::path withArtefact(const std::filesystem::path& folder, double heightMv,
                                   double atS) {
    std::filesystem::path out = folder / ("artefact" + std::to_string(int(heightMv)) + ".Hrv");
    std::ifstream in(kRealEcg / "100-first305s.Hrv");
    std::ofstream o(out);
    std::string t, a, b;
    while (std::getline(in, t, '\t') && std::getline(in, a, '\t') && std::getline(in, b)) {
        const double s = std::stod(t);
        const double add =
            s >= atS && s <= atS + 0.030 ? heightMv * std::sin(3.14159265 * (s - atS) / 0.030) : 0;
        char line[64];
        std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\n", t.c_str(), std::stod(a) + add,
                      std::stod(b) + add);
        o << line;
    }
    return out;
}

}  // namespace

TEST(ImportedRecording, RealEcgIsDetectedWithNinetyNinePercentSensitivityAndPredictivity) {
    if (!std::filesystem::exists(kRealEcg / "100-first305s.Hrv"))
        GTEST_SKIP() << "no shared reference ECG";
    ASSERT_EQ(realEcgReference().size(), 378u);
    const BeatScore s = recordImport(kRealEcg / "100-first305s.Hrv");
    EXPECT_GE(s.sensitivity(), 99.0)
        << s.truePositive << " found, " << s.falseNegative << " missed";
    EXPECT_GE(s.positivePredictivity(), 99.0) << s.falsePositive << " extra";
    EXPECT_GE(s.truePositive, 360);  // all but the beats of the learning phase
}

// One artefact as large as the import holds (its samples reach about 30 mV) costs no beat.
TEST(ImportedRecording, OneLargeArtefactInARealEcgCostsNoBeat) {
    if (!std::filesystem::exists(kRealEcg / "100-first305s.Hrv"))
        GTEST_SKIP() << "no shared reference ECG";
    const BeatScore clean = recordImport(kRealEcg / "100-first305s.Hrv");
    ASSERT_EQ(clean.falseNegative, 0);
    platform::testing::ScratchFolder folder;
    for (double mv : {10.0, 20.0, 30.0}) {
        SCOPED_TRACE(std::to_string(mv) + " mV");
        const BeatScore s = recordImport(withArtefact(folder.path, mv, 60.3));
        EXPECT_EQ(s.truePositive, clean.truePositive);
        EXPECT_EQ(s.falseNegative, 0);
    }
}

TEST(SimulatedRecording, ASignalFreeStartDoesNotLeaveTheDetectorOnNoise) {
    // The electrodes go on 6 s into the recording: the learning phase saw only noise.
    Recording r("sim:preset=plain,hr=70,leadsOff=6,noise=15,seed=4");
    r.record(0);
    ASSERT_EQ(r.messages.back().message, kMsgTestComplete);
    const KorvanGroup& k = r.lib->korvan();
    const auto& truth = platform::vasto2::simulatorOf(*r.device)->beats();
    std::vector<std::int64_t> trueSamples;
    for (const auto& b : truth) trueSamples.push_back(std::llround(b.timeMs) + 1);
    // Score only from the third beat after the electrodes went on.
    auto peaks = detectedPeaks(*r.lib);
    ASSERT_GT(peaks.size(), 100u);
    const std::int64_t settled = trueSamples.at(2) + 100;
    peaks.erase(peaks.begin(),
                std::find_if(peaks.begin(), peaks.end(), [&](auto p) { return p > settled; }));
    std::vector<std::int64_t> reference(std::find_if(trueSamples.begin(), trueSamples.end(),
                                                     [&](auto t) { return t > settled - 300; }),
                                        trueSamples.end());
    const BeatScore s = scoreBeats(peaks, reference, 50);
    EXPECT_EQ(s.falseNegative, 0);
    EXPECT_EQ(s.falsePositive, 0);
    EXPECT_LT(k.N_RR, 160);  // about 70 a minute, not one every refractory period
}

TEST(SimulatedRecording, AHealthyAdultsTestEndsWithTheConclusionItsIndicesGive) {
    // A man of 35 (norm RR interval 0.80 / 0.9 s), normal rate, moderate variability.
    Recording r("sim:preset=plain,hr=68,rsa=45,slow=30,jitter=15,seed=21");
    r.record(1);
    ASSERT_EQ(r.messages.back().message, kMsgTestComplete);
    const KorvanGroup& k = r.lib->korvan();
    ASSERT_GT(k.N_RR, 300);

    // The grading rules, applied here to the stored indices (stored units converted back).
    const double R = 0.80, mato = k.MATO / 1000.0, vr = k.VR, amo = k.AMO, inb = k.INB, cv = k.CV,
                 so = k.SO / 100.0;
    const int c1 = mato <= 0.66 * R / 0.9                   ? 2
                   : mato <= 0.8 * R / 0.9                  ? 1
                   : (mato >= 1.2 * R / 0.9 && mato >= 1.0) ? -2
                   : (mato >= R / 0.9 && mato >= 1.0)       ? -1
                                                            : 0;
    int c2 = vr >= 0.6 * mato    ? -2
             : vr >= 0.45 * mato ? -1
             : vr <= 0.1 * mato  ? 2
             : vr >= 0.3 * mato  ? 1
                                 : 0;
    if (c2 >= 0 && (k.ES == 2 || k.ES == 3) && k.GRES == 0) c2 = -1;
    if (k.ES + k.GRES > 3) c2 = -2;
    const int middle = (amo > 30 && amo < 50) + (vr > 0.15 && vr < 0.3) + (inb > 50 && inb < 200);
    const int c3 = middle >= 2 ? 0
                   : amo >= 80 ? 2
                   : amo >= 50 ? 1
                   : amo <= 15 ? -2
                   : amo <= 30 ? -1
                               : 0;
    const bool cvMid = cv >= 3 && cv <= 6;
    const int c4 = inb > 200 ? (cvMid ? 1 : 2) : inb >= 50 ? 0 : (cvMid ? -1 : -2);
    const int c5 = so >= 0.35 ? 2 : so > 0.25 ? 1 : so <= 0.05 ? -2 : so < 0.15 ? -1 : 0;
    const int scores[5] = {c1, c2, c3, c4, c5};
    int pars = 0, neg = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(k.NSR[std::size_t(i + 1)], scores[i]) << "criterion " << i + 1;
        pars += std::abs(scores[i]);
        neg += scores[i] < 0 ? -scores[i] : 0;
    }
    EXPECT_EQ(k.PARS, std::uint32_t(pars));
    EXPECT_EQ(int(k.ZAKL), pars == 0 ? 1 : (2 * neg <= pars ? 2 * pars - 1 : 2 * pars));
    // A healthy heart: mean interval within its norm, little graded as deviating.
    EXPECT_EQ(c1, 0);
    EXPECT_LE(pars, 4);
}
