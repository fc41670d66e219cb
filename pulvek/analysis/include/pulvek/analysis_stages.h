#pragma once
// The stages of the analysis as functions of explicit inputs. analyzeRecord runs them in a
// fixed order over the result group; each can also be run alone on a series.
//
// A series is a span of intervals in ms with a span of beat types of the same length; the
// stages that describe the distribution use only the intervals of type 0 (normal).

#include <cstdint>
#include <span>

#include "pulvek/analysis.h"
#include "pulvek/groups.h"

namespace pulvek {

using RRSpan = std::span<const std::int32_t>;
using TypeSpan = std::span<const std::uint8_t>;

// ---- Moments -------------------------------------------------------------------------------

struct Moments {
    std::int32_t n = 0;      // normal intervals used (KGT:NTRUE)
    std::int64_t sumMs = 0;  // their exact sum, ms
    double meanMs = 0;       // mean, ms
    double sdMs = 0;         // sample standard deviation, ms
    double meanS = 0;        // KGT:MATO before the final conversion, s
    double sdS = 0;          // KGT:SKO before the final conversion, s
    double tp = 0;           // KGT:TP: sample variance in s^2, times 1000
    double skewness = 0;     // KGT:AS: third central moment / SKO^3
    double excess = 0;       // KGT:EX: fourth central moment / SKO^4 - 3
};

// Mean, spread and shape of the normal intervals, by two passes over the exact integer sum,
// so the variance is never negative. Undefined values are 0: everything for n = 0, the
// spread for n = 1, skewness and excess for a zero spread.
Moments statisticalMoments(RRSpan rrMs, TypeSpan types);

// ---- Histograms ----------------------------------------------------------------------------

struct Pulsometry {
    Array1<std::int32_t, 28> gmas;  // KGT:GMAS, % of n, truncated
    double fixedModeS = 0;          // centre of the fullest fixed bin (2..27), s
    double amoPct = 0;              // KGT:AMO
    double rrMinS = 0, rrMaxS = 0;  // KGT:RRMIN, KGT:RRMAX: steady range, s
    double vrS = 0;                 // KGT:VR
    double ivr = 0, papr = 0, vpr = 0, inb = 0;
    bool fineBuilt = false;           // the mean +/- 3 SD histogram exists (a non-zero spread)
    Array1<std::int32_t, 11> utgmas;  // KGT:UTGMAS when fineBuilt
    double fineModeS = 0;             // its mode when fineBuilt, s

    // KGT:MO as the stage leaves it.
    double modeS() const { return fineBuilt ? fineModeS : fixedModeS; }
};

// Fixed-bin histogram of 28 bins of 50 ms from 300 ms, its mode and amplitude, the steady
// range and the indices derived from them, and the 11-bin histogram on matoS +/- 3 skoS (s).
// Fixed bins, in exact integer ms: bin 1 holds x <= 300, bin 2 300 < x < 350, bin k (3..27)
// 300 + 50 (k-2) <= x < 300 + 50 (k-1), bin 28 x >= 1600. A steady interval is one whose
// ratio to the interval before it lies strictly inside (0.8, 1.2), decided exactly. Indices
// with nothing to measure are 0: with no normal interval everything (the mode too), with no
// steady pair the range and what divides by it, with a zero range IVR, VPR and INB.
Pulsometry variationPulsometry(RRSpan rrMs, TypeSpan types, double matoS, double skoS);

// ---- Beat classification -------------------------------------------------------------------

struct BeatCounts {
    std::int32_t es = 0;         // KGT:ES
    std::int32_t gres = 0;       // KGT:GRES
    std::int32_t artefacts = 0;  // KGT:ARTEFACTS
    std::int32_t blrr = 0;       // KGT:BLRR
};

// Beat type of every interval against the mode moS (s): the preliminary marks, then the
// three-state classification with its walk back over unfinished groups. Writes types 0..4
// into `types` (same length as rrMs). Ratio limits are decided exactly on the ms values.
BeatCounts classifyBeats(RRSpan rrMs, double moS, std::span<std::uint8_t> types);

// ---- Normal series and spline --------------------------------------------------------------

// Normal intervals with their end times on the real time axis into work; n0 := their count.
void buildNormalSeries(RRSpan rrMs, TypeSpan types, AnalysisWork& work);

// Natural cubic spline through the first normalCount - 1 normal intervals; n0 := that count.
// With fewer than two nodes the spline is the constant first normal interval, and with no
// normal interval at all it is 0.
void splineFit(AnalysisWork& work);

// The reconstructed interval (s) at time tMs (ms from the start of the series); linear
// continuation beyond the end nodes.
double splineValue(const AnalysisWork& work, std::int64_t tMs);

// ---- Correction ----------------------------------------------------------------------------

// First pass: long intervals (type 2) become spline pieces and a remainder, type 2; an
// ectopic end (4) is copied as 3. A piece never reaches past the end of its gap and is never
// zero or negative: the rest of the gap becomes the last piece instead. Returns the count
// (at most kMaxRR; the pass ends when the output is full).
std::int32_t splitLongIntervals(RRSpan rrMs, TypeSpan types, double moS, const AnalysisWork& work,
                                std::span<std::int32_t, kMaxRR> outRrMs,
                                std::span<std::uint8_t, kMaxRR> outTypes);

// Second pass: every run of non-normal intervals is replaced by spline values (type 4) at
// one-mode steps; the filling of a run stops at a value that rounds to 0 ms or less.
std::int32_t replaceNonNormalRuns(RRSpan rrMs, TypeSpan types, double moS, const AnalysisWork& work,
                                  std::span<std::int32_t, kMaxRR> outRrMs,
                                  std::span<std::uint8_t, kMaxRR> outTypes);

// Both passes on the group (KGT:RR_M/TYPERR_M/N_RR_M replaced by the first pass, KGT:RR_V/
// TYPERR_V/N_RR_V the second) and the scattergram of the corrected series.
void correctIntervals(KorvanGroup& g, double moS, const AnalysisWork& work);

// ---- Successive differences ----------------------------------------------------------------

struct SuccessiveDiffs {
    std::uint32_t rrNorma = 0;  // KGT:RR_NORMA
    std::uint32_t nn50 = 0;     // KGT:NN50
    double rmssdMs = 0;         // KGT:RMSSD
    double sdsdMs = 0;          // KGT:SDSD
    double scatterHeap = 0;     // KGT:SCATTERHEAP, ms
};

// Pairs of neighbouring normal intervals whose ratio lies strictly inside (0.8, 1.2), the
// first used pair only seeding the ranges; both root-mean-square values divide by the number
// of normal intervals minus one. Sums are exact integers. Fewer than two normal intervals
// give 0 throughout.
SuccessiveDiffs successiveDifferences(RRSpan rrMs, TypeSpan types);

// ---- Spectrum ------------------------------------------------------------------------------

struct SpectralIndices {
    double so = 0, sm = 0, sd = 0;  // band shares, fractions 0..1
    double smSd = 0, ic = 0, iapnc = 0;
    double tmS = 0, tdS = 0;  // periods of the low- and high-band peaks; 0 when not found
    double soMs2 = 0, smMs2 = 0, sdMs2 = 0;
};

struct Spectrum {
    Array1<double, kSpectrumPoints> fsp;  // KGT:FSP, grid point i at i/200 Hz
    double lm = 0;                        // KGT:LM
    SpectralIndices bands;
    double k3015 = 0;  // KGT:K_30_15
    ExtremumGroup peaks;
    bool estimated = false;  // false: too few samples or no variance, every field above is 0
};

// Blackman-Tukey estimate of the spline resampled every 0.625 s: autocorrelation to 60 lags
// (two passes, the second over deviations from the mean), Parzen window, cosine transform on
// the 81-point grid; band indices, the 30:15 ratio and the peaks. With fewer than 61 samples
// or a zero variance (magnitude below 2^-50 ms^2) every spectral field is 0 and there are no
// peaks; the 30:15 ratio needs only the spline.
Spectrum spectralAnalysis(const AnalysisWork& work, double skoS, std::uint8_t standartByte);

// Band means, shares, ratios and peak periods of an estimate; skoS (s) scales the band powers.
SpectralIndices bandIndices(const Array1<double, kSpectrumPoints>& fsp, double skoS,
                            std::uint8_t standartByte);

// Local maxima, shoulders and the first point of the estimate whose value times 1000 is at
// least 1, the strongest 30 of them, strongest first; equal values keep the order found.
ExtremumGroup findSpectralPeaks(const Array1<double, kSpectrumPoints>& fsp);

}  // namespace pulvek
