#pragma once
// For tests: the analysis BLOB of chosen groups, as an examination stores it.

#include <span>
#include <vector>

#include "pulvek/groups.h"

namespace korvan::exam::testing {

// The BLOB of groups as given: an examination with chosen values.
inline std::vector<std::uint8_t> blobOf(const pulvek::KorvanGroup& korvan,
                                        const pulvek::ExtremumGroup& extremum) {
    std::vector<std::uint8_t> k(pulvek::kKorvanGroupBytes), e(pulvek::kExtremumGroupBytes);
    pulvek::writeBytes(korvan,
                       std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(k.data(), k.size()));
    pulvek::writeBytes(extremum,
                       std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(e.data(), e.size()));
    return pulvek::makeAnalysisBlob(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(k.data(), k.size()),
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(e.data(), e.size()));
}

}  // namespace korvan::exam::testing
