#include "korvan/retro/dynamics.h"

#include <iterator>
#include <unordered_map>

#include "dictionary/dates.h"
#include "korvan/retro/numbers.h"
#include "platform/text.h"
#include "pulvek/numeric.h"

namespace korvan::retro {

const char* const kGroupTitles[kIndicatorGroups] = {
    "Статистические показатели", "Гистографический анализ", "Скатерограмма",
    "Ортостатическая проба",     "Спектральный анализ",     "Нарушения корвана"};

namespace {

using exam::Index;

// An index as the chart takes it: its caption, group and value are the catalogue's, but for two
// captions the list has always shown in a form of its own.
constexpr Indicator charted(Index index, int code, int decimals, double lower, double upper,
                            const char* caption = nullptr) {
    const exam::IndexInfo& info = exam::indexInfo(index);
    return {int(info.section) + 1,
            caption ? caption : info.caption,
            code,
            decimals,
            lower,
            upper,
            index};
}

// The norms are in the unit of the value charted. rNN and SDNN are charted in ms, as stored, so
// their bounds (0.8 .. 1 s and 0.04 .. 0.08 s) are stated in ms too; the variation range is
// charted in s, as stored, under a caption that says so.
constexpr Indicator kIndicators[] = {
    charted(Index::CSS, 1, 0, 60, 75),
    charted(Index::NN50, 28, 0, 0, 0, "NN 50"),
    charted(Index::PNN50, 29, 2, 10, 49),
    charted(Index::PARS, 2, -1, 0, 4),
    charted(Index::MATO, 3, 2, 800, 1000),
    charted(Index::SKO, 4, 2, 40, 80),
    charted(Index::RMSSD, 30, 1, 15, 39),
    charted(Index::CV, 5, 2, 2, 8),
    charted(Index::AS, 6, 2, -1, 1),
    charted(Index::EX, 7, 2, -1, 1),
    charted(Index::CSS_CD, 8, 2, 3.5, 5.5),
    charted(Index::MO, 11, 2, 0.8, 1),
    charted(Index::AMO, 12, 0, 30, 50),
    charted(Index::VR, 13, 2, 0.15, 0.3),
    charted(Index::IVR, 14, 0, 30, 400),
    charted(Index::PAPR, 15, 0, 0, 0),
    charted(Index::VPR, 16, 2, 0, 0),
    charted(Index::INB, 17, 0, 50, 200),
    charted(Index::SCATTERHEAP, 31, 2, 0, 0),
    charted(Index::K_30_15, 41, 2, 0, 0),
    charted(Index::SO_MS2, 50, 2, 0, 0),
    charted(Index::SM_MS2, 51, 2, 0, 0),
    charted(Index::SD_MS2, 52, 2, 0, 0),
    charted(Index::SO, 53, 2, 15, 25),
    charted(Index::SM, 54, 2, 15, 45),
    charted(Index::SD, 55, 2, 15, 35),
    charted(Index::IC, 56, 1, 1, 2),
    charted(Index::IAPNC, 57, 1, 0.5, 2),
    charted(Index::TM, 58, 1, 0, 0),
    charted(Index::TD, 59, 1, 0, kOpenUpperBound),
    charted(Index::ES, 60, 0, 0, 4),
    charted(Index::GRES, 61, 0, 0, 1, "Групповые экстрасистолы, шт."),
};

// Each index and each code once, and the groups in their order, each one stretch of the list:
// a code finds its own index, and a tab lists its group whole.
static_assert([] {
    int seen[exam::kIndexCount] = {};
    for (std::size_t i = 0; i < std::size(kIndicators); ++i) {
        if (++seen[std::size_t(kIndicators[i].index)] > 1) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kIndicators[j].code == kIndicators[i].code) return false;
        }
        if (i > 0 && kIndicators[i].group < kIndicators[i - 1].group) return false;
    }
    return true;
}());

// a <= b under the REAL comparison rule (equal within 2^-50 of either).
bool notAbove(double a, double b) {
    return a < b || pulvek::realEquals(a, b);
}

}  // namespace

std::span<const Indicator> indicators() {
    return kIndicators;
}

std::vector<const Indicator*> groupIndicators(int group) {
    std::vector<const Indicator*> out;
    for (const Indicator& i : kIndicators) {
        if (i.group == group) out.push_back(&i);
    }
    return out;
}

const Indicator* indicatorByCode(int code) {
    for (const Indicator& i : kIndicators) {
        if (i.code == code) return &i;
    }
    return nullptr;
}

std::string normText(double lower, double upper) {
    if (lower == 0 && upper == 0) return "- Норма";
    if (upper == kOpenUpperBound) return "- Норма (более " + plainNumber(lower) + ")";
    if (upper < lower) return "- Норма (менее " + plainNumber(lower) + ")";
    return "- Норма (" + plainNumber(lower) + " - " + plainNumber(upper) + ")";
}

double chartValue(const Indicator& indicator, const dictionary::ExaminationIndices& indices) {
    const double v = exam::indexInfo(indicator.index).value(indices);
    return indicator.decimals < 0 ? v : roundedTo(v, indicator.decimals);
}

bool withinNorm(const Indicator& indicator, double chartedValue) {
    if (!indicator.hasNorm()) return true;
    return notAbove(indicator.lower, chartedValue) && notAbove(chartedValue, indicator.upper);
}

DynamicsChart dynamicsChart(const ResultQueue& queue, const Indicator& indicator) {
    DynamicsChart chart;
    chart.columns.reserve(queue.size());
    std::unordered_map<std::string, std::size_t> clusterOf;
    for (const QueueEntry& e : queue) {
        DynamicsColumn c;
        c.value = chartValue(indicator, e.indices);
        c.colour = withinNorm(indicator, c.value) ? kNodeGreen : kNodeRed;
        const std::string date = dictionary::formatDate(e.RESDATE);
        const auto [it, added] = clusterOf.try_emplace(date, chart.clusters.size());
        if (added) chart.clusters.push_back(date);
        c.cluster = it->second;
        c.name = std::string(platform::text::clip(e.patient->FULLNAME)) + " - " + date + " " +
                 dictionary::formatTimeHms(e.RESTIME);
        chart.columns.push_back(std::move(c));
    }
    return chart;
}

}  // namespace korvan::retro
