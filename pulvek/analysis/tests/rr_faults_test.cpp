// The RR text reader against names that are not files and mutations of real series.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/mutations.h"
#include "platform/testing/special_files.h"
#include "pulvek/groups.h"
#include "pulvek/rr_text.h"

using namespace pulvek;

namespace {

TEST(FaultRRTextFile, NamesThatAreNotFilesAreRefusedWithoutBlocking) {
    // Each case gives a path, a description and a word that the error message must contain.
    platform::testing::SpecialFiles special;
    for (const auto& c : special.cases()) {
        SCOPED_TRACE(c.what);
        const RRTextResult r = readRRTextFile(c.path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->kind, RRTextError::Kind::CannotRead);
        // The message must name the case's word.
        EXPECT_NE(r.error->message.find(c.word), std::string::npos) << r.error->message;
    }
}

// The series of record 100's reference beats (their differences, ms), one a line.
std::string realSeries() {
    // The file holds pairs of a beat time in ms and a beat code; only the time is used.
    const auto ref =
        std::filesystem::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100" / "100-first305s.ref";
    std::ifstream in(ref);
    std::string text;
    long ms = 0, previous = -1;
    std::string code;
    // Extraction stops at the first failure, so an unreadable file gives empty text.
    while (in >> ms >> code) {
        // The first time only seeds previous; each later time adds one interval, ended with CR LF.
        if (previous >= 0) text += std::to_string(ms - previous) + "\r\n";
        previous = ms;
    }
    return text;
}

TEST(FaultFuzzRRText, MutatedSeriesGiveAnErrorWithItsLineOrIntervalsInRange) {
    std::vector<std::string> samples = {"812\n790\n805\n  820\t\n798\n801\n760\n"};
    // The real series is added only when its file gives data, so the test still runs on the small
    // sample alone.
    if (const std::string real = realSeries(); !real.empty()) samples.push_back(real);
    // Raised per sample, so each sample gets its own repeatable stream of 200 mutations.
    std::uint32_t seed = 3112;
    std::size_t read = 0, refused = 0;
    for (const std::string& sample : samples) {
        for (const std::string& text : platform::testing::mutations(sample, 200, seed++)) {
            const RRTextResult r = parseRRText(text);
            // A refused text must leave no partial intervals, and its line number is 1-based and
            // appears as "line N" in the message.
            if (!r.ok()) {
                ++refused;
                EXPECT_TRUE(r.rrMs.empty());
                ASSERT_GE(r.error->line, 1u);
                EXPECT_NE(r.error->message.find("line " + std::to_string(r.error->line)),
                          std::string::npos)
                    << r.error->message;
                continue;
            }
            // Accepted text holds at most kMaxRR intervals, each from 1 to kMaxIntervalMs.
            ++read;
            ASSERT_LE(r.rrMs.size(), kMaxRR);
            for (const std::int32_t rr : r.rrMs) {
                ASSERT_GE(rr, 1);
                ASSERT_LE(rr, kMaxIntervalMs);
            }
        }
    }
    // Both outcomes must occur: the mutations neither all break nor all keep the format.
    EXPECT_GT(read, 0u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
