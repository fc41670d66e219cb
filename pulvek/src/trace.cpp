// The live trace: a sweeping ECG in the host's trace panel and a progress bar in its progress
// panel, drawn one pixel column at a time from inside the acquisition tick.

#include <algorithm>

#include "pulvek/library.h"
#include "pulvek/numeric.h"

namespace pulvek {

namespace {
// Offset added in the EXTR 0 case, the same 30000 that cases 1 and 2 write as a literal; a result
// of 30000 is drawn a little above the middle of the trace.
constexpr Long kCentre = 30000;
// Upper clamp of BFR and the divisor that maps it onto the trace: BFR 1 lands at the bottom edge
// AY + AY1, and BFR 65534 lands one part in 65534 below the top edge AY.
constexpr Long kScale = 65534;
}  // namespace

// With IKVANT 1000, AX1 500 and MODA 5, the trace shows 100 pixels per second, so DIVIDER is 10
// samples per column. An unmeasured AX1 of 0 gives 0 instead of a division by zero.
void Library::updateDivider() {
    // Samples per second over pixels per second of signal: samples per column, as a REAL.
    // Evaluated in this order: which columns take one sample more depends on its last bit.
    g_.DIVIDER = g_.AX1 != 0 ? s_.IKVANT / (double(g_.AX1) / s_.MODA) : 0.0;
}

void Library::initGraphics(platform::Handle client, platform::Handle trace,
                           platform::Handle progress) {
    ResetTest();
    platform::WindowSystem* ws = env_.windows;
    g_.DC = ws ? ws->getDC(client) : nullptr;
    const auto c = ws ? ws->windowRect(client) : std::nullopt;
    const auto t = ws ? ws->windowRect(trace) : std::nullopt;
    const auto p = ws ? ws->windowRect(progress) : std::nullopt;
    if (c && t) {
        // Both panels are placed relative to the client window and inset by 2 pixels. If a
        // rectangle is unavailable, the previous geometry is kept.
        g_.AX = t->left - c->left + 2;
        g_.AY = t->top - c->top + 2;
        g_.AX1 = t->width() - 5;
        g_.AY1 = t->height() - 4;
    }
    if (c && p) {
        g_.AXPANEL2 = p->left - c->left + 2;
        g_.AYPANEL2 = p->top - c->top + 2;
        g_.AX1PANEL2 = p->width() - 4;
        g_.AY1PANEL2 = p->height() - 4;
    }
    if (g_.DC) {
        platform::DrawingContext& dc = *g_.DC;
        // Each panel's background colour is read from its centre pixel, so erasing repaints
        // whatever the host drew there. The pens and brushes created below are deleted only by
        // releaseGraphics.
        g_.COLORFON = dc.pixel(g_.AX + g_.AX1 / 2, g_.AY + g_.AY1 / 2);
        g_.COLORPROGRESSFON =
            dc.pixel(g_.AXPANEL2 + g_.AX1PANEL2 / 2, g_.AYPANEL2 + g_.AY1PANEL2 / 2);
        g_.COLORPEN = 255;
        g_.COLORPEN2 = 65280;
        g_.COLORGRID = 32768;
        g_.COLORERASE = 65535;
        g_.HFON = dc.createSolidPen(g_.COLORFON);
        g_.HPROGRESSFON = dc.createSolidPen(g_.COLORPROGRESSFON);
        g_.HGRID = dc.createSolidPen(g_.COLORGRID);
        g_.HPEN = dc.createSolidPen(g_.COLORPEN);
        g_.HPEN2 = dc.createSolidPen(g_.COLORPEN2);
        g_.HERASE = dc.createSolidPen(g_.COLORERASE);
        g_.HBRUSH = dc.createSolidBrush(g_.COLORFON);
        g_.HPROGRESSBRUSH = dc.createSolidBrush(g_.COLORPROGRESSFON);
    }
    s_.MONITOR = 1;
    // This must follow the geometry above, because DIVIDER depends on AX1.
    updateDivider();
    g_.INDGR = 0;
    g_.SCNDR = 0.0;
}

void Library::releaseGraphics() {
    if (!g_.DC) return;
    platform::DrawingContext& dc = *g_.DC;
    for (platform::GdiObject* o : {&g_.HFON, &g_.HPROGRESSFON, &g_.HGRID, &g_.HPEN, &g_.HPEN2,
                                   &g_.HERASE, &g_.HBRUSH, &g_.HPROGRESSBRUSH}) {
        // A handle is deleted only if it is nonzero and then zeroed, so a second call leaves every
        // handle alone.
        if (*o) dc.deleteObject(*o);
        *o = 0;
    }
    if (env_.windows) env_.windows->releaseDC(s_.WCHANDLE, g_.DC);
    g_.DC = nullptr;
}

void Library::drawGrid() {
    if (!g_.DC) return;
    platform::DrawingContext& dc = *g_.DC;
    dc.select(g_.HGRID);
    // A quarter of the height gives horizontal lines at 1/4, 1/2 and 3/4.
    g_.DGRID = g_.AY1 / 4;
    for (Long k = 1; k <= 3; ++k) {
        dc.moveTo(g_.AX, g_.AY + k * g_.DGRID);
        dc.lineTo(g_.AX + g_.AX1, g_.AY + k * g_.DGRID);
    }
    g_.SCNDR = 0.0;
    // SCNDR adds one column's samples at a time and draws a line each time it passes IKVANT. With
    // DIVIDER 10 and IKVANT 1000, that is every 100th column.
    for (Long x = 0; x <= g_.AX1 - 2; ++x) {
        g_.SCNDR += g_.DIVIDER;
        if (g_.SCNDR >= s_.IKVANT) {
            dc.moveTo(g_.AX + x, g_.AY);
            dc.lineTo(g_.AX + x, g_.AY + g_.AY1);
            g_.SCNDR -= s_.IKVANT;
        }
    }
    g_.VY = g_.AY + g_.AY1 / 2;
    dc.select(g_.HBRUSH);
}

void Library::drawStep() {
    // Called per sample; CALKDIV is compared here but advanced elsewhere. Until a column is due,
    // the samples are only summed for the averaging modes.
    if (g_.CALKDIV < g_.DIVIDER) {
        g_.SUMADCDATA += t_.SAVEADC - t_.ZERO;
        g_.SUMV2 += d_.QRSVALUE;
        return;
    }
    // The fractional overshoot carries over. With DIVIDER 2.5 and CALKDIV at 3, DOBTICK gets 0.5
    // and CALKDIV restarts at 0. The next time DOBTICK reaches 1.0 and CALKDIV restarts at 1, so
    // columns alternate in length.
    g_.DOBTICK += g_.CALKDIV - g_.DIVIDER;
    g_.CALKDIV = Long(g_.DOBTICK);
    g_.DOBTICK -= g_.CALKDIV;

    // Without a drawing context or a trace area there is nothing to draw on; the sweep state
    // still advances so that a later context starts in step.
    platform::DrawingContext* dc = g_.DC;
    const bool canDraw = dc != nullptr && g_.AX1 > 1 && g_.AY1 > 0;
    const auto column = [&](Long x) {
        dc->moveTo(x, g_.AY);
        dc->lineTo(x, g_.AY + g_.AY1);
    };

    // At the right end the sweep restarts from the left, and both edge columns are wiped with the
    // background pen.
    if (g_.INDGR >= g_.AX1 - 1) {
        g_.INDGR = 0;
        g_.SCNDR = 0.0;
        if (canDraw) {
            dc->select(g_.HFON);
            column(g_.AX + g_.AX1);
            column(g_.AX);
        }
    }
    g_.SCNDR += g_.DIVIDER;
    // Vertical grid lines here count against FREQUENCY. The column ahead is redrawn with the
    // horizontal grid dots restored, and the one after it is erased as the sweep cursor.
    const bool gridLine = g_.SCNDR >= s_.FREQUENCY;
    if (gridLine) g_.SCNDR -= s_.FREQUENCY;
    if (canDraw) {
        dc->select(gridLine ? g_.HGRID : g_.HFON);
        column(g_.AX + g_.INDGR + 1);
        for (Long k = 1; k <= 3; ++k)
            dc->setPixel(g_.AX + g_.INDGR + 1, g_.AY + k * g_.DGRID, g_.COLORGRID);
        dc->select(g_.HERASE);
        column(g_.AX + g_.INDGR + 2);
        dc->select(s_.MONITOR ? g_.HPEN : g_.HPEN2);
    }

    // Any other EXTR keeps the previous BFR. Both sums are cleared whatever the case.
    switch (s_.EXTR) {
        case 0:
            g_.BFR = truncLong(double(std::int64_t(t_.RAWCHANNELDATA) * s_.FACTOR + kCentre));
            break;
        case 1:
            g_.BFR = truncLong(g_.SUMADCDATA / g_.DIVIDER * s_.FACTOR + 30000.0);
            break;
        case 2:
            g_.BFR = truncLong(30000.0 - double(g_.SUMV2) * s_.FACTOR / g_.DIVIDER);
            break;
        default:
            break;
    }
    g_.SUMV2 = 0;
    g_.SUMADCDATA = 0;
    // Example: with AY 10, AY1 200 and BFR 32767, VY1 is (210·65534 − 200·32767)/65534 = 110.
    g_.BFR = std::clamp<Long>(g_.BFR, 1, kScale);
    // AY + AY1 - AY1 / 65534 * BFR, as one exact quotient of integers rounded once.
    g_.VY1 =
        double((std::int64_t(g_.AY) + g_.AY1) * kScale - std::int64_t(g_.AY1) * g_.BFR) / kScale;
    const Long vy1 = truncLong(g_.VY1);
    if (canDraw) {
        dc->moveTo(g_.AX + g_.INDGR, g_.VY);
        dc->lineTo(g_.AX + g_.INDGR + 1, vy1);
    }
    g_.VY = vy1;
    ++g_.INDGR;
    // The flag is cleared even when nothing is drawn, so a stale mark never appears later.
    if (d_.FOUNDRR == 1) {
        if (canDraw) drawRMark();
        d_.FOUNDRR = 0;
    }
    if (s_.MONITOR == 0 && canDraw) {
        dc->select(g_.HFON);
        dc->select(g_.HBRUSH);
        const std::int64_t span = std::int64_t(s_.TESTINGTIME) + 5 * s_.FREQUENCY;
        // Example: with TESTINGTIME 300000, FREQUENCY 1000, TIME2MIN 152500 and a 200-pixel panel,
        // the bar is 100 wide. A nonpositive span draws width 0.
        const Long width = span > 0 ? Long(std::int64_t(t_.TIME2MIN) * g_.AX1PANEL2 / span) : 0;
        dc->rectangle(g_.AXPANEL2, g_.AYPANEL2, g_.AXPANEL2 + width, g_.AYPANEL2 + g_.AY1PANEL2);
    }
}

void Library::drawRMark() {
    // 70 samples back, where the filtered peak lies; a mark before the left edge wraps.
    g_.XX = truncLong(g_.INDGR - 70 / g_.DIVIDER);
    if (g_.XX < 1) g_.XX += g_.AX1;
    // The caller calls this only when canDraw holds, because the context is dereferenced without a
    // check. The mark is a 10-pixel tick at the trace's bottom.
    g_.DC->select(g_.HPEN2);
    g_.DC->moveTo(g_.AX + g_.XX, g_.AY + g_.AY1 - 10);
    g_.DC->lineTo(g_.AX + g_.XX, g_.AY + g_.AY1);
}

void Library::clearProgressPanel() {
    if (!g_.DC) return;
    g_.DC->select(g_.HPROGRESSFON);
    g_.DC->select(g_.HPROGRESSBRUSH);
    g_.DC->rectangle(g_.AXPANEL2, g_.AYPANEL2, g_.AXPANEL2 + g_.AX1PANEL2,
                     g_.AYPANEL2 + g_.AY1PANEL2);
}

}  // namespace pulvek
