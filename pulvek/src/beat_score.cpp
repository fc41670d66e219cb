/*
 * Rebuilds absolute peak positions from a stored RR series and scores detected peaks against
 * reference beat positions. scoreBeats works in two passes. The first estimates one constant delay
 * between detector and reference: the median of each peak's signed offset to its nearest
 * reference. The second removes that delay and greedily pairs each reference with the nearest
 * unused peak within the tolerance. The resulting counts feed the sensitivity and positive
 * predictivity percentages.
 */
#include "pulvek/beat_score.h"

#include <algorithm>
#include <cstdlib>

namespace pulvek {

// Works backwards from the last peak, subtracting the 1-based intervals RR[n]..RR[1], and returns
// n+1 positions. Example: n=2, RR[1]=100, RR[2]=120, last=1000 gives {780, 880, 1000}. An
// out-of-range count yields an empty vector.
std::vector<std::int64_t> detectedPeaks(const KorvanGroup& k, std::int64_t lastPeakSample) {
    const std::int64_t n = k.N_RR;
    if (n <= 0 || n >= std::int64_t(kMaxRR)) return {};
    std::vector<std::int64_t> peaks(std::size_t(n) + 1);
    peaks[std::size_t(n)] = lastPeakSample;
    for (std::int64_t i = n; i >= 1; --i)
        peaks[std::size_t(i - 1)] = peaks[std::size_t(i)] - k.RR[std::size_t(i)];
    return peaks;
}

double BeatScore::sensitivity() const {
    const auto all = truePositive + falseNegative;
    // An empty denominator gives 0 instead of a division by zero.
    return all ? 100.0 * double(truePositive) / double(all) : 0.0;
}

double BeatScore::positivePredictivity() const {
    const auto all = truePositive + falsePositive;
    return all ? 100.0 * double(truePositive) / double(all) : 0.0;
}

// reference must be sorted ascending for lower_bound. The window bounds are taken from the first
// and last peak.
BeatScore scoreBeats(const std::vector<std::int64_t>& peaks,
                     const std::vector<std::int64_t>& reference, std::int64_t tolerance) {
    BeatScore s;
    // With either list empty, only falsePositive is set (to the peak count) and delay keeps its
    // default.
    if (peaks.empty() || reference.empty()) {
        s.falsePositive = std::int64_t(peaks.size());
        return s;
    }
    std::vector<std::int64_t> offsets;
    for (std::int64_t p : peaks) {
        auto it = std::lower_bound(reference.begin(), reference.end(), p);
        std::int64_t best = INT64_MAX;
        if (it != reference.end()) best = p - *it;
        // On a tie the reference at or after p wins, since the earlier one must be strictly
        // closer.
        if (it != reference.begin() && std::llabs(p - *(it - 1)) < std::llabs(best))
            best = p - *(it - 1);
        offsets.push_back(best);
    }
    // Median by index size/2, so for an even count it is the upper middle: offsets {9, -2, 5, 3}
    // give 5.
    std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2),
                     offsets.end());
    s.delay = offsets[offsets.size() / 2];

    // References outside the delay-corrected peak span, widened by the tolerance, count as neither
    // hit nor miss.
    const std::int64_t from = peaks.front() - s.delay - tolerance;
    const std::int64_t to = peaks.back() - s.delay + tolerance;
    std::vector<bool> used(peaks.size(), false);
    for (std::int64_t r : reference) {
        if (r < from || r > to) continue;
        // The nearest unused peak within the tolerance.
        std::ptrdiff_t best = -1;
        // Ties between peaks keep the lowest index, because only a strictly smaller distance
        // replaces best.
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            const std::int64_t d = std::llabs(peaks[i] - s.delay - r);
            if (!used[i] && d <= tolerance &&
                (best < 0 || d < std::llabs(peaks[std::size_t(best)] - s.delay - r)))
                best = std::ptrdiff_t(i);
        }
        if (best >= 0) {
            used[std::size_t(best)] = true;
            ++s.truePositive;
        } else {
            ++s.falseNegative;
        }
    }
    // Every peak left unpaired is a false positive.
    s.falsePositive = std::int64_t(std::count(used.begin(), used.end(), false));
    return s;
}

}  // namespace pulvek
