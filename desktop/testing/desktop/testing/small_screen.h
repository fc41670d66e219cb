#pragma once
// A clinic's small desk monitor for the usability tests of every program's windows: the one
// application object on a 1024x768 screen of the offscreen platform, with Qt's Russian texts
// and the window habits every program installs, and the checks a window must pass there and at
// the keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChar>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

namespace desktop::testing {

// The screen every window of these tests opens on.
inline constexpr QSize kSmallScreen(1024, 768);

// The process's application on that screen (`name` is the program name; the first call
// decides). The screen is set before the platform starts, whatever the test runner's
// environment says.
QApplication& smallScreenApplication(const char* name);

// Processes what is queued, so that shown windows have their final place and focus.
void settle();
// Shows a window, makes it the active one (shortcuts and focus work as on a desktop) and lets
// it settle; not the window fixture's showActive, which returns before the queue is processed.
void showActiveSettled(QWidget* window);

// The window opens within the screen's available area, frame included, and can become small
// enough for what a desktop leaves of the screen around it.
void expectWithinScreen(QWidget& window);
// Every button shown lies within each widget around it up to the window, and every row of tabs
// shows all its captions whole (`where` names the page in the failures).
void expectButtonsInView(QWidget& window, const QString& where);
// The window as it opened, then the outermost tab widgets' pages, each shown in turn.
void forEveryPage(QWidget& window, const std::function<void(const QString&)>& check);

// The letter Alt goes with for a text ("&&" is a plain "&"), upper case; none without one.
QChar mnemonicOf(const QString& text);
// Every text of the window that takes a mnemonic (its buttons, the captions of its fields, its
// group boxes, tabs and menus), by letter, with what carries it.
std::multimap<QChar, QString> mnemonics(QWidget& window);
// No two of those take the same letter; a failure per letter names them.
void expectMnemonicsApart(QWidget& window);

}  // namespace desktop::testing
