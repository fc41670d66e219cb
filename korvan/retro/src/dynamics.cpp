#include "korvan/retro/dynamics.h"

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

using X = dictionary::ExaminationIndices;

// The norms are in the unit of the value charted. rNN and SDNN are charted in ms, as stored, so
// their bounds (0.8 .. 1 s and 0.04 .. 0.08 s) are stated in ms too; the variation range is
// charted in s, as stored, under a caption that says so.
const Indicator kIndicators[] = {
    {1, "ЧСС, уд/мин", 1, 0, 60, 75, [](const X& x) { return x.CSS; }},
    {1, "NN 50", 28, 0, 0, 0, [](const X& x) { return double(x.NN50); }},
    {1, "pNN50", 29, 2, 10, 49, [](const X& x) { return x.PNN50; }},
    {1, "ПАРС, усл. ед.", 2, -1, 0, 4, [](const X& x) { return double(x.PARS); }},
    {1, "rNN - Математическое ожидание, мс", 3, 2, 800, 1000, [](const X& x) { return x.MATO; }},
    {1, "SDNN - Среднеквадратическое отклонение, мс", 4, 2, 40, 80,
     [](const X& x) { return x.SKO; }},
    {1, "RMSSD, мс", 30, 1, 15, 39, [](const X& x) { return x.RMSSD; }},
    {1, "CV - Коэффициент вариации, %", 5, 2, 2, 8, [](const X& x) { return x.CV; }},
    {1, "Ass - Асимметрия", 6, 2, -1, 1, [](const X& x) { return x.AS; }},
    {1, "Ex - Эксцесс", 7, 2, -1, 1, [](const X& x) { return x.EX; }},
    {1, "ЧСС/ЧД", 8, 2, 3.5, 5.5, [](const X& x) { return x.CSS_CD; }},
    {2, "MO - Мода, с", 11, 2, 0.8, 1, [](const X& x) { return x.MO; }},
    {2, "AMO - Амплитуда моды, %", 12, 0, 30, 50, [](const X& x) { return x.AMO; }},
    {2, "MxDMn - Вариационный размах, с", 13, 2, 0.15, 0.3, [](const X& x) { return x.VR; }},
    {2, "AMO/MxDMn - Индекс вегетативного равновесия, усл. ед.", 14, 0, 30, 400,
     [](const X& x) { return x.IVR; }},
    {2, "AMO/MO - Показатель адекватности процессов регуляции, усл. ед.", 15, 0, 0, 0,
     [](const X& x) { return x.PAPR; }},
    {2, "1/(MO*MxDMn) - Вегетативный показатель равновесия, усл. ед.", 16, 2, 0, 0,
     [](const X& x) { return x.VPR; }},
    {2, "SI - Стресс-индекс (Индекс напряжения), усл. ед.", 17, 0, 50, 200,
     [](const X& x) { return x.INB; }},
    {3, "Кучность, усл. ед.", 31, 2, 0, 0, [](const X& x) { return x.SCATTERHEAP; }},
    {4, "K30/15", 41, 2, 0, 0, [](const X& x) { return x.K_30_15; }},
    {5, "VLF - Мощность медленных волн 2-го порядка, мс^2", 50, 2, 0, 0,
     [](const X& x) { return x.SO_MS2; }},
    {5, "LF - Мощность медленных волн 1-го порядка, мс^2", 51, 2, 0, 0,
     [](const X& x) { return x.SM_MS2; }},
    {5, "HF - Мощность дыхательных волн, мс^2", 52, 2, 0, 0, [](const X& x) { return x.SD_MS2; }},
    {5, "VLF - Мощность медленных волн 2-го порядка, %", 53, 2, 15, 25,
     [](const X& x) { return x.SO; }},
    {5, "LF - Мощность медленных волн 1-го порядка, %", 54, 2, 15, 45,
     [](const X& x) { return x.SM; }},
    {5, "HF - Мощность дыхательных волн, %", 55, 2, 15, 35, [](const X& x) { return x.SD; }},
    {5, "(VLF+LF)/HF - Индекс централизации, усл. ед.", 56, 1, 1, 2,
     [](const X& x) { return x.IC; }},
    {5, "VLF/LF - Индекс активации подкоркового НЦ, усл. ед.", 57, 1, 0.5, 2,
     [](const X& x) { return x.IAPNC; }},
    {5, "Оценка длительности медленных волн, с", 58, 1, 0, 0, [](const X& x) { return x.TM; }},
    {5, "Оценка длительности дыхательных волн, с", 59, 1, 0, kOpenUpperBound,
     [](const X& x) { return x.TD; }},
    {6, "Экстрасистолы, шт.", 60, 0, 0, 4, [](const X& x) { return double(x.ES); }},
    {6, "Групповые экстрасистолы, шт.", 61, 0, 0, 1, [](const X& x) { return double(x.GRES); }},
};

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
    const double v = indicator.value(indices);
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
