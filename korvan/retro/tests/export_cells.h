#pragma once
// The cells of an export file, for the export's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace korvan::retro::testing {

// The lines of an export (UTF-8), split at CR LF; each line's cells split at TAB.
inline std::vector<std::vector<std::string>> cellsOf(const std::string& cp1251) {
    const std::string text = platform::text::fromCp1251(cp1251);
    std::vector<std::vector<std::string>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        const std::string line = text.substr(pos, end - pos);
        std::vector<std::string> cells;
        std::size_t c = 0;
        while (c < line.size()) {
            const std::size_t tab = line.find('\t', c);
            if (tab == std::string::npos) break;
            cells.push_back(line.substr(c, tab - c));
            c = tab + 1;
        }
        EXPECT_EQ(c, line.size()) << "every line ends with a TAB: " << line;
        lines.push_back(cells);
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    return lines;
}

}  // namespace korvan::retro::testing
