#include "exam/statistics.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <type_traits>

#include "bounds.h"
#include "exam/number_format.h"
#include "platform/text.h"
#include "pulvek/numeric.h"
#include "stored_values.h"

namespace exam {
namespace {

using detail::above;
using detail::atLeast;
using detail::atMost;
using detail::below;

RowKind kindOf(bool inside) {
    return inside ? RowKind::Inside : RowKind::Outside;
}

// A value outside the reals is never inside a norm.
RowKind inRange(double v, const pulvek::Array1<double, 2>& pair) {
    return kindOf(std::isfinite(v) && atLeast(v, pair[1]) && atMost(v, pair[2]));
}
RowKind inOpenRange(double v, const pulvek::Array1<double, 2>& pair) {
    return kindOf(std::isfinite(v) && above(v, pair[1]) && below(v, pair[2]));
}
template <class A, class B>
RowKind inIntegerRange(A v, const pulvek::Array1<B, 2>& pair) {
    const auto x = std::int64_t(v);
    return kindOf(std::int64_t(pair[1]) <= x && x <= std::int64_t(pair[2]));
}

NumberFormat fmt(int width, int decimals, bool grouped = false) {
    return {width, decimals, grouped};
}

std::string number(double v, NumberFormat f, const char* unit = "") {
    if (!isShowableValue(v)) return formatNumber(std::nan(""), f);
    return formatNumber(v, f) + unit;
}

std::string plainPair(double lo, double hi) {
    return formatPlain(lo) + " - " + formatPlain(hi);
}
std::string plainPair(const pulvek::Array1<double, 2>& p) {
    return plainPair(p[1], p[2]);
}
std::string plainPair(const pulvek::Array1<std::uint32_t, 2>& p) {
    return std::to_string(p[1]) + " - " + std::to_string(p[2]);
}
std::string formattedPair(const pulvek::Array1<double, 2>& p, NumberFormat f) {
    return formatNumber(p[1], f) + " - " + formatNumber(p[2], f);
}
std::string bracketPair(const pulvek::Array1<double, 2>& p) {
    return "(" + formatPlain(p[1]) + ") - " + formatPlain(p[2]);
}

// The activity index with its five criteria: " 4 ( 1, 0,-2, 1, 0 )".
std::string parsText(const pulvek::KorvanGroup& g) {
    std::string s = formatInteger(g.PARS, 2, true) + " (";
    for (std::size_t k = 1; k <= 5; ++k) {
        if (k > 1) s += ",";
        s += formatInteger(g.NSR[k], 2);
    }
    return s + " )";
}

}  // namespace

std::vector<StatisticsRow> statisticsRows(const pulvek::KorvanGroup& stored,
                                          const std::optional<pulvek::NormaGroup>& norma) {
    // A REAL no analysis stores is shown as one that is not a number, from a copy of the group.
    const std::set<std::string_view> impossible =
        detail::impossibleFields(stored, pulvek::ExtremumGroup{});
    std::unique_ptr<pulvek::KorvanGroup> blanked;
    if (!impossible.empty()) {
        blanked = std::make_unique<pulvek::KorvanGroup>(stored);
        pulvek::forEachField(*blanked, [&](const char* name, auto& field) {
            if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(field)>>) {
                if (impossible.count(name)) field = std::nan("");
            }
        });
    }
    const pulvek::KorvanGroup& g = blanked ? *blanked : stored;
    std::vector<StatisticsRow> rows;
    rows.reserve(kStatisticsRows);
    // Without norms the rows are judged against zero bounds, and what that gives is not shown.
    const pulvek::NormaGroup& n = norma ? *norma : pulvek::NormaGroup{};
    const auto heading = [&](const char* caption) {
        rows.push_back({caption, {}, {}, RowKind::Heading});
    };
    // The formats right-align their numbers in their widths; a row keeps its texts without
    // those blanks, and the widths, for a list that lines the numbers up.
    const auto row = [&](const char* caption, const std::string& value, std::string norm,
                         RowKind kind) {
        if (!norma) {
            norm = kNoValue;
            kind = RowKind::Outside;
        }
        rows.push_back({caption, std::string(platform::text::trimBlanks(value)),
                        std::string(platform::text::trimBlanks(norm)), kind,
                        int(platform::text::charCount(value)),
                        int(platform::text::charCount(norm))});
    };

    // An integer no analysis stores is shown as a REAL that is not a number: a dash, inside no
    // norm.
    const auto count = [&](std::int64_t v, const char* field, int width, bool grouped = false) {
        return impossible.count(field) ? formatNumber(std::nan(""), fmt(width, 0))
                                       : formatInteger(v, width, grouped);
    };
    const auto counted = [&](const char* field, RowKind kind) {
        return impossible.count(field) ? RowKind::Outside : kind;
    };

    heading("Статистические показатели:");
    row("   Количество NN-интервалов", count(g.NTRUE, "KGT:NTRUE", 3), plainPair(n.NN),
        counted("KGT:NTRUE", inIntegerRange(g.NTRUE, n.NN)));
    row("   NN50", count(g.NN50, "KGT:NN50", 10), plainPair(n.NN50),
        counted("KGT:NN50", inIntegerRange(g.NN50, n.NN50)));
    row("   pNN50", number(g.PNN50, fmt(13, 2), " %"), plainPair(n.PNN50),
        inRange(g.PNN50, n.PNN50));
    row("   ЧСС, уд/мин", number(g.CSS, fmt(4, 0)), formattedPair(n.CSS, fmt(4, 0)),
        inRange(g.CSS, n.CSS));
    const bool parsPossible = !impossible.count("KGT:PARS") && !impossible.count("KGT:NSR");
    row("   ПАРС, усл. ед.", parsPossible ? parsText(g) : formatNumber(std::nan(""), fmt(2, 0)),
        plainPair(n.PARS), parsPossible ? inIntegerRange(g.PARS, n.PARS) : RowKind::Outside);
    row("   rNN - Математическое ожидание, мс", number(g.MATO, fmt(10, 2), " мc"),
        formattedPair(n.MATO, fmt(5, 0, true)), inRange(g.MATO, n.MATO));
    row("   SDNN - Среднеквадратическое отклонение, мс", number(g.SKO, fmt(10, 2), " мc"),
        plainPair(n.SKO), inRange(g.SKO, n.SKO));
    row("   RMSSD, мс", number(g.RMSSD, fmt(14, 2), " мс"), plainPair(n.RMSSD),
        inRange(g.RMSSD, n.RMSSD));
    row("   SDSD, мс", number(g.SDSD, fmt(14, 2), " мс"), plainPair(n.SDSD),
        inRange(g.SDSD, n.SDSD));
    row("   CV - Коэффициент вариации, %", number(g.CV, fmt(9, 2), " %"), plainPair(n.CV),
        inRange(g.CV, n.CV));
    row("   Ass - Асимметрия", number(g.AS, fmt(7, 2)), bracketPair(n.AS), inRange(g.AS, n.AS));
    row("   Ex - Эксцесс", number(g.EX, fmt(7, 2)), bracketPair(n.EX),
        kindOf(std::isfinite(g.EX) && atLeast(g.EX, -1) && atMost(g.EX, 1)));
    // On purpose from KGT:TD, not KGT:CD or KGT:CSS_CD: these rows show 60 / TD and TD * CSS / 60.
    const double breathsPerMinute = 60 / g.TD;
    row("   ЧД - частота дыхания в минуту", number(breathsPerMinute, fmt(5, 2, true)),
        formattedPair(n.CD, fmt(5, 2, true)), inRange(breathsPerMinute, n.CD));
    const double beatsPerBreath = g.TD * g.CSS / 60;
    row("   ЧСС/ЧД", number(beatsPerBreath, fmt(5, 2, true)), plainPair(n.CSS_CD),
        inRange(beatsPerBreath, n.CSS_CD));

    heading("Гистографические показатели:");
    row("   MO - Мода, с", number(g.MO, fmt(10, 2), " c"), formattedPair(n.MO, fmt(6, 2, true)),
        inRange(g.MO, n.MO));
    row("   AMO - Амплитуда моды, %", number(g.AMO, fmt(9, 2), " %"), plainPair(n.AMO),
        inRange(g.AMO, n.AMO));
    const double rrMinMs = g.RRMIN * 1000;
    row("   min NN - Минимум, мс", number(rrMinMs, fmt(10, 2), " мc"),
        "больше  " + formatNumber(n.RRMIN, fmt(4, 0, true)),
        kindOf(std::isfinite(rrMinMs) && above(rrMinMs, n.RRMIN)));
    const double rrMaxMs = g.RRMAX * 1000;
    row("   max NN - Максимум, мс", number(rrMaxMs, fmt(10, 2), " мc"),
        "меньше " + formatNumber(n.RRMAX, fmt(4, 0, true)),
        kindOf(std::isfinite(rrMaxMs) && below(rrMaxMs, n.RRMAX)));
    // The triangular index shows the variation range in ms beside its own norm, but is judged
    // by the variation range's norm, as the row below it. The units written are the values'
    // own: this row's value is in ms (not "c"), the next row's in seconds (not "мс"), so that
    // a reader never takes 102 ms for 102 s or 0.10 s for 0.10 ms.
    row("   TINN - Триангулярный индекс, мс", number(g.VR * 1000, fmt(10, 2), " мс"),
        formattedPair(n.TINN, fmt(5, 0, true)), inRange(g.VR, n.VR));
    row("   MxDMn - Вариационный размах, с", number(g.VR, fmt(10, 2), " c"),
        formattedPair(n.VR, fmt(6, 2, true)), inRange(g.VR, n.VR));
    row("   AMO/MxDMn - Индекс вегетативного равновесия, усл. ед.", number(g.IVR, fmt(9, 2)),
        plainPair(n.IVR), inOpenRange(g.IVR, n.IVR));
    row("   AMO/MO - Показатель адекватности процессов регуляции, усл. ед.",
        number(g.PAPR, fmt(6, 2)), formattedPair(n.PAPR, fmt(6, 2)), inRange(g.PAPR, n.PAPR));
    row("   1/(MO*MxDMn) - Вегетативный показатель равновесия, усл. ед.", number(g.VPR, fmt(6, 2)),
        formattedPair(n.VPR, fmt(6, 2)), inRange(g.VPR, n.VPR));
    row("   SI - Стресс-индекс (Индекс напряжения), усл. ед.", number(g.INB, fmt(9, 2)),
        plainPair(n.INB), inRange(g.INB, n.INB));

    heading("Показатели скатерограммы:");
    row("   Кучность, усл. ед.", number(g.SCATTERHEAP, fmt(13, 2)),
        formattedPair(n.SCATTERHEAP, fmt(6, 2)), inRange(g.SCATTERHEAP, n.SCATTERHEAP));

    heading("Ортостатическая проба:");
    row("   K30/15", number(g.K_30_15, fmt(5, 2)), "больше " + formatPlain(n.K_30_15),
        kindOf(std::isfinite(g.K_30_15) && above(g.K_30_15, n.K_30_15)));

    heading("Показатели спектрального анализа:");
    row("   TP - Суммарная мощность спектра, с^2/1000", number(g.TP, fmt(9, 2)), plainPair(n.TP),
        inRange(g.TP, n.TP));
    row("   VLF - Мощность медленных волн 2-го порядка, %", number(g.SO, fmt(9, 2), " %"),
        plainPair(n.SO), inRange(g.SO, n.SO));
    row("   LF - Мощность медленных волн 1-го порядка, %", number(g.SM, fmt(9, 2), " %"),
        plainPair(n.SM), inRange(g.SM, n.SM));
    row("   HF - Мощность дыхательных волн, %", number(g.SD, fmt(9, 2), " %"), plainPair(n.SD),
        inRange(g.SD, n.SD));
    row("   VLF - Мощность медленных волн 2-го порядка, мс^2",
        number(g.SO_MS2, fmt(14, 2), " мс^2"), formattedPair(n.SO_MS2, fmt(7, 2)),
        inRange(g.SO_MS2, n.SO_MS2));
    row("   LF - Мощность медленных волн 1-го порядка, мс^2", number(g.SM_MS2, fmt(14, 2), " мс^2"),
        formattedPair(n.SM_MS2, fmt(7, 2)), inRange(g.SM_MS2, n.SM_MS2));
    row("   HF - Мощность дыхательных волн, мс^2", number(g.SD_MS2, fmt(14, 2), " мс^2"),
        formattedPair(n.SD_MS2, fmt(7, 2)), inRange(g.SD_MS2, n.SD_MS2));
    row("   LF/HF - Относительная активность симпатического НЦ", number(g.SM_SD, fmt(9, 2)),
        plainPair(n.SM_SD), inRange(g.SM_SD, n.SM_SD));
    row("   (VLF+LF)/HF - Индекс централизации, усл. ед.", number(g.IC, fmt(6, 2)), plainPair(n.IC),
        inRange(g.IC, n.IC));
    row("   VLF/LF - Индекс активации подкоркового НЦ, усл. ед.", number(g.IAPNC, fmt(6, 2)),
        plainPair(n.IAPNC), inRange(g.IAPNC, n.IAPNC));
    row("   Оценка длительности медленных волн, с", number(g.TM, fmt(10, 2), " c"),
        formattedPair(n.TM, fmt(5, 2)), inRange(g.TM, n.TM));
    row("   Оценка длительности дыхательных волн, с", number(g.TD, fmt(10, 2), " c"),
        formattedPair(n.TD, fmt(5, 2)), inRange(g.TD, n.TD));

    heading("Нарушения корвана:");
    row("   Экстрасистолы, шт.", count(g.ES, "KGT:ES", 3, true), "меньше " + std::to_string(n.ES),
        counted("KGT:ES", kindOf(g.ES < n.ES)));
    row("   Гр. экстрасистолы, шт.", count(g.GRES, "KGT:GRES", 3, true), "0",
        counted("KGT:GRES", kindOf(g.GRES < n.GRES)));
    row("   Артефакты, шт.", count(g.ARTEFACTS, "KGT:ARTEFACTS", 3, true), "0",
        counted("KGT:ARTEFACTS", RowKind::Inside));
    row("   Пропуски, шт.", count(g.BLRR, "KGT:BLRR", 3, true), "0",
        counted("KGT:BLRR", RowKind::Inside));
    return rows;
}

}  // namespace exam
