#pragma once
// Ratio limits decided exactly. The stages compare ratios of intervals in whole ms with
// decimal limits (0.8, 1.2, 1.3 ...); dividing first in binary makes 640/800 come out below
// 0.8. Cross-multiplying integers by the limit's numerator and denominator does not.

#include <cmath>
#include <cstdint>

namespace pulvek::detail {

// A decimal limit num/den.
struct Limit {
    int num;
    int den;
};

inline constexpr Limit k03{3, 10};
inline constexpr Limit k07{7, 10};
inline constexpr Limit k08{4, 5};
inline constexpr Limit k12{6, 5};
inline constexpr Limit k13{13, 10};
inline constexpr Limit k15{3, 2};

enum class Order { Less, Equal, Greater, Unordered };

// Where a/b lies against the limit. a is an interval in ms (a whole number); b a reference in
// ms, exact when it is a whole number. A zero b gives the IEEE quotient's order (+-inf, or
// unordered for 0/0).
inline Order compareRatio(double a, double b, Limit lim) {
    if (std::isnan(a) || std::isnan(b)) return Order::Unordered;
    if (b < 0) {
        a = -a;
        b = -b;
    }
    if (b == 0) {
        if (a > 0) return Order::Greater;
        if (a < 0) return Order::Less;
        return Order::Unordered;
    }
    const double lhs = a * lim.den;
    const double rhs = b * lim.num;
    if (lhs < rhs) return Order::Less;
    if (lhs > rhs) return Order::Greater;
    return Order::Equal;
}

inline bool ratioLess(double a, double b, Limit lim) {
    return compareRatio(a, b, lim) == Order::Less;
}
inline bool ratioGreater(double a, double b, Limit lim) {
    return compareRatio(a, b, lim) == Order::Greater;
}
inline bool ratioAtMost(double a, double b, Limit lim) {
    const Order o = compareRatio(a, b, lim);
    return o == Order::Less || o == Order::Equal;
}
inline bool ratioAtLeast(double a, double b, Limit lim) {
    const Order o = compareRatio(a, b, lim);
    return o == Order::Greater || o == Order::Equal;
}
inline bool ratioWithin(double a, double b, Limit lo, Limit hi) {
    return ratioAtLeast(a, b, lo) && ratioAtMost(a, b, hi);
}

// 0.8 < num/den < 1.2 for two intervals in whole ms: the steady-pair test of the range and
// the successive differences.
inline bool steadyRatio(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (den == 0) return false;
    return 4 * den < 5 * num && 5 * num < 6 * den;
}

}  // namespace pulvek::detail
