#pragma once
// Comparisons of REALs at a bound (a norm, a histogram zone limit, a spread): equal within
// 2^-50 counts as equal; NaN fails all.

#include "pulvek/numeric.h"

namespace exam::detail {

inline bool atLeast(double v, double bound) {
    return v > bound || pulvek::realEquals(v, bound);
}
inline bool atMost(double v, double bound) {
    return v < bound || pulvek::realEquals(v, bound);
}
inline bool above(double v, double bound) {
    return v > bound && !pulvek::realEquals(v, bound);
}
inline bool below(double v, double bound) {
    return v < bound && !pulvek::realEquals(v, bound);
}

}  // namespace exam::detail
