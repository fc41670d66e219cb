/*
 * Shows a modal progress window over one SearchRun. runSearch starts the worker and enters the
 * event loop, and the run's progress signals update the bar and the percentage. The run's finished
 * signal accepts the window. Cancel asks the run to stop and leaves the window open until finished
 * arrives. done() saves the placement.
 */
#include "korvan/retro/search_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/help.h"
#include "desktop/placement.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"

namespace korvan::retro {
namespace {

const char* const kSection = dictionary::settings::section::kSearchRetroProc;

}  // namespace

SearchProgress::SearchProgress(shell::Services& services, SearchTables& tables,
                               dictionary::TablePaths paths, dictionary::SearchCriteria criteria,
                               const QString& filterText, QWidget* parent, std::size_t batchRows)
    : QDialog(parent),
      services_(services),
      run_(tables, std::move(paths), std::move(criteria), batchRows) {
    setObjectName(QStringLiteral("SearchRetroProc"));
    desktop::setHelpPage(this, QStringLiteral("retro.html#progress"));
    setWindowTitle(QStringLiteral("Поиск записей"));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    percent_ = new QLabel(QStringLiteral("0% выполнено"), this);
    percent_->setObjectName(QStringLiteral("percent"));
    percent_->setAlignment(Qt::AlignCenter);
    auto* criteriaLine =
        new QLabel(filterText.isEmpty() ? QStringLiteral("Все обследования") : filterText, this);
    criteriaLine->setObjectName(QStringLiteral("criteria"));
    criteriaLine->setWordWrap(true);
    criteriaLine->setAlignment(Qt::AlignCenter);
    criteriaLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cancel_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("О&тменить"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(cancel_, &QPushButton::clicked, this, &SearchProgress::reject);
    connect(&run_, &SearchRun::progressed, this, &SearchProgress::showProgress);
    // The run emits finished after a cancel too, so this accept is what closes the window in every
    // case.
    connect(&run_, &SearchRun::finished, this, &SearchProgress::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(bar_);
    layout->addWidget(percent_);
    layout->addWidget(criteriaLine);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    resize(420, sizeHint().height());
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
}

// The worker is started before exec, and exec returns once finished triggers accept.
void SearchProgress::runSearch() {
    run_.start();
    exec();
}

void SearchProgress::showProgress(qint64 done, qint64 total) {
    // Integer percent capped at 100, and 0 while the total is unknown. For example, done=37 and
    // total=200 give 3700/200 = 18.
    const int pct = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0;
    bar_->setValue(pct);
    percent_->setText(QStringLiteral("%1% выполнено").arg(pct));
}

void SearchProgress::reject() {
    // "Отменить" or closing the window: stop, and close once the worker has let go.
    if (run_.isRunning()) {
        // Disabling the button stops repeated clicks while the run winds down.
        cancel_->setEnabled(false);
        run_.cancel();
        return;
    }
    QDialog::reject();
}

// Saves the placement on every close, whether accepted or rejected.
void SearchProgress::done(int r) {
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(r);
}

}  // namespace korvan::retro
