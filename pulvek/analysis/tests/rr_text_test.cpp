/*
 * Tests the RR text reader: parseRRText takes one whole number of milliseconds per line, and
 * readRRTextFile does the same for a file. Accepted text gives the intervals in order. Rejected
 * text gives an empty series and an error with its kind, its 1-based line and "line N" in the
 * message. Too many lines, unreadable paths and the range 1 to 305000 ms are each checked at their
 * edges.
 */
#include "pulvek/rr_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pulvek/groups.h"

using namespace pulvek;

namespace {

TEST(RRText, ReadsOneWholeNumberPerLine) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::int32_t> rr;
    };
    // LF or CR LF endings, no final newline and blanks or tabs around the number are all accepted;
    // empty text is an empty series, not an error.
    const std::vector<Case> cases = {
        {"LF, final newline", "800\n812\n790\n", {800, 812, 790}},
        {"CR LF, no final newline", "800\r\n812\r\n790", {800, 812, 790}},
        {"blanks and tabs around", "  800\t\n\t812  \n", {800, 812}},
        {"empty file", "", {}},
        {"both ends of the range", "1\n305000\n", {1, 305000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RRTextResult r = parseRRText(c.text);
        ASSERT_TRUE(r.ok()) << r.error->message;
        EXPECT_EQ(r.rrMs, c.rr);
    }
}

TEST(RRText, RejectsAnythingElseWithItsLine) {
    using Kind = RRTextError::Kind;
    struct Case {
        const char* text;
        Kind kind;
        std::size_t line;
    };
    // Blank, signed, decimal and two-number lines are BadLine, but "-800" is OutOfRange while
    // "+800" is BadLine. Zero, values over 305000 and a 20-digit number beyond int32 are
    // OutOfRange too.
    const std::vector<Case> cases = {
        {"800\nabc\n", Kind::BadLine, 2},       {"800\n\n812\n", Kind::BadLine, 2},
        {"800\n812.5\n", Kind::BadLine, 2},     {"800 812\n", Kind::BadLine, 1},
        {"+800\n", Kind::BadLine, 1},           {"800\n   \n", Kind::BadLine, 2},
        {"800\n0\n", Kind::OutOfRange, 2},      {"-800\n", Kind::OutOfRange, 1},
        {"800\n305001\n", Kind::OutOfRange, 2}, {"99999999999999999999\n", Kind::OutOfRange, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RRTextResult r = parseRRText(c.text);
        ASSERT_FALSE(r.ok());
        // No partial series is returned on error.
        EXPECT_TRUE(r.rrMs.empty());
        EXPECT_EQ(r.error->kind, c.kind);
        EXPECT_EQ(r.error->line, c.line);
        EXPECT_NE(r.error->message.find("line " + std::to_string(c.line)), std::string::npos)
            << r.error->message;
    }
}

TEST(RRText, AtMostOneSeriesOfIntervals) {
    std::string text;
    // Exactly kMaxRR lines are accepted; one more gives TooMany at line kMaxRR + 1, the first line
    // over the limit.
    for (std::size_t i = 0; i < kMaxRR; ++i) text += "800\n";
    EXPECT_EQ(parseRRText(text).rrMs.size(), kMaxRR);
    text += "800\n";
    const RRTextResult r = parseRRText(text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, RRTextError::Kind::TooMany);
    EXPECT_EQ(r.error->line, kMaxRR + 1);
}

TEST(RRText, Files) {
    // The process id in the name keeps concurrent runs from sharing a directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("pulvek_rr_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "series.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(file) << "800\r\n812\r\n";
    const RRTextResult r = readRRTextFile(file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rrMs, (std::vector<std::int32_t>{800, 812}));

    for (const auto& bad : {dir / "missing.txt", dir}) {
        const RRTextResult e = readRRTextFile(bad);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.error->kind, RRTextError::Kind::CannotRead);
        EXPECT_EQ(e.error->line, 0u);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
