#pragma once
// Analysis BLOBs as the examination table stores them, built from chosen indices, for the
// tests of the search and of the windows over it.

#include <memory>
#include <span>
#include <vector>

#include "dictionary/session.h"
#include "pulvek/groups.h"

namespace korvan::retro::test {

// The KORVANGROUP whose indices are these (the fields the search copies; the rest zero).
inline std::unique_ptr<pulvek::KorvanGroup> groupWith(const dict::ExaminationIndices& x) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->TESTINGTIME = x.TESTINGTIME, g->VALIDTESTING = x.VALIDTESTING, g->NTRUE = x.NTRUE;
    g->NN50 = x.NN50, g->PNN50 = x.PNN50, g->CSS = x.CSS, g->PARS = x.PARS;
    for (std::size_t k = 0; k < 5; ++k) g->NSR[k + 1] = x.NSR[k];
    g->MATO = x.MATO, g->SKO = x.SKO, g->RMSSD = x.RMSSD, g->SDSD = x.SDSD, g->CV = x.CV;
    g->AS = x.AS, g->EX = x.EX, g->CD = x.CD, g->CSS_CD = x.CSS_CD, g->MO = x.MO, g->AMO = x.AMO;
    g->RRMIN = x.RRMIN, g->RRMAX = x.RRMAX, g->VR = x.VR, g->IVR = x.IVR, g->PAPR = x.PAPR;
    g->VPR = x.VPR, g->INB = x.INB, g->SCATTERHEAP = x.SCATTERHEAP, g->K_30_15 = x.K_30_15;
    g->TP = x.TP, g->SO = x.SO, g->SM = x.SM, g->SD = x.SD, g->SO_MS2 = x.SO_MS2;
    g->SM_MS2 = x.SM_MS2, g->SD_MS2 = x.SD_MS2, g->SM_SD = x.SM_SD, g->IC = x.IC;
    g->IAPNC = x.IAPNC, g->TM = x.TM, g->TD = x.TD, g->ES = x.ES, g->GRES = x.GRES;
    g->ARTEFACTS = x.ARTEFACTS, g->BLRR = x.BLRR;
    return g;
}

inline std::vector<std::uint8_t> blobWith(const dict::ExaminationIndices& x) {
    const auto g = groupWith(x);
    std::vector<std::uint8_t> kb(pulvek::kKorvanGroupBytes), eb(pulvek::kExtremumGroupBytes);
    pulvek::writeBytes(*g,
                       std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(kb.data(), kb.size()));
    pulvek::writeBytes(pulvek::ExtremumGroup{},
                       std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(eb.data(), eb.size()));
    return pulvek::makeAnalysisBlob(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(kb.data(), kb.size()),
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(eb.data(), eb.size()));
}

}  // namespace korvan::retro::test
