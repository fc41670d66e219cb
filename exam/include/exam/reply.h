#pragma once
// The result arrays of the reply record to a calling program: the twelve channel values
// normalised, paired into twelve cyclic magnitudes, and summed into the receiving program's
// own groupings of two, three, four and seven.

#include <array>
#include <span>

#include "dictionary/import_group.h"
#include "dictionary/records.h"
#include "exam/channels.h"
#include "pulvek/groups.h"

namespace exam {

// Normalises by the integer sum: S runs over the elements (or their magnitudes), truncated
// toward zero after every addition, then every element := element / S * 100. A sum of 0
// leaves every element 0 rather than dividing by it.
void normaliseByIntegerSum(std::span<double> values, bool sumOfMagnitudes = false);

// Clears the seven arrays of the reply and fills them from the twelve channel values
// ([k-1] is channel k). Divisions by a zero sum give 0, never NaN or infinity.
void fillReplyArrays(dictionary::ImportGroup& reply, const std::array<double, kChannels>& channels);

// The whole computation from the examination's spectral peaks and the SPECTR table in its key
// order: the channel values, then the arrays.
void fillReplyArrays(dictionary::ImportGroup& reply, const pulvek::ExtremumGroup& peaks,
                     std::span<const dictionary::SpectrRecord> spectr);

}  // namespace exam
