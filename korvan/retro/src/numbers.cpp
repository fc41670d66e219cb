#include "korvan/retro/numbers.h"

#include <cmath>
#include <cstdio>

#include "pulvek/numeric.h"

namespace korvan::retro {

double roundedTo(double x, int decimals) {
    return pulvek::roundToDecimals(x, decimals);
}

std::string fixed(double x, int decimals, char separator) {
    if (!std::isfinite(x)) return {};
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Exact in long double for up to three places (a 53-bit value times at most 10 bits).
    const long double r = std::round(static_cast<long double>(x) * scale);
    std::string digits;
    if (std::fabs(r) < 1e18L) {
        const long long whole = static_cast<long long>(std::fabs(r));
        digits = std::to_string(whole);
    } else {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0Lf", std::fabs(r));
        digits = buf;
    }
    if (decimals > 0) {
        if (digits.size() <= std::size_t(decimals)) {
            digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - std::size_t(decimals), 1, separator);
    }
    if (r < 0) digits.insert(0, 1, '-');
    return digits;
}

std::string plainNumber(double x) {
    std::string s = fixed(x, 3, '.');
    if (s.empty()) return s;
    // Shortest form: the three places are enough for every bound the charts state.
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace korvan::retro
