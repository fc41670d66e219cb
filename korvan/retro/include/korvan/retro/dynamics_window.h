#pragma once
// SHOW_RETRO's window, "Изменение показателей": six tabs of index groups, the list of the
// group's indices, and the chart of the chosen index across the examinations found - a column
// per examination, green within the norm and red outside, the columns of one day in one cluster
// - with the norm stated beside the colour legend. Each opening starts with the heart rate.

#include <QDialog>

#include "korvan/retro/dynamics.h"
#include "korvan/retro/result_queue.h"
#include "platform/chart.h"

class QLabel;
class QListWidget;
class QTabBar;

namespace platform::chart {
class ChartWidget;
}

namespace korvan::shell {
class Services;
}

namespace korvan::retro {

// The chart of one index as the widget draws it.
platform::chart::Chart chartOf(const DynamicsChart& data, const Indicator& indicator);

class DynamicsWindow final : public QDialog {
    Q_OBJECT
  public:
    DynamicsWindow(shell::Services& services, const ResultQueue& queue, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }
    QListWidget* list() const { return list_; }
    platform::chart::ChartWidget* chart() const { return chart_; }
    QLabel* normLabel() const { return norm_; }
    // The index charted now.
    const Indicator& indicator() const { return *rows_.at(std::size_t(currentRow())); }

    void done(int r) override;

  private:
    int currentRow() const;
    void loadGroup(int group);
    void showIndex();

    shell::Services& services_;
    const ResultQueue& queue_;
    std::vector<const Indicator*> rows_;
    QTabBar* tabs_;
    QListWidget* list_;
    platform::chart::ChartWidget* chart_;
    QLabel* norm_;
};

}  // namespace korvan::retro
