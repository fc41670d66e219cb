/*
 * Describes the nine report charts and turns examination results into their contents. The two
 * source functions copy one of two result groups into a ChartSource: the synthesis results or the
 * measured ones. fillQueues then turns that source into the nine queues of value, colour and
 * caption that the window and the chart pictures draw. Callers pick a source and pass it to
 * fillQueues. chartDef finds a chart's settings by the numeric value of its id.
 */
#include "mirell/charts.h"

#include <cmath>

#include "platform/text.h"

namespace mirell {

// The entries must stay in ChartId order, since chartDef indexes this array by the id's value.
const std::array<ChartDef, kChartCount> kCharts = {{
    {ChartId::Graph2, "?GRAPH2", "A-B", false, 2, 10, false, "2", 1},
    {ChartId::Graph3, "?GRAPH3", "Образ личности", false, 3, 10, false, "3", 2},
    {ChartId::Graph4, "?GRAPH4", "Темперамент", false, 4, 10, false, "4", 3},
    {ChartId::Graph4_1, "?GRAPH4_1", "Экстроверсия", false, 2, 15, false, "4_1", 3},
    {ChartId::Graph4_2, "?GRAPH4_2", "Стабильность", false, 2, 15, false, "4_2", 3},
    {ChartId::Graph7, "?GRAPH7", "Функциональные системы", true, 7, 30, true, "7", 4},
    {ChartId::Graph121, "?GRAPH121", "Физиологические особенности", true, 12, 25, true, "121", 5},
    {ChartId::Graph121_1, "?GRAPH121_1", "Психологические особенности", true, 12, 25, true, "121_1",
     6},
    {ChartId::Graph122, "?GRAPH122", "Состояние меридианов", true, 12, 3, true, "122", 7},
}};

const ChartDef& chartDef(ChartId id) {
    return kCharts[std::size_t(id)];
}

// From the synthesis results this takes column 1 of REZULT2, REZULT3 and REZULT4 and column 0 of
// REZULT7; the three twelve-value arrays are copied whole. For example, r3[2] is REZULT3[2][1].
ChartSource synthesisSource(const platform::lomtan::LomtanGroup& g) {
    ChartSource s;
    for (std::size_t k = 0; k < 2; ++k) s.r2[k] = g.REZULT2[k][1];
    for (std::size_t k = 0; k < 3; ++k) s.r3[k] = g.REZULT3[k][1];
    for (std::size_t k = 0; k < 4; ++k) s.r4[k] = g.REZULT4[k][1];
    for (std::size_t k = 0; k < 7; ++k) s.r7[k] = g.REZULT7[k][0];
    s.r121 = g.REZULT121;
    s.r121_1 = g.REZULT121_1;
    s.r122 = g.REZULT122;
    return s;
}

// Only REZULT2 is read by column (column 1) here; all the other measured results are assigned
// whole.
ChartSource measuredSource(const dictionary::ImportGroup& r) {
    ChartSource s;
    for (std::size_t k = 0; k < 2; ++k) s.r2[k] = r.REZULT2[k][1];
    s.r3 = r.REZULT3;
    s.r4 = r.REZULT4;
    s.r7 = r.REZULT7;
    s.r121 = r.REZULT121;
    s.r121_1 = r.REZULT121_1;
    s.r122 = r.REZULT122;
    return s;
}

namespace {

// The caption tables line up with the source arrays by index: r7 here, then r121, r121_1 and r122
// below.
constexpr const char* kBodySystems[7] = {
    "ЦНС. Половая система",    "Гормональный балланс",        "Нервная система",
    "Пищеварительная система", "Сердечно-сосудистая система", "Печень. Артериальная система",
    "Костная система"};
constexpr const char* kFunctionalSystems[12] = {
    "Центральная нервн.с.", "Эндокринная система",  "Респираторная с.,ВНС", "Пищеварит.с.,желудок",
    "Серд.сосудистая с.",   "Пищеварит.с,кишечник", "Выделительн.с.,почки", "Репродуктивная с.",
    "Артериальн.с.,печень", "Костная с.,желчн.п.",  "Венозная система",     "Иммунная с.,лимфат-я"};
constexpr const char* kTraits[12] = {"Воинственность",   "Практичность",  "Интеллектуальность",
                                     "Чувствительность", "Творчество",    "Скрупулезность",
                                     "Деликатность",     "Страстность",   "Экспансивность",
                                     "Ответственность",  "Независимость", "Адаптивность"};
constexpr const char* kMeridians[12] = {"P", "GI", "E",  "RP", "C",  "IG",
                                        "V", "R",  "MC", "TR", "VB", "F"};

// Two REALs are equal when they differ by less than 2^-50 times either (0 counting as 1).
bool isZero(double v) {
    // Only the absolute size is tested. 2^-50 is about 8.9e-16, so a value of 1e-15 does not count
    // as zero.
    return std::fabs(v) < std::ldexp(1.0, -50);
}

// The caption is cut to the chart's textWidth characters. Entries are appended, so the call order
// in fillQueues is the order of each chart's entries.
void add(ChartQueues& q, ChartId id, double value, std::int32_t colour, const char* text) {
    const int width = chartDef(id).textWidth;
    queueOf(q, id).push_back(
        {value, colour,
         std::string(platform::text::clip(platform::text::leftChars(text, std::size_t(width))))});
}

// The magnitude, olive for a negative value and yellow otherwise.
void addSigned(ChartQueues& q, ChartId id, double v, const char* text) {
    // For example, -3.5 adds 3.5 in olive and 2 adds 2 in yellow.
    add(q, id, std::fabs(v), v < 0 ? colour::kOlive : colour::kYellow, text);
}

}  // namespace

ChartQueues fillQueues(const ChartSource& s) {
    using namespace colour;
    ChartQueues q;
    add(q, ChartId::Graph2, s.r2[0], kRed, "Тип А");
    add(q, ChartId::Graph2, s.r2[1], kGreen, "Тип В");
    add(q, ChartId::Graph3, s.r3[0], kRed, "Родитель");
    add(q, ChartId::Graph3, s.r3[1], kGreen, "Взрослый");
    add(q, ChartId::Graph3, s.r3[2], kYellow, "Ребенок");
    add(q, ChartId::Graph4, s.r4[0], kRed, "Холерик");
    add(q, ChartId::Graph4, s.r4[1], kGreen, "Меланхолик");
    add(q, ChartId::Graph4, s.r4[2], kYellow, "Сангвиник");
    add(q, ChartId::Graph4, s.r4[3], kBlue, "Флегматик");
    // The four temperament values give percentage shares. For r4 = 30, 10, 20, 40 the sum is 100:
    // extravert (30+20) is 50, introvert 50, stability (20+40) is 60, instability 40. A zero sum
    // gives 0 for every share instead of dividing by it.
    const double sum = s.r4[0] + s.r4[1] + s.r4[2] + s.r4[3];
    const auto share = [&](double part) { return isZero(sum) ? 0.0 : part * 100 / sum; };
    add(q, ChartId::Graph4_1, share(s.r4[0] + s.r4[2]), kRed, "Экстраверт");
    add(q, ChartId::Graph4_1, share(s.r4[1] + s.r4[3]), kGreen, "Интроверт");
    add(q, ChartId::Graph4_2, share(s.r4[2] + s.r4[3]), kYellow, "Стабильность");
    add(q, ChartId::Graph4_2, share(s.r4[0] + s.r4[1]), kBlue, "Нестабильность");
    for (std::size_t k = 0; k < 7; ++k) addSigned(q, ChartId::Graph7, s.r7[k], kBodySystems[k]);
    // A single loop fills three charts with twelve entries each. Only Graph121 keeps signs as
    // colours; the trait and meridian values are taken as they are, all in yellow.
    for (std::size_t k = 0; k < 12; ++k) {
        addSigned(q, ChartId::Graph121, s.r121[k], kFunctionalSystems[k]);
        add(q, ChartId::Graph121_1, s.r121_1[k], kYellow, kTraits[k]);
        add(q, ChartId::Graph122, s.r122[k], kYellow, kMeridians[k]);
    }
    return q;
}

}  // namespace mirell
