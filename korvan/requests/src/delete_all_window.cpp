/*
 * A Qt window that runs a DeleteAllRun from a 100 ms timer once it is shown. Each tick deletes up
 * to ten records or works for about 80 ms, whichever comes first, and then updates the bar and the
 * percentage label. The cancel button and closing the window both stop the run and go through end.
 * end acts once: it stops the timer, reports a table error if the run failed, releases the
 * window's table session and posts a close-window event to the main thread.
 */
#include "korvan/requests/delete_all_window.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "korvan/shell/events.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::requests {
namespace {

// The window's timer: 10 hundredths of a second.
constexpr int kTimerMs = 100;
// What one tick deletes at most, and the time it may take: the window answers "Отменить"
// between ticks.
constexpr int kBatch = 10;
// Shorter than the 100 ms interval, so part of each interval is left for the event loop.
constexpr qint64 kSliceMs = 80;

}  // namespace

DeleteAllRecordsWindow* DeleteAllRecordsWindow::open(shell::Session& shell,
                                                     const std::string& number, QWidget* parent) {
    // Without tables no window is made: a close-down event is posted and the caller gets nullptr.
    auto tables = shell::openTables(shell, parent);
    if (!tables) {
        shell.postToMainThread(shell::closeDownEventType());
        return nullptr;
    }
    return new DeleteAllRecordsWindow(shell, std::move(tables), number, parent);
}

DeleteAllRecordsWindow::DeleteAllRecordsWindow(shell::Session& shell,
                                               std::unique_ptr<dictionary::Session> tables,
                                               const std::string& number, QWidget* parent)
    : QWidget(parent), shell_(shell), tables_(std::move(tables)), run_(*tables_, number) {
    setObjectName(QStringLiteral("DeleteAllRecords"));
    desktop::setHelpPage(this, QStringLiteral("requests.html#deleteall"));
    setWindowTitle(QStringLiteral("Processing Records"));
    setWindowIcon(style()->standardIcon(QStyle::SP_TrashIcon));

    thermometer_ = new QProgressBar(this);
    thermometer_->setObjectName(QStringLiteral("ProgressThermometer"));
    thermometer_->setRange(0, 100);
    thermometer_->setValue(0);
    thermometer_->setTextVisible(false);
    status_ = new QLabel(QStringLiteral("Удаление записей"), this);
    status_->setObjectName(QStringLiteral("ProgressUserString"));
    status_->setAlignment(Qt::AlignCenter);
    percent_ = new QLabel(QStringLiteral("0% Completed"), this);
    percent_->setObjectName(QStringLiteral("ProgressPctText"));
    percent_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("О&тменить"), this);
    cancel_->setObjectName(QStringLiteral("Progress:Cancel"));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The run is stopped first, so end sees Stopped rather than Running. This end call also closes
    // the window, unlike the one from closeEvent.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        run_.stop();
        end();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(thermometer_);
    layout->addWidget(percent_);
    layout->addLayout(buttons);
    // About thirty widths of the letter M in the bar's font.
    setMinimumWidth(thermometer_->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 30);

    timer_.setInterval(kTimerMs);
    connect(&timer_, &QTimer::timeout, this, &DeleteAllRecordsWindow::tick);
}

DeleteAllRecordsWindow::~DeleteAllRecordsWindow() = default;

void DeleteAllRecordsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Deletion starts only once the window is visible. ended_ keeps a window that is shown again
    // from restarting the timer.
    if (!timer_.isActive() && !ended_) timer_.start();
}

void DeleteAllRecordsWindow::tick() {
    if (ended_) return;
    QElapsedTimer slice;
    slice.start();
    // The predicate ends the batch early after 80 ms, so on slow tables a tick deletes fewer than
    // ten records.
    run_.step(kBatch, [&] { return slice.elapsed() >= kSliceMs; });
    refresh();
    // Finished, Failed and Stopped all end the window.
    if (run_.state() != DeleteAllRun::State::Running) end();
}

void DeleteAllRecordsWindow::refresh() {
    thermometer_->setValue(run_.percent());
    percent_->setText(QStringLiteral("%1% Completed").arg(run_.percent()));
}

void DeleteAllRecordsWindow::end(bool closeWindow) {
    // Cancel calls end, and the close that end triggers reaches closeEvent with ended_ already
    // set, so nothing runs twice.
    if (ended_) return;
    ended_ = true;
    timer_.stop();
    refresh();
    if (run_.state() == DeleteAllRun::State::Failed && run_.error()) {
        // What is deleted stays deleted; the rest is whole. The operator learns why it stopped.
        shell_.desktop().inform(this, shell::tableErrorText(*run_.error()),
                                desktop::MessageIcon::Exclamation);
    }
    // The session is released here. tick no longer touches the run once ended_ is set.
    tables_.reset();
    shell_.postToMainThread(shell::closeWindowEventType());
    if (!closeWindow) return;
    // Inside an MDI area the sub-window is closed, so its frame goes with the widget. Otherwise
    // the widget itself is closed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void DeleteAllRecordsWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is "Отменить".
    if (!ended_) {
        run_.stop();
        // false: the window is already closing. The event is accepted in both cases.
        end(/*closeWindow=*/false);
    }
    event->accept();
}

}  // namespace korvan::requests
