// Reading the signal import text exactly and resampling it to the device rate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vasto2_signal.h"

namespace platform::vasto2 {
namespace {

// Each value is read in millivolts and stored as integer nanovolts, and a half rounds away from
// zero. For example, 1.0000005 is 1000000.5 nV and becomes 1000001, while 0.00000049 is 0.49 nV
// and becomes 0. Spaces around the value are allowed.
TEST(SignalText, DecimalsAreReadExactly) {
    struct Case {
        const char* value;
        std::int64_t nanovolts;
    };
    const Case cases[] = {
        {"2.01", 2010000},  // 2.01 * 1000 in binary floating point is 2009.999...
        {"-0.1450", -145000},   {"+.5", 500000},          {"3", 3000000},    {"7.", 7000000},
        {"1.0000005", 1000001}, {"-1.0000005", -1000001}, {"0.00000049", 0}, {" 4.25 ", 4250000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        const auto points = parseSignalText(std::string("0.5\t") + c.value + "\t0\n", &error);
        ASSERT_TRUE(points) << error;
        ASSERT_EQ(points->size(), 1u);
        EXPECT_EQ((*points)[0].valueNv, c.nanovolts);
        EXPECT_EQ((*points)[0].timeNs, 500000000);
    }
}

TEST(SignalText, MalformedTextIsAnErrorNamingTheLine) {
    struct Case {
        const char* text;
        const char* inMessage;
    };
    // Fields separated by spaces instead of tabs are refused. An empty text, or one that holds
    // only line ends, has no signal.
    const Case cases[] = {
        {"0\t1\t1\n0.001 2 2\n", "line 2"},  {"0\tabc\t0\n", "value"}, {"x\t1\t0\n", "time"},
        {"0\t1.2.3\t0\n", "line 1"},         {"0\t1e3\t0\n", "value"}, {"0\t\t0\n", "value"},
        {"0\t3000000\t0\n", "out of range"}, {"", "no signal"},        {"\n\r\n", "no signal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseSignalText(c.text, &error));
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
}

TEST(SignalText, BackwardTimeEndsTheSignalAndLineEndsMayBeCrLf) {
    // The first line has only two fields and is accepted, and the blank CR LF line is skipped. The
    // line at 0.001 s goes back in time, so it ends the signal and the later line at 0.004 s is
    // dropped.
    const auto points =
        parseSignalText("0\t1\r\n0.002\t2\t9\r\n\r\n0.001\t3\t0\r\n0.004\t4\t0\r\n");
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 2u);  // the third value line goes back in time
    EXPECT_EQ((*points)[1].timeNs, 2000000);
    EXPECT_EQ((*points)[1].valueNv, 2000000);
}

TEST(SignalResample, LinearBetweenLinesRoundedToMicrovolts) {
    // 250 values per second, resampled to 1000: three points between each pair of lines.
    const auto points = parseSignalText(
        "0.000\t0\t0\n0.004\t0.01\t0.02\n0.008\t2.01\t0\n0.008\t-1.5\t0\n"
        "0.010\t-1.5\t0\n0.012\t-1.501\t0\n");
    ASSERT_TRUE(points);
    // Samples between 0 and 4 ms run 2.5, 5 and 7.5 uV, which round to 3, 5 and 8. The sample at 7
    // ms still heads toward 2.01 mV, but at 8 ms the second line with that time, -1.5 mV, gives
    // the value. At 11 ms, -1500.5 rounds to -1501.
    const std::vector<std::int32_t> expected = {0,    3,     5,     8,     10,    510,  1010,
                                                1510, -1500, -1500, -1500, -1501, -1501};
    EXPECT_EQ(resampleUv(*points, 1000), expected);
    // At 500 per second every other sample; a single line gives one sample.
    EXPECT_EQ(resampleUv(*points, 500),
              (std::vector<std::int32_t>{0, 5, 10, 1010, -1500, -1500, -1501}));
    EXPECT_EQ(resampleUv(*parseSignalText("3\t-0.2"), 1000), std::vector<std::int32_t>{-200});
}

TEST(SignalFile, MissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(readSignalFile("/nonexistent/signal.Hrv", &error));
    // The error must name the missing path. The test recording, short.Hrv, holds six points.
    EXPECT_NE(error.find("/nonexistent/signal.Hrv"), std::string::npos);
    const auto points = readSignalFile(std::string(VASTO2_TEST_DATA) + "/short.Hrv", &error);
    ASSERT_TRUE(points) << error;
    EXPECT_EQ(points->size(), 6u);
}

}  // namespace
}  // namespace platform::vasto2
