#pragma once
// The arithmetic rules of the stored results: truncation into integers that never lets a NaN
// or an infinity through, rounding halves away from zero, and the tolerant REAL equality.

#include <cmath>
#include <cstdint>
#include <limits>

namespace pulvek {

// Truncates toward zero into an integer type; NaN gives 0 and values beyond the type's range
// saturate at its ends. Every REAL that ends up in an integer field goes through here.
template <class Int>
constexpr Int truncTo(double x) {
    if (std::isnan(x)) return 0;
    constexpr double lo = double(std::numeric_limits<Int>::min());
    constexpr double hi = double(std::numeric_limits<Int>::max());
    if (x <= lo) return std::numeric_limits<Int>::min();
    if (x >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(x);
}

inline std::int32_t truncLong(double x) {
    return truncTo<std::int32_t>(x);
}

// Rounds to the nearest whole number, halves away from zero (std::round's rule).
inline double roundHalfAway(double x) {
    return std::round(x);
}

// Rounds to `decimals` places (0 to 3), halves away from zero, from the exact value of the REAL:
// the scaled value is formed in long double, where it is exact for up to three places.
inline double roundToDecimals(double x, int decimals) {
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return static_cast<double>(std::round(static_cast<long double>(x) * scale) / scale);
}

// x * num / den evaluated exactly, then rounded once to a REAL: the decimal products of the
// stored rules (a threshold times 0.65) without the error of a binary 0.65. Exact for
// |num| < 2^11, since the product then fits the 64-bit mantissa of long double.
inline double decimalMul(double x, int num, int den) {
    return static_cast<double>(static_cast<long double>(x) * num / den);
}

// Two REALs are equal when their difference is below 2^-50 times either of them; an operand
// of 0 counts as 1.
inline bool realEquals(double a, double b) {
    const double eps = std::ldexp(1.0, -50);
    const double sa = a == 0.0 ? 1.0 : std::fabs(a);
    const double sb = b == 0.0 ? 1.0 : std::fabs(b);
    const double d = std::fabs(a - b);
    return d < eps * sa || d < eps * sb;
}

inline bool isRealZero(double a) {
    return std::fabs(a) < std::ldexp(1.0, -50);
}

// A REAL result that is undefined (NaN or infinite) is stored as 0.
inline double finiteOr0(double x) {
    return std::isfinite(x) ? x : 0.0;
}

}  // namespace pulvek
