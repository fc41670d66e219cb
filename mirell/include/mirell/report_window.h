#pragma once
// "Подготовка отчета": the window of the report procedure. Page 1 chooses the headings of the
// seven report sections (their marks are written to the table at once), page 2 shows the build,
// pages 3 to 6 the nine charts. It only shows and forwards: the procedure (report.h) does the
// work, the chart pictures are written by the writer it is given, Word is reached through the
// automation host it is given.

#include <QWidget>
#include <array>

#include "desktop/desktop.h"
#include "mirell/report.h"
#include "platform/automation/host.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace dictionary::settings {
class Settings;
}
namespace platform::chart {
class ChartWidget;
}

namespace mirell {

// The desktop the program's boxes show on: the main program's title as their caption, and
// the buttons under the names the program's own locale gives them ("Продолжить", "Отменить").
desktop::QtDesktop programDesktop();

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    // `placement` keeps the window's place (Mirell.INI, section LomtanReport).
    ReportWindow(ReportProcedure& procedure, platform::automation::Host& automation,
                 ChartPictureWriter& pictures, desktop::Desktop& messages,
                 dictionary::settings::Settings& placement, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // The controls, for the tests and the screenshots.
    QTabWidget* sheet() const { return sheet_; }
    QTabBar* sectionTabs() const { return sections_; }
    QTreeWidget* themeList() const { return themes_; }
    QTreeWidget* headingList() const { return headings_; }
    QPushButton* markAllButton() const { return markAll_; }
    QPushButton* clearAllButton() const { return clearAll_; }
    QPushButton* applyButton() const { return apply_; }
    QCheckBox* pictureBox() const { return pictureBox_; }
    QLabel* messageLine() const { return message_; }
    QProgressBar* progressBar() const { return progress_; }
    platform::chart::ChartWidget* chart(ChartId id) const { return charts_[std::size_t(id)]; }

    // The report build of "Применить"; true when the report was built (the window then closes).
    bool build();

    // The charts as a filling leaves them (the build calls it; the screenshots too).
    void showCharts(const ChartQueues& queues, const QString& title);

  protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void buildPages();
    void sectionChanged(int index);
    void themeChanged();
    void refreshHeadings(const HeadingKey* keep = nullptr);
    void headingDoubleClicked(QTreeWidgetItem* item);
    void setAllMarks(bool marked);
    void tableFailure(const Error& error);
    void buildFailure(const BuildError& error);

    ReportProcedure& procedure_;
    platform::automation::Host& automation_;
    ChartPictureWriter& pictures_;
    desktop::Desktop& messages_;

    QTabWidget* sheet_ = nullptr;
    QTabBar* sections_ = nullptr;
    QTreeWidget* themes_ = nullptr;
    QTreeWidget* headings_ = nullptr;
    QPushButton* markAll_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QPushButton* apply_ = nullptr;
    QCheckBox* pictureBox_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<platform::chart::ChartWidget*, kChartCount> charts_{};
    bool closed_ = false;
};

}  // namespace mirell
