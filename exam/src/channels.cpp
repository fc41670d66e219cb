#include "exam/channels.h"

#include <cmath>

#include "pulvek/numeric.h"

namespace exam {

const dictionary::SpectrRecord* spectrRowAt(std::int32_t gridIndex,
                                            std::span<const dictionary::SpectrRecord> spectr) {
    for (const auto& row : spectr) {
        if (pulvek::roundToDecimals(row.FREQUENCY * 200, 0) == double(gridIndex)) return &row;
    }
    return nullptr;
}

std::array<double, kChannels> channelValues(const pulvek::ExtremumGroup& peaks,
                                            std::span<const dictionary::SpectrRecord> spectr) {
    std::array<double, kChannels> value{};
    // Peaks come strongest first; the first empty one ends the list even when later entries
    // hold something.
    for (std::size_t n = 1; n <= pulvek::ExtremumGroup{}.EXTREMUMVALUE.size(); ++n) {
        const double peak = peaks.EXTREMUMVALUE[n];
        if (peak == 0) break;
        const dictionary::SpectrRecord* row = spectrRowAt(peaks.EXTREMUMINDEX[n], spectr);
        if (!row) continue;
        for (int pair = 0; pair < 2; ++pair) {
            const std::int32_t channel = row->NUMBERCHANELL[pair];
            if (channel >= 1 && channel <= kChannels) {
                value[channel - 1] += peak * row->VALUECHANELL[pair];
            }
        }
    }

    double largest = 0;
    for (double v : value) largest = std::max(largest, std::fabs(v));
    // Nothing reached a channel: there is no scale to take, and the chart shows nothing.
    if (largest == 0 || !std::isfinite(largest)) return {};
    double sum = 0;
    for (double& v : value) {
        v = pulvek::roundToDecimals(v * 50 / largest + 50, 2);
        sum += v;
    }
    if (sum == 0) return {};
    for (double& v : value) v = pulvek::roundToDecimals(v / sum * 100, 2);
    return value;
}

}  // namespace exam
