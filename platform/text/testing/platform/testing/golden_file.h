#pragma once
// For tests: a whole output compared with its golden file kept in the project. After an
// intended change, KORVAN_UPDATE_GOLDEN=1 in the environment writes the file instead, and its
// difference is reviewed before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform::testing {

// Compares `actual` with the golden file; with KORVAN_UPDATE_GOLDEN set the file is written
// instead. A difference fails the test with the first lines that differ.
inline void expectGolden(const std::filesystem::path& golden, const std::string& actual) {
    if (std::getenv("KORVAN_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden << " is missing; KORVAN_UPDATE_GOLDEN=1 writes it";
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (want == actual) return;
    std::istringstream a(want), b(actual);
    std::string la, lb, differences;
    int shown = 0;
    for (int n = 1; shown < 10; ++n) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA && !moreB) break;
        if (!moreA) la = "(end)";
        if (!moreB) lb = "(end)";
        if (la == lb) continue;
        differences +=
            "line " + std::to_string(n) + "\n  golden: " + la + "\n  now:    " + lb + "\n";
        ++shown;
    }
    ADD_FAILURE() << golden.filename() << " differs (KORVAN_UPDATE_GOLDEN=1 writes it again):\n"
                  << differences;
}

}  // namespace platform::testing
