#pragma once
// VIEWREZULT, "Анализ состояния": one stored examination as a physician reads it. The
// patient's identity and photo, the examination comment, the interpretation tree with the
// texts that fit the examination and the warning on its quality or extrasystoles, the
// functional systems' texts, the indices against their norms, and the examination's
// attributes (editable; stored when the window closes, only if something changed). The window
// keeps its own copies of the examination's groups: a second one open changes nothing here.
//
// The charts, the scattergram and the regulation staircase live in chart pages that their
// part of the program (charts.h) fills through ResultsHooks::installCharts and then shows; a
// window without that hook shows none of those tabs.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "dictionary/session.h"
#include "exam/examination.h"
#include "exam/interpretation_tree.h"
#include "korvan/shell/entry_points.h"

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvan::shell {
class Services;
}

namespace korvan::results {

class ResultsWindow;
class StatisticsModel;

// What other parts of the program add to the window.
struct ResultsHooks {
    // F2 anywhere in the window: writes the shown examination's RR intervals to a text file.
    std::function<void(ResultsWindow&)> exportRrIntervals;
    // "Отчет": runs the report generator on the shown examination; while empty the button is
    // disabled.
    std::function<void(ResultsWindow&)> startReport;
    // Called once the window is built: puts the charts into chartPage() and shows their tabs.
    std::function<void(ResultsWindow&)> installCharts;
};

// The pages that hold charts, in the order their tabs take among the others.
enum class ChartPage {
    State,  // "Состояние": the regulation staircase
    ChannelCharts,  // the channel and synthesis charts under the texts of "Функциональные системы"
    Intervals,  // "Интервалограмма": both interval charts, their legend, "Кардиограмма"
    Histogram,  // "Гистограмма": the heart-rate class and both histograms
    Spectrum,   // "Спектр": the spectrum and its legend
    Scattergram,  // "Скатерограмма": the scattergram or chaosgram and "Хаосограмма"
};

// What the operator is told when an examination's analysis holds values no analysis stores.
inline constexpr const char* kDamagedAnalysisText =
    "Результаты анализа обследования повреждены: неверные значения показаны прочерками";

class ResultsWindow final : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kSection = "ViewRezult";

    // Reads the examination `examination` of `patient` through `tables` (the caller's session,
    // which outlives the window). When it cannot be read the operator is told and isOpen() is
    // false: the window is not to be shown.
    ResultsWindow(shell::Services& services, dictionary::Session& tables,
                  const dictionary::Stored<dictionary::PersonRecord>& patient,
                  dictionary::RowId examination, ResultsHooks hooks = {},
                  QWidget* parent = nullptr);
    ~ResultsWindow() override;

    bool isOpen() const { return bool(exam_); }
    const exam::Examination& examination() const { return *exam_; }
    // The services and the table session the window was opened with (they outlive it).
    shell::Services& services() const { return services_; }
    dictionary::Session& tables() const { return tables_; }
    // The attributes and comment as the operator has them now.
    dictionary::InspectionRecord editedRecord() const;

    // Chart pages: empty containers (with a vertical layout) until filled; showChartPage puts
    // a page's tab at its place (ChannelCharts: shows the area under the texts).
    QWidget* chartPage(ChartPage page) const { return pages_[std::size_t(page)]; }
    void showChartPage(ChartPage page);
    // "Хаосограмма": kept in the settings file from window to window.
    std::uint8_t chaosByte() const { return chaosByte_; }
    void setChaosByte(std::uint8_t value) { chaosByte_ = value ? 1 : 0; }

    QTabWidget* tabs() const { return tabs_; }
    QTreeWidget* tree() const { return tree_; }
    QPlainTextEdit* nodeText() const { return nodeText_; }
    QGroupBox* warningArea() const { return warningArea_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QTableView* statistics() const { return statistics_; }
    // Over the statistics: that their norms are not the patient's age's, when they are not.
    QLabel* normsNote() const { return normsNote_; }
    QPlainTextEdit* comment() const { return comment_; }
    // "THEME", "GROUPNAME", "FACTOR", "RESERVE1" .. "RESERVE3".
    QLineEdit* attribute(const char* field) const;
    // The stage options 1 "Фон", 2 "Во время", 3 "После эксперимента".
    QAbstractButton* stage(int value) const;
    // The four texts of "Функциональные системы": predisposition, somatic, psychological,
    // probable disease.
    QPlainTextEdit* systemText(int index) const { return systemTexts_[std::size_t(index)]; }
    QLabel* photo() const { return photo_; }
    QPushButton* button(const char* name) const;

    // The pick list of an attribute ("THEME" ... "RESERVE3"), as its "..." button runs it.
    void pickAttribute(const char* field);
    // The tree's keys Ctrl+Right and Ctrl+Left on the current row.
    void expandCurrent();
    void collapseCurrent();
    // What regaining the focus does: the tree read again, its expanded nodes and the selected
    // node kept.
    void rebuildTree();

    // Closing: a changed examination is stored first; when that fails the operator is told and
    // may keep the window open with the edits.
    void done(int r) override;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildWindow();
    QWidget* buildConclusionTab();
    QWidget* buildSystemsTab();
    QWidget* buildStatisticsTab();
    QWidget* buildExtraTab();
    void showExamination();
    void showWarning();
    void showTree(std::optional<std::size_t> select);
    void addTreeItems(QTreeWidgetItem* parent, std::size_t from, std::size_t to);
    void treeExpanded(QTreeWidgetItem* item);
    void treeCollapsed(QTreeWidgetItem* item);
    void showNodeText();
    std::optional<std::size_t> rowOf(const QTreeWidgetItem* item) const;
    // A table error while reading the tree ends the window, after the operator is told.
    void treeFailed(const dictionary::Error& error);
    void removeOpeningFiles();
    int tabIndexFor(ChartPage page) const;

    shell::Services& services_;
    dictionary::Session& tables_;
    ResultsHooks hooks_;
    std::unique_ptr<exam::Examination> exam_;
    std::unique_ptr<exam::InterpretationTree> treeModel_;
    dictionary::InspectionRecord opened_;  // the record as opened, to tell whether it changed
    std::uint8_t chaosByte_ = 0;
    bool deactivated_ = false;
    bool closing_ = false;
    bool treeBuilding_ = false;

    QTabWidget* tabs_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPlainTextEdit* nodeText_ = nullptr;
    QGridLayout* conclusionGrid_ = nullptr;
    QGroupBox* warningArea_ = nullptr;
    QLabel* warningLabel_ = nullptr;
    QTableView* statistics_ = nullptr;
    QLabel* normsNote_ = nullptr;
    StatisticsModel* statisticsModel_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QLabel* photo_ = nullptr;
    std::array<QPlainTextEdit*, 4> systemTexts_{};
    std::array<QWidget*, 6> pages_{};
    std::array<bool, 6> pageShown_{};
};

// The results window as the registry opens it: modal over `parent`, on the registry's own
// table session. Completed when it was shown and closed, Cancelled when it could not open.
shell::Response viewResults(shell::Services& services, dictionary::Session& tables,
                            const dictionary::Stored<dictionary::PersonRecord>& patient,
                            dictionary::RowId examination, const ResultsHooks& hooks,
                            QWidget* parent);

// The registry's entry for the results window (EntryPoints::viewExamination).
decltype(shell::EntryPoints::viewExamination) viewExaminationEntry(shell::Services& services,
                                                                   ResultsHooks hooks = {});

}  // namespace korvan::results
