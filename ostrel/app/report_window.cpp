/*
 * A fixed-size progress dialog with one stage message over a bar of kStages steps. showStage
 * updates both, and runProgram sends it queued calls from the report's worker. Until finished_ is
 * set, both closing the window and pressing Escape are refused.
 */
#include "ostrel/report_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include "desktop/help.h"
#include "ostrel/report.h"

namespace ostrel::app {

ReportWindow::ReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(kSection));
    setWindowTitle(QStringLiteral("Подготовка отчета"));
    desktop::setHelpPage(this, QStringLiteral("report.html"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                   style()->standardIcon(QStyle::SP_FileIcon)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // With no close button, the operator cannot end the dialog while the report runs.
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    message_ = new QLabel(panel);
    message_->setObjectName(QStringLiteral("MESSAGESTRING"));
    // Room for the longest stage text without the window changing its width.
    message_->setMinimumWidth(message_->fontMetrics().averageCharWidth() * 50);
    progress_ = new QProgressBar(panel);
    progress_->setObjectName(QStringLiteral("COMPLETEBYTE"));
    // The bar counts the stages done, from 0 up to kStages.
    progress_->setRange(0, kStages);
    progress_->setValue(0);
    progress_->setTextVisible(false);

    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(message_);
    inner->addWidget(progress_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    // The size is fixed once the layout is built, so longer stage texts do not resize the window.
    setFixedSize(sizeHint());
}

void ReportWindow::showStage(const QString& message, int done) {
    message_->setText(message);
    progress_->setValue(done);
}

void ReportWindow::closeEvent(QCloseEvent* event) {
    if (finished_) {
        QDialog::closeEvent(event);
    } else {
        // Ignoring the event keeps the window open while the report is still being made.
        event->ignore();
    }
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog in the middle of the report.
    if (event->key() == Qt::Key_Escape && !finished_) return;
    QDialog::keyPressEvent(event);
}

}  // namespace ostrel::app
