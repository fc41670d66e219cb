/*
 * Turns one examination's stored analysis into the columns, labels and texts of the results
 * window's charts. chartData builds each list independently from the korvan group, the peaks, the
 * norms and the SPECTR rows, then sets maxValue from the channel and synthesis lists alone.
 * chartDataWithoutAnalysis fills only the peak warnings, a channel list of zeros and the synthesis
 * list, and leaves the other lists empty. Series arrays are read from index 1. Where a row's type
 * sets no colour, it keeps the colour of the row before it.
 */
#include "exam/chart_data.h"

#include <algorithm>
#include <cmath>

#include "bounds.h"
#include "exam/number_format.h"
#include "platform/text.h"
#include "pulvek/numeric.h"

namespace exam {

// Heads each of the three peak texts, followed by a blank line, whether or not any memo is
// appended.
const char* const kPeakTextWarning =
    "ВНИМАНИЕ ! На информацию  данного  раздела следует обращать внимание, если она "
    "повторяется в течение часа и более в условиях покоя при повторных измерениях.";

namespace {

// A stored series' count as far as its array reaches (a damaged count never reads past it).
std::size_t seriesLength(std::int32_t count) {
    // A count of -3 reads nothing, and one of kMaxRR + 5 reads kMaxRR intervals.
    return std::size_t(std::clamp<std::int32_t>(count, 0, std::int32_t(pulvek::kMaxRR)));
}

using detail::above;
using detail::atLeast;
using detail::atMost;
using detail::below;
using pulvek::finiteOr0;

std::vector<ChartColumn> intervalColumns(const pulvek::KorvanGroup& g) {
    std::vector<ChartColumn> out;
    // Black until the first interval with a known beat type; unknown types before then stay black.
    Rgb c = colour::kBlack;
    double t = 0;
    for (std::size_t i = 1; i <= seriesLength(g.N_RR_M); ++i) {
        ChartColumn col;
        col.value = g.RR_M[i];
        // Time is summed before a long beat's value is cleared, so timeMs is where each interval
        // ends from the series start: intervals 800 and 1200 give 800 and 2000.
        t += col.value;
        col.timeMs = t;
        switch (g.TYPERR_M[i]) {
            case pulvek::kBeatNormal:
                c = colour::kNormal;
                break;
            case pulvek::kBeatArtefact:
                c = colour::kArtefact;
                break;
            case pulvek::kBeatLong:
                // Drawn as an empty place, but the time of the following intervals still
                // counts its whole length.
                col.value = 0;
                c = colour::kLong;
                break;
            case pulvek::kBeatPremature:
                c = colour::kPremature;
                break;
            default:
                break;  // the colour of the interval before it
        }
        col.colour = c;
        out.push_back(col);
    }
    return out;
}

std::vector<ChartColumn> reconstructedColumns(const pulvek::KorvanGroup& g) {
    std::vector<ChartColumn> out;
    Rgb c = colour::kBlack;
    for (std::size_t i = 1; i <= seriesLength(g.N_RR_V); ++i) {
        // Only a normal beat or the end of an ectopic run changes the colour; every other type
        // keeps the previous one.
        if (g.TYPERR_V[i] == pulvek::kBeatNormal) c = colour::kNormal;
        if (g.TYPERR_V[i] == pulvek::kBeatEctopicEnd) c = colour::kYellow;
        out.push_back({double(g.RR_V[i]), c, {}, 0});
    }
    return out;
}

std::vector<ChartColumn> histogramColumns(const pulvek::KorvanGroup& g) {
    std::vector<ChartColumn> out;
    for (std::size_t i = 1; i <= g.UTGMAS.size(); ++i) {
        out.push_back({double(g.UTGMAS[i]), colour::kYellow, "-", 0});
    }
    // out counts from 0, so these are the 2nd, 6th and 10th columns (UTGMAS[2], [6] and [10]); the
    // group must hold at least ten.
    out[1].label = "-3б";
    out[5].label = "0";
    out[9].label = "3б";
    return out;
}

std::vector<ChartColumn> zoneHistogramColumns(const pulvek::KorvanGroup& g,
                                              const pulvek::NormaGroup& n) {
    std::vector<ChartColumn> out;
    const auto& limit = n.GISTNORMA;
    Rgb c = colour::kBlack;
    for (std::size_t i = 1; i <= g.GMAS.size(); ++i) {
        // i * 0.05 + 0.2 s, formed from whole hundredths so that it is the decimal itself.
        const double binS = double(5 * i + 20) / 100;
        // The limits are taken in this order even when they are not ascending.
        if (below(binS, limit[1])) {
            c = colour::kPink;
        } else if (atLeast(binS, limit[1]) && below(binS, limit[2])) {
            c = colour::kPink;
        } else if (atLeast(binS, limit[2]) && below(binS, limit[3])) {
            c = colour::kGreen;
        } else if (atLeast(binS, limit[3]) && atMost(binS, limit[4])) {
            c = colour::kBlue;
        } else if (above(binS, limit[4])) {
            c = colour::kBlue;
        }
        // formatNumber pads to five characters, so 0.25 s is labelled " 0.25с".
        out.push_back({double(g.GMAS[i]), c, formatNumber(binS, {5, 2}) + "с", 0});
    }
    // The first and last bins are relabelled as the open ends of the range.
    out.front().label = "<0.3с";
    out.back().label = ">1.6с";
    return out;
}

std::vector<ChartColumn> spectrumColumns(const pulvek::KorvanGroup& g) {
    std::vector<ChartColumn> out;
    for (std::size_t i = 1; i <= 80; ++i) {
        // A damaged value has no column (its scaled value would be beyond the REALs).
        const double fsp = isShowableValue(g.FSP[i]) ? g.FSP[i] : 0;
        // Scales by 1000 and rounds to the nearest 0.005: 0.0012345 gives 1.2345, times 200 is
        // 246.9, rounded to 247, which is 1.235.
        const double v = pulvek::roundHalfAway(fsp * 1000 * 200) / 200;
        // Point i lies at i/200 Hz, so the colour bands end at 0.01, 0.04 and 0.15 Hz.
        const Rgb c = i <= 2    ? colour::kViolet
                      : i <= 8  ? colour::kGreen
                      : i <= 30 ? colour::kYellow
                                : colour::kBlue;
        // Every tenth point (0.05 Hz apart) is labelled with its frequency.
        out.push_back({v, c, i % 10 == 0 ? formatNumber(double(i) / 200, {4, 2}) : "", 0});
    }
    return out;
}

// The memos of the SPECTR rows at each peak's frequency, appended in peak order.
std::array<std::string, 3> peakTexts(const pulvek::ExtremumGroup& peaks,
                                     std::span<const dictionary::SpectrRecord> spectr,
                                     std::uint8_t sex) {
    std::array<std::string, 3> texts;
    for (auto& t : texts) t = std::string(kPeakTextWarning) + "\r\n\r\n";
    if (sex != 1 && sex != 2) return texts;
    // The bound is tested before EXTREMUMVALUE[k] is read; a zero peak ends the list as in
    // channelValues.
    for (std::size_t k = 1; k <= pulvek::kPeaks && peaks.EXTREMUMVALUE[k] != 0; ++k) {
        for (const auto& row : spectr) {
            // A row matches when its frequency over the 0.005 Hz step rounds to the peak's grid
            // index; every matching row appends, not only the first.
            if (pulvek::roundHalfAway(row.FREQUENCY / 0.005) != double(peaks.EXTREMUMINDEX[k])) {
                continue;
            }
            const auto& memo = sex == 1 ? row.MEMTXT : row.MEMTXTW;
            for (std::size_t m = 0; m < 3; ++m) {
                std::string& t = texts[m];
                // Text m takes memo line m. The cut to kPeakTextChars follows each append, so once
                // the limit is reached, later memos are lost.
                t = std::string(platform::text::clip(t)) +
                    std::string(platform::text::clip(memo[m])) + "\r\n";
                t = std::string(platform::text::leftChars(t, kPeakTextChars));
            }
        }
    }
    return texts;
}

std::vector<ChartColumn> channelColumns(const std::array<double, kChannels>& values) {
    std::vector<ChartColumn> out;
    for (int k = 0; k < kChannels; ++k) {
        // A non-finite value becomes 0 and so never sets the chart's scale.
        out.push_back({finiteOr0(values[k]), colour::kYellow, kChannelLabels[k], 0});
    }
    return out;
}

std::vector<ChartColumn> synthesisColumns(const std::array<double, kChannels>& values) {
    std::array<double, kChannels> rounded{};
    for (int k = 0; k < kChannels; ++k) {
        rounded[k] = pulvek::roundToDecimals(finiteOr0(values[k]), 2);
    }
    return channelColumns(rounded);
}

double largestOf(const ChartData& d) {
    // Starts at 0, so lists with only negative values give 0; the interval, spectrum and histogram
    // lists are not counted.
    double m = 0;
    for (const auto* list : {&d.channels, &d.synthesis}) {
        for (const auto& c : *list) m = std::max(m, c.value);
    }
    return m;
}

}  // namespace

std::string heartRateClass(std::int32_t criterion) {
    // Any criterion outside -2..2 has no class and gives an empty text.
    switch (criterion) {
        case -2:
            return "Выраженная брадикардия";
        case -1:
            return "Умеренная брадикардия";
        case 0:
            return "Нормокардия";
        case 1:
            return "Умеренная тахикардия";
        case 2:
            return "Выраженная тахикардия";
        default:
            return {};
    }
}

ChartData chartData(const pulvek::KorvanGroup& korvan, const pulvek::ExtremumGroup& peaks,
                    const pulvek::NormaGroup& norma,
                    std::span<const dictionary::SpectrRecord> spectr, std::uint8_t sex,
                    const std::array<double, kChannels>& synthesisValues) {
    ChartData d;
    d.intervals = intervalColumns(korvan);
    d.reconstructed = reconstructedColumns(korvan);
    d.histogram = histogramColumns(korvan);
    d.zoneHistogram = zoneHistogramColumns(korvan, norma);
    d.heartRateClass = heartRateClass(korvan.NSR[1]);
    d.spectrum = spectrumColumns(korvan);
    d.peakTexts = peakTexts(peaks, spectr, sex);
    // The channel columns come from the peaks through SPECTR; synthesisValues feed only the
    // synthesis columns.
    d.channels = channelColumns(channelValues(peaks, spectr));
    d.synthesis = synthesisColumns(synthesisValues);
    d.maxValue = largestOf(d);
    return d;
}

ChartData chartDataWithoutAnalysis(const std::array<double, kChannels>& synthesisValues) {
    ChartData d;
    for (auto& t : d.peakTexts) t = std::string(kPeakTextWarning) + "\r\n\r\n";
    // An empty array gives every channel a zero column with its label.
    d.channels = channelColumns({});
    d.synthesis = synthesisColumns(synthesisValues);
    d.maxValue = largestOf(d);
    return d;
}

}  // namespace exam
