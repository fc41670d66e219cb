// The analysis on a real recording: the reference beat annotations of an arrhythmia database
// record (360 samples/s), its first five minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

const std::filesystem::path kRecordDir =
    std::filesystem::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100";
constexpr std::int64_t kSamplesPerSecond = 360;  // 100.hea

struct Annotation {
    std::int64_t sample;
    int code;
};

// MIT annotation format: 16-bit little-endian words, the code in the top 6 bits and the
// sample increment in the low 10. Code 59 (skip) carries a 32-bit increment in the next two
// words, high word first; 60..62 (num, sub, chan) amend the previous annotation; 63 (aux)
// is followed by that many bytes, padded to even; 0 with increment 0 ends the file.
std::vector<Annotation> readMitAnnotations(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    std::vector<Annotation> out;
    std::int64_t t = 0;
    std::size_t pos = 0;
    const auto word = [&](std::size_t at) {
        return static_cast<unsigned>(b[at] | (b[at + 1] << 8));
    };
    while (pos + 1 < b.size()) {
        const unsigned w = word(pos);
        pos += 2;
        const int code = static_cast<int>(w >> 10);
        const unsigned increment = w & 0x3FF;
        if (code == 0 && increment == 0) break;
        if (code == 59) {
            if (pos + 3 >= b.size()) break;
            t += static_cast<std::int32_t>((word(pos) << 16) | word(pos + 2));
            pos += 4;
        } else if (code >= 60 && code <= 62) {
            // amends the previous annotation; no time of its own
        } else if (code == 63) {
            pos += increment + (increment & 1);
        } else {
            t += increment;
            out.push_back({t, code});
        }
    }
    return out;
}

constexpr int kNormal = 1, kVentricular = 5, kAtrial = 8;

bool isBeat(int code) {
    return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 ||
           code == 37 || code == 38 || code == 41;
}

TEST(RealRecording, AnnotationReaderCountsTheRecordsBeats) {
    if (!std::filesystem::exists(kRecordDir / "100.atr")) GTEST_SKIP() << "no " << kRecordDir;
    int normal = 0, atrial = 0, ventricular = 0, beats = 0;
    for (const Annotation& a : readMitAnnotations(kRecordDir / "100.atr")) {
        if (!isBeat(a.code)) continue;
        ++beats;
        normal += a.code == kNormal;
        atrial += a.code == kAtrial;
        ventricular += a.code == kVentricular;
    }
    // As the database documents record 100.
    EXPECT_EQ(beats, 2273);
    EXPECT_EQ(normal, 2239);
    EXPECT_EQ(atrial, 33);
    EXPECT_EQ(ventricular, 1);
}

// Intervals between successive beats of the first five minutes, as a detector would store
// them (whole ms on the beats' rounded times), each marked whether both its beats are normal.
struct Window {
    std::vector<std::int32_t> rr;
    std::vector<bool> normalToNormal;
};

Window firstFiveMinutes() {
    std::vector<Annotation> beats;
    for (const Annotation& a : readMitAnnotations(kRecordDir / "100.atr")) {
        if (isBeat(a.code) && a.sample < 300 * kSamplesPerSecond) beats.push_back(a);
    }
    const auto ms = [](std::int64_t sample) {
        return (sample * 1000 + kSamplesPerSecond / 2) / kSamplesPerSecond;
    };
    Window w;
    for (std::size_t k = 1; k < beats.size(); ++k) {
        w.rr.push_back(static_cast<std::int32_t>(ms(beats[k].sample) - ms(beats[k - 1].sample)));
        w.normalToNormal.push_back(beats[k].code == kNormal && beats[k - 1].code == kNormal);
    }
    return w;
}

struct Reference {
    double mean, sd, rmssd;
};

// Mean and SD by two passes; RMSSD over neighbouring intervals that are both normal-to-normal.
Reference referenceOf(const std::vector<std::int32_t>& rr, const std::vector<bool>& use) {
    std::vector<double> x;
    long double sumSq = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < rr.size(); ++i) {
        if (!use[i]) continue;
        x.push_back(rr[i]);
        if (i > 0 && use[i - 1]) {
            const long double d = rr[i] - rr[i - 1];
            sumSq += d * d;
            ++pairs;
        }
    }
    const MeanSd m = twoPass(x);
    return {m.mean, m.sd, static_cast<double>(std::sqrt(sumSq / pairs))};
}

TEST(RealRecording, NormalToNormalIntervalsOfRecord100) {
    if (!std::filesystem::exists(kRecordDir / "100.atr")) GTEST_SKIP() << "no " << kRecordDir;
    const Window w = firstFiveMinutes();
    std::vector<std::int32_t> nn;
    for (std::size_t i = 0; i < w.rr.size(); ++i) {
        if (w.normalToNormal[i]) nn.push_back(w.rr[i]);
    }
    ASSERT_GT(nn.size(), 300u);
    const Reference ref = referenceOf(nn, std::vector<bool>(nn.size(), true));

    const Analysed a = analyse(nn);
    const KorvanGroup& g = *a.g;
    EXPECT_NEAR(g.MATO, ref.mean, 0.01 * ref.mean);
    EXPECT_NEAR(g.SKO, ref.sd, 0.01 * ref.sd);
    EXPECT_NEAR(g.RMSSD, ref.rmssd, 0.05 * ref.rmssd);
}

TEST(RealRecording, EveryIntervalOfRecord100) {
    if (!std::filesystem::exists(kRecordDir / "100.atr")) GTEST_SKIP() << "no " << kRecordDir;
    const Window w = firstFiveMinutes();
    const Reference ref = referenceOf(w.rr, w.normalToNormal);
    ASSERT_LT(std::count(w.normalToNormal.begin(), w.normalToNormal.end(), true),
              static_cast<std::ptrdiff_t>(w.rr.size()));  // the window holds premature beats

    // Fed every interval, the classification finds the premature beats itself. A premature
    // beat followed by an interval within the mode's limits (no full compensatory pause) is
    // an artefact and that interval stays normal, so the spread is wider than the
    // normal-to-normal one: the mean stays within 1 %, the spread within 10 %.
    const Analysed a = analyse(w.rr);
    const KorvanGroup& g = *a.g;
    EXPECT_GT(g.ES + g.ARTEFACTS, 0);
    EXPECT_NEAR(g.MATO, ref.mean, 0.01 * ref.mean);
    EXPECT_NEAR(g.SKO, ref.sd, 0.10 * ref.sd);
    EXPECT_NEAR(g.RMSSD, ref.rmssd, 0.15 * ref.rmssd);
}

}  // namespace
