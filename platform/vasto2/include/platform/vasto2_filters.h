#pragma once
// The three signal filters of the device library as plain state objects: integer samples in,
// integer samples out (rounded half away from zero, saturated to the LONG range), the state
// carried from one block to the next. Every process call may run in place (source ==
// destination). A filter that was never configured, or configured with no frequency, passes
// its input through unchanged.
//
// Each filter starts settled on the first sample it sees after set(): it behaves as if that
// value had been its input forever, so an electrode offset does not start a long transient.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::vasto2 {

using Long = std::int32_t;

// First-order high-pass y[n] = a*y[n-1] + x[n] - x[n-1] with a = exp(-1 / (tau * rate)): its
// step response is exactly the sampled exp(-t / tau), and its -3 dB point is the cut-off.
class HighPassFilter {
  public:
    // tau = 1 / (2 pi cutoffHz) when cutoffHz > 0, else timeConstantS when > 0, else the
    // filter passes its input. False (filter unchanged) for a rate that is not positive or
    // for a NaN argument.
    bool set(double rateHz, double timeConstantS, double cutoffHz);
    void process(const Long* source, Long* destination, std::size_t n);

    bool active() const { return active_; }
    double timeConstantS() const { return tauS_; }

  private:
    bool active_ = false;
    bool primed_ = false;
    double tauS_ = 0.0;
    double pole_ = 0.0;
    Long previousInput_ = 0;
    double output_ = 0.0;  // kept unrounded so rounding never feeds back
};

// Moving average over N samples: its first null lies at rate / N Hz, and it passes DC exactly.
class MovingAverageFilter {
  public:
    // N = round(rate / firstNullHz) when firstNullHz > 0, else round(windowS * rate) when
    // windowS > 0, else the filter passes its input; N below 1 becomes 1 (pass-through).
    // False (filter unchanged) for a rate that is not positive, a NaN argument, or a window
    // longer than kMaxWindow samples.
    bool set(double rateHz, double firstNullHz, double windowS);
    void process(const Long* source, Long* destination, std::size_t n);

    std::size_t window() const { return ring_.size(); }

    static constexpr std::size_t kMaxWindow = std::size_t(1) << 24;

  private:
    bool primed_ = false;
    std::vector<Long> ring_;  // the last N inputs; empty = pass-through
    std::size_t position_ = 0;
    std::int64_t sum_ = 0;
};

// Adaptive mains canceller: a sine/cosine reference at the mains frequency, weighted by two
// LMS-adapted coefficients, is subtracted from the input. The weights follow a drifting hum
// amplitude and phase with the time constant kAdaptTimeS. Adaptation pauses while the input
// changes much more over one mains period than it usually does (a steady hum cancels in that
// change, a QRS complex does not), so complexes neither pull the weights nor leave a ring.
class MainsCanceller {
  public:
    // mainsHz <= 0: the filter passes its input. False (filter unchanged) for a rate that is
    // not positive, a NaN argument, a mains frequency at or above half the rate, or one whose
    // period exceeds kMaxPeriod samples.
    bool set(double rateHz, double mainsHz);
    void process(const Long* source, Long* destination, std::size_t n);

    bool active() const { return active_; }
    // The hum amplitude the canceller currently removes, in input counts.
    double humAmplitude() const;

    static constexpr double kAdaptTimeS = 0.2;
    static constexpr std::size_t kMaxPeriod = std::size_t(1) << 20;

  private:
    double step(Long x);

    bool active_ = false;
    bool primed_ = false;
    double mu_ = 0.0;                       // LMS step for a unit reference
    double cosStep_ = 1.0, sinStep_ = 0.0;  // reference rotation per sample
    double refCos_ = 1.0, refSin_ = 0.0;
    double weightCos_ = 0.0, weightSin_ = 0.0;
    std::vector<Long> period_;  // the last mains period of input
    std::size_t periodPos_ = 0;
    double guardLevel_ = 0.0;   // running mean of the change over one period
    double guardWeight_ = 0.0;  // weight of one sample in that mean
    int holdSamples_ = 0;       // adaptation paused for this many more samples
    int holdLength_ = 0;
    std::uint32_t sinceRenormalise_ = 0;
};

}  // namespace platform::vasto2
