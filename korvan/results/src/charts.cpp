/*
 * Adds the chart pages to a results window and hooks their drill-downs. installCharts runs once,
 * from the window's constructor through ResultsHooks::installCharts. It builds the state page's
 * staircase figure and makes every chart widget from one shared set of chart queues, setting them
 * in the window's refresh order. It connects the interval chart, the channel charts and the
 * "Кардиограмма" button to the ECG viewer or the level info window, builds the scattergram with
 * its chaosgram check box, and finally asks the window to show each page. chartHooks puts
 * installCharts and exportRrIntervals into a ResultsHooks, whose export hook the window calls on
 * F2.
 */
#include "korvan/results/charts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <span>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/examview/figure_view.h"
#include "korvan/examview/result_charts.h"
#include "korvan/examview/rr_export.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"

namespace korvan::results {
namespace {

using examview::ResultChart;
using platform::chart::ChartWidget;

// Where the state tab's figure stands in the tab's coordinates, in which the staircase and its
// state box have their places: the view shows the tab from this point on, so the state box
// lands 30 pixels below the view's top.
constexpr QPoint kStateOrigin(0, 160);
// The width leaves the staircase's left offset as a margin on both sides. The height runs from
// kStateOrigin's row down to 20 pixels below the staircase's bottom, so the part of the tab above
// the origin is never shown.
constexpr QSize kStateSize(examview::kStairX0 * 2 + examview::kStairWidth,
                           examview::kStairY0 + examview::kStairHeight + 20 - kStateOrigin.y());

// Maps each chart kind to its widget's object name. The numbers jump from GRAPH5 to GRAPH9. The
// empty name is returned only for a value that no case covers.
const char* controlName(ResultChart which) {
    switch (which) {
        case ResultChart::Intervals:
            return "GRAPH1";
        case ResultChart::Reconstructed:
            return "GRAPH2";
        case ResultChart::Spectrum:
            return "GRAPH3";
        case ResultChart::Histogram:
            return "GRAPH4";
        case ResultChart::HistogramZones:
            return "GRAPH5";
        case ResultChart::Channels:
            return "GRAPH9";
        case ResultChart::Synthesis:
            return "GRAPH10";
    }
    return "";
}

// A row of legend entries: a small box in the entry's colour, then its text.
QHBoxLayout* legendRow(QWidget* parent, std::span<const exam::LegendEntry> entries) {
    auto* row = new QHBoxLayout;
    for (const exam::LegendEntry& e : entries) {
        auto* box = new QFrame(parent);
        box->setFixedSize(14, 14);
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, QColor(e.colour.r, e.colour.g, e.colour.b));
        box->setPalette(pal);
        row->addWidget(box);
        row->addWidget(new QLabel(QString::fromUtf8(e.text), parent));
        row->addSpacing(12);
    }
    return row;
}

// The page's layout, as the window made it.
QVBoxLayout* pageLayout(ResultsWindow& window, ChartPage page) {
    // The cast holds because the window gives every chart page a QVBoxLayout when it creates the
    // page. A page with some other layout would break each caller here.
    return static_cast<QVBoxLayout*>(window.chartPage(page)->layout());
}

// Fills the state page: a bold heading at 1.25 times the page font, then the staircase figure at
// the fixed size kStateSize, with the figure showing the tab from kStateOrigin on.
void buildStatePage(ResultsWindow& window) {
    QWidget* page = window.chartPage(ChartPage::State);
    QVBoxLayout* layout = pageLayout(window, ChartPage::State);
    auto* heading = new QLabel(QStringLiteral("ФУНКЦИОНАЛЬНОЕ СОСТОЯНИЕ"), page);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignHCenter);

    auto* figure = new examview::FigureView(page);
    figure->setObjectName(QStringLiteral("STAIRCASE"));
    figure->setFixedSize(kStateSize);
    const exam::Examination& ex = window.examination();
    const examview::StateBox box;
    // Without a usable analysis there is no step to mark (a zero group would mark the first).
    figure->showStaircase(
        ex.analysisUsable ? examview::stairMark(*ex.korvan) : examview::StairMark{}, box,
        kStateOrigin);
    // The caption is a child of the figure, so it is placed in view coordinates. Shifting the
    // box's tab rectangle by -kStateOrigin gives those coordinates. With the box 30 pixels below
    // the view's top, the caption's 20-pixel strip spans pixels 8 to 28.
    auto* caption = new QLabel(QStringLiteral("Функциональное состояние"), figure);
    const QRect boxInView = box.rect().translated(-kStateOrigin);
    caption->setGeometry(boxInView.left(), boxInView.top() - 22, boxInView.width(), 20);

    // The equal stretches above and below keep the heading and figure centred vertically on the
    // page.
    layout->addStretch(1);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(figure, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// The 240x160 minimum keeps layouts from squeezing a chart below a readable size.
ChartWidget* chartWidget(QWidget* page, ResultChart which) {
    auto* w = new ChartWidget(page);
    w->setObjectName(QString::fromLatin1(controlName(which)));
    w->setMinimumSize(240, 160);
    return w;
}

}  // namespace

// Expects the window's examination to be loaded and its chart pages to exist with their layouts,
// which holds when it is called at the end of the window's constructor.
void installCharts(ResultsWindow& window) {
    const exam::Examination& ex = window.examination();
    // The queues are built once. Every chart is made from them, and the interval drill-down keeps
    // its own copy of the pointer so later clicks can still read them after this function returns.
    const auto queues =
        std::make_shared<const examview::ChartQueues>(examview::chartQueues(ex.charts));

    buildStatePage(window);

    // The charts on their pages.
    QWidget* channels = window.chartPage(ChartPage::ChannelCharts);
    QWidget* intervals = window.chartPage(ChartPage::Intervals);
    QWidget* histogram = window.chartPage(ChartPage::Histogram);
    QWidget* spectrum = window.chartPage(ChartPage::Spectrum);
    ChartWidget* graph9 = chartWidget(channels, ResultChart::Channels);
    ChartWidget* graph10 = chartWidget(channels, ResultChart::Synthesis);
    ChartWidget* graph1 = chartWidget(intervals, ResultChart::Intervals);
    ChartWidget* graph2 = chartWidget(intervals, ResultChart::Reconstructed);
    ChartWidget* graph5 = chartWidget(histogram, ResultChart::HistogramZones);
    ChartWidget* graph4 = chartWidget(histogram, ResultChart::Histogram);
    ChartWidget* graph3 = chartWidget(spectrum, ResultChart::Spectrum);

    // The channel and synthesis charts share their page's width equally, with no page margins.
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(graph9, 1);
    channelRow->addWidget(graph10, 1);
    pageLayout(window, ChartPage::ChannelCharts)->setContentsMargins(0, 0, 0, 0);
    pageLayout(window, ChartPage::ChannelCharts)->addLayout(channelRow);

    QVBoxLayout* intervalLayout = pageLayout(window, ChartPage::Intervals);
    intervalLayout->addWidget(graph1, 1);
    intervalLayout->addWidget(graph2, 1);
    // The stretch after the legend pushes the cardiogram button to the row's right edge.
    QHBoxLayout* intervalRow = legendRow(intervals, exam::kIntervalLegend);
    intervalRow->addStretch(1);
    QPushButton* cardio = shell::commandButton(
        intervals, "BUTTON5", QStringLiteral("&Кардиограмма"),
        QIcon::fromTheme(QStringLiteral("utilities-system-monitor"),
                         intervals->style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    intervalRow->addWidget(cardio);
    intervalLayout->addLayout(intervalRow);

    QVBoxLayout* histogramLayout = pageLayout(window, ChartPage::Histogram);
    // The heart rate class stands as a bold heading above the two histograms. The zones chart then
    // gets three parts of the remaining height and the plain histogram two.
    auto* gistName = new QLabel(QString::fromStdString(ex.charts.heartRateClass), histogram);
    gistName->setObjectName(QStringLiteral("GISTNAME"));
    QFont bold = gistName->font();
    bold.setBold(true);
    gistName->setFont(bold);
    gistName->setAlignment(Qt::AlignHCenter);
    histogramLayout->addWidget(gistName);
    histogramLayout->addWidget(graph5, 3);
    histogramLayout->addWidget(graph4, 2);

    QVBoxLayout* spectrumLayout = pageLayout(window, ChartPage::Spectrum);
    spectrumLayout->addWidget(graph3, 1);
    QHBoxLayout* spectrumRow = legendRow(spectrum, exam::kSpectrumLegend);
    spectrumRow->addStretch(1);
    spectrumLayout->addLayout(spectrumRow);

    // The window refreshes its charts in this order once it has opened.
    const std::array<std::pair<ResultChart, ChartWidget*>, 7> widgets = {{
        {ResultChart::Intervals, graph1},
        {ResultChart::Reconstructed, graph2},
        {ResultChart::Spectrum, graph3},
        {ResultChart::Histogram, graph4},
        {ResultChart::HistogramZones, graph5},
        {ResultChart::Channels, graph9},
        {ResultChart::Synthesis, graph10},
    }};
    // The outer loop fixes the order of setChart calls to kRefreshOrder. A kind listed there
    // without a widget in the array is skipped.
    for (ResultChart which : examview::kRefreshOrder) {
        for (const auto& [kind, widget] : widgets) {
            if (kind == which) widget->setChart(examview::resultChart(which, *queues));
        }
    }

    // Drill-downs: the interval into the ECG, a channel or synthesis node into the synthesis
    // library's window (both charts hand it the synthesis values).
    QObject::connect(graph1, &ChartWidget::columnDoubleClicked, &window,
                     [&window, queues](int index) {
                         // A column for which intervalStartSeconds gives no time opens nothing.
                         if (const auto t = examview::intervalStartSeconds(queues->korvan, index))
                             openCardio(window, *t);
                     });
    // Both charts open the same level window, passing the synthesis result and the 1-based column,
    // so a double click on column 0 asks for level 1.
    for (ChartWidget* levels : {graph9, graph10}) {
        QObject::connect(levels, &ChartWidget::columnDoubleClicked, &window, [&window](int index) {
            const exam::Examination& e = window.examination();
            window.services().viewLevelInfo(&window, e.pass, e.patient.record.LOMTANGROUP.REZULT122,
                                            index + 1);
        });
    }
    // The button opens the viewer from the recording's start. Focus goes back to the button once
    // the modal viewer has returned.
    QObject::connect(cardio, &QPushButton::clicked, &window, [&window, cardio] {
        openCardio(window, 0);
        cardio->setFocus();
    });

    // The scattergram area and its check box.
    QVBoxLayout* scatterLayout = pageLayout(window, ChartPage::Scattergram);
    QWidget* scatterPage = window.chartPage(ChartPage::Scattergram);
    auto* group = new QGroupBox(scatterPage);
    group->setObjectName(QStringLiteral("GROUP10"));
    auto* scatter = new examview::FigureView(group);
    scatter->setObjectName(QStringLiteral("SCATTER"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(scatter);
    auto* chaos = new QCheckBox(QStringLiteral("&Хаосограмма"), scatterPage);
    chaos->setObjectName(QStringLiteral("CHAOSBYTE"));
    // Any non-zero stored byte starts the box checked.
    chaos->setChecked(window.chaosByte() != 0);
    scatterLayout->addWidget(group, 1);
    scatterLayout->addWidget(chaos);
    const auto showScatter = [&window, scatter](bool chaosgram) {
        scatter->showScatter(
            *window.examination().korvan,
            chaosgram ? examview::ScatterKind::Chaosgram : examview::ScatterKind::Scattergram);
    };
    // Draws the scatter once for the box's starting state. Later redraws come only from toggling
    // it.
    showScatter(chaos->isChecked());
    // Toggling stores the choice in the window, which writes it to the settings when it closes,
    // and redraws the figure.
    QObject::connect(chaos, &QCheckBox::toggled, &window, [&window, showScatter](bool on) {
        window.setChaosByte(on ? 1 : 0);
        showScatter(on);
    });

    // showChartPage works out each tab's place from the pages already shown, so each page lands in
    // its fixed position whatever the call order. ChannelCharts is only made visible inside the
    // systems tab.
    for (ChartPage page : {ChartPage::State, ChartPage::ChannelCharts, ChartPage::Intervals,
                           ChartPage::Histogram, ChartPage::Spectrum, ChartPage::Scattergram}) {
        window.showChartPage(page);
    }
}

// Opens the ECG viewer modally through the desktop service. The viewer lives on this stack frame,
// so it is destroyed when exec returns. Without a usable analysis it gets an empty conclusion.
void openCardio(ResultsWindow& window, double startSeconds) {
    const exam::Examination& ex = window.examination();
    shell::Session& shell = window.services().shell();
    const QString conclusion =
        ex.analysisUsable ? examview::conclusionText(window.tables(), ex.korvan->ZAKL) : QString();
    examview::EcgViewer viewer(shell.settings(), *ex.korvan, ex.patient.record,
                               window.editedRecord(), conclusion, startSeconds, &window);
    window.services().desktop().exec(viewer);
}

// Writes the RR interval file for the examination as the operator has edited it.
void exportRrIntervals(ResultsWindow& window) {
    const exam::Examination& ex = window.examination();
    // F1 in the file dialog and in the message after it opens the page on the file.
    const desktop::HelpPageScope help(&window, QStringLiteral("results.html#rrfile"));
    examview::exportRrFile(&window, window.services().shell().desktop(), ex.patient.record,
                           window.editedRecord(), *ex.korvan);
}

// Takes the hooks by value and sets only these two. Any other hook passed in, such as startReport,
// is returned unchanged.
ResultsHooks chartHooks(ResultsHooks hooks) {
    hooks.installCharts = [](ResultsWindow& w) { installCharts(w); };
    hooks.exportRrIntervals = [](ResultsWindow& w) { exportRrIntervals(w); };
    return hooks;
}

}  // namespace korvan::results
