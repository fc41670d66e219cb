#pragma once
// What the results window's charts draw, computed from the examination's groups when it
// opens: one list of columns per chart with their colours and labels, the heart-rate class
// shown over the histograms, the twelve channel and twelve synthesis values, and the three
// texts that the spectral peaks call up from the knowledge base. The charts only draw these.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dictionary/records.h"
#include "exam/channels.h"
#include "pulvek/groups.h"

namespace exam {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

namespace colour {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kNormal{0, 250, 0};        // a normal interval
inline constexpr Rgb kArtefact{128, 128, 255};  // an artefact
inline constexpr Rgb kLong{0, 128, 0};          // a long interval, drawn as a zero column
inline constexpr Rgb kPremature{255, 0, 0};     // an extrasystole
inline constexpr Rgb kYellow{255, 255, 0};      // interpolated intervals, histogram, channels
inline constexpr Rgb kPink{255, 74, 255};       // histogram zone of tachycardia
inline constexpr Rgb kGreen{0, 255, 0};         // histogram zone of normocardia, LF band
inline constexpr Rgb kBlue{45, 123, 253};       // histogram zone of bradycardia, HF band
inline constexpr Rgb kViolet{128, 0, 255};      // the spectrum below the VLF band
}  // namespace colour

// One column of a chart. `timeMs` is the end of the interval from the start of the series
// (interval chart only); `label` is the column's caption (histograms and channel charts) or,
// on the spectrum, the frequency in Hz of every tenth point ("0.05" .. "0.40").
struct ChartColumn {
    double value = 0;
    Rgb colour;
    std::string label;
    double timeMs = 0;
    bool operator==(const ChartColumn&) const = default;
};

// A legend entry of the interval and spectrum tabs.
struct LegendEntry {
    Rgb colour;
    const char* text;
};
inline constexpr std::array<LegendEntry, 4> kIntervalLegend{{
    {{0, 200, 0}, "- номотопный интервал"},
    {colour::kYellow, "- реконструированный интервал"},
    {colour::kArtefact, "- артефакт"},
    {colour::kPremature, "- экстрасистола"},
}};
inline constexpr std::array<LegendEntry, 3> kSpectrumLegend{{
    {colour::kGreen, "- VLF (0.015 - 0.04) Гц"},
    {colour::kYellow, "- LF (0.04 - 0.15) Гц"},
    {colour::kBlue, "- HF (0.15 - 0.4) Гц"},
}};

// Captions of the twelve channels, channel 1 first.
inline constexpr std::array<const char*, kChannels> kChannelLabels{
    "P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB", "F"};

inline constexpr int kPeakTextChars = 20000;

struct ChartData {
    std::vector<ChartColumn> intervals;      // the classified series, in order
    std::vector<ChartColumn> reconstructed;  // the corrected series
    std::vector<ChartColumn> histogram;      // 11 columns around the mean
    std::vector<ChartColumn> zoneHistogram;  // 28 bins of 0.05 s
    std::vector<ChartColumn> spectrum;       // 80 points of 0.005 Hz
    std::vector<ChartColumn> channels;       // 12
    std::vector<ChartColumn> synthesis;      // 12
    double maxValue = 0;         // top of both channel charts: largest of 0 and the 24 values
    std::string heartRateClass;  // empty when the criterion is out of range
    std::array<std::string, 3> peakTexts;  // somatic, psychological, probable disease
    bool operator==(const ChartData&) const = default;
};

// The heart-rate class of the first regulation criterion (-2..2), empty for another value.
std::string heartRateClass(std::int32_t criterion);

// The opening paragraph of every peak text.
extern const char* const kPeakTextWarning;

// `spectr` is the SPECTR table in key order; `sex` and `synthesisValues` (PERS:REZULT122)
// come from the patient. Stored values that are not finite become zero-height columns.
ChartData chartData(const pulvek::KorvanGroup& korvan, const pulvek::ExtremumGroup& peaks,
                    const pulvek::NormaGroup& norma,
                    std::span<const dictionary::SpectrRecord> spectr, std::uint8_t sex,
                    const std::array<double, kChannels>& synthesisValues);

// The same without an analysis (its BLOB could not be used): the charts of the examination
// stay empty, the peak texts hold their warning only, the synthesis values still show.
ChartData chartDataWithoutAnalysis(const std::array<double, kChannels>& synthesisValues);

}  // namespace exam
