// The norm bounds of every index for one age, sex and stored result.

#include "exact_real.h"
#include "pulvek/norms.h"

namespace pulvek {

using exact::ExactReal;
using exact::operator""_dec;

namespace {

// Every conversion is checked: an input that is not finite, or a bound that no REAL or
// integer field holds, throws ValueError.
NormaGroup checkedNorma(const NormaInputs& in) {
    const std::uint8_t sex = clampNormaSex(in.sex);
    const std::int32_t age = clampNormaAge(in.ageYears);

    // R: norm RR interval (s) times 0.9; F: norm beats per breath; T: test duration, ms;
    // MO: mode, s; SKO: standard deviation, ms.
    const ExactReal R = ExactReal::fromFiniteReal(normaRR(sex, age));
    const ExactReal F = ExactReal::fromFiniteReal(normaFD(sex, age));
    const ExactReal T = ExactReal::integer(in.testingTimeMs);
    const ExactReal MO = ExactReal::fromFiniteReal(in.moS);
    const ExactReal SKO = ExactReal::fromFiniteReal(in.skoMs);

    // Derived bounds (NGT:TD from NGT:CD, NGT:PAPR from NGT:MO, ...) are computed from the
    // exact bound they derive from, not from its rounded REAL.
    const ExactReal moLo = 0.8_dec * R / 0.9_dec;  // s
    const ExactReal moHi = 1.2_dec * R / 0.9_dec;
    const ExactReal matoLo = moLo * 1000_dec;  // ms
    const ExactReal matoHi = moHi * 1000_dec;
    const ExactReal tinnHi = matoHi - matoLo;
    const ExactReal vrLo = 0.15_dec;
    const ExactReal vrHi = 0.3_dec;
    const ExactReal cdLo = 54_dec / (1.2_dec * R * F);  // 54 = 60 * 0.9 exactly
    const ExactReal cdHi = 54_dec / (0.8_dec * R * F);

    // With no mode (0) the quotient is infinite: there is no bound.
    const auto nn50 = [&](const ExactReal& share) -> std::uint32_t {
        const ExactReal q = T / (MO * 1000_dec) * share;
        return q.isExact() ? q.truncChecked<std::uint32_t>() : 0;
    };
    const auto real2 = [](Array1<double, 2>& pair, const ExactReal& lo, const ExactReal& hi) {
        pair[1] = lo.toFiniteReal();
        pair[2] = hi.toFiniteReal();
    };

    NormaGroup n;
    n.NN[1] = (T / (R * 1000_dec * 1.2_dec / 0.9_dec)).truncChecked<std::uint32_t>();
    n.NN[2] = (T / (R * 1000_dec * 0.8_dec / 0.9_dec)).truncChecked<std::uint32_t>();
    n.NN50[1] = nn50(0.1_dec);
    n.NN50[2] = nn50(0.49_dec);
    real2(n.PNN50, 10_dec, 49_dec);
    real2(n.CSS, (60_dec / (1.2_dec * R / 0.9_dec)).roundHalfAway(),
          (60_dec / (0.8_dec * R / 0.9_dec)).roundHalfAway());
    real2(n.CD, cdLo, cdHi);
    real2(n.CSS_CD, 3.5_dec, 5.5_dec);
    n.PARS[1] = 0;
    n.PARS[2] = 4;
    real2(n.MATO, matoLo, matoHi);
    real2(n.SKO, 40_dec, 80_dec);
    real2(n.RMSSD, 35_dec, 65_dec);
    real2(n.SDSD, 35_dec, 65_dec);
    real2(n.CV, 4.5_dec, 7_dec);
    real2(n.AS, -1_dec, 1_dec);
    real2(n.EX, -1_dec, 1_dec);
    real2(n.MO, moLo, moHi);
    real2(n.AMO, 30_dec, 50_dec);
    n.RRMIN = matoLo.toFiniteReal();
    n.RRMAX = matoHi.toFiniteReal();
    real2(n.TINN, 150_dec, tinnHi);
    real2(n.VR, vrLo, vrHi);
    real2(n.IVR, 30_dec, 400_dec);
    real2(n.PAPR, 30_dec / moHi, 50_dec / moLo);
    real2(n.VPR, 1_dec / (moLo * 0.3_dec), 1_dec / (moHi * 0.15_dec));
    real2(n.INB, 50_dec, 200_dec);
    real2(n.SCATTERHEAP, tinnHi * vrLo, tinnHi * vrHi);
    n.K_30_15 = (1.42_dec).toFiniteReal();
    real2(n.TP, 1.6_dec, 6.4_dec);

    const bool classic = in.standartByte == 0;
    real2(n.SO_MS2, SKO * (classic ? 0.15_dec : 0.25_dec) * SKO,
          SKO * (classic ? 0.25_dec : 0.5_dec) * SKO);
    real2(n.SM_MS2, SKO * (classic ? 0.15_dec : 0.22_dec) * SKO,
          SKO * (classic ? 0.45_dec : 0.46_dec) * SKO);
    real2(n.SD_MS2, SKO * (classic ? 0.15_dec : 0.22_dec) * SKO,
          SKO * (classic ? 0.35_dec : 0.34_dec) * SKO);
    if (classic) {
        real2(n.SO, 15_dec, 25_dec);
        real2(n.SM, 15_dec, 45_dec);
        real2(n.SD, 15_dec, 35_dec);
        real2(n.IC, 1_dec, 2_dec);
        real2(n.IAPNC, 0.5_dec, 2_dec);
    } else {
        real2(n.SO, 25_dec, 50_dec);
        real2(n.SM, 22_dec, 46_dec);
        real2(n.SD, 22_dec, 34_dec);
        real2(n.IC, 1.5_dec, 2_dec);
        real2(n.IAPNC, 1_dec, 2_dec);
    }

    real2(n.SM_SD, 0.5_dec, 2_dec);
    real2(n.TM, 6.67_dec, 25_dec);
    real2(n.TD, 60_dec / cdHi, 60_dec / cdLo);
    n.ES = (T / 30000_dec).truncChecked<std::int32_t>();
    n.GRES = 1;
    n.GISTNORMA[1] = (0.66_dec * R / 0.9_dec).toFiniteReal();
    n.GISTNORMA[2] = moLo.toFiniteReal();
    n.GISTNORMA[3] = moHi.toFiniteReal();
    n.GISTNORMA[4] = (1.4_dec * R / 0.9_dec).toFiniteReal();
    return n;
}

}  // namespace

std::optional<NormaGroup> computeNorma(const NormaInputs& in) {
    try {
        return checkedNorma(in);
    } catch (const exact::ValueError&) {
        return std::nullopt;
    }
}

std::optional<NormaGroup> normaOf(const KorvanGroup& korvan, std::uint8_t sex,
                                  std::int32_t ageYears, std::uint8_t standartByte) {
    return computeNorma({.sex = sex,
                         .ageYears = ageYears,
                         .testingTimeMs = korvan.TESTINGTIME,
                         .moS = korvan.MO,
                         .skoMs = korvan.SKO,
                         .standartByte = standartByte});
}

}  // namespace pulvek
