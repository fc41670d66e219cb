#pragma once
// Rounding of the stand-in's arithmetic into LONG samples: halves away from zero, values
// beyond the LONG range saturate at its ends, NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::vasto2::detail {

inline std::int32_t roundToLong(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(r);
}

// a / b rounded half away from zero; b > 0. The quotient of a moving-average sum always fits.
inline std::int32_t roundDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
    return std::int32_t(q);
}

}  // namespace platform::vasto2::detail
