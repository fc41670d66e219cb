// A page of the ECG viewer (the page computed and drawn, as paging redraws it) and the seven
// charts of an examination rendered together, on a simulated 5-minute examination.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "demo_examination.h"
#include "korvan/examview/ecg_page.h"
#include "korvan/examview/ecg_paint.h"
#include "korvan/examview/result_charts.h"

using namespace korvan::examview;

namespace {

const demo::Examination& examination() {
    static const demo::Examination ex = [] {
        auto recorded = demo::record(5);
        if (!recorded) std::abort();
        return std::move(*recorded);
    }();
    return ex;
}

void guiApp() {
    static int argc = 1;
    static char arg0[] = "korvan_examview_bench";
    static char* argv[] = {arg0, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// One page forward (wrapping to the start at the end), computed and drawn into the region of
// a window about 1000 pixels wide, at each sweep.
void BM_EcgPageRedraw(benchmark::State& state) {
    guiApp();
    const int moda = int(state.range(0));
    EcgPageModel model(*examination().korvan, 0, moda, 2);
    const QSize region(990, 390);
    model.setDrawingSize(region.width() - 5, region.height() - 4);
    QImage image(region, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (!model.canGoForward())
            model.first();
        else
            model.pageForward();
        QPainter p(&image);
        paintPage(p, model.page(), QPoint(2, 2), model.width(), model.height());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EcgPageRedraw)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The seven charts of the examination, each at the size of its place in the results window.
void BM_SevenChartsRender(benchmark::State& state) {
    guiApp();
    const ChartQueues queues = demo::chartQueues(examination());
    QImage image(QSize(760, 300), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (ResultChart which : kRefreshOrder) {
            const platform::chart::Chart chart = resultChart(which, queues);
            QPainter p(&image);
            platform::chart::paint(p, chart, QRectF(0, 0, 760, 300));
            p.end();
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SevenChartsRender)->Unit(benchmark::kMillisecond);

}  // namespace
