// The five regulation criteria, their sum and the conclusion.

#include <array>

#include "exact_real.h"
#include "pulvek/norms.h"

namespace pulvek {

using exact::ExactReal;
using exact::operator""_dec;

namespace {

// True when lo < x < hi.
bool between(const ExactReal& lo, const ExactReal& x, const ExactReal& hi) {
    // Both comparisons go through ExactReal's partial ordering, so a NaN at either end or in x
    // makes them false and the value counts as outside the band.
    return lo < x && x < hi;
}

// True when lo <= x <= hi.
bool within(const ExactReal& lo, const ExactReal& x, const ExactReal& hi) {
    return lo <= x && x <= hi;
}

// Mean interval against the norm mean interval R / 0.9 s; a long interval scores negative
// only from 1 s on.
std::int32_t scoreMeanInterval(const ExactReal& mato, const ExactReal& R) {
    // R and 0.9 are exact decimals here. For example, R 0.72 gives a norm of exactly 0.8 s, so a
    // mean of 0.528 s or less scores 2 and up to 0.64 s scores 1. A mean of 0.97 s scores 0,
    // because the negative scores also need at least 1 s.
    const ExactReal norm = R / 0.9_dec;
    if (mato <= 0.66_dec * norm) return 2;
    if (mato <= 0.8_dec * norm) return 1;
    if (mato >= 1.2_dec * norm && mato >= 1_dec) return -2;
    if (mato >= norm && mato >= 1_dec) return -1;
    return 0;
}

std::int32_t scoreVariationRange(const ExactReal& vr, const ExactReal& mato, std::int32_t es,
                                 std::int32_t gres) {
    std::int32_t score = 0;
    // The wide-range checks come first, so they win over the narrow one. With MATO 0.8: VR 0.48
    // scores -2, VR 0.36 scores -1, VR 0.08 scores 2, VR 0.24 to 0.36 scores 1, and anything in
    // between scores 0.
    if (vr >= 0.6_dec * mato) {
        score = -2;
    } else if (vr >= 0.45_dec * mato) {
        score = -1;
    } else if (vr <= 0.1_dec * mato) {
        score = 2;
    } else if (vr >= 0.3_dec * mato) {
        score = 1;
    }
    // Extrasystoles widen the range: a wide range they cause is no sign of good regulation.
    if (score >= 0 && (es == 2 || es == 3) && gres == 0) score = -1;
    // The sum is formed in 64 bits so it cannot overflow. More than three extrasystoles and groups
    // overrides every earlier score.
    if (std::int64_t{es} + gres > 3) score = -2;
    return score;
}

std::int32_t scoreModeAmplitude(const ExactReal& amo, const ExactReal& vr, const ExactReal& inb) {
    // This counts how many of the three indices lie strictly inside their middle bands. For
    // example, AMo 40, VR 0.2 and INB 300 give two, which scores 0 whatever AMo is.
    const int middle = int(between(30_dec, amo, 50_dec)) + int(between(0.15_dec, vr, 0.3_dec)) +
                       int(between(50_dec, inb, 200_dec));
    if (middle >= 2) return 0;
    if (amo >= 80_dec) return 2;
    if (amo >= 50_dec) return 1;
    if (amo <= 15_dec) return -2;
    if (amo <= 30_dec) return -1;
    return 0;
}

std::int32_t scoreStressIndex(const ExactReal& inb, const ExactReal& cv) {
    const bool cvMiddle = within(3_dec, cv, 6_dec);
    // A CV from 3 to 6 inclusive moves the stress score one step toward 0.
    if (inb > 200_dec) return cvMiddle ? 1 : 2;
    if (inb >= 50_dec && inb <= 200_dec) return 0;
    if (inb < 50_dec) return cvMiddle ? -1 : -2;
    // Only a NaN INB gets here, since every comparison above fails for it.
    return 0;  // NaN
}

// The same limits serve both band conventions.
std::int32_t scoreVeryLowBand(const ExactReal& so) {
    // An SO from 0.15 to 0.25 inclusive scores 0. For example, 0.3 scores 1.
    if (so >= 0.35_dec) return 2;
    if (so > 0.25_dec) return 1;
    if (so <= 0.05_dec) return -2;
    if (so < 0.15_dec) return -1;
    return 0;
}

}  // namespace

CriteriaScores scoreCriteria(const CriteriaInputs& in, double normaRR) {
    // fromReal keeps 15 significant digits. A stored 0.8 therefore compares as exactly 4/5, not as
    // its binary neighbour.
    const ExactReal R = ExactReal::fromReal(normaRR);
    const ExactReal mato = ExactReal::fromReal(in.matoS);
    const ExactReal sko = ExactReal::fromReal(in.skoS);
    const ExactReal vr = ExactReal::fromReal(in.vrS);
    const ExactReal amo = ExactReal::fromReal(in.amoPct);
    const ExactReal inb = ExactReal::fromReal(in.inb);
    const ExactReal so = ExactReal::fromReal(in.soFraction);
    // With MATO 0 this is the IEEE quotient (infinite or NaN), stored as it is.
    const ExactReal cv = 100_dec * sko / mato;

    CriteriaScores s;
    s.cvPct = cv.toReal();
    s.nsr[1] = scoreMeanInterval(mato, R);
    s.nsr[2] = scoreVariationRange(vr, mato, in.es, in.gres);
    s.nsr[3] = scoreModeAmplitude(amo, vr, inb);
    s.nsr[4] = scoreStressIndex(inb, cv);
    s.nsr[5] = scoreVeryLowBand(so);
    return s;
}

void computeParsCriteria(KorvanGroup& g, const CriteriaInputs& in, std::uint8_t& sex,
                         std::int32_t& age) {
    // Both are written back through the references, so the caller sees the clamped sex and age.
    sex = clampNormaSex(sex);
    age = clampNormaAge(age);
    const CriteriaScores s = scoreCriteria(in, normaRR(sex, age));
    g.CV = s.cvPct;
    g.NSR = s.nsr;
}

void computeParsCriteria(KorvanGroup& g, std::uint8_t& sex, std::int32_t& age) {
    // Indices the series leaves undefined arrive here as the 0 stored in g, not as NaN.
    const CriteriaInputs in{.matoS = g.MATO,
                            .skoS = g.SKO,
                            .vrS = g.VR,
                            .amoPct = g.AMO,
                            .inb = g.INB,
                            .es = g.ES,
                            .gres = g.GRES,
                            .soFraction = g.SO};
    computeParsCriteria(g, in, sex, age);
}

std::optional<std::uint8_t> conclusionFor(std::uint32_t pars, std::uint32_t neg) {
    if (pars > 10) return std::nullopt;
    if (pars == 0) return 1;
    // From this many negative points on, the conclusion is the "negative" one of its pair.
    constexpr std::array<std::uint32_t, 11> kNegLimit = {0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
    const auto odd = static_cast<std::uint8_t>(2 * pars - 1);
    return neg < kNegLimit[pars] ? odd : static_cast<std::uint8_t>(odd + 1);
}

void computeConclusion(KorvanGroup& g) {
    std::int64_t pars = 0;
    std::int64_t neg = 0;
    // pars adds the magnitudes of all five scores and neg adds only those of the negative ones. 64
    // bits keep out-of-range scores from overflowing.
    for (const std::int32_t score : g.NSR) {
        const std::int64_t s = score;
        pars += s < 0 ? -s : s;
        if (s < 0) neg -= s;
    }
    // truncTo saturates, so an oversized sum is stored at the largest value instead of wrapping.
    g.PARS = truncTo<std::uint32_t>(static_cast<double>(pars));
    if (pars > 10) return;
    if (const auto zakl =
            conclusionFor(static_cast<std::uint32_t>(pars), static_cast<std::uint32_t>(neg))) {
        g.ZAKL = *zakl;
    }
}

}  // namespace pulvek
