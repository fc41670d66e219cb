#include "stored_values.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "exam/number_format.h"

namespace exam::detail {
namespace {

template <class T, class Pred>
bool every(const T& field, const Pred& pred) {
    if constexpr (std::is_arithmetic_v<T>) {
        return pred(field);
    } else {
        for (const auto& item : field) {
            if (!every(item, pred)) return false;
        }
        return true;
    }
}

struct Range {
    double lo = 0;
    double hi = std::numeric_limits<double>::infinity();
};

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (n == name) return true;
    }
    return false;
}

// The values a field can hold after a recording and its analysis; nothing for the fields any
// finite value may hold: skewness and excess, the spectrum and its band shares (whose total
// may fall below zero), the autocorrelation's crossing, the mode (the fine histogram's centre
// may lie below zero), the 30:15 ratio of spline values, and the variation range with the
// indices divided by it (without a steady pair of intervals it may be negative).
std::optional<Range> rangeOf(const pulvek::KorvanGroup& g, std::string_view name) {
    const double kMaxRR = double(pulvek::kMaxRR);
    const double kMaxCardio = double(pulvek::kMaxCardio);
    if (oneOf(name, {"KGT:VALIDTESTING", "KGT:AMO", "KGT:PNN50", "KGT:GMAS", "KGT:UTGMAS"}))
        return Range{0, 100};
    if (oneOf(name, {"KGT:N_RR", "KGT:N_RR_M", "KGT:N_RR_V"})) return Range{0, kMaxRR};
    // Intervals and sample positions lie within the longest recording the group holds.
    if (oneOf(name, {"KGT:RR", "KGT:RR_M", "KGT:RR_V", "KGT:N_CARDIO", "KGT:TIMEFIRSTRR"}))
        return Range{0, kMaxCardio};
    if (oneOf(name, {"KGT:TYPERR_M", "KGT:TYPERR_V"})) return Range{0, pulvek::kBeatEctopicEnd};
    if (name == "KGT:NSR") return Range{-2, 2};
    if (name == "KGT:PARS") return Range{0, 10};
    // The classification counts beats of the detected series; the later stages count the
    // normal intervals of the classified one, and pairs of them.
    if (oneOf(name, {"KGT:ES", "KGT:GRES", "KGT:ARTEFACTS", "KGT:BLRR"}))
        return Range{0, double(g.N_RR)};
    if (oneOf(name, {"KGT:NTRUE", "KGT:RR_NORMA"})) return Range{0, double(g.N_RR_M)};
    if (name == "KGT:NN50") return Range{0, double(g.RR_NORMA)};
    if (name == "EGT:EXTREMUMINDEX") return Range{0, double(pulvek::kSpectrumPoints)};
    // Rates, means, spreads, periods and ratios of quantities that are never negative.
    if (oneOf(name,
              {"KGT:CSS", "KGT:CD", "KGT:CSS_CD", "KGT:MATO", "KGT:SKO", "KGT:CV", "KGT:RRMIN",
               "KGT:RRMAX", "KGT:PAPR", "KGT:TP", "KGT:IC", "KGT:IAPNC", "KGT:TM", "KGT:TD",
               "KGT:SCATTERHEAP", "KGT:SCATTER", "KGT:RMSSD", "KGT:SDSD", "EGT:EXTREMUMVALUE"}))
        return Range{};
    return std::nullopt;
}

template <class T>
bool possible(const pulvek::KorvanGroup& g, std::string_view name, const T& field) {
    if (!every(field, [](auto v) {
            if constexpr (std::is_floating_point_v<decltype(v)>) return isShowableValue(v);
            return true;
        }))
        return false;
    if (name == "KGT:TESTINGTIME") return g.TESTINGTIME == 120000 || g.TESTINGTIME == 300000;
    // A conclusion whenever the analysis ran; a test of 20 intervals or fewer has none.
    if (name == "KGT:ZAKL") return (g.ZAKL >= 1 && g.ZAKL <= 20) || (g.ZAKL == 0 && g.N_RR <= 20);
    const std::optional<Range> range = rangeOf(g, name);
    if (!range) return true;
    return every(field, [&](auto v) { return range->lo <= double(v) && double(v) <= range->hi; });
}

}  // namespace

std::set<std::string_view> impossibleFields(const pulvek::KorvanGroup& korvan,
                                            const pulvek::ExtremumGroup& peaks) {
    std::set<std::string_view> out;
    const auto check = [&](const char* name, const auto& field) {
        // Any sample value is one the recording can store.
        if (std::string_view(name) == "KGT:CARDIO") return;
        if (!possible(korvan, name, field)) out.insert(name);
    };
    pulvek::forEachField(korvan, check);
    pulvek::forEachField(peaks, check);
    return out;
}

}  // namespace exam::detail
