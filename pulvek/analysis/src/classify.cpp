// Beat classification: preliminary marks, the three-state pass and the walk back over
// groups of premature beats that end without a compensatory pause.

#include <algorithm>

#include "exact_ratio.h"
#include "pulvek/analysis_stages.h"

namespace pulvek {
namespace {

using detail::Limit;
using detail::ratioAtLeast;
using detail::ratioAtMost;
using detail::ratioGreater;
using detail::ratioLess;
using detail::ratioWithin;

// Provisional marks. Only the mark of a last interval left as a premature candidate survives
// the classification, but every interval gets one.
void preclassify(RRSpan rr, double moMs, std::span<std::uint8_t> types) {
    const auto modeOk = [&](double x) { return ratioWithin(x, moMs, detail::k07, detail::k13); };
    std::size_t i = 0;
    double ref = 0;
    for (; i < rr.size(); ++i) {
        const double x = rr[i];
        if (x > 2 * moMs || !modeOk(x)) {
            types[i] = kBeatLong;
            continue;
        }
        ref = x;
        ++i;
        break;
    }
    for (; i < rr.size(); ++i) {
        const double x = rr[i];
        if (x > 2 * moMs) {
            types[i] = kBeatLong;
            continue;
        }
        const bool r2ok = modeOk(x);
        if (r2ok && ratioWithin(x, ref, detail::k08, detail::k12)) {
            ref = x;
        } else {
            types[i] = kBeatLong;
            if (r2ok) ref = x;
        }
    }
}

// Walks back from interval i - 1 over premature (3, now artefacts) and long (2, kept)
// intervals; stops at the first normal, artefact or ectopic end.
void markPrecedingArtefacts(std::size_t i, std::span<std::uint8_t> types, BeatCounts& counts) {
    while (i > 0) {
        --i;
        if (types[i] == kBeatPremature) {
            types[i] = kBeatArtefact;
            ++counts.artefacts;
        } else if (types[i] != kBeatLong) {
            break;
        }
    }
}

}  // namespace

BeatCounts classifyBeats(RRSpan rrMs, double moS, std::span<std::uint8_t> types) {
    const std::size_t n = std::min(rrMs.size(), types.size());
    const RRSpan rr = rrMs.first(n);
    std::fill(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(n), kBeatNormal);
    // References are kept in ms, so an interval that becomes the reference stays a whole
    // number and its ratios are decided exactly.
    const double moMs = moS * 1000.0;
    preclassify(rr, moMs, types);

    const Limit lo = moS > 1.0 ? detail::k07 : detail::k08;
    const Limit hi = moS > 1.0 ? detail::k13 : detail::k12;
    BeatCounts counts;
    double ref = moMs;
    double saved = moMs;
    int state = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = rr[i];
        if (state == 0) {
            if (ratioLess(x, ref, detail::k03)) {
                types[i] = kBeatArtefact;
                ++counts.artefacts;
            } else if (ratioLess(x, ref, lo) || ratioLess(x, moMs, lo)) {
                saved = ref;
                ref = x;
                state = 1;
            } else if (ratioAtMost(x, ref, hi) || ratioAtMost(x, moMs, hi)) {
                types[i] = kBeatNormal;
                ref = x;
            } else if (ratioGreater(x, ref, detail::k15)) {
                types[i] = kBeatLong;
                ++counts.blrr;
            } else {
                types[i] = kBeatArtefact;
                ++counts.artefacts;
            }
        } else if (state == 1) {
            // Interval i - 1 is the premature candidate and the reference.
            const std::size_t prev = i - 1;
            if (ratioGreater(x, ref, hi) || ratioGreater(x, moMs, hi)) {
                if (ratioWithin(x, moMs, lo, hi)) {
                    types[prev] = kBeatArtefact;
                    types[i] = kBeatNormal;
                    ++counts.artefacts;
                    ref = x;
                } else {
                    if (ratioGreater(x, saved, detail::k15) || ratioGreater(x, moMs, detail::k15)) {
                        types[prev] = kBeatArtefact;
                        types[i] = kBeatLong;
                        ++counts.artefacts;
                        ++counts.blrr;
                    } else if (ratioLess(x, saved, lo) || ratioLess(x, moMs, lo)) {
                        types[prev] = kBeatArtefact;
                        types[i] = kBeatArtefact;
                        counts.artefacts += 2;
                    } else {
                        types[prev] = kBeatPremature;
                        types[i] = kBeatEctopicEnd;
                        ++counts.es;
                    }
                    ref = saved;
                }
                state = 0;
            } else if (ratioWithin(x, ref, lo, hi) || ratioWithin(x, moMs, lo, hi)) {
                types[prev] = kBeatPremature;
                types[i] = kBeatPremature;
                ref = x;
                state = 2;
            } else {
                types[prev] = kBeatArtefact;
                types[i] = kBeatArtefact;
                counts.artefacts += 2;
                ref = saved;
                state = 0;
            }
        } else {
            // Inside a group of premature intervals: only the ratio to the mode counts.
            if (ratioAtLeast(x, moMs, detail::k08) && ratioLess(x, moMs, detail::k12)) {
                types[i] = kBeatNormal;
                ref = x;
                state = 0;
                markPrecedingArtefacts(i, types, counts);
            } else if (ratioAtLeast(x, moMs, detail::k12) && ratioLess(x, moMs, detail::k15)) {
                types[i] = kBeatEctopicEnd;
                ++counts.gres;
                ref = saved;
                state = 0;
            } else if (ratioAtLeast(x, moMs, detail::k15)) {
                types[i] = kBeatLong;
                ++counts.blrr;
                ref = saved;
                state = 0;
                markPrecedingArtefacts(i, types, counts);
            } else if (ratioLess(x, moMs, detail::k03)) {
                types[i] = kBeatArtefact;
                ++counts.artefacts;
                ref = saved;
                state = 0;
                markPrecedingArtefacts(i, types, counts);
            } else {
                types[i] = kBeatPremature;
            }
        }
    }
    return counts;
}

}  // namespace pulvek
