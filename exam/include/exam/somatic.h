#pragma once
// The predisposition text of a patient: which of the twelve functional systems tend to
// hyperfunction and which to hypofunction, judged from the synthesis values PERS:REZULT121,
// with the knowledge base's texts for the patient's sex. The results window shows it and keeps
// it in a file while it is open.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "dictionary/records.h"
#include "exam/channels.h"

namespace exam {

inline constexpr int kSomaticTextChars = 10000;

enum class SystemMark : std::uint8_t { None = 0, Hypofunction = 2, Hyperfunction = 3 };

struct SomaticMarks {
    std::array<SystemMark, kChannels> mark{};  // [k-1] is channel k
    // For a hypofunction: the hyperfunctioning partner's value minus this one's, truncated
    // toward zero (kept whole, not cut to a byte); 0 otherwise.
    std::array<std::int64_t, kChannels> difference{};
};

// Values of 0 count as missing. Nothing is marked unless the largest value lies at least 3
// above the mean of the others that are present.
SomaticMarks somaticMarks(const std::array<double, kChannels>& values);

// FPTEXT: the headings, then the hyperfunction texts by value (largest first, channel order
// among equals), then the hypofunction texts by difference (likewise); at most 10,000
// characters. `fsys` is the FSYS table in key order; sex 1 takes the men's texts, 2 the
// women's, any other none.
std::string somaticText(const std::array<double, kChannels>& values, std::uint8_t sex,
                        std::span<const dictionary::FsysRecord> fsys);

// The file that holds the text while the results window is open: one record of 10,000
// characters, blank-padded, no line end. False when it could not be written.
bool writeSomaticFile(const std::filesystem::path& file, const std::string& text);

}  // namespace exam
