// The indices of one analysed test as text, one value per line.

#include "pulvek/report.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace pulvek {
namespace {

// Pairs a field name as the report prints it with the unit text written after its value.
struct Unit {
    const char* name;
    const char* unit;
};

// Every field that the report lists, with the unit it is stored in; fields not named here
// (the series) are left out.
constexpr Unit kUnits[] = {
    {"KGT:TESTINGTIME", "ms"},
    {"KGT:VALIDTESTING", "%"},
    {"KGT:N_RR", "count"},
    {"KGT:N_RR_M", "count"},
    {"KGT:N_RR_V", "count"},
    {"KGT:CSS", "1/min"},
    {"KGT:CD", "1/min"},
    {"KGT:CSS_CD", "beats/breath"},
    {"KGT:MATO", "ms"},
    {"KGT:SKO", "ms"},
    {"KGT:AS", "-"},
    {"KGT:CV", "%"},
    {"KGT:MO", "s"},
    {"KGT:EX", "-"},
    {"KGT:AMO", "%"},
    {"KGT:RRMIN", "s"},
    {"KGT:RRMAX", "s"},
    {"KGT:VR", "s"},
    {"KGT:IVR", "%/s"},
    {"KGT:PAPR", "%/s"},
    {"KGT:VPR", "1/s^2"},
    {"KGT:INB", "%/s^2"},
    {"KGT:LM", "lags"},
    {"KGT:TP", "s^2*1000"},
    {"KGT:SO_MS2", "ms^2"},
    {"KGT:SM_MS2", "ms^2"},
    {"KGT:SD_MS2", "ms^2"},
    {"KGT:SO", "%"},
    {"KGT:SM", "%"},
    {"KGT:SD", "%"},
    {"KGT:SM_SD", "-"},
    {"KGT:IC", "-"},
    {"KGT:IAPNC", "-"},
    {"KGT:TM", "s"},
    {"KGT:TD", "s"},
    {"KGT:PARS", "points"},
    {"KGT:NSR", "points"},
    {"KGT:GMAS", "%"},
    {"KGT:UTGMAS", "%"},
    {"KGT:FSP", "-"},
    {"KGT:ZAKL", "code"},
    {"KGT:ES", "count"},
    {"KGT:GRES", "count"},
    {"KGT:ARTEFACTS", "count"},
    {"KGT:BLRR", "count"},
    {"KGT:NN50", "count"},
    {"KGT:PNN50", "%"},
    {"KGT:RR_NORMA", "count"},
    {"KGT:NTRUE", "count"},
    {"KGT:SCATTERHEAP", "ms"},
    {"KGT:K_30_15", "-"},
    {"KGT:RMSSD", "ms"},
    {"KGT:SDSD", "ms"},
    {"KGT:N_CARDIO", "count"},
    {"KGT:TIMEFIRSTRR", "ms"},
    {"EGT:EXTREMUMINDEX", "grid index (i/200 Hz)"},
    {"EGT:EXTREMUMVALUE", "FSP*1000"},
};

// Scans kUnits in order with strcmp, so a name listed twice would take its first unit. It returns
// nullptr for any name not in the table, and Printer takes that as the signal to leave the field
// out.
const char* unitOf(const char* name) {
    for (const Unit& u : kUnits) {
        if (std::strcmp(u.name, name) == 0) return u.unit;
    }
    return nullptr;
}

template <class T>
std::string valueText(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        // Negative zero compares equal to 0, so this assignment turns -0.0 into +0.0 before
        // formatting.
        if (v == 0) v = 0;  // no "-0"
        char buf[40];
        // Ten significant digits, so 1.0/3 prints as 0.3333333333 and whole values print without a
        // decimal point.
        std::snprintf(buf, sizeof buf, "%.10g", static_cast<double>(v));
        return buf;
    } else {
        return std::to_string(static_cast<long long>(v));
    }
}

// The visitor passed to forEachField. Each reported value becomes one line of name, value and
// unit, separated by tabs.
struct Printer {
    std::ostream& out;

    template <class T>
    void line(const std::string& name, T v, const char* unit) {
        out << name << '\t' << valueText(v) << '\t' << unit << '\n';
    }

    template <class T>
    void operator()(const char* name, const T& field) {
        const char* unit = unitOf(name);
        if (unit == nullptr) return;
        // A scalar field gives one line. Anything else is iterated, and each arithmetic element is
        // printed as name[i]. The index i starts at 1 and counts every element, so a skipped
        // non-arithmetic element still uses up its number.
        if constexpr (std::is_arithmetic_v<T>) {
            line(name, field, unit);
        } else {
            std::size_t i = 1;
            for (const auto& item : field) {
                if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(item)>>) {
                    line(std::string(name) + "[" + std::to_string(i) + "]", item, unit);
                }
                ++i;
            }
        }
    }
};

}  // namespace

// Every listed field of the group is written first, then the peak fields, in the order
// forEachField visits them. Fields without an entry in kUnits produce no line.
void writeIndexReport(std::ostream& out, const KorvanGroup& g, const ExtremumGroup& peaks) {
    Printer printer{out};
    forEachField(g, printer);
    forEachField(peaks, printer);
}

}  // namespace pulvek
