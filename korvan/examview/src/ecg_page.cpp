#include "korvan/examview/ecg_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvan::examview {
namespace {

constexpr int kBaseline = 1536;   // the sample value that stays put when the trace is amplified
constexpr int kFullScale = 4096;  // values span 1 .. 4096 over the drawing height

// How the stored samples are brought onto the page. A record at the signal file's scale
// (about a count per µV around 2048) fits the page as it stands and is drawn as stored. The
// electrocardiograph's own recordings keep the lead at eight counts per µV around 0 (the
// high-pass filter takes any level away), which would lie along the page's bottom edge with
// every R wave cut off at the top: those are drawn around their own median, divided by the
// smallest power of two that brings the 99.9th percentile of their swing within the page's
// lower part.
PageScale scaleFor(const pulvek::KorvanGroup& g, int samples) {
    if (samples <= 0) return {};
    std::vector<int> values(static_cast<std::size_t>(samples));
    for (int i = 1; i <= samples; ++i) values[std::size_t(i - 1)] = g.CARDIO[std::size_t(i)];
    auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    const int level = *middle;
    for (int& v : values) v = std::abs(v - level);
    auto high = values.begin() + std::ptrdiff_t((values.size() - 1) * 999 / 1000);
    std::nth_element(values.begin(), high, values.end());
    const int swing = *high;
    if (level - swing >= 1 && level + swing <= kFullScale) return {};
    PageScale scale;
    scale.fitted = true;
    scale.level = level;
    while (swing / scale.divisor > kBaseline) scale.divisor *= 2;
    return scale;
}

int wholeSeconds(double t) {
    if (!std::isfinite(t)) return 0;
    return int(std::trunc(std::clamp(t, -1e9, 1e9)));
}

std::string fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8.3f", v + 0.0);
    std::string s = buf;
    // A value that rounds to zero is written without a sign.
    if (const auto minus = s.find("-0.000"); minus != std::string::npos && s.size() - minus == 6) {
        s[minus] = ' ';
    }
    return s;
}

}  // namespace

int sweepSeconds(int moda) {
    return moda == 2 ? 7 : moda == 3 ? 12 : 3;
}

int amplitudeFactor(int modaY) {
    return modaY == 2 ? 2 : modaY == 3 ? 4 : 1;
}

EcgPageModel::EcgPageModel(const pulvek::KorvanGroup& group, double startSeconds, int moda,
                           int modaY)
    : group_(std::make_shared<const pulvek::KorvanGroup>(group)),
      sampleCount_(std::clamp<std::int32_t>(group.N_CARDIO, 0, std::int32_t(pulvek::kMaxCardio))),
      intervals_(std::clamp<std::int32_t>(group.N_RR_M, 0, std::int32_t(pulvek::kMaxRR))),
      moda_(moda >= 1 && moda <= 3 ? moda : 1),
      modaY_(modaY >= 1 && modaY <= 3 ? modaY : 1),
      scale_(scaleFor(group, sampleCount_)) {
    changed(wholeSeconds(startSeconds));
}

void EcgPageModel::setDrawingSize(int width, int height) {
    width_ = width;
    height_ = height;
    divider_ = width_ >= 2 ? kSamplesPerSecond / (double(width_) / sweepSeconds(moda_)) : 0;
}

void EcgPageModel::setModa(int moda) {
    moda_ = moda >= 1 && moda <= 3 ? moda : 1;
    setDrawingSize(width_, height_);
}

void EcgPageModel::setModaY(int modaY) {
    modaY_ = modaY >= 1 && modaY <= 3 ? modaY : 1;
}

std::string EcgPageModel::startTimeText() const {
    return std::to_string(position_) + ":00";
}

int EcgPageModel::pageStepSeconds() const {
    if (divider_ <= 0) return 0;
    // W x (1000 / (W / s)) / 1000 is s exactly; the floating quotient may fall a hair short
    // of it, which must not cost a second.
    const double seconds = width_ * divider_ / kSamplesPerSecond;
    return int(std::floor(seconds + 1e-9));
}

void EcgPageModel::changed(int seconds) {
    position_ = std::clamp(seconds, low(), high());
}

void EcgPageModel::first() {
    changed(low());
}
void EcgPageModel::pageBack() {
    changed(position_ - pageStepSeconds());
}
void EcgPageModel::back() {
    changed(position_ - 1);
}
void EcgPageModel::forward() {
    changed(position_ + 1);
}
void EcgPageModel::pageForward() {
    changed(position_ + pageStepSeconds());
}
void EcgPageModel::last() {
    changed(high() - sweepSeconds(moda_));
}
void EcgPageModel::setPosition(int seconds) {
    changed(seconds);
}

Page EcgPageModel::page() const {
    Page pg;
    const int W = width_, H = height_;
    if (W < 2 || H < 2 || divider_ <= 0) return pg;
    const pulvek::KorvanGroup& g = *group_;
    const double D = divider_;

    const int rowStep = H / 4;
    for (int k = 1; k <= 3; ++k) pg.gridRows.push_back(k * rowStep);
    double counter = 0;
    for (int x = 0; x <= W - 2; ++x) {
        counter += D;
        if (counter >= kSamplesPerSecond) {
            pg.gridColumns.push_back(x);
            counter -= kSamplesPerSecond;
        }
    }

    const int start = positionSamples() + 1;
    const int end = sampleCount_;
    if (start > end) return pg;

    const int f = factor();
    const double pixelsPerValue = double(H) / kFullScale;
    const auto yOf = [&](int i) {
        const std::int64_t x = g.CARDIO[std::size_t(i)];
        std::int64_t v = scale_.fitted ? f * (x - scale_.level) / scale_.divisor + kBaseline
                                       : f * (x - kBaseline) + kBaseline;
        v = std::clamp<std::int64_t>(v, 1, kFullScale);
        return int(std::trunc(H - pixelsPerValue * double(v)));
    };

    // The first R mark at or after the page: the stored sample of interval 1 is the first
    // mark, each further interval adds its length. A mark exactly at the page start sample is
    // passed over too (it would stand left of the drawing), so the walk never stalls on it.
    std::int64_t delta = g.TIMEFIRSTRR;
    int number = 1;
    while (number <= intervals_ - 1 && delta <= positionSamples()) {
        delta += g.RR_M[std::size_t(number) + 1];
        ++number;
    }

    int column = 0;    // INDGR
    int counted = 0;   // CALKDIV
    double carry = 0;  // DOBTICK
    pg.firstSample = start;
    pg.trace.push_back({0, yOf(start)});
    for (int i = start; i <= end; ++i) {
        pg.lastSample = i;
        if (i == delta && number <= intervals_) {
            const int type = g.TYPERR_M[std::size_t(number)];
            const MarkPen pen = type == 1 || type == 2 ? MarkPen::Artefact
                                : type == 3            ? MarkPen::Premature
                                                       : MarkPen::Normal;
            const int x = int(std::trunc(column - kMarkLagSamples / D));
            if (x > 0) pg.marks.push_back({x, number, pen});
            ++number;
            // The last interval has no successor to add.
            if (number <= intervals_) delta += g.RR_M[std::size_t(number)];
        }
        ++counted;
        if (counted >= D) {
            carry = counted - D + carry;
            counted = int(carry);
            carry -= counted;
            pg.trace.push_back({column + 1, yOf(i)});
            ++column;
            if (column + 1 == W) break;
        }
    }
    return pg;
}

CrossReadouts crossReadouts(const EcgPageModel& m, int crossX, int crossY, int refX, int refY) {
    CrossReadouts r;
    const double D = m.divider();
    const int H = m.height();
    if (D <= 0 || H < 2) return r;
    r.time = fixed3((crossX * D + m.positionSamples()) / kSamplesPerSecond);
    r.deltaTime = fixed3((crossX - refX) * D / kSamplesPerSecond);
    const auto percent = [&](int pixels) {
        const long v = std::lround(100.0 / H * pixels);  // halves away from zero
        return std::to_string(v == 0 ? 0 : v);
    };
    r.height = percent(H - crossY);
    r.deltaHeight = percent(refY - crossY);
    return r;
}

}  // namespace korvan::examview
