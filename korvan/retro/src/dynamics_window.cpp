/*
 * Shows how one indicator changed across the examinations of a result queue. A tab bar picks a
 * group of indicators, a list picks one indicator of that group, and a column chart draws its
 * values, with the indicator's norm written in the legend. Switching tabs refills the list through
 * loadGroup and then redraws through showIndex, while picking a row only redraws. The window's
 * placement is restored when it opens and saved in done, under one settings section.
 */
#include "korvan/retro/dynamics_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/help.h"
#include "desktop/placement.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"

namespace korvan::retro {
namespace {

// Settings section under which the window's placement is restored and saved.
const char* const kSection = dictionary::settings::section::kShowRetro;

// A small filled square of the legend.
QLabel* legendBox(QWidget* parent, std::uint32_t colour) {
    auto* box = new QLabel(parent);
    box->setFixedSize(14, 14);
    // Without an automatically filled background the label paints nothing, and the Window colour
    // set below would not show.
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, platform::chart::fromColorRef(colour));
    box->setPalette(p);
    box->setFrameShape(QFrame::Box);
    return box;
}

}  // namespace

// Builds a three-dimensional column chart with one column per data column, captioned with the
// column's name and grouped under its cluster's caption. Tips show a column's value with the
// indicator's decimals. Each column's cluster is used unchecked as a position in data.clusters, so
// it must be a valid one.
platform::chart::Chart chartOf(const DynamicsChart& data, const Indicator& indicator) {
    platform::chart::Chart c;
    c.kind = platform::chart::Kind::Columns;
    c.seriesName = QString::fromStdString(data.series);
    c.threeD = true;
    c.clusterOrder = platform::chart::ClusterOrder::Added;
    c.clusterCaptions = true;
    c.valueGrid = true;
    c.categoryGrid = true;
    c.tips = true;
    c.tipContent = platform::chart::TipContent::ColumnValue;
    c.tipBackground = platform::chart::fromColorRef(0x80FFFF);
    c.valueDecimals = indicator.decimals;
    c.columns.reserve(data.columns.size());
    for (const DynamicsColumn& col : data.columns) {
        c.add(col.value, platform::chart::fromColorRef(col.colour),
              QString::fromStdString(col.name), QString::fromStdString(data.clusters[col.cluster]));
    }
    return c;
}

// Lays out the tabs above the list and the chart, which share the width 2 to 5, with the legend
// and the close button beneath. It then fills the first group and restores the saved placement.
DynamicsWindow::DynamicsWindow(shell::Services& services, const ResultQueue& queue, QWidget* parent)
    : QDialog(parent), services_(services), queue_(queue) {
    setObjectName(QStringLiteral("Show_Retro"));
    desktop::setHelpPage(this, QStringLiteral("dynamics.html"));
    setWindowTitle(QStringLiteral("Изменение показателей"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SHEET"));
    tabs_->setExpanding(false);
    for (const char* title : kGroupTitles) tabs_->addTab(QString::fromUtf8(title));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LIST2"));
    list_->setMinimumWidth(list_->fontMetrics().averageCharWidth() * 46);
    list_->setWordWrap(true);
    chart_ = new platform::chart::ChartWidget(this);
    chart_->setObjectName(QStringLiteral("GRAPH"));
    chart_->setMinimumSize(520, 320);
    norm_ = new QLabel(QStringLiteral("- Норма"), this);
    norm_->setObjectName(QStringLiteral("normText"));
    auto* outside = new QLabel(QStringLiteral("- Вне диапазона нормы"), this);
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &DynamicsWindow::accept);
    // Tabs count from 0 and groups from 1, so tab 0 loads group 1. The list is refilled before
    // showIndex reads its current row.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        loadGroup(tab + 1);
        showIndex();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showIndex(); });

    auto* legend = new QHBoxLayout;
    legend->addWidget(legendBox(this, kLegendGreen));
    legend->addWidget(norm_);
    legend->addSpacing(24);
    legend->addWidget(legendBox(this, kLegendRed));
    legend->addWidget(outside);
    legend->addStretch(1);
    legend->addWidget(close);
    auto* body = new QHBoxLayout;
    body->addWidget(list_, 2);
    body->addWidget(chart_, 5);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tabs_);
    layout->addLayout(body, 1);
    layout->addLayout(legend);
    // Every tab caption shows whole: the window opens as wide as the tabs, and on a screen
    // narrower than that the tabs scroll rather than push the window off it.
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setUsesScrollButtons(true);
    desktop::compactTabs(tabs_);
    const QMargins m = layout->contentsMargins();
    // At least 1000 pixels wide, or wider when the tabs need it: a tab hint of 1100 with margins
    // of 10 and 10 gives 1120.
    resize(std::max(1000, tabs_->sizeHint().width() + m.left() + m.right()), 560);

    // The first addTab made tab 0 current before the handler was connected, so group 1 has to be
    // loaded here by hand.
    loadGroup(1);
    showIndex();
    // Runs after resize so that a saved placement overrides the default size.
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
}

int DynamicsWindow::currentRow() const {
    // The list reports -1 when no row is current, which becomes row 0 so the row never goes
    // negative.
    return std::max(0, list_->currentRow());
}

void DynamicsWindow::loadGroup(int group) {
    // Keeps currentRowChanged from running showIndex on a list that is being cleared and refilled;
    // the caller redraws once afterwards.
    const QSignalBlocker quiet(list_);
    rows_ = groupIndicators(group);
    list_->clear();
    for (const Indicator* i : rows_) list_->addItem(QString::fromUtf8(i->caption));
    list_->setCurrentRow(0);
}

void DynamicsWindow::showIndex() {
    // With an empty group, the norm text and the chart keep what they last showed.
    if (rows_.empty()) return;
    const Indicator& ind = indicator();
    norm_->setText(QString::fromStdString(normText(ind.lower, ind.upper)));
    chart_->setChart(chartOf(dynamicsChart(queue_, ind), ind));
}

void DynamicsWindow::done(int r) {
    // Every way of closing ends here, whether accept, reject or Escape, so the placement is saved
    // each time.
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(r);
}

}  // namespace korvan::retro
