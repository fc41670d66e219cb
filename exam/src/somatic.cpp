/*
 * Marks each of twelve channel values as tending to hyper- or hypofunction, judged against the
 * mean of the values present. It then builds the somatic text from the matching fsys descriptions
 * and writes it out as a fixed-width record. somaticText calls somaticMarks first. Hyperfunction
 * entries are listed by value and hypofunction entries by their stored difference, largest first.
 */
#include "exam/somatic.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "bounds.h"
#include "platform/text.h"
#include "pulvek/numeric.h"

namespace exam {
namespace {

using detail::above;
using detail::atMost;
using detail::below;

struct Entry {
    int channel;  // 1..12
    double key;   // value or difference: the larger first
};

void appendPiece(std::string& text, std::string_view piece) {
    text += platform::text::clip(piece);
}

}  // namespace

SomaticMarks somaticMarks(const std::array<double, kChannels>& v) {
    SomaticMarks m;
    double lowest = 100, highest = -100, sum = 0;
    int n = 0;
    for (double x : v) {
        // Zero and non-finite values count as absent: they take no part in the mean and are never
        // marked.
        if (x == 0 || !std::isfinite(x)) continue;
        sum += x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        ++n;
    }
    // Without a value present there is no mean to judge against.
    if (n == 0) return m;
    const double mean = sum / n;
    const double spreadUp = (highest - mean) / 3;
    const double spreadDown = (mean - lowest) / 3;
    // Too little spread above the mean leaves every channel unmarked. With present values 10, 40
    // and 70, the mean is 40 and both spreads are 10, so low is 20 and a channel from 50 to 100 is
    // marked hyper.
    if (below(spreadUp, 1)) return m;

    const double low = mean - 2 * spreadDown;
    for (int k = 0; k < kChannels; ++k) {
        const double x = v[k];
        if (x != 0 && std::isfinite(x) && above(x, low) && atMost(mean + spreadDown, x) &&
            atMost(x, 100)) {
            m.mark[k] = SystemMark::Hyperfunction;
        }
    }
    // Channels are visited in index order, so the first hyper channel to reach a partner 3, 6 or 9
    // places round claims it and sets its difference. The partner must lie below low and more than
    // 3 * spreadDown under the hyper value: 10 against 70 leaves a gap of 60, over 30, and 60 is
    // stored.
    for (int i = 0; i < kChannels; ++i) {
        if (m.mark[i] != SystemMark::Hyperfunction) continue;
        for (int step : {3, 6, 9}) {
            const int j = (i + step) % kChannels;
            const double gap = v[i] - v[j];
            if (v[j] != 0 && std::isfinite(v[j]) && m.mark[j] == SystemMark::None &&
                below(v[j], low) && above(gap, 3 * spreadDown)) {
                m.mark[j] = SystemMark::Hypofunction;
                m.difference[j] = std::int64_t(std::trunc(gap));
            }
        }
    }
    return m;
}

std::string somaticText(const std::array<double, kChannels>& values, std::uint8_t sex,
                        std::span<const dictionary::FsysRecord> fsys) {
    const SomaticMarks m = somaticMarks(values);
    std::string text;
    appendPiece(text,
                "СОМАТИЧЕСКИЕ ОСОБЕННОСТИ УКАЗЫВАЮТ НА ПРЕДРАСПОЛОЖЕННОСТЬ К СЛЕДУЮЩИМ "
                "ФУНКЦИОНАЛЬНЫМ НАРУШЕНИЯМ:\r\n\r\n");
    appendPiece(text, "НАРУШЕНИЯ, ОПРЕДЕЛЯЕМЫЕ ТЕНДЕНЦИЕЙ К ГИПЕРФУНКЦИИ СИСТЕМ:\r\n");

    const auto appendTexts = [&](SystemMark which, bool byDifference) {
        std::vector<Entry> entries;
        for (int k = 0; k < kChannels; ++k) {
            if (m.mark[k] != which) continue;
            entries.push_back({k + 1, byDifference ? double(m.difference[k]) : values[k]});
        }
        // stable_sort keeps channel order among equal keys.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key > b.key; });
        for (const Entry& e : entries) {
            const auto row = std::find_if(fsys.begin(), fsys.end(), [&](const auto& r) {
                return r.NUMBERCHANELL == e.channel;
            });
            // A channel with no fsys row, or any sex other than 1 or 2, adds no text.
            if (row == fsys.end() || (sex != 1 && sex != 2)) continue;
            const bool hyper = which == SystemMark::Hyperfunction;
            const std::string& memo = sex == 1 ? (hyper ? row->MEMTXTMP : row->MEMTXTMM)
                                               : (hyper ? row->MEMTXTWP : row->MEMTXTWM);
            appendPiece(text, memo);
            text += "\r\n";
        }
    };
    appendTexts(SystemMark::Hyperfunction, false);
    text += "\r\n";
    appendPiece(text, "НАРУШЕНИЯ, ОПРЕДЕЛЯЕМЫЕ ГИПОФУНКЦИЕЙ СИСТЕМ:\r\n");
    appendTexts(SystemMark::Hypofunction, true);
    return std::string(platform::text::leftChars(text, kSomaticTextChars));
}

bool writeSomaticFile(const std::filesystem::path& file, const std::string& text) {
    std::string record(platform::text::leftChars(text, kSomaticTextChars));
    const std::size_t chars = platform::text::charCount(record);
    // The record is padded with blanks to exactly kSomaticTextChars, counted by charCount, not by
    // bytes.
    if (chars < std::size_t(kSomaticTextChars)) record.append(kSomaticTextChars - chars, ' ');
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(record.data(), std::streamsize(record.size()));
    out.close();
    // Returns false when the file cannot be opened or when the write or close fails.
    return bool(out);
}

}  // namespace exam
