#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/vasto2_filters.h"
#include "rounding.h"

namespace platform::vasto2 {

// --- high-pass ----------------------------------------------------------------------------

bool HighPassFilter::set(double rateHz, double timeConstantS, double cutoffHz) {
    if (!(rateHz > 0.0) || !std::isfinite(rateHz) || std::isnan(timeConstantS) ||
        std::isnan(cutoffHz))
        return false;
    double tau = 0.0;
    if (cutoffHz > 0.0)
        tau = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    else if (timeConstantS > 0.0)
        tau = timeConstantS;
    active_ = tau > 0.0 && std::isfinite(tau);
    tauS_ = active_ ? tau : 0.0;
    pole_ = active_ ? std::exp(-1.0 / (tau * rateHz)) : 0.0;
    primed_ = false;
    previousInput_ = 0;
    output_ = 0.0;
    return true;
}

void HighPassFilter::process(const Long* source, Long* destination, std::size_t n) {
    if (!active_) {
        if (source != destination) std::copy(source, source + n, destination);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Long x = source[i];
        if (!primed_) {
            primed_ = true;
            previousInput_ = x;
        }
        output_ = pole_ * output_ + (double(x) - double(previousInput_));
        previousInput_ = x;
        destination[i] = detail::roundToLong(output_);
    }
}

// --- moving average -----------------------------------------------------------------------

bool MovingAverageFilter::set(double rateHz, double firstNullHz, double windowS) {
    if (!(rateHz > 0.0) || !std::isfinite(rateHz) || std::isnan(firstNullHz) || std::isnan(windowS))
        return false;
    double samples = 0.0;
    if (firstNullHz > 0.0)
        samples = std::round(rateHz / firstNullHz);
    else if (windowS > 0.0)
        samples = std::round(windowS * rateHz);
    if (!(samples <= double(kMaxWindow))) return false;                    // also catches infinity
    const std::size_t window = samples >= 2.0 ? std::size_t(samples) : 0;  // 1 = pass-through
    ring_.assign(window, 0);
    position_ = 0;
    sum_ = 0;
    primed_ = false;
    return true;
}

void MovingAverageFilter::process(const Long* source, Long* destination, std::size_t n) {
    const std::size_t window = ring_.size();
    if (window == 0) {
        if (source != destination) std::copy(source, source + n, destination);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Long x = source[i];
        if (!primed_) {
            primed_ = true;
            std::fill(ring_.begin(), ring_.end(), x);
            sum_ = std::int64_t(x) * std::int64_t(window);
        }
        sum_ += std::int64_t(x) - ring_[position_];
        ring_[position_] = x;
        if (++position_ == window) position_ = 0;
        destination[i] = detail::roundDiv(sum_, std::int64_t(window));
    }
}

// --- adaptive mains canceller -------------------------------------------------------------

namespace {
// Adaptation pauses while the input's change over one mains period (in which a steady hum
// cancels) exceeds this many times its running mean: the steep parts of a QRS complex.
constexpr double kGuardRatio = 4.0;
// Change, in counts, below which adaptation never pauses (rounding steps of a quiet input).
constexpr double kGuardFloor = 2.0;
// Averaging time of that running mean, and how long adaptation stays paused after the last
// guarded sample.
constexpr double kGuardAverageS = 0.2;
constexpr double kHoldS = 0.03;
}  // namespace

bool MainsCanceller::set(double rateHz, double mainsHz) {
    if (!(rateHz > 0.0) || !std::isfinite(rateHz) || std::isnan(mainsHz)) return false;
    if (mainsHz >= rateHz / 2.0) return false;
    const bool active = mainsHz > 0.0;
    const double period = active ? std::round(rateHz / mainsHz) : 0.0;
    if (!(period <= double(kMaxPeriod))) return false;
    active_ = active;
    const double omega = active ? 2.0 * std::numbers::pi * mainsHz / rateHz : 0.0;
    cosStep_ = std::cos(omega);
    sinStep_ = std::sin(omega);
    refCos_ = 1.0;
    refSin_ = 0.0;
    // With a unit reference the weights' error shrinks by (1 - mu) per sample.
    mu_ = 1.0 / (kAdaptTimeS * rateHz);
    weightCos_ = weightSin_ = 0.0;
    period_.assign(active ? std::size_t(period) : 0, 0);
    periodPos_ = 0;
    guardLevel_ = 0.0;
    guardWeight_ = 1.0 / std::max(1.0, kGuardAverageS * rateHz);
    holdSamples_ = 0;
    holdLength_ = std::max(1, int(std::lround(kHoldS * rateHz)));
    sinceRenormalise_ = 0;
    primed_ = false;
    return true;
}

double MainsCanceller::humAmplitude() const {
    return std::hypot(weightCos_, weightSin_);
}

double MainsCanceller::step(Long x) {
    if (!primed_) {
        primed_ = true;
        std::fill(period_.begin(), period_.end(), x);
    }
    const double change = std::fabs(double(x) - double(period_[periodPos_]));
    period_[periodPos_] = x;
    if (++periodPos_ == period_.size()) periodPos_ = 0;

    const double limit = kGuardRatio * guardLevel_ + kGuardFloor;
    if (change > limit) holdSamples_ = holdLength_;
    // The mean follows guarded samples only up to the limit: complexes barely lift it, while a
    // lasting change of the signal (more noise) still lifts it within a few averaging times.
    guardLevel_ += (std::min(change, limit) - guardLevel_) * guardWeight_;

    const double residual = double(x) - (weightCos_ * refCos_ + weightSin_ * refSin_);
    if (holdSamples_ > 0) {
        --holdSamples_;
    } else {
        const double gain = 2.0 * mu_ * residual;
        weightCos_ += gain * refCos_;
        weightSin_ += gain * refSin_;
    }

    // Rotate the reference by one sample; renormalise now and then against rounding drift.
    const double c = refCos_ * cosStep_ - refSin_ * sinStep_;
    const double s = refSin_ * cosStep_ + refCos_ * sinStep_;
    refCos_ = c;
    refSin_ = s;
    if (++sinceRenormalise_ == 4096) {
        sinceRenormalise_ = 0;
        const double norm = std::hypot(refCos_, refSin_);
        refCos_ /= norm;
        refSin_ /= norm;
    }
    return residual;
}

void MainsCanceller::process(const Long* source, Long* destination, std::size_t n) {
    if (!active_) {
        if (source != destination) std::copy(source, source + n, destination);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) destination[i] = detail::roundToLong(step(source[i]));
}

}  // namespace platform::vasto2
