/*
 * Runs a test script of steps against the live widgets of the running program and appends one log
 * line per step to a file. A 25 ms timer and an application-wide event filter both call poll,
 * which tries the steps in order and stays on the first one whose widget is not yet ready. Actions
 * are queued rather than called, so the step counter moves on before any modal loop they open
 * starts. Once every step is done both timers stop; a deadline that passes first ends the process.
 */
#include "operator.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace korvan::requests::testing {
namespace {

// Escapes carriage returns and line feeds so a multi-line field still logs as one line: "a",
// newline, "b" is written as a\nb.
QString oneLine(QString s) {
    return s.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

}  // namespace

Operator::Operator(QStringList steps, QString logPath, int deadlineMs)
    : steps_(std::move(steps)), logPath_(std::move(logPath)) {
    // The 25 ms poll is a fallback for changes that raise none of the events the filter watches.
    connect(&poll_, &QTimer::timeout, this, &Operator::poll);
    poll_.start(25);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // Logs the step the script is waiting on, then exits with status 3 without running
        // destructors or returning to the event loop.
        log(QStringLiteral("stuck at %1").arg(next_ < steps_.size() ? steps_[next_] : QString()));
        ::_exit(3);
    });
    deadline_.start(deadlineMs);
    qApp->installEventFilter(this);
}

// A widget being shown, enabled or activated anywhere may unblock the current step, so a poll is
// queued to run after the event has been handled; returning false lets every event through
// unchanged.
bool Operator::eventFilter(QObject* watched, QEvent* event) {
    (void)watched;
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::EnabledChange:
        case QEvent::WindowActivate:
            QTimer::singleShot(0, this, &Operator::poll);
            break;
        default:
            break;
    }
    return false;
}

void Operator::log(const QString& line) {
    QFile f(logPath_);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + QLatin1Char('\n')).toUtf8());
}

// Searches all widgets, not only top-level ones, and returns the first visible match.
QWidget* Operator::shownWidget(const QString& name) const {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

void Operator::poll() {
    // A step may start a modal loop in which this runs again: one step at a time.
    if (polling_) return;
    polling_ = true;
    while (next_ < steps_.size() && attempt(steps_[next_])) ++next_;
    polling_ = false;
    if (next_ >= steps_.size()) {
        poll_.stop();
        deadline_.stop();
    }
}

// Splits only at the first ':', so "file:/a:b" gives kind "file" and argument "/a:b".
bool Operator::attempt(const QString& step) {
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("window")) {
        QWidget* w = shownWidget(arg);
        if (!w) return false;
        current_ = w;
        log(QStringLiteral("window %1 title=%2").arg(arg, w->windowTitle()));
        return true;
    }
    if (kind == QLatin1String("box")) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            log(QStringLiteral("box caption=%1 text=%2").arg(box->windowTitle(), box->text()));
            // Any other argument, such as "ok", presses Ok; if the box has no such button, nothing
            // is pressed but the step still counts as done.
            QMessageBox::StandardButton which = QMessageBox::Ok;
            if (arg == QLatin1String("yes")) which = QMessageBox::Yes;
            if (arg == QLatin1String("no")) which = QMessageBox::No;
            if (arg == QLatin1String("cancel")) which = QMessageBox::Cancel;
            if (QAbstractButton* b = box->button(which)) {
                // Queued so that next_ has advanced before a modal loop can start; a direct click
                // would run that loop inside poll, where the polling_ guard blocks every later
                // step.
                QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
            }
            return true;
        }
        return false;
    }
    if (kind == QLatin1String("file")) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            log(QStringLiteral("file %1").arg(dialog->windowTitle()));
            dialog->selectFile(arg);
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    if (kind == QLatin1String("menu")) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* a = w->findChild<QAction*>(arg)) {
                if (!a->isEnabled()) return false;
                log(QStringLiteral("menu %1").arg(arg));
                QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }
    // The steps below need an earlier window step, and fail if that window has since been
    // destroyed.
    if (!current_) return false;
    if (kind == QLatin1String("click") || kind == QLatin1String("enabled")) {
        auto* b = current_->findChild<QAbstractButton*>(arg);
        if (!b || !b->isVisible() || !b->isEnabled()) return false;
        // As for a person at the screen, a modal dialog over the window keeps its buttons
        // out of reach until it has closed.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != current_ && !modal->isAncestorOf(b)) return false;
        log(QStringLiteral("%1 %2").arg(kind, arg));
        // An enabled step only waits and logs; it does not click.
        if (kind == QLatin1String("click"))
            QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (kind == QLatin1String("text")) {
        QString text;
        // A line edit wins over a plain text edit, which wins over a label with the same name.
        if (auto* l = current_->findChild<QLineEdit*>(arg)) {
            text = l->text();
        } else if (auto* p = current_->findChild<QPlainTextEdit*>(arg)) {
            text = p->toPlainText();
        } else if (auto* q = current_->findChild<QLabel*>(arg)) {
            text = q->text();
        } else {
            return false;
        }
        log(QStringLiteral("text %1=%2").arg(arg, oneLine(text)));
        return true;
    }
    if (kind == QLatin1String("checked")) {
        auto* c = current_->findChild<QCheckBox*>(arg);
        if (!c) return false;
        log(QStringLiteral("checked %1=%2").arg(arg).arg(c->isChecked() ? 1 : 0));
        return true;
    }
    if (kind == QLatin1String("close")) {
        log(QStringLiteral("close %1").arg(current_->objectName()));
        QMetaObject::invokeMethod(current_.data(), &QWidget::close, Qt::QueuedConnection);
        return true;
    }
    // An unknown kind ends the run at once instead of waiting for the deadline.
    log(QStringLiteral("unknown step %1").arg(step));
    ::_exit(3);
}

}  // namespace korvan::requests::testing
