#include "exam/statistics.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>

#include "bounds.h"
#include "exam/index_catalogue.h"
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
    const dictionary::ExaminationIndices x = dictionary::ExaminationIndices::of(g);
    std::vector<StatisticsRow> rows;
    rows.reserve(kStatisticsRows);
    // Without norms the rows are judged against zero bounds, and what that gives is not shown.
    const pulvek::NormaGroup& n = norma ? *norma : pulvek::NormaGroup{};
    // The rows follow the catalogue; the heading of a section comes before its first index.
    std::optional<IndexSection> section;
    // The formats right-align their numbers in their widths; a row keeps its texts without
    // those blanks, and the widths, for a list that lines the numbers up.
    const auto row = [&](Index index, const std::string& valueText, std::string norm,
                         RowKind kind) {
        const IndexInfo& info = indexInfo(index);
        if (section != info.section) {
            section = info.section;
            rows.push_back(
                {std::string(sectionCaption(info.section)) + ":", {}, {}, RowKind::Heading});
        }
        if (!norma) {
            norm = kNoValue;
            kind = RowKind::Outside;
        }
        rows.push_back(
            {"   " + std::string(info.caption), std::string(platform::text::trimBlanks(valueText)),
             std::string(platform::text::trimBlanks(norm)), kind,
             int(platform::text::charCount(valueText)), int(platform::text::charCount(norm))});
    };
    const auto value = [&](Index index) { return indexInfo(index).value(x); };
    // A value of the index in the index's format, with its unit.
    const auto written = [&](Index index, double v) {
        const IndexInfo& info = indexInfo(index);
        return number(v, info.format, info.unit);
    };
    const auto shown = [&](Index index) { return written(index, value(index)); };

    // An integer no analysis stores is shown as a REAL that is not a number: a dash, inside no
    // norm.
    const auto count = [&](Index index, const char* field) {
        const NumberFormat f = indexInfo(index).format;
        return impossible.count(field)
                   ? formatNumber(std::nan(""), fmt(f.width, 0))
                   : formatInteger(std::int64_t(value(index)), f.width, f.grouped);
    };
    const auto counted = [&](const char* field, RowKind kind) {
        return impossible.count(field) ? RowKind::Outside : kind;
    };

    using enum Index;
    row(NTRUE, count(NTRUE, "KGT:NTRUE"), plainPair(n.NN),
        counted("KGT:NTRUE", inIntegerRange(g.NTRUE, n.NN)));
    row(NN50, count(NN50, "KGT:NN50"), plainPair(n.NN50),
        counted("KGT:NN50", inIntegerRange(g.NN50, n.NN50)));
    row(PNN50, shown(PNN50), plainPair(n.PNN50), inRange(value(PNN50), n.PNN50));
    row(CSS, shown(CSS), formattedPair(n.CSS, fmt(4, 0)), inRange(value(CSS), n.CSS));
    const bool parsPossible = !impossible.count("KGT:PARS") && !impossible.count("KGT:NSR");
    row(PARS, parsPossible ? parsText(g) : formatNumber(std::nan(""), fmt(2, 0)), plainPair(n.PARS),
        parsPossible ? inIntegerRange(g.PARS, n.PARS) : RowKind::Outside);
    row(MATO, shown(MATO), formattedPair(n.MATO, fmt(5, 0, true)), inRange(value(MATO), n.MATO));
    row(SKO, shown(SKO), plainPair(n.SKO), inRange(value(SKO), n.SKO));
    row(RMSSD, shown(RMSSD), plainPair(n.RMSSD), inRange(value(RMSSD), n.RMSSD));
    row(SDSD, shown(SDSD), plainPair(n.SDSD), inRange(value(SDSD), n.SDSD));
    row(CV, shown(CV), plainPair(n.CV), inRange(value(CV), n.CV));
    row(AS, shown(AS), bracketPair(n.AS), inRange(value(AS), n.AS));
    row(EX, shown(EX), bracketPair(n.EX),
        kindOf(std::isfinite(value(EX)) && atLeast(value(EX), -1) && atMost(value(EX), 1)));
    // On purpose from KGT:TD, not KGT:CD or KGT:CSS_CD: these rows show 60 / TD and TD * CSS / 60.
    const double breathsPerMinute = 60 / g.TD;
    row(CD, written(CD, breathsPerMinute), formattedPair(n.CD, fmt(5, 2, true)),
        inRange(breathsPerMinute, n.CD));
    const double beatsPerBreath = g.TD * g.CSS / 60;
    row(CSS_CD, written(CSS_CD, beatsPerBreath), plainPair(n.CSS_CD),
        inRange(beatsPerBreath, n.CSS_CD));

    row(MO, shown(MO), formattedPair(n.MO, fmt(6, 2, true)), inRange(value(MO), n.MO));
    row(AMO, shown(AMO), plainPair(n.AMO), inRange(value(AMO), n.AMO));
    row(RRMIN, shown(RRMIN), "больше  " + formatNumber(n.RRMIN, fmt(4, 0, true)),
        kindOf(std::isfinite(value(RRMIN)) && above(value(RRMIN), n.RRMIN)));
    row(RRMAX, shown(RRMAX), "меньше " + formatNumber(n.RRMAX, fmt(4, 0, true)),
        kindOf(std::isfinite(value(RRMAX)) && below(value(RRMAX), n.RRMAX)));
    // The triangular index shows the variation range in ms beside its own norm, but is judged
    // by the variation range's norm, as the row below it. The units written are the values'
    // own: this row's value is in ms (not "c"), the next row's in seconds (not "мс"), so that
    // a reader never takes 102 ms for 102 s or 0.10 s for 0.10 ms.
    row(TINN, shown(TINN), formattedPair(n.TINN, fmt(5, 0, true)), inRange(value(VR), n.VR));
    row(VR, shown(VR), formattedPair(n.VR, fmt(6, 2, true)), inRange(value(VR), n.VR));
    row(IVR, shown(IVR), plainPair(n.IVR), inOpenRange(value(IVR), n.IVR));
    row(PAPR, shown(PAPR), formattedPair(n.PAPR, fmt(6, 2)), inRange(value(PAPR), n.PAPR));
    row(VPR, shown(VPR), formattedPair(n.VPR, fmt(6, 2)), inRange(value(VPR), n.VPR));
    row(INB, shown(INB), plainPair(n.INB), inRange(value(INB), n.INB));

    row(SCATTERHEAP, shown(SCATTERHEAP), formattedPair(n.SCATTERHEAP, fmt(6, 2)),
        inRange(value(SCATTERHEAP), n.SCATTERHEAP));

    row(K_30_15, shown(K_30_15), "больше " + formatPlain(n.K_30_15),
        kindOf(std::isfinite(value(K_30_15)) && above(value(K_30_15), n.K_30_15)));

    row(TP, shown(TP), plainPair(n.TP), inRange(value(TP), n.TP));
    row(SO, shown(SO), plainPair(n.SO), inRange(value(SO), n.SO));
    row(SM, shown(SM), plainPair(n.SM), inRange(value(SM), n.SM));
    row(SD, shown(SD), plainPair(n.SD), inRange(value(SD), n.SD));
    row(SO_MS2, shown(SO_MS2), formattedPair(n.SO_MS2, fmt(7, 2)),
        inRange(value(SO_MS2), n.SO_MS2));
    row(SM_MS2, shown(SM_MS2), formattedPair(n.SM_MS2, fmt(7, 2)),
        inRange(value(SM_MS2), n.SM_MS2));
    row(SD_MS2, shown(SD_MS2), formattedPair(n.SD_MS2, fmt(7, 2)),
        inRange(value(SD_MS2), n.SD_MS2));
    row(SM_SD, shown(SM_SD), plainPair(n.SM_SD), inRange(value(SM_SD), n.SM_SD));
    row(IC, shown(IC), plainPair(n.IC), inRange(value(IC), n.IC));
    row(IAPNC, shown(IAPNC), plainPair(n.IAPNC), inRange(value(IAPNC), n.IAPNC));
    row(TM, shown(TM), formattedPair(n.TM, fmt(5, 2)), inRange(value(TM), n.TM));
    row(TD, shown(TD), formattedPair(n.TD, fmt(5, 2)), inRange(value(TD), n.TD));

    row(ES, count(ES, "KGT:ES"), "меньше " + std::to_string(n.ES),
        counted("KGT:ES", kindOf(g.ES < n.ES)));
    row(GRES, count(GRES, "KGT:GRES"), "0", counted("KGT:GRES", kindOf(g.GRES < n.GRES)));
    row(ARTEFACTS, count(ARTEFACTS, "KGT:ARTEFACTS"), "0",
        counted("KGT:ARTEFACTS", RowKind::Inside));
    row(BLRR, count(BLRR, "KGT:BLRR"), "0", counted("KGT:BLRR", RowKind::Inside));
    return rows;
}

}  // namespace exam
