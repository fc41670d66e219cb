#pragma once
// The nine charts of the report: what each one is, and their queues (one entry per bar) filled
// from a patient's synthesis results or from an examination's measured results. Drawing them
// is chart_pictures.h's; this part is plain data.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/import_group.h"
#include "platform/lomtan.h"

namespace mirell {

// Colours as Windows colour values (red in the low byte).
namespace colour {
inline constexpr std::int32_t kRed = 255;
inline constexpr std::int32_t kGreen = 32768;
inline constexpr std::int32_t kYellow = 65535;
inline constexpr std::int32_t kBlue = 16711680;
inline constexpr std::int32_t kOlive = 32896;
}  // namespace colour

// In the order of the table of charts (and of their refreshes).
enum class ChartId {
    Graph2,
    Graph3,
    Graph4,
    Graph4_1,
    Graph4_2,
    Graph7,
    Graph121,
    Graph121_1,
    Graph122
};
inline constexpr int kChartCount = 9;

struct ChartDef {
    ChartId id;
    const char* control;     // "?GRAPH2"
    const char* seriesName;  // "A-B"
    bool horizontalBars;     // columns otherwise
    int entries;
    int textWidth;            // characters of an entry's text
    bool reversed;            // categories in reverse order of adding (the first at the top)
    const char* pictureName;  // "2": the picture files are Template/Lomt2.png and Dors2.png
    int section;              // the report section whose title the pictures follow
};
extern const std::array<ChartDef, kChartCount> kCharts;
const ChartDef& chartDef(ChartId id);

struct ChartEntry {
    double value = 0;
    std::int32_t colour = 0;  // Windows colour value
    std::string text;
    bool operator==(const ChartEntry&) const = default;
};
using ChartQueue = std::vector<ChartEntry>;
using ChartQueues = std::array<ChartQueue, kChartCount>;

inline ChartQueue& queueOf(ChartQueues& q, ChartId id) {
    return q[std::size_t(id)];
}
inline const ChartQueue& queueOf(const ChartQueues& q, ChartId id) {
    return q[std::size_t(id)];
}

// The values the charts take, whichever record they come from: R2 to R122 in the order of
// their entries.
struct ChartSource {
    std::array<double, 2> r2{};
    std::array<double, 3> r3{};
    std::array<double, 4> r4{};
    std::array<double, 7> r7{};
    std::array<double, 12> r121{};
    std::array<double, 12> r121_1{};
    std::array<double, 12> r122{};
};
// The synthesis group read in its second column, except REZULT7, read in its first.
ChartSource synthesisSource(const platform::lomtan::LomtanGroup& group);
// The examination's reply record: REZULT2 in its second column, the others as they are.
ChartSource measuredSource(const dictionary::ImportGroup& reply);

// The nine queues filled from the values. The two ratio charts divide by the sum S of the four
// temperament values; a sum of 0 gives both of their bars the value 0.
ChartQueues fillQueues(const ChartSource& source);

// The titles of the two fillings.
inline constexpr const char* kSynthesisTitle = "Реактивность";
inline constexpr const char* kMeasuredTitle = "Активность";

}  // namespace mirell
