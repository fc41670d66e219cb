// korvan-examview-screenshots <folder>: the seven result charts, the scattergram, the
// chaosgram, the regulation staircase and the ECG viewer of an examination of the demo working
// folder a new user gets (made afresh by the seed tool), as the results window shows them.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "demo_examination.h"
#include "dictionary/dates.h"
#include "kbseed/demo_folder.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/examview/figure_view.h"
#include "korvan/examview/result_charts.h"
#include "korvan/shell/screenshot.h"
#include "platform/chart_widget.h"

using namespace korvan;
using namespace korvan::examview;
namespace shot = korvan::shell::screenshot;

namespace {

// A chart in a panel of the results window's tab, with the window's own title bar.
QImage chartShot(const platform::chart::Chart& chart, const QSize& size, const QString& title) {
    // The widget is sized and given its chart, then shown and left to settle before the grab, so
    // the picture is laid out and painted at the requested size. The grab is then framed with the
    // given title as a window's title bar.
    platform::chart::ChartWidget w;
    w.resize(size);
    w.setChart(chart);
    w.show();
    shot::settle();
    return shot::framed(shot::grab(w), title);
}

}  // namespace

// The output folder is taken from the first argument, or the current directory if none is given.
// It is created if missing. The tool returns 0 only when every picture was saved, and 1 when the
// demo data cannot be opened or found, or when any save fails.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(folder);
    // An examination of the demo folder a new user gets: five minutes with premature beats.
    auto demoFolder = kbseed::DemoFolder::make();
    // A demo folder that cannot be made ends the run with status 1 and no message.
    if (!demoFolder) return 1;
    auto tables = demoFolder->open();
    if (!tables) {
        std::fprintf(stderr, "%s\n", tables.error().message.c_str());
        return 1;
    }
    const char* number = kbseed::demo_patients::kPremature;
    // The examination is keyed by patient number, day number and clock value. These must match an
    // examination the demo folder holds, or the lookup below finds nothing.
    const std::int32_t resdate = dict::dayNumber(2026, 3, 19);
    const std::int32_t restime = dict::clockValue(11, 15, 0);
    auto person = (*tables)->persons().fetchByNumber(number);
    auto inspection = (*tables)->inspections().fetchByKey(number, resdate, restime);
    // Each lookup returns a result that wraps an optional row. An error and an absent row both end
    // the run with a message naming the patient.
    if (!person || !*person || !inspection || !*inspection) {
        std::fprintf(stderr, "the demo folder has no examination of %s\n", number);
        return 1;
    }
    auto groups = (*tables)->inspections().readAnalysis((*inspection)->id);
    if (!groups) {
        std::fprintf(stderr, "%s\n", groups.error().message.c_str());
        return 1;
    }
    const std::optional<demo::Examination> ex =
        demo::stored((*person)->record, (*inspection)->record, **groups);
    // The chart queues built here feed every result chart below. Their interval entries also drive
    // the tip and the drill-down position.
    const ChartQueues queues = demo::chartQueues(*ex);
    const QString window = QString::fromStdString("Анализ состояния: " + dict::formatDate(resdate) +
                                                  " " + dict::formatTimeHms(restime));
    // Saves are folded in with &=, so one failed save does not stop the rest but turns the exit
    // status to 1.
    bool ok = true;

    struct ChartShot {
        ResultChart which;
        QSize size;
        const char* file;
    };
    // Each entry gives the chart, the widget size and the output file name. The histogram,
    // channels and synthesis charts get about half the width of the others.
    const ChartShot charts[] = {
        {ResultChart::Intervals, {760, 260}, "chart-intervals.png"},
        {ResultChart::Reconstructed, {760, 260}, "chart-reconstructed.png"},
        {ResultChart::Spectrum, {760, 300}, "chart-spectrum.png"},
        {ResultChart::Histogram, {380, 300}, "chart-histogram.png"},
        {ResultChart::HistogramZones, {760, 300}, "chart-histogram-zones.png"},
        {ResultChart::Channels, {420, 300}, "chart-channels.png"},
        {ResultChart::Synthesis, {420, 300}, "chart-synthesis.png"},
    };
    for (const ChartShot& c : charts) {
        ok &= shot::save(chartShot(resultChart(c.which, queues), c.size, window), folder, c.file);
    }

    // The tip of a premature interval, as the mouse rests on it.
    {
        platform::chart::ChartWidget w;
        w.resize(760, 260);
        w.setChart(resultChart(ResultChart::Intervals, queues));
        w.show();
        shot::settle();
        // The loop keeps overwriting the index, so the last interval with that colour value wins.
        // If none matches, the tip falls on interval 0.
        int premature = 0;
        for (std::size_t i = 0; i < queues.korvan.size(); ++i)
            if (queues.korvan[i].colour == 0x0000FF) premature = int(i);
        const QRectF cell = w.currentLayout().cells[std::size_t(premature)];
        QImage image = shot::grab(w);
        QPainter p(&image);
        // No real tooltip is shown here. The chart's tip text is painted onto the grabbed image to
        // look like the one that appears while the mouse rests on the cell.
        const QString tip = platform::chart::tipText(w.chart(), premature);
        QFont f = w.font();
        const QFontMetrics fm(f);
        // The text box is padded 4 px at the sides and 3 px above and below, and placed 12 px
        // right of the cell centre. For example, a 130 px wide box at centre x 700 would end at
        // 842 on a 760 px image, so it is moved to end at 688, left of the point.
        QRect box = fm.boundingRect(QRect(0, 0, 400, 100), Qt::AlignLeft, tip)
                        .adjusted(-4, -3, 4, 3)
                        .translated(int(cell.center().x()) + 12, int(cell.center().y()));
        if (box.right() >= image.width()) box.moveRight(int(cell.center().x()) - 12);
        p.fillRect(box, w.chart().tipBackground);
        p.setPen(Qt::black);
        // The outline is shrunk by one pixel at the right and bottom so it stays inside the filled
        // box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, tip);
        // Painting is ended before the image is framed and saved.
        p.end();
        ok &= shot::save(shot::framed(image, window), folder, "chart-intervals-tip.png");
    }

    // The figures.
    {
        // One view serves both scatter figures. The second showScatter replaces the first figure,
        // so each image is taken right after its own call.
        FigureView scatter;
        scatter.resize(620, 420);
        scatter.showScatter(*ex->korvan, ScatterKind::Scattergram);
        ok &= shot::save(shot::framed(scatter.image(), window), folder, "scattergram.png");
        scatter.showScatter(*ex->korvan, ScatterKind::Chaosgram);
        ok &= shot::save(shot::framed(scatter.image(), window), folder, "chaosgram.png");

        // The state tab below the window's head: the staircase starts 255 pixels down.
        FigureView stairs;
        stairs.resize(790, 330);
        stairs.showStaircase(*ex->korvan, StateBox{}, QPoint(0, 150));
        ok &= shot::save(shot::framed(stairs.image(), window), folder, "staircase.png");
    }

    // The ECG viewer at the start, at a premature interval as the interval chart opens it, and
    // on the last page.
    {
        // mkdtemp fills in the XXXXXX of the writable array. The viewer reads its sweep and
        // amplitude, and its placement, from the settings file made there, so the user's own
        // settings are neither read nor changed.
        char tmpl[] = "/tmp/korvan-examview-screenshots-XXXXXX";
        const std::filesystem::path dir = ::mkdtemp(tmpl);
        settings::Settings settings(dir / "Korvan.INI");
        settings::TraceSettings trace;
        // By sweepSeconds and amplitudeFactor, moda 2 gives a 7-second page and modaY 1 gives ×1
        // amplitude for every viewer shot.
        trace.MODA_X = 2;
        trace.MODA_Y = 1;
        (void)settings.writeTrace(trace, false);
        const QString conclusion = QStringLiteral("Умеренное функциональное напряжение");
        // Each call builds a fresh viewer at the given start second. It is framed with the
        // viewer's own caption rather than the results window's title.
        const auto viewer = [&](double start, const char* file) {
            EcgViewer v(settings, *ex->korvan, ex->person, ex->inspection, conclusion, start);
            v.resize(1000, 560);
            v.show();
            shot::settle();
            return shot::save(shot::framed(shot::grab(v), v.windowTitle()), folder, file);
        };
        ok &= viewer(0, "ecg-viewer.png");
        double drill = 0;
        for (std::size_t i = 0; i < queues.korvan.size(); ++i) {
            if (queues.korvan[i].colour == 0x0000FF) {
                // The first interval with that colour value is taken, and its start in seconds
                // becomes the page start. If none matches, the drill-down shot starts at 0.
                drill = *intervalStartSeconds(queues.korvan, int(i));
                break;
            }
        }
        ok &= viewer(drill, "ecg-viewer-drill-down.png");
        // The page model truncates the start to whole seconds and clamps it to its highest
        // position, so 1e9 opens the last page.
        ok &= viewer(1e9, "ecg-viewer-end.png");
        // The temporary folder is removed only after every viewer has been destroyed inside the
        // lambda calls.
        std::filesystem::remove_all(dir);
    }
    return ok ? 0 : 1;
}
