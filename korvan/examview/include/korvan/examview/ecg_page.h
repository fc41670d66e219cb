#pragma once
// The ECG viewer's pages, without widgets: which second a page starts at, how the navigation
// moves it and where it stops, and what a page draws (the one-second grid, the decimated
// trace and the R marks in the colour of their beat type) in the coordinates of the drawing
// rectangle. Also the readouts of the measuring cross. The model keeps its own copy of the
// result group; it never reads a sample past the stored ECG or an interval past the stored
// series, whatever the counts in the group say.

#include <memory>
#include <string>
#include <vector>

#include "pulvek/groups.h"

namespace korvan::examview {

inline constexpr int kSamplesPerSecond = 1000;  // IKVANT
// The R mark stands this many samples before the sample at which the interval was stored,
// where the peak itself lies.
inline constexpr int kMarkLagSamples = 38;

// Sweep choice 1..3: 3, 7 or 12 s across the drawing; other values count as 1.
int sweepSeconds(int moda);
// Amplitude choice 1..3: factor 1, 2 or 4; other values count as 1.
int amplitudeFactor(int modaY);

// The pen of an R mark by the beat type of its interval.
enum class MarkPen {
    Normal,     // type 0, and any type other than 1..3 (the trace pen, in the same colour)
    Artefact,   // types 1 and 2
    Premature,  // type 3
};

struct TracePoint {
    int x = 0, y = 0;
};

struct RMark {
    int x = 0;         // column in the drawing rectangle; the mark runs from height - 10 down
    int interval = 0;  // number of the interval that ends there (1-based)
    MarkPen pen = MarkPen::Normal;
};

// One page as drawn, in the drawing rectangle's pixels (0, 0 at its top-left).
struct Page {
    std::vector<int> gridRows;      // y of the three horizontal lines
    std::vector<int> gridColumns;   // x of the one-second lines
    std::vector<TracePoint> trace;  // the polyline, left to right
    std::vector<RMark> marks;
    int firstSample = 0;  // 1-based sample numbers drawn; 0 and -1 when none
    int lastSample = -1;
};

// How the stored samples are brought onto the page: as stored (the page's own scale), or
// around the record's own level divided by a power of two.
struct PageScale {
    bool fitted = false;
    int level = 0;    // the record's median sample
    int divisor = 1;  // 1, 2, 4, ...
    bool operator==(const PageScale&) const = default;
};

class EcgPageModel {
  public:
    // Opens at `startSeconds` (its whole seconds), with the sweep and amplitude choices.
    EcgPageModel(const pulvek::KorvanGroup& group, double startSeconds, int moda, int modaY);

    // The drawing rectangle: W the region's width - 5, H its height - 4. Sizes below 2 pixels
    // draw nothing.
    void setDrawingSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    int moda() const { return moda_; }
    int modaY() const { return modaY_; }
    int factor() const { return amplitudeFactor(modaY_); }
    // Samples per pixel column: 1000 / (W / s); 0 without a drawing size.
    double divider() const { return divider_; }
    // Changing the sweep or the amplitude keeps the page start.
    void setModa(int moda);
    void setModaY(int modaY);

    // The stored ECG: its sample count as the viewer uses it (N_CARDIO, never more than the
    // group holds and never below 0), and the page range in whole seconds.
    int sampleCount() const { return sampleCount_; }
    int low() const { return 0; }
    int high() const { return sampleCount_ / kSamplesPerSecond; }

    // The page start in whole seconds and in samples.
    int position() const { return position_; }
    int positionSamples() const { return position_ * kSamplesPerSecond; }
    // "12:00": the page start followed by ":00".
    std::string startTimeText() const;
    // The first, page-back and back buttons are enabled when the page is past the start; the
    // forward, page-forward and last buttons when it is before the end.
    bool canGoBack() const { return position_ > low(); }
    bool canGoForward() const { return position_ < high(); }

    // The whole seconds of one screen (W x samples per pixel / 1000).
    int pageStepSeconds() const;
    void first();
    void pageBack();
    void back();
    void forward();
    void pageForward();
    // One screen before the end.
    void last();
    // Any page start; it is held within the range.
    void setPosition(int seconds);

    // What the page draws.
    Page page() const;
    const PageScale& scale() const { return scale_; }

  private:
    void changed(int seconds);  // VBXCHANGED
    std::shared_ptr<const pulvek::KorvanGroup> group_;
    int sampleCount_ = 0;
    int intervals_ = 0;
    int moda_ = 1, modaY_ = 1;
    int width_ = 0, height_ = 0;
    double divider_ = 0;
    int position_ = 0;
    PageScale scale_;
};

// The readouts of the measuring cross: `crossX`, `crossY` the cross and `refX`, `refY` the
// reference point, both relative to the drawing origin.
struct CrossReadouts {
    std::string time;       // t, s: "%8.3f"
    std::string deltaTime;  // dt, s
    std::string height;     // % of the drawing height, whole
    std::string deltaHeight;
};
CrossReadouts crossReadouts(const EcgPageModel& model, int crossX, int crossY, int refX, int refY);

}  // namespace korvan::examview
