#pragma once
// The QRS filter and the adaptive R-peak detector, one sample at a time. Times are sample
// numbers of the recording (1 for its first sample); at 1000 samples per second a sample is a ms.

#include <array>
#include <cstdint>

#include "pulvek/array1.h"
#include "pulvek/groups.h"
#include "pulvek/interface.h"

namespace pulvek {

struct DetectorEvents {
    bool armed = false;       // the learning phase just ended
    bool startCheck = false;  // the signal check starts now
    Long newIntervalMs = 0;   // an interval was stored (0: none)
};

struct QrsDetector {
    // Filter: three adjacent boxes of LBUF samples over a ring of the last ENDB3 inputs.
    Long LBUF = 28;                        // samples
    Long ENDB1 = 0, ENDB2 = 0, ENDB3 = 0;  // one, two and three boxes, samples (ENDB3: the ring)
    Array1<Long, 90> OVERBUF;
    Long UKZ1 = 0, UKZ2 = 0, UKZ3 = 0;  // ring positions of the boxes' oldest samples
    Array1<double, 3> SUMMA;            // newest, middle, oldest box sums
    Long ADCDOB = 0;
    Long QRSVALUE = 0;
    // Detector.
    Long MAXINP = -4096;        // largest filter output of the learning phase
    double MAXRRF = 20000.0;    // threshold; kept from test to test
    Long LBUF2 = 46;            // search window, samples
    Long COUNTLBUF = 0;         // samples of the open window; 0 = none open
    Long INDRR = 0, MAXV2 = 0;  // sample and value of the window's maximum
    Long RRREGFLAG = 0;
    Long PREVINDRR = 0;        // sample of the last accepted peak
    Long COUNTRR = 0;          // intervals stored
    Long FOUNDRR = 0;          // 1: the trace marks a peak at its next column
    Long TIMELASTFOUNDRR = 0;  // sample at which the last peak was stored (not a time)
    double ESTIMAX = 0, DIVMAXRRF = 0;
    // Peaks of the filter output in the current second and the three before it. A threshold
    // learned while the signal was absent (electrodes not yet on, a flat start) sits at noise
    // level, and the relative updates never lift it off there; a tenth of the third largest
    // of these peaks bounds it from below, which in a normal recording it never reaches. The
    // third largest, because an artefact shorter than a second touches two of them at most:
    // however large, it must not close the windows on the beats after it.
    Long envelopeSecond = -1;
    std::array<Long, 4> secondPeaks{};  // [0] the current second, [1] the one before, ...

    double thresholdFloor() const;

    // The per-test part of the reset; samplingConstant selects the box length.
    void reset(double samplingConstant);
    // One filter step on the smoothed sample; returns QRSVALUE.
    Long filter(Long smoothedSample);
    // One detector step at sample T on the current QRSVALUE; stores intervals in g.RR and
    // g.TIMEFIRSTRR.
    DetectorEvents detect(Long T, Long frequency, KorvanGroup& g);
};

// Number of stored intervals, newest first, needed to reach back 5 s from sample `now`.
Long countRecentIntervals(Long now, Long timeLastFound, Long countRR, const KorvanGroup& g,
                          Long frequency);

}  // namespace pulvek
