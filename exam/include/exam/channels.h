#pragma once
// The twelve channel values of an examination: its strongest spectral peaks mapped through the
// knowledge base's spectral grid onto twelve channels, scaled and taken as percentages of their
// sum. The results window charts them; the reply to a calling program is built from them.

#include <array>
#include <span>

#include "dictionary/records.h"
#include "pulvek/groups.h"

namespace exam {

inline constexpr int kChannels = 12;

// [k-1] is channel k. Each value lies in 0..100 and the twelve add up to 100 within the
// rounding to hundredths. When no peak reaches any channel every value is 0.
// `spectr` is the SPECTR table in ascending frequency (its key order).
std::array<double, kChannels> channelValues(const pulvek::ExtremumGroup& peaks,
                                            std::span<const dictionary::SpectrRecord> spectr);

// The SPECTR row of a grid index (frequency index / 200 Hz): the first in key order whose
// frequency times 200, rounded, is the index; null when none is.
const dictionary::SpectrRecord* spectrRowAt(std::int32_t gridIndex,
                                            std::span<const dictionary::SpectrRecord> spectr);

}  // namespace exam
