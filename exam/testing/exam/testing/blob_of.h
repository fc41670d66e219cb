#pragma once
// For tests: the analysis BLOB of chosen groups, as an examination stores it.

#include <vector>

#include "pulvek/groups.h"

namespace exam::testing {

// The BLOB of groups as given: an examination with chosen values.
inline std::vector<std::uint8_t> blobOf(const pulvek::KorvanGroup& korvan,
                                        const pulvek::ExtremumGroup& extremum) {
    return pulvek::encodeAnalysisBlob(korvan, extremum);
}

}  // namespace exam::testing
