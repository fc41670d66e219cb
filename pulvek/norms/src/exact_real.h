#pragma once
// Exact decimal arithmetic for the norm bounds and the criteria boundaries.
//
// A REAL input is taken as the decimal number it stands for: its value to 15 significant
// digits, the precision a REAL carries as a decimal. Digits beyond that are binary noise
// (0.7 - 0.4 is 0.29999999999999993 in binary and means 0.3), and letting them decide which
// side of a boundary such as 0.3 or 0.66 * R / 0.9 a measured value falls on would grade a
// patient by rounding error. Constants are written as decimal literals (1.2_dec) and kept
// exact. Results are rounded once, at the end, to a REAL or truncated into an integer.
//
// NaN and infinity have no exact form: an expression with one of them is carried as its
// IEEE double result, compares by IEEE rules (NaN compares false) and truncates through
// truncTo (NaN gives 0). Where such a value can only come from damaged data (the norms of a
// stored result), the checked conversions refuse it with a ValueError instead.

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "pulvek/numeric.h"

namespace pulvek::exact {

// A value the checked conversions refuse: not a number, infinite, or beyond the type it has
// to end up in.
class ValueError : public std::domain_error {
  public:
    using std::domain_error::domain_error;
};

class ExactReal {
  public:
    // The decimal value of x to 15 significant digits; NaN and infinities stay inexact.
    static ExactReal fromReal(double x);
    // The same, but NaN and infinities are refused (ValueError).
    static ExactReal fromFiniteReal(double x);
    // A decimal written in text ("-0.66", "1000"); the text must be a plain decimal.
    static ExactReal decimal(std::string_view text);
    static ExactReal integer(std::int64_t value);

    bool isExact() const { return exact_.has_value(); }
    // Nearest REAL (ties to even) of an exact value, or the IEEE value of an inexact one. An
    // exact value beyond the largest REAL rounds to an infinity, as IEEE arithmetic would.
    double toReal() const;
    // The nearest REAL of an exact value; refused (ValueError) for an inexact value or one
    // beyond the largest REAL.
    double toFiniteReal() const;
    // Rounded to a whole number, halves away from zero.
    ExactReal roundHalfAway() const;
    // Truncated toward zero into Int through truncTo: NaN gives 0, out of range saturates.
    template <class Int>
    Int trunc() const {
        return truncTo<Int>(truncatedReal());
    }
    // Truncated toward zero into Int; refused (ValueError) for an inexact value or one whose
    // integer part Int cannot hold.
    template <class Int>
    Int truncChecked() const {
        const double t = truncatedReal();
        if (!isExact() || t < double(std::numeric_limits<Int>::min()) ||
            t > double(std::numeric_limits<Int>::max())) {
            throw ValueError("a whole number out of range");
        }
        return static_cast<Int>(t);
    }

    friend ExactReal operator+(const ExactReal& a, const ExactReal& b);
    friend ExactReal operator-(const ExactReal& a, const ExactReal& b);
    friend ExactReal operator-(const ExactReal& a);
    friend ExactReal operator*(const ExactReal& a, const ExactReal& b);
    // Division by an exact zero gives the IEEE result (an infinity or NaN), inexact.
    friend ExactReal operator/(const ExactReal& a, const ExactReal& b);
    friend std::partial_ordering operator<=>(const ExactReal& a, const ExactReal& b);
    friend bool operator==(const ExactReal& a, const ExactReal& b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

  private:
    explicit ExactReal(mpq_class q) : exact_(std::move(q)) {}
    explicit ExactReal(double ieee) : ieee_(ieee) {}
    // The integer part as a REAL (exact below 2^53, which covers every integer field).
    double truncatedReal() const;

    std::optional<mpq_class> exact_;
    double ieee_ = 0.0;  // used only when inexact
};

// Decimal literal kept exact: 0.66_dec is 66/100, not the binary double nearest 0.66.
inline ExactReal operator""_dec(const char* text) {
    return ExactReal::decimal(text);
}

}  // namespace pulvek::exact
