#include "exact_real.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pulvek::exact {
namespace {

mpz_class pow10(unsigned long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
    return p;
}

// value = digits * 10^exponent, as an exact rational.
mpq_class scaled(const mpz_class& digits, long exponent) {
    mpq_class q;
    if (exponent >= 0) {
        q = mpq_class(digits * pow10(static_cast<unsigned long>(exponent)));
    } else {
        q = mpq_class(digits, pow10(static_cast<unsigned long>(-exponent)));
        q.canonicalize();
    }
    return q;
}

// The smallest magnitude that rounds to infinity: the largest REAL plus half its last place,
// 2^1024 - 2^970 (the tie goes to the even neighbour, which is the infinity).
const mpq_class& overflowThreshold() {
    static const mpq_class t = [] {
        mpz_class two1024, two970;
        mpz_ui_pow_ui(two1024.get_mpz_t(), 2, 1024);
        mpz_ui_pow_ui(two970.get_mpz_t(), 2, 970);
        return mpq_class(two1024 - two970);
    }();
    return t;
}

// Nearest double to q, ties to even. mpq's own conversion truncates, so the neighbour away
// from zero is taken when q lies beyond the midpoint. Beyond the largest double the result
// is an infinity: neither of the two conversions of GMP may see one (mpq_set_d of an infinity
// raises SIGFPE).
double nearestDouble(const mpq_class& q) {
    if (cmp(abs(q), overflowThreshold()) >= 0) return sgn(q) > 0 ? HUGE_VAL : -HUGE_VAL;
    const double toward = q.get_d();
    const mpq_class t(toward);
    if (t == q) return toward;
    const double away = std::nextafter(toward, sgn(q) > 0 ? HUGE_VAL : -HUGE_VAL);
    if (!std::isfinite(away)) return toward;
    const mpq_class mid = (t + mpq_class(away)) / 2;
    const int c = cmp(abs(q), abs(mid));
    if (c < 0) return toward;
    if (c > 0) return away;
    return (std::bit_cast<std::uint64_t>(toward) & 1) == 0 ? toward : away;
}

}  // namespace

ExactReal ExactReal::fromReal(double x) {
    if (!std::isfinite(x)) return ExactReal(x);
    // "%.14e" gives 15 significant digits, correctly rounded: d.dddddddddddddde±x.
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", x);
    std::string digits;
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    const long exponent = std::strtol(p + 1, nullptr, 10) - 14;
    mpz_class m(digits, 10);
    if (negative) m = -m;
    return ExactReal(scaled(m, exponent));
}

ExactReal ExactReal::fromFiniteReal(double x) {
    if (!std::isfinite(x)) throw ValueError("not a finite number");
    return fromReal(x);
}

ExactReal ExactReal::decimal(std::string_view text) {
    std::string digits;
    long fractionDigits = 0;
    bool negative = false;
    bool inFraction = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (inFraction) ++fractionDigits;
        } else if (c == '\'') {
            // digit separator of a C++ literal
        } else {
            assert(false && "not a plain decimal");
        }
    }
    mpz_class m;
    if (!digits.empty()) m.set_str(digits, 10);
    if (negative) m = -m;
    return ExactReal(scaled(m, -fractionDigits));
}

ExactReal ExactReal::integer(std::int64_t value) {
    // mpz_class takes long; on the 64-bit targets long holds every int64 value.
    static_assert(sizeof(long) == sizeof(std::int64_t));
    return ExactReal(mpq_class(mpz_class(static_cast<long>(value))));
}

double ExactReal::toReal() const {
    return exact_ ? nearestDouble(*exact_) : ieee_;
}

double ExactReal::toFiniteReal() const {
    if (!exact_) throw ValueError("not a finite number");
    const double x = nearestDouble(*exact_);
    if (!std::isfinite(x)) throw ValueError("beyond the largest REAL");
    return x;
}

ExactReal ExactReal::roundHalfAway() const {
    if (!exact_) return ExactReal(pulvek::roundHalfAway(ieee_));
    // |q| + 1/2, floored, with q's sign: floor((2|n| + d) / 2d).
    const mpq_class& q = *exact_;
    const mpz_class n = abs(q.get_num());
    const mpz_class d = q.get_den();
    mpz_class r;
    mpz_fdiv_q(r.get_mpz_t(), mpz_class(2 * n + d).get_mpz_t(), mpz_class(2 * d).get_mpz_t());
    if (sgn(q) < 0) r = -r;
    return ExactReal(mpq_class(r));
}

double ExactReal::truncatedReal() const {
    if (!exact_) return ieee_;
    mpz_class r;
    mpz_tdiv_q(r.get_mpz_t(), exact_->get_num_mpz_t(), exact_->get_den_mpz_t());
    // Only the range of the integer types matters to the callers: a larger integer part is
    // any value past their ends.
    if (mpz_sizeinbase(r.get_mpz_t(), 2) > 64) return sgn(r) > 0 ? HUGE_VAL : -HUGE_VAL;
    return r.get_d();
}

ExactReal operator+(const ExactReal& a, const ExactReal& b) {
    if (a.exact_ && b.exact_) return ExactReal(mpq_class(*a.exact_ + *b.exact_));
    return ExactReal(a.toReal() + b.toReal());
}

ExactReal operator-(const ExactReal& a, const ExactReal& b) {
    if (a.exact_ && b.exact_) return ExactReal(mpq_class(*a.exact_ - *b.exact_));
    return ExactReal(a.toReal() - b.toReal());
}

ExactReal operator-(const ExactReal& a) {
    if (a.exact_) return ExactReal(mpq_class(-*a.exact_));
    return ExactReal(-a.ieee_);
}

ExactReal operator*(const ExactReal& a, const ExactReal& b) {
    if (a.exact_ && b.exact_) return ExactReal(mpq_class(*a.exact_ * *b.exact_));
    return ExactReal(a.toReal() * b.toReal());
}

ExactReal operator/(const ExactReal& a, const ExactReal& b) {
    if (a.exact_ && b.exact_ && sgn(*b.exact_) != 0) {
        return ExactReal(mpq_class(*a.exact_ / *b.exact_));
    }
    return ExactReal(a.toReal() / b.toReal());
}

std::partial_ordering operator<=>(const ExactReal& a, const ExactReal& b) {
    if (a.exact_ && b.exact_) {
        const int c = cmp(*a.exact_, *b.exact_);
        return c < 0   ? std::partial_ordering::less
               : c > 0 ? std::partial_ordering::greater
                       : std::partial_ordering::equivalent;
    }
    return a.toReal() <=> b.toReal();
}

}  // namespace pulvek::exact
