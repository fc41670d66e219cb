#pragma once
// The index dynamics: the indices that can be charted across the examinations found, in six
// groups, each with its caption, the rounding of its charted value and its norm; the norm text
// beside the legend; and the chart of one index - one column per examination, green within the
// norm and red outside, the columns of one day sharing a cluster labelled with the date.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "exam/index_catalogue.h"
#include "korvan/retro/result_queue.h"

namespace korvan::retro {

inline constexpr int kIndicatorGroups = exam::kIndexSections;

// The tab captions of the six groups, in order.
extern const char* const kGroupTitles[kIndicatorGroups];

struct Indicator {
    int group = 1;             // 1..6: the section of the index, counted from 1
    const char* caption = "";  // as the list shows it
    int code = 0;              // the index's code
    int decimals = 0;          // places the charted value is rounded to; -1: taken as it is
    double lower = 0;          // norm, in the unit of the charted value; both 0: no norm
    double upper = 0;
    exam::Index index = exam::Index::CSS;  // the catalogue's: the value charted

    bool hasNorm() const { return lower != 0 || upper != 0; }
};

// Every index in group order, and the rows of one group (1..6) in list order.
std::span<const Indicator> indicators();
std::vector<const Indicator*> groupIndicators(int group);
const Indicator* indicatorByCode(int code);

// An upper bound that stands for "no upper bound": the norm text then reads "более".
inline constexpr double kOpenUpperBound = 999999;

// "- Норма", "- Норма (60 - 75)", "- Норма (менее 5)", "- Норма (более 0)".
std::string normText(double lower, double upper);

// Windows colour values (red in the low byte).
inline constexpr std::uint32_t kNodeGreen = 0x00FF00;
inline constexpr std::uint32_t kNodeRed = 0x0000FF;
inline constexpr std::uint32_t kLegendGreen = 0x00C800;
inline constexpr std::uint32_t kLegendRed = 0x0000FF;

// The value charted for one examination: rounded to the row's places, sign kept.
double chartValue(const Indicator& indicator, const dictionary::ExaminationIndices& indices);
// Within [lower, upper] under the REAL comparison rule, or no norm at all.
bool withinNorm(const Indicator& indicator, double chartedValue);

struct DynamicsColumn {
    std::size_t cluster = 0;  // into DynamicsChart::clusters
    double value = 0;
    std::uint32_t colour = kNodeGreen;
    std::string name;  // the tip: "Иванов И.П. - 14.03.2007 10:42:17"
};

struct DynamicsChart {
    std::string series = "Изменение показателей";
    // Cluster labels (dd.mm.yyyy) in the order first met: a date met again reuses its cluster.
    std::vector<std::string> clusters;
    std::vector<DynamicsColumn> columns;  // in the order of the queue
};

DynamicsChart dynamicsChart(const ResultQueue& queue, const Indicator& indicator);

}  // namespace korvan::retro
