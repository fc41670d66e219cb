// The analysis driver: the stages in their fixed order over the result group, then the final
// unit conversions.

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "pulvek/analysis.h"
#include "pulvek/analysis_stages.h"
#include "pulvek/norms.h"
#include "pulvek/numeric.h"

namespace pulvek {
namespace {

template <class T>
struct IsArray1 : std::false_type {};
template <class T, std::size_t N>
struct IsArray1<Array1<T, N>> : std::true_type {};

// The element type of a field, through nested arrays.
template <class T>
struct Leaf {
    using type = T;
};
template <class T, std::size_t N>
struct Leaf<Array1<T, N>> {
    using type = typename Leaf<T>::type;
};

// Fields the acquisition and the completion own; the analysis clears everything else.
bool ownedByAcquisition(const char* name) {
    static constexpr const char* kOwned[] = {
        "KGT:TESTINGTIME", "KGT:VALIDTESTING", "KGT:N_RR",  "KGT:RR",
        "KGT:N_CARDIO",    "KGT:TIMEFIRSTRR",  "KGT:CARDIO"};
    for (const char* owned : kOwned) {
        if (std::strcmp(name, owned) == 0) return true;
    }
    return false;
}

template <class T>
void zero(T& field) {
    if constexpr (IsArray1<T>::value) {
        for (auto& item : field) zero(item);
    } else {
        field = T{};
    }
}

void clearAnalysisFields(KorvanGroup& g) {
    forEachField(g, [](const char* name, auto& field) {
        if (!ownedByAcquisition(name)) zero(field);
    });
}

// No NaN or infinity is ever stored: an index the data leave undefined is 0.
template <class T>
void makeFinite(T& field) {
    if constexpr (!std::is_floating_point_v<typename Leaf<T>::type>) {
        return;
    } else if constexpr (IsArray1<T>::value) {
        for (auto& item : field) makeFinite(item);
    } else {
        field = finiteOr0(field);
    }
}

// 60000 n / sumMs (the heart rate, 1/min, of n intervals summing to sumMs) rounded to a whole
// number with halves away from zero, in integers: 790 ms gives 76, 800 ms gives 75.
double heartRateBpm(std::int64_t sumMs, std::int32_t n) {
    if (n <= 0 || sumMs == 0) return 0;
    std::int64_t num = 60000LL * n;
    std::int64_t den = sumMs;
    const bool negative = den < 0;
    if (negative) den = -den;
    const std::int64_t rounded = (2 * num + den) / (2 * den);
    return static_cast<double>(negative ? -rounded : rounded);
}

void storeMoments(KorvanGroup& g, const Moments& m) {
    g.MATO = m.meanS;
    g.SKO = m.sdS;
    g.TP = m.tp;
    g.AS = m.skewness;
    g.EX = m.excess;
    g.NTRUE = m.n;
}

void storePulsometry(KorvanGroup& g, const Pulsometry& p) {
    g.GMAS = p.gmas;
    g.MO = p.modeS();
    g.AMO = p.amoPct;
    g.RRMIN = p.rrMinS;
    g.RRMAX = p.rrMaxS;
    g.VR = p.vrS;
    g.IVR = p.ivr;
    g.PAPR = p.papr;
    g.VPR = p.vpr;
    g.INB = p.inb;
    // Without a spread there is no histogram around the mean; the last one stays.
    if (p.fineBuilt) g.UTGMAS = p.utgmas;
}

RRSpan seriesM(const KorvanGroup& g) {
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(g.N_RR_M, 0, kMaxRR));
    return {g.RR_M.data(), n};
}

TypeSpan typesM(const KorvanGroup& g) {
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(g.N_RR_M, 0, kMaxRR));
    return {g.TYPERR_M.data(), n};
}

// What the criteria read: the indices of g, except that an index the series leaves undefined
// is NaN, as the formulas give it, not the 0 stored for it. NaN satisfies no rule, so a mean
// of no interval or the very-low share of a spectrum that could not be estimated scores 0
// rather than the extreme that a stored 0 would.
CriteriaInputs criteriaInputs(const KorvanGroup& g, const Moments& normal, const Spectrum& sp) {
    constexpr double undefined = std::numeric_limits<double>::quiet_NaN();
    const bool none = normal.n == 0;
    return {.matoS = none ? undefined : g.MATO,
            .skoS = normal.n < 2 ? undefined : g.SKO,
            .vrS = g.VR,
            .amoPct = none ? undefined : g.AMO,
            .inb = none ? undefined : g.INB,
            .es = g.ES,
            .gres = g.GRES,
            .soFraction = sp.estimated ? g.SO : undefined};
}

}  // namespace

void analyzeRecord(KorvanGroup& g, ExtremumGroup& peaks, AnalysisParams& params,
                   AnalysisWork& work) {
    clearAnalysisFields(g);

    // 1. The raw series, all intervals provisionally normal.
    const std::int32_t nRR = std::clamp<std::int32_t>(g.N_RR, 0, kMaxRR);
    for (std::int32_t i = 1; i <= nRR; ++i) g.RR_M[i] = g.RR[i];
    g.N_RR_M = nRR;

    // 2-3. Moments and histograms of every interval: the mode that the classification and the
    // correction measure against (s).
    const Moments all = statisticalMoments(seriesM(g), typesM(g));
    storeMoments(g, all);
    storePulsometry(g, variationPulsometry(seriesM(g), typesM(g), all.meanS, all.sdS));
    const double moS = g.MO;

    // 4-8. Classification, normal series, spline, corrected series.
    work.clear();
    const BeatCounts counts =
        classifyBeats(seriesM(g), moS, {g.TYPERR_M.data(), static_cast<std::size_t>(nRR)});
    g.ES = counts.es;
    g.GRES = counts.gres;
    g.ARTEFACTS = counts.artefacts;
    g.BLRR = counts.blrr;
    buildNormalSeries(seriesM(g), typesM(g), work);
    splineFit(work);
    correctIntervals(g, moS, work);

    // 9-11. The indices of the normal intervals of the corrected classification.
    const Moments normal = statisticalMoments(seriesM(g), typesM(g));
    storeMoments(g, normal);
    const SuccessiveDiffs diffs = successiveDifferences(seriesM(g), typesM(g));
    g.RR_NORMA = diffs.rrNorma;
    g.NN50 = diffs.nn50;
    g.RMSSD = diffs.rmssdMs;
    g.SDSD = diffs.sdsdMs;
    g.SCATTERHEAP = diffs.scatterHeap;
    storePulsometry(g, variationPulsometry(seriesM(g), typesM(g), normal.meanS, normal.sdS));

    // 12. Spectrum and peaks.
    const Spectrum sp = spectralAnalysis(work, normal.sdS, params.standartByte);
    g.FSP = sp.fsp;
    g.LM = sp.lm;
    g.SO = sp.bands.so;
    g.SM = sp.bands.sm;
    g.SD = sp.bands.sd;
    g.SM_SD = sp.bands.smSd;
    g.IC = sp.bands.ic;
    g.IAPNC = sp.bands.iapnc;
    g.TM = sp.bands.tmS;
    g.TD = sp.bands.tdS;
    g.SO_MS2 = sp.bands.soMs2;
    g.SM_MS2 = sp.bands.smMs2;
    g.SD_MS2 = sp.bands.sdMs2;
    g.K_30_15 = sp.k3015;
    peaks = sp.peaks;

    // 13-14. Criteria read MATO, SKO, VR in s and SO as a fraction, so they come before the
    // conversions.
    computeParsCriteria(g, criteriaInputs(g, normal, sp), params.sex, params.ageYears);
    computeConclusion(g);

    // 15. Final conversions.
    g.PNN50 = g.RR_NORMA > 0
                  ? static_cast<double>(100ULL * g.NN50) / static_cast<double>(g.RR_NORMA)
                  : 0.0;
    g.CSS = heartRateBpm(normal.sumMs, normal.n);
    g.CD = g.TD != 0 ? 60.0 / g.TD : 0.0;
    g.CSS_CD = g.MATO != 0 ? g.TD / g.MATO : 0.0;
    g.MATO = normal.meanMs;
    g.SKO = normal.sdMs;
    g.SO *= 100;
    g.SM *= 100;
    g.SD *= 100;

    forEachField(g, [](const char*, auto& field) { makeFinite(field); });
    forEachField(peaks, [](const char*, auto& field) { makeFinite(field); });
}

void analyzeRecord(KorvanGroup& g, ExtremumGroup& peaks, AnalysisParams& params) {
    AnalysisWork work;
    analyzeRecord(g, peaks, params, work);
}

}  // namespace pulvek
