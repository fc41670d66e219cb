// Reading files that come from outside: regular files only, within a size limit.

#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/mutations.h"
#include "platform/testing/special_files.h"

namespace platform::text {
namespace {

using Kind = InputError::Kind;

// The regular file holds 8 bytes, "800\n812\n", so limits of 100 and 8 read it while a limit of 7
// refuses it as TooLarge.
TEST(FaultInputFile, OnlyARegularFileIsReadAndNothingBlocks) {
    platform::testing::SpecialFiles special;
    const auto regular = special.root() / "rr.txt";
    std::ofstream(regular, std::ios::binary) << "800\n812\n";

    InputError error;
    const auto content = readInputFile(regular, 100, &error);
    ASSERT_TRUE(content) << error.message;
    EXPECT_EQ(*content, "800\n812\n");

    // Each case must fail at once with NotRegular and a message holding its word and path; a
    // blocking open of the FIFO would wait until the SpecialFiles writer released it.
    for (const auto& c : special.cases()) {
        SCOPED_TRACE(c.what);
        // The error is reset so that a kind left by an earlier case cannot pass the check.
        error = {};
        EXPECT_FALSE(readInputFile(c.path, 100, &error));
        EXPECT_EQ(error.kind, Kind::NotRegular);
        EXPECT_NE(error.message.find(c.word), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.path.string()), std::string::npos) << error.message;
    }

    struct Case {
        const char* what;
        std::filesystem::path path;
        std::size_t limit;
        Kind kind;
    };
    const Case failures[] = {
        {"a missing file", special.root() / "none.txt", 100, Kind::Missing},
        {"a file over the limit", regular, 7, Kind::TooLarge},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        error = {};
        EXPECT_FALSE(readInputFile(c.path, c.limit, &error));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_NE(error.message.find(c.path.string()), std::string::npos) << error.message;
    }
    EXPECT_TRUE(readInputFile(regular, 8, &error)) << "a file exactly at the limit is read";
}

TEST(FaultInputFile, MutationsAreTheSameOnEveryRun) {
    const std::string sample = "0.000\t0\t0\n0.004\t0.01\t0.02\n";
    // The same sample and seed must give the same 50 variants, while a different seed must give a
    // different list.
    const auto a = platform::testing::mutations(sample, 50, 7);
    EXPECT_EQ(a, platform::testing::mutations(sample, 50, 7));
    EXPECT_NE(a, platform::testing::mutations(sample, 50, 8));
    std::size_t changed = 0;
    // The bool adds 0 or 1, counting the variants that differ from the sample.
    for (const auto& m : a) changed += m != sample;
    EXPECT_GE(changed, 45u);  // a few edits may cancel out, most do not
}

}  // namespace
}  // namespace platform::text
