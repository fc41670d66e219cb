#pragma once
// A scripted operator inside the program, for the tests that drive the whole program through
// a calling program's request: it waits for windows, message boxes and buttons, acts on them
// and writes what it saw to a log file, one line per step. The script is a list of steps
// separated by ';':
//   window:NAME    wait for a shown widget of that object name; it becomes the current window
//                  (logs "window NAME title=<title>")
//   click:NAME     wait until that button of the current window is shown and enabled; click
//   enabled:NAME   wait until that button of the current window is shown and enabled (logs
//                  "enabled NAME")
//   menu:NAME      trigger the frame's command of that name
//   text:NAME      log "text NAME=<text>" of a field or label of the current window
//   checked:NAME   log "checked NAME=0|1" of a check box of the current window
//   box:BUTTON     wait for a message box; log "box caption=<c> text=<t>"; press ok, yes, no
//                  or cancel
//   close          close the current window
//   file:PATH      wait for a file dialog; log "file <title>"; choose PATH in it
// A script that is not done within its deadline logs "stuck at <step>" and ends the program
// with exit status 3.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace korvan::requests::testing {

class Operator final : public QObject {
  public:
    Operator(QStringList steps, QString logPath, int deadlineMs);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void poll();
    // True when the current step was done (and the next may run).
    bool attempt(const QString& step);
    void log(const QString& line);
    QWidget* shownWidget(const QString& name) const;

    QStringList steps_;
    int next_ = 0;
    QString logPath_;
    QTimer poll_;
    QTimer deadline_;
    QPointer<QWidget> current_;
    bool polling_ = false;
};

}  // namespace korvan::requests::testing
