#pragma once
// SEARCHRETROPROC, "Поиск записей": the progress window of one search. The search runs on a
// worker of its own, so the window stays responsive; "Отменить" stops it and keeps what was
// found so far. The window closes itself when the search ends.

#include <QDialog>

#include "dictionary/files.h"
#include "dictionary/session.h"
#include "korvan/retro/search_run.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvan::shell {
class Services;
}

namespace korvan::retro {

class SearchProgress final : public QDialog {
    Q_OBJECT
  public:
    // `filterText` states the criteria in the window's text line; the search reads through the
    // session `tables` keeps.
    SearchProgress(shell::Services& services, SearchTables& tables, dictionary::TablePaths paths,
                   dictionary::SearchCriteria criteria, const QString& filterText,
                   QWidget* parent = nullptr, std::size_t batchRows = 256);

    SearchRun& run() { return run_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* percent() const { return percent_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Starts the search and shows the window until it ends.
    void runSearch();

    void done(int r) override;

  protected:
    void reject() override;

  private:
    void showProgress(qint64 done, qint64 total);

    shell::Services& services_;
    SearchRun run_;
    QProgressBar* bar_;
    QLabel* percent_;
    QPushButton* cancel_;
};

}  // namespace korvan::retro
