// korvan-examview-screenshots <folder>: the seven result charts, the scattergram, the
// chaosgram, the regulation staircase and the ECG viewer of a simulated examination, as the
// results window will show them.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "demo_examination.h"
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
    platform::chart::ChartWidget w;
    w.resize(size);
    w.setChart(chart);
    w.show();
    shot::settle();
    return shot::framed(shot::grab(w), title);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // A real ECG where the shared reference data is at hand (its folder may be given in
    // KORVAN_SHARED_DATA), else the simulated patient.
    const std::string reference =
        qEnvironmentVariable("KORVAN_SHARED_DATA", QStringLiteral(KORVAN_SHARED_DATA))
            .toStdString() +
        "/ecg/mitdb-100/100-first305s.Hrv";
    auto ex = std::filesystem::exists(reference) ? demo::recordImported(reference) : std::nullopt;
    if (!ex) ex = demo::record(2);
    if (!ex) {
        std::fprintf(stderr, "the simulated examination did not complete\n");
        return 1;
    }
    const ChartQueues queues = demo::chartQueues(*ex);
    const QString window = QStringLiteral("Анализ состояния: 15.07.2025 10:30:00");
    bool ok = true;

    struct ChartShot {
        ResultChart which;
        QSize size;
        const char* file;
    };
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
        int premature = 0;
        for (std::size_t i = 0; i < queues.korvan.size(); ++i)
            if (queues.korvan[i].colour == 0x0000FF) premature = int(i);
        const QRectF cell = w.currentLayout().cells[std::size_t(premature)];
        QImage image = shot::grab(w);
        QPainter p(&image);
        const QString tip = platform::chart::tipText(w.chart(), premature);
        QFont f = w.font();
        const QFontMetrics fm(f);
        QRect box = fm.boundingRect(QRect(0, 0, 400, 100), Qt::AlignLeft, tip)
                        .adjusted(-4, -3, 4, 3)
                        .translated(int(cell.center().x()) + 12, int(cell.center().y()));
        if (box.right() >= image.width()) box.moveRight(int(cell.center().x()) - 12);
        p.fillRect(box, w.chart().tipBackground);
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, tip);
        p.end();
        ok &= shot::save(shot::framed(image, window), folder, "chart-intervals-tip.png");
    }

    // The figures.
    {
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
        char tmpl[] = "/tmp/korvan-examview-screenshots-XXXXXX";
        const std::filesystem::path dir = ::mkdtemp(tmpl);
        settings::Settings settings(dir / "Korvan.INI");
        settings::TraceSettings trace;
        trace.MODA_X = 2;
        trace.MODA_Y = 1;
        (void)settings.writeTrace(trace, false);
        const QString conclusion = QStringLiteral("Умеренное функциональное напряжение");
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
                drill = *intervalStartSeconds(queues.korvan, int(i));
                break;
            }
        }
        ok &= viewer(drill, "ecg-viewer-drill-down.png");
        ok &= viewer(1e9, "ecg-viewer-end.png");
        std::filesystem::remove_all(dir);
    }
    return ok ? 0 : 1;
}
