#pragma once
// Analysis BLOBs as the examination table stores them, built from chosen indices, for the
// tests of the search and of the windows over it.

#include <memory>
#include <span>
#include <vector>

#include "dictionary/session.h"
#include "pulvek/groups.h"

namespace korvan::retro::testing {

// The KORVANGROUP whose indices are these (the fields the search copies; the rest zero).
inline std::unique_ptr<pulvek::KorvanGroup> groupWith(const dictionary::ExaminationIndices& x) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    dictionary::forEachStoredIndex([&](const char*, auto at) { at(*g) = at(x); });
    return g;
}

inline std::vector<std::uint8_t> blobWith(const dictionary::ExaminationIndices& x) {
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

}  // namespace korvan::retro::testing
