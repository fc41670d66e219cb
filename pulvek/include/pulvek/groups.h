#pragma once
// The analysis codec: the three result groups of one test and their stored forms. In memory
// they are plain structs with the stored field names; their byte images (packed,
// little-endian, fixed offsets) are the format that crosses the library interface, and two of
// them make an examination's analysis BLOB. Every reader and writer of those bytes goes
// through here; the library keeps its own copy private.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "pulvek/array1.h"

namespace pulvek {

constexpr std::size_t kMaxRR = 1250;        // intervals of each series
constexpr std::size_t kMaxCardio = 366000;  // ECG samples, one per ms
constexpr std::size_t kSpectrumPoints = 81;
constexpr std::size_t kPeaks = 30;

constexpr std::size_t kKorvanGroupBytes = 780665;
constexpr std::size_t kExtremumGroupBytes = 360;
constexpr std::size_t kNormaGroupBytes = 600;
constexpr std::size_t kAnalysisBlobBytes = 781025;

// Beat types of the classified series.
enum BeatType : std::uint8_t {
    kBeatNormal = 0,
    kBeatArtefact = 1,
    kBeatLong = 2,
    kBeatPremature = 3,
    kBeatEctopicEnd = 4,  // also: interpolated, in the corrected series
};

// KORVANGROUP: the whole outcome of one test. Times of the RR series in ms, ECG one sample per ms.
struct KorvanGroup {
    std::int32_t TESTINGTIME = 0;   // test duration, ms
    std::int32_t VALIDTESTING = 0;  // % of the test not covered by normal intervals
    std::int32_t N_RR = 0;
    Array1<std::int32_t, kMaxRR> RR;  // detected intervals, ms
    std::int32_t N_RR_M = 0;
    Array1<std::int32_t, kMaxRR> RR_M;  // classified intervals, ms
    Array1<std::uint8_t, kMaxRR> TYPERR_M;
    std::int32_t N_RR_V = 0;
    Array1<std::int32_t, kMaxRR> RR_V;  // corrected series, ms
    Array1<std::uint8_t, kMaxRR> TYPERR_V;
    double CSS = 0;     // heart rate, 1/min
    double CD = 0;      // breathing rate, 1/min
    double CSS_CD = 0;  // beats per breath
    double MATO = 0;    // mean normal interval, ms
    double SKO = 0;     // SD of normal intervals, ms
    double AS = 0;      // skewness
    double CV = 0;      // coefficient of variation, %
    double MO = 0;      // mode, s
    double EX = 0;      // excess
    double AMO = 0;     // amplitude of the mode, %
    double RRMIN = 0;   // s
    double RRMAX = 0;   // s
    double VR = 0;      // variation range, s
    double IVR = 0;
    double PAPR = 0;
    double VPR = 0;
    double INB = 0;     // stress index
    double LM = 0;      // autocorrelation zero crossing, lags + 1
    double TP = 0;      // variance, s^2 * 1000
    double SO_MS2 = 0;  // VLF power, ms^2
    double SM_MS2 = 0;  // LF power, ms^2
    double SD_MS2 = 0;  // HF power, ms^2
    double SO = 0;      // VLF share, %
    double SM = 0;      // LF share, %
    double SD = 0;      // HF share, %
    double SM_SD = 0;
    double IC = 0;
    double IAPNC = 0;
    double TM = 0;  // slow-wave period, s
    double TD = 0;  // respiratory-wave period, s
    std::uint32_t PARS = 0;
    Array1<std::int32_t, 5> NSR;
    Array1<std::int32_t, 28> GMAS;    // %
    Array1<std::int32_t, 11> UTGMAS;  // %
    Array1<double, kSpectrumPoints> FSP;
    std::uint8_t ZAKL = 0;
    std::int32_t ES = 0;
    std::int32_t GRES = 0;
    std::int32_t ARTEFACTS = 0;
    std::int32_t BLRR = 0;
    std::uint32_t NN50 = 0;
    double PNN50 = 0;  // %
    std::uint32_t RR_NORMA = 0;
    std::int32_t NTRUE = 0;
    double SCATTERHEAP = 0;
    Array1<Array1<double, 3>, kMaxRR> SCATTER;
    double K_30_15 = 0;
    double RMSSD = 0;  // ms
    double SDSD = 0;   // ms
    std::int32_t N_CARDIO = 0;
    std::int32_t TIMEFIRSTRR = 0;  // sample at which the first peak was accepted
    Array1<std::int16_t, kMaxCardio> CARDIO;

    bool operator==(const KorvanGroup&) const = default;
};

// EXTREMUMGROUP: the strongest spectral peaks, strongest first.
struct ExtremumGroup {
    Array1<std::int32_t, kPeaks> EXTREMUMINDEX;  // index into KGT:FSP
    Array1<double, kPeaks> EXTREMUMVALUE;        // KGT:FSP there times 1000
    bool operator==(const ExtremumGroup&) const = default;
};

// NORMAGROUP: [1] lower and [2] upper bound of each index for one age and sex.
struct NormaGroup {
    Array1<std::uint32_t, 2> NN;
    Array1<std::uint32_t, 2> NN50;
    Array1<double, 2> PNN50, CSS, CD, CSS_CD;
    Array1<std::uint32_t, 2> PARS;
    Array1<double, 2> MATO, SKO, RMSSD, SDSD, CV, AS, EX, MO, AMO;
    double RRMIN = 0;  // ms
    double RRMAX = 0;  // ms
    Array1<double, 2> TINN, VR, IVR, PAPR, VPR, INB, SCATTERHEAP;
    double K_30_15 = 0;
    Array1<double, 2> TP, SO_MS2, SM_MS2, SD_MS2, SO, SM, SD, SM_SD, IC, IAPNC, TM, TD;
    std::int32_t ES = 0;
    std::int32_t GRES = 0;
    Array1<double, 4> GISTNORMA;  // histogram zone limits, s
    bool operator==(const NormaGroup&) const = default;
};

// Byte images. Writers produce exactly the group's size; readers take exactly that many bytes.
void writeBytes(const KorvanGroup& g, std::span<std::uint8_t, kKorvanGroupBytes> out);
void readBytes(std::span<const std::uint8_t, kKorvanGroupBytes> in, KorvanGroup& g);
void writeBytes(const ExtremumGroup& g, std::span<std::uint8_t, kExtremumGroupBytes> out);
void readBytes(std::span<const std::uint8_t, kExtremumGroupBytes> in, ExtremumGroup& g);
void writeBytes(const NormaGroup& g, std::span<std::uint8_t, kNormaGroupBytes> out);
void readBytes(std::span<const std::uint8_t, kNormaGroupBytes> in, NormaGroup& g);

// The analysis BLOB of an examination: KORVANGROUP's first 780,664 bytes, then EXTREMUMGROUP
// from byte 780,664 (it takes the place of the group's last byte, the high byte of an ECG
// slot no test reaches), then one filler byte.
std::vector<std::uint8_t> makeAnalysisBlob(
    std::span<const std::uint8_t, kKorvanGroupBytes> korvan,
    std::span<const std::uint8_t, kExtremumGroupBytes> extremum);
// Splits a BLOB into the two byte images; false (outputs untouched) unless it is exactly
// 781,025 bytes. KORVANGROUP's last byte is read from the BLOB as it stands (the extremum's
// first byte), as every reader of stored examinations does.
bool splitAnalysisBlob(std::span<const std::uint8_t> blob,
                       std::span<std::uint8_t, kKorvanGroupBytes> korvan,
                       std::span<std::uint8_t, kExtremumGroupBytes> extremum);

// The two groups of one analysis, as an examination stores them. The result group (780 KB)
// lives on the heap, so that a whole analysis moves without copying it.
struct AnalysisGroups {
    std::unique_ptr<KorvanGroup> korvan = std::make_unique<KorvanGroup>();
    ExtremumGroup extremum;
};

// The analysis BLOB of two groups: what makeAnalysisBlob makes of their byte images, written
// straight from the groups.
std::vector<std::uint8_t> encodeAnalysisBlob(const KorvanGroup& korvan,
                                             const ExtremumGroup& extremum);
// The groups of a BLOB; nothing unless it is exactly 781,025 bytes. KORVANGROUP's last byte is
// read as splitAnalysisBlob reads it (the extremum's first byte).
std::optional<AnalysisGroups> decodeAnalysisBlob(std::span<const std::uint8_t> blob);
// The groups of the library's two byte images, as a host copies them out of the library.
AnalysisGroups decodeImages(std::span<const std::uint8_t, kKorvanGroupBytes> korvan,
                            std::span<const std::uint8_t, kExtremumGroupBytes> extremum);

// Visits every field in stored order with its stored name ("KGT:MATO"); scalars and arrays
// are passed as they are. Serialisation, printing and exports share this one list.
template <class G, class F>
requires std::is_same_v<std::remove_const_t<G>, KorvanGroup>
void forEachField(G& g, F&& f) {
    f("KGT:TESTINGTIME", g.TESTINGTIME);
    f("KGT:VALIDTESTING", g.VALIDTESTING);
    f("KGT:N_RR", g.N_RR);
    f("KGT:RR", g.RR);
    f("KGT:N_RR_M", g.N_RR_M);
    f("KGT:RR_M", g.RR_M);
    f("KGT:TYPERR_M", g.TYPERR_M);
    f("KGT:N_RR_V", g.N_RR_V);
    f("KGT:RR_V", g.RR_V);
    f("KGT:TYPERR_V", g.TYPERR_V);
    f("KGT:CSS", g.CSS);
    f("KGT:CD", g.CD);
    f("KGT:CSS_CD", g.CSS_CD);
    f("KGT:MATO", g.MATO);
    f("KGT:SKO", g.SKO);
    f("KGT:AS", g.AS);
    f("KGT:CV", g.CV);
    f("KGT:MO", g.MO);
    f("KGT:EX", g.EX);
    f("KGT:AMO", g.AMO);
    f("KGT:RRMIN", g.RRMIN);
    f("KGT:RRMAX", g.RRMAX);
    f("KGT:VR", g.VR);
    f("KGT:IVR", g.IVR);
    f("KGT:PAPR", g.PAPR);
    f("KGT:VPR", g.VPR);
    f("KGT:INB", g.INB);
    f("KGT:LM", g.LM);
    f("KGT:TP", g.TP);
    f("KGT:SO_MS2", g.SO_MS2);
    f("KGT:SM_MS2", g.SM_MS2);
    f("KGT:SD_MS2", g.SD_MS2);
    f("KGT:SO", g.SO);
    f("KGT:SM", g.SM);
    f("KGT:SD", g.SD);
    f("KGT:SM_SD", g.SM_SD);
    f("KGT:IC", g.IC);
    f("KGT:IAPNC", g.IAPNC);
    f("KGT:TM", g.TM);
    f("KGT:TD", g.TD);
    f("KGT:PARS", g.PARS);
    f("KGT:NSR", g.NSR);
    f("KGT:GMAS", g.GMAS);
    f("KGT:UTGMAS", g.UTGMAS);
    f("KGT:FSP", g.FSP);
    f("KGT:ZAKL", g.ZAKL);
    f("KGT:ES", g.ES);
    f("KGT:GRES", g.GRES);
    f("KGT:ARTEFACTS", g.ARTEFACTS);
    f("KGT:BLRR", g.BLRR);
    f("KGT:NN50", g.NN50);
    f("KGT:PNN50", g.PNN50);
    f("KGT:RR_NORMA", g.RR_NORMA);
    f("KGT:NTRUE", g.NTRUE);
    f("KGT:SCATTERHEAP", g.SCATTERHEAP);
    f("KGT:SCATTER", g.SCATTER);
    f("KGT:K_30_15", g.K_30_15);
    f("KGT:RMSSD", g.RMSSD);
    f("KGT:SDSD", g.SDSD);
    f("KGT:N_CARDIO", g.N_CARDIO);
    f("KGT:TIMEFIRSTRR", g.TIMEFIRSTRR);
    f("KGT:CARDIO", g.CARDIO);
}

template <class G, class F>
requires std::is_same_v<std::remove_const_t<G>, ExtremumGroup>
void forEachField(G& g, F&& f) {
    f("EGT:EXTREMUMINDEX", g.EXTREMUMINDEX);
    f("EGT:EXTREMUMVALUE", g.EXTREMUMVALUE);
}

template <class G, class F>
requires std::is_same_v<std::remove_const_t<G>, NormaGroup>
void forEachField(G& g, F&& f) {
    f("NGT:NN", g.NN);
    f("NGT:NN50", g.NN50);
    f("NGT:PNN50", g.PNN50);
    f("NGT:CSS", g.CSS);
    f("NGT:CD", g.CD);
    f("NGT:CSS_CD", g.CSS_CD);
    f("NGT:PARS", g.PARS);
    f("NGT:MATO", g.MATO);
    f("NGT:SKO", g.SKO);
    f("NGT:RMSSD", g.RMSSD);
    f("NGT:SDSD", g.SDSD);
    f("NGT:CV", g.CV);
    f("NGT:AS", g.AS);
    f("NGT:EX", g.EX);
    f("NGT:MO", g.MO);
    f("NGT:AMO", g.AMO);
    f("NGT:RRMIN", g.RRMIN);
    f("NGT:RRMAX", g.RRMAX);
    f("NGT:TINN", g.TINN);
    f("NGT:VR", g.VR);
    f("NGT:IVR", g.IVR);
    f("NGT:PAPR", g.PAPR);
    f("NGT:VPR", g.VPR);
    f("NGT:INB", g.INB);
    f("NGT:SCATTERHEAP", g.SCATTERHEAP);
    f("NGT:K_30_15", g.K_30_15);
    f("NGT:TP", g.TP);
    f("NGT:SO_MS2", g.SO_MS2);
    f("NGT:SM_MS2", g.SM_MS2);
    f("NGT:SD_MS2", g.SD_MS2);
    f("NGT:SO", g.SO);
    f("NGT:SM", g.SM);
    f("NGT:SD", g.SD);
    f("NGT:SM_SD", g.SM_SD);
    f("NGT:IC", g.IC);
    f("NGT:IAPNC", g.IAPNC);
    f("NGT:TM", g.TM);
    f("NGT:TD", g.TD);
    f("NGT:ES", g.ES);
    f("NGT:GRES", g.GRES);
    f("NGT:GISTNORMA", g.GISTNORMA);
}

}  // namespace pulvek
