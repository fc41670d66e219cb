// Spectrum of the reconstructed series, band indices, the 30:15 ratio and the peaks.

#include <algorithm>
#include <array>
#include <cmath>

#include "pulvek/analysis_stages.h"
#include "pulvek/numeric.h"

namespace pulvek {
namespace {

constexpr int kMaxLag = 60;
constexpr std::int64_t kStepMs = 625;  // resampling step: 1.6 samples per second

// Parzen lag window, truncation kMaxLag.
std::array<double, kMaxLag + 1> parzenWindow() {
    std::array<double, kMaxLag + 1> w{};
    for (int l = 0; l <= kMaxLag; ++l) {
        const double u = static_cast<double>(l) / kMaxLag;
        w[static_cast<std::size_t>(l)] = l <= kMaxLag / 2 ? 1.0 - 6.0 * u * u + 6.0 * u * u * u
                                                          : 2.0 * (1.0 - u) * (1.0 - u) * (1.0 - u);
    }
    return w;
}

// The longest over the first 35 s against the shortest over the first 20 s of the
// reconstructed series, sampled every 0.5 s.
double ratio3015(const AnalysisWork& work) {
    double smallest = 10000;
    double largest = 0;
    for (int k = 1; k <= 70; ++k) {
        const double v = 1000.0 * splineValue(work, 500 * k);
        if (k <= 40 && v < smallest) smallest = v;
        if (v > largest) largest = v;
    }
    return smallest != 0 ? largest / smallest : 0.0;
}

// Autocorrelation r(0..60) of the series sampled at kStepMs; false when there are too few
// samples for 60 lags or no variance. The series is walked twice through the spline: once
// for its mean, once for the lag sums of deviations from it over a ring of the last 61
// samples, so a spread far below the mean loses nothing to cancellation.
bool autocorrelation(const AnalysisWork& work, std::int64_t n, std::array<double, kMaxLag + 1>& r) {
    if (n <= kMaxLag) return false;
    long double sum = 0;
    for (std::int64_t k = 1; k <= n; ++k) sum += 1000.0 * splineValue(work, kStepMs * k);
    const double mean = static_cast<double>(sum / n);

    // The ring is stored twice over, so the last 61 samples always lie side by side.
    constexpr std::size_t kRing = kMaxLag + 1;
    std::array<double, 2 * kRing> ring{};
    std::array<double, kRing> first{};
    std::array<double, kRing> lagSum{};
    long double sz = 0;
    std::size_t pos = 0;  // slot of the newest sample
    for (std::int64_t k = 1; k <= n; ++k) {
        const double z = 1000.0 * splineValue(work, kStepMs * k) - mean;
        pos = pos + 1 == kRing ? 0 : pos + 1;
        ring[pos] = z;
        ring[pos + kRing] = z;
        const std::size_t lags = static_cast<std::size_t>(std::min<std::int64_t>(kMaxLag, k - 1));
        const double* newest = &ring[pos + kRing];  // newest[-l] is the sample l steps back
        for (std::size_t l = 0; l <= lags; ++l) lagSum[l] += z * *(newest - l);
        if (k <= static_cast<std::int64_t>(kRing)) first[static_cast<std::size_t>(k - 1)] = z;
        sz += z;
    }
    const long double m = sz / n;
    const long double v = (lagSum[0] - m * sz) / n;  // population variance, ms^2
    if (!(v > 0) || isRealZero(static_cast<double>(v))) return false;

    long double headSum = 0;  // z_1 + ... + z_l
    long double tailSum = 0;  // z_(n-l+1) + ... + z_n
    r[0] = 1.0;
    for (int l = 1; l <= kMaxLag; ++l) {
        headSum += first[static_cast<std::size_t>(l - 1)];
        tailSum += ring[pos + kRing - static_cast<std::size_t>(l - 1)];
        const long double nl = static_cast<long double>(n - l);
        const long double upper = sz - headSum;  // sum over k = l+1..n
        const long double lower = sz - tailSum;  // sum over k = 1..n-l
        r[static_cast<std::size_t>(l)] = static_cast<double>(
            (lagSum[static_cast<std::size_t>(l)] - m * (upper + lower) + nl * m * m) / (nl * v));
    }
    return true;
}

}  // namespace

SpectralIndices bandIndices(const Array1<double, kSpectrumPoints>& F, double skoS,
                            std::uint8_t standartByte) {
    SpectralIndices s;
    double a = 0;
    if (standartByte == 0) {
        for (std::size_t i = 3; i <= 8; ++i) a += F[i];
        a /= 6.0;
    } else {
        for (std::size_t i = 1; i <= 8; ++i) a += F[i];
        a /= 8.0;
    }
    a = std::max(a, 0.0);

    // Band mean and the period of its first highest positive point; an empty band (sum zero)
    // has neither. With no positive point the period falls back to noPeakIndex.
    const auto band = [&F](std::size_t from, std::size_t to, std::size_t noPeakIndex,
                           double& periodS) {
        double sum = 0;
        double best = 0;
        std::size_t j = noPeakIndex;
        for (std::size_t i = from; i <= to; ++i) {
            sum += F[i];
            if (F[i] > best) {
                best = F[i];
                j = i;
            }
        }
        if (isRealZero(sum)) return 0.0;
        periodS = 200.0 / static_cast<double>(j - 1);
        return std::max(sum / static_cast<double>(to - from + 1), 0.0);
    };
    const double b = band(9, 30, 9, s.tmS);
    const double c = band(31, 80, 23, s.tdS);

    if (c > 0.001) {
        s.ic = (6 * a + 22 * b) / (50 * c);
    } else {
        s.ic = isRealZero(a + b) ? 0.0 : 100.0;
    }
    if (b > 0.001) {
        s.iapnc = 6 * a / (22 * b);
    } else {
        s.iapnc = isRealZero(a) ? 0.0 : 10.0;
    }
    const double total = 6 * a + 22 * b + 50 * c + F[1] + F[2];
    if (!isRealZero(total)) {
        s.so = (standartByte == 0 ? 6 : 8) * a / total;
        s.sm = 22 * b / total;
        s.sd = 50 * c / total;
    }
    s.smSd = s.sd != 0 ? s.sm / s.sd : 0.0;
    const double varianceMs2 = skoS * skoS * 1e6;
    s.soMs2 = s.so * varianceMs2;
    s.smMs2 = s.sm * varianceMs2;
    s.sdMs2 = s.sd * varianceMs2;
    return s;
}

ExtremumGroup findSpectralPeaks(const Array1<double, kSpectrumPoints>& F) {
    struct Candidate {
        std::int32_t index;
        double value;
    };
    std::array<Candidate, 2 * kSpectrumPoints> found{};
    std::size_t count = 0;
    const auto consider = [&](std::size_t i) {
        const double value = F[i] * 1000.0;
        if (value >= 1.0 && count < found.size())
            found[count++] = {static_cast<std::int32_t>(i), value};
    };

    // Local maxima, from the top down: a rise into k after a fall beyond it. Flat steps keep
    // the last slope, so a plateau yields its leftmost point.
    double slope = F[80] - F[79];
    for (std::size_t k = 79; k >= 2; --k) {
        const double d = F[k] - F[k - 1];
        if (d * slope < 0) {
            slope = d;
            if (d > 0) consider(k);
        }
    }
    // Shoulders: a change of curvature on a monotone stretch.
    double ePrev = F[80] - 2 * F[79] + F[78];
    for (std::size_t k = 79; k >= 2; --k) {
        const double e = F[k + 1] - 2 * F[k] + F[k - 1];
        if (e * ePrev < 0) {
            const bool falling = F[k - 1] > F[k] && F[k] > F[k + 1] && ePrev < 0 && e > 0;
            const bool rising = F[k - 1] < F[k] && F[k] < F[k + 1] && ePrev > 0 && e < 0;
            if (falling || rising) consider(k + 1);
        }
        ePrev = e;
    }
    if (F[1] > F[2]) consider(1);

    // Stable insertion sort, strongest first: equal values keep the order found.
    for (std::size_t i = 1; i < count; ++i) {
        const Candidate c = found[i];
        std::size_t j = i;
        while (j > 0 && found[j - 1].value < c.value) {
            found[j] = found[j - 1];
            --j;
        }
        found[j] = c;
    }
    ExtremumGroup peaks;
    for (std::size_t n = 0; n < std::min(count, kPeaks); ++n) {
        peaks.EXTREMUMINDEX[n + 1] = found[n].index;
        peaks.EXTREMUMVALUE[n + 1] = found[n].value;
    }
    return peaks;
}

Spectrum spectralAnalysis(const AnalysisWork& work, double skoS, std::uint8_t standartByte) {
    Spectrum sp;
    sp.k3015 = ratio3015(work);
    const std::int64_t n = work.normalCount > 0 ? work.lastEndMs / kStepMs : 0;
    std::array<double, kMaxLag + 1> r{};
    if (!autocorrelation(work, n, r)) return sp;
    sp.estimated = true;

    int j = kMaxLag;
    for (int l = 1; l < kMaxLag; ++l) {
        if (r[static_cast<std::size_t>(l)] <= 0) {
            j = l;
            break;
        }
    }
    const double before = r[static_cast<std::size_t>(j - 1)];
    const double denom = before - r[static_cast<std::size_t>(j)];
    sp.lm = denom != 0 ? j + before / denom : 0.0;

    const auto w = parzenWindow();
    for (std::size_t i = 1; i <= kSpectrumPoints; ++i) {
        // pi is taken as 3.141593: the grid is that decimal product, rounded once.
        const double omega =
            static_cast<double>(3141593LL * static_cast<long long>(i)) / 160000000.0;
        const double cosOmega = std::cos(omega);
        // Clenshaw recurrence for the sum over lags 1..60 of w(l) r(l) cos(l omega).
        double b1 = 0, b2 = 0;
        for (int l = kMaxLag; l >= 1; --l) {
            const double b0 = w[static_cast<std::size_t>(l)] * r[static_cast<std::size_t>(l)] +
                              2 * cosOmega * b1 - b2;
            b2 = b1;
            b1 = b0;
        }
        sp.fsp[i] = (r[0] + 2 * (b1 * cosOmega - b2)) / kMaxLag;
    }
    sp.bands = bandIndices(sp.fsp, skoS, standartByte);
    sp.peaks = findSpectralPeaks(sp.fsp);
    return sp;
}

}  // namespace pulvek
