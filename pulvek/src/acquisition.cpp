// The acquisition tick, the QRS filter, the R-peak detector and the signal check.
// Per sample everything is a fixed number of integer steps on the preallocated state.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "pulvek/library.h"
#include "pulvek/numeric.h"

namespace pulvek {

namespace {
constexpr Long kReadBytes = 4000;
constexpr Long kBlockValues = 1000;
constexpr Long kEmptyImportedSample = 2048;
constexpr Long kRefractorySamples = 200;
constexpr Long kDecayPeriodSamples = 1500;

// A derived value kept in a LONG: the lead formulas cannot overflow with real electrode
// potentials, but a faulty device must not make them undefined.
Long saturate(std::int64_t v) {
    return Long(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// v / divisor + n evaluated exactly, truncated toward zero into a LONG.
Long exactSumOver(Long v, Long divisor, std::int64_t n) {
    return saturate((std::int64_t(v) + std::int64_t(divisor) * n) / divisor);
}
}  // namespace

bool Library::readBlock() {
    if (s_.TESTINGTYPE == 11 || s_.TESTINGTYPE == 12) {
        // The imported signal stands for the derived lead: take its next samples in blocks the
        // buffer holds, from the first one on at every recording start. Past its end the signal
        // reads as the ECG's empty value, so a recording longer than the file still ends.
        const std::size_t size = imported_.size();
        for (Long i = 1; i <= kBlockValues; ++i) {
            const std::size_t at = std::size_t(t_.importPosition) + std::size_t(i - 1);
            t_.COMDATA[std::size_t(i)] = at < size ? imported_[at] : kEmptyImportedSample;
        }
        t_.importPosition += kBlockValues;
        t_.COUNTDATA = kBlockValues;
        return true;
    }
    Long bytes = 0;
    s_.VT2ERRORCODE =
        env_.device ? env_.device->Vt2Read(s_.VT2DEVICE_ID, t_.COMDATA.data(), kReadBytes, bytes)
                    : platform::vasto2::kErrNoDevice;
    if (s_.VT2ERRORCODE != 0) {
        deviceErrorTeardown();
        return false;
    }
    // The buffer holds 1000 values whatever the device reports.
    t_.COUNTDATA = std::clamp<Long>(bytes / 4, 0, kBlockValues);
    deriveLead();
    return true;
}

void Library::deriveLead() {
    // A frame is CHANNELS + 1 values; electrodes a frame does not carry read as 0.
    const Long channels = s_.VT2_DEVICEINFO.CHANNELS;
    const Long frame = std::clamp<Long>(channels, 0, kBlockValues - 1) + 1;
    const Long frames = t_.COUNTDATA / frame;
    for (Long k = 1; k <= frames; ++k) {
        const Long base = (k - 1) * frame;
        const std::int64_t R = t_.COMDATA[std::size_t(base) + 1];
        const std::int64_t L = frame >= 2 ? t_.COMDATA[std::size_t(base) + 2] : 0;
        const std::int64_t F = frame >= 3 ? t_.COMDATA[std::size_t(base) + 3] : 0;
        std::int64_t lead;
        switch (s_.CURRENTCHANNEL) {
            case 1:
                lead = (L - R) * 8;
                break;
            case 2:
                lead = (F - R) * 8;
                break;
            case 3:
                lead = (F - L) * 8;
                break;
            case 4:
                lead = (2 * R - L - F) * 8;
                break;
            case 5:
                lead = (2 * L - R - F) * 4;
                break;  // (2L - R - F) / 2 * 8, exactly
            case 6:
                lead = (2 * F - R - L) * 4;
                break;
            // No lead: the block's values stay as read, one per frame slot.
            default:
                continue;
        }
        t_.COMDATA[std::size_t(k)] = saturate(lead);
    }
    t_.COUNTDATA = frames;
}

void Library::AcquisitionTimerProc() {
    if (!s_.LIBRARYISLOADED) return;
    if (!readBlock()) return;
    if (platform::vasto2::Device* dev = env_.device; dev && t_.COUNTDATA > 0) {
        Long* data = t_.COMDATA.data();
        if (s_.HF_BYTE) dev->HFProcess32(s_.VT2HF_ID, data, data, t_.COUNTDATA);
        if (s_.WF_BYTE) dev->WFProcess32(s_.VT2WF_ID, data, data, t_.COUNTDATA);
        if (s_.AF_BYTE) dev->AFProcess32(s_.VT2AF_ID, data, data, t_.COUNTDATA);
    }
    bool ended = false;
    for (Long i = 1; i <= t_.COUNTDATA && !ended; ++i)
        processSample(t_.COMDATA[std::size_t(i)], ended);
}

void Library::processSample(Long x, bool& ended) {
    ++t_.TIME2MIN;
    ++g_.CALKDIV;
    t_.CHANNELDATA = x;
    t_.RAWCHANNELDATA = x;
    if (t_.FLSTART == 0) {
        t_.FLSTART = 1;
        t_.BUFSSR.fill(x / 10);
        t_.ISSR = 0;
        t_.SSREDN = x;
        t_.ZEROBUF.fill(x / 500);
        t_.IZERO = 0;
        t_.ZERO = x;
    }
    // The tenth and the 500th are exact inside each sum, which is truncated once when stored
    // (x / 10 + n is (x + 10 n) / 10; integer division truncates toward zero).
    if (++t_.ISSR == 11) t_.ISSR = 1;
    t_.SSREDN = exactSumOver(x, 10, std::int64_t(t_.SSREDN) - t_.BUFSSR[std::size_t(t_.ISSR)]);
    t_.BUFSSR[std::size_t(t_.ISSR)] = x / 10;
    if (++t_.IZERO == 501) t_.IZERO = 1;
    t_.ZERO =
        exactSumOver(t_.SSREDN, 500, std::int64_t(t_.ZERO) - t_.ZEROBUF[std::size_t(t_.IZERO)]);
    t_.ZEROBUF[std::size_t(t_.IZERO)] = t_.SSREDN / 500;
    t_.SAVEADC = t_.SSREDN;
    t_.CHANNELDATA = t_.SSREDN;

    d_.filter(t_.SAVEADC);
    const DetectorEvents ev = d_.detect(t_.TIME2MIN, s_.FREQUENCY, *korvan_);
    if (ev.armed) post(kMsgDetectionArmed, 0);
    if (ev.startCheck) startCheckSignalTimer();
    if (ev.newIntervalMs != 0) post(kMsgNewRR, ev.newIntervalMs);

    if (s_.MONITOR == 0) {
        if (t_.TIME2MIN > s_.TESTINGTIME + 5 * s_.FREQUENCY) {
            completeTest();
            ended = true;
            return;
        }
        if (t_.COUNTERSIGNAL < Long(kMaxCardio)) {
            ++t_.COUNTERSIGNAL;
            korvan_->CARDIO[std::size_t(t_.COUNTERSIGNAL)] =
                std::int16_t(std::uint16_t(t_.CHANNELDATA & 0xFFFF));
        }
    } else {
        t_.TIME2MIN = 0;
        d_.COUNTRR = 0;
    }
    drawStep();
}

void QrsDetector::reset(double samplingConstant) {
    COUNTRR = 0;
    COUNTLBUF = 0;
    MAXINP = -4096;
    TIMELASTFOUNDRR = 0;
    LBUF = samplingConstant == 1000.0 ? 23 : 28;
    ENDB1 = LBUF;
    ENDB2 = 2 * LBUF;
    ENDB3 = 3 * LBUF;
    UKZ1 = ENDB3;
    UKZ2 = ENDB1;
    UKZ3 = ENDB2;
    QRSVALUE = 0;
    PREVINDRR = 0;
    INDRR = 0;
    envelopeSecond = -1;
    secondPeaks.fill(0);
    SUMMA.fill(0.0);
    OVERBUF.fill(0);
}

Long QrsDetector::filter(Long smoothedSample) {
    ADCDOB = smoothedSample;
    if (UKZ1 == ENDB3) UKZ1 = 0;
    if (UKZ2 == ENDB3) UKZ2 = 0;
    if (UKZ3 == ENDB3) UKZ3 = 0;
    ++UKZ1;
    ++UKZ2;
    ++UKZ3;
    const auto u1 = std::size_t(UKZ1), u2 = std::size_t(UKZ2), u3 = std::size_t(UKZ3);
    SUMMA[3] = SUMMA[3] - OVERBUF[u1] + OVERBUF[u2];
    SUMMA[2] = SUMMA[2] - OVERBUF[u2] + OVERBUF[u3];
    SUMMA[1] = SUMMA[1] - OVERBUF[u3] + ADCDOB;
    OVERBUF[u1] = ADCDOB;
    // The outer boxes' mean minus the middle box's; sums are whole numbers, so the quotient
    // is exact enough that truncation never lands on the wrong side of an integer.
    QRSVALUE = truncLong(((SUMMA[1] + SUMMA[3]) / 2 - SUMMA[2]) / LBUF);
    return QRSVALUE;
}

DetectorEvents QrsDetector::detect(Long T, Long F, KorvanGroup& g) {
    DetectorEvents ev;
    if (T < 4 * F) {
        if (QRSVALUE > MAXINP && T > 300) MAXINP = QRSVALUE;
        COUNTRR = 0;
        RRREGFLAG = 0;
        COUNTLBUF = 0;
    } else if (T == 4 * F) {
        MAXRRF = decimalMul(MAXINP, 65, 100);
        COUNTRR = 0;
        RRREGFLAG = 0;
        COUNTLBUF = 0;
        PREVINDRR = INDRR;
        ev.armed = true;
    } else if (T == 10 * F) {
        ev.startCheck = true;
    }

    if ((T - PREVINDRR) % kDecayPeriodSamples == 0) MAXRRF = decimalMul(MAXRRF, 65, 100);

    double floor = 0;
    if (T > 4 * F) {
        const Long second = T / F;
        if (second == envelopeSecond) {
            secondPeaks[0] = std::max(secondPeaks[0], QRSVALUE);
        } else {
            if (envelopeSecond == second - 1) {
                std::copy_backward(secondPeaks.begin(), secondPeaks.end() - 1, secondPeaks.end());
            } else {
                secondPeaks.fill(0);
            }
            secondPeaks[0] = QRSVALUE;
            envelopeSecond = second;
        }
        floor = thresholdFloor();
    }

    // An arming inside a complex opens its window at once, as at any other time. A complex
    // gives two lobes of output; waiting for the output to drop skips the rest of the complex
    // when the arming falls on the second lobe, but when it falls on the first the wait ends
    // between them and takes the second for the first peak (the first interval 57 ms short),
    // and an artefact that keeps the output up makes the wait swallow the next beat.
    if (COUNTLBUF == 0) {
        if (QRSVALUE > MAXRRF && QRSVALUE > floor) {
            INDRR = T;
            MAXV2 = QRSVALUE;
            COUNTLBUF = 1;
        }
        return ev;
    }
    ++COUNTLBUF;
    if (QRSVALUE > MAXV2) {
        INDRR = T;
        MAXV2 = QRSVALUE;
    }
    if (COUNTLBUF < LBUF2) return ev;

    COUNTLBUF = 0;
    if (RRREGFLAG == 0) {
        RRREGFLAG = 1;
        FOUNDRR = 1;
        PREVINDRR = INDRR;
        return ev;
    }
    if (INDRR - PREVINDRR < kRefractorySamples) return ev;

    const Long interval = INDRR - PREVINDRR;
    if (COUNTRR < Long(kMaxRR)) ++COUNTRR;
    g.RR[std::size_t(COUNTRR)] = interval;
    ev.newIntervalMs = interval;
    PREVINDRR = INDRR;
    FOUNDRR = 1;
    if (COUNTRR == 1) g.TIMEFIRSTRR = T;
    TIMELASTFOUNDRR = T;

    ESTIMAX = double((static_cast<long double>(MAXV2) * 65 / 100 + MAXRRF) / 2);
    if (MAXRRF > 0) {
        DIVMAXRRF = ESTIMAX / MAXRRF;
        if (DIVMAXRRF > 1.4)
            MAXRRF = MAXRRF * 1.4;
        else if (DIVMAXRRF < 0.6)
            MAXRRF = MAXRRF * 0.6;
        else
            MAXRRF = ESTIMAX;
    } else {
        // A threshold learned on a flat start is 0 or below, and no factor moves it off
        // there: take the estimate from this peak instead.
        DIVMAXRRF = 0;
        MAXRRF = ESTIMAX;
    }
    MAXRRF = std::max(MAXRRF, floor);
    return ev;
}

double QrsDetector::thresholdFloor() const {
    std::array<Long, 4> peaks = secondPeaks;
    std::nth_element(peaks.begin(), peaks.begin() + 2, peaks.end(), std::greater<>());
    return 0.1 * std::max<Long>(peaks[2], 0);
}

Long countRecentIntervals(Long now, Long timeLastFound, Long countRR, const KorvanGroup& g,
                          Long F) {
    Long d = now - timeLastFound;
    Long n = 0;
    Long j = std::min(countRR, Long(kMaxRR));
    while (j >= 1 && d < 5 * F) {
        ++n;
        d += g.RR[std::size_t(j)];
        --j;
    }
    return n;
}

void Library::CheckSignalTimerProc() {
    const Long n =
        countRecentIntervals(t_.TIME2MIN, d_.TIMELASTFOUNDRR, d_.COUNTRR, *korvan_, s_.FREQUENCY);
    if (n < 4 || n > 18) post(kMsgLowQuality, n);
}

}  // namespace pulvek
