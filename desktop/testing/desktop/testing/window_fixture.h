#pragma once
// What the tests of windows share: the one application object on the offscreen platform, and a
// working folder of the test's own (removed when the process ends) with its settings file and
// the desktop, help and clock that windows on it use, all scripted: message boxes and dialogs
// answered by the test, help pages recorded, timers on a virtual clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/settings.h"
#include "platform/testing/application.h"
#include "platform/testing/temporary_folder.h"
#include "platform/virtual_time.h"

namespace desktop::testing {

inline QApplication& app() {
    return platform::testing::application("window_tests");
}

class WindowFixture {
  public:
    // `caption`: what the program's message boxes carry.
    explicit WindowFixture(const QString& caption = {},
                           const char* settingsFile = dictionary::settings::kFileName)
        : folder_((app(), platform::testing::temporaryFolder())),
          settings(folder_ / settingsFile),
          desktop(caption),
          timers(clock) {}
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path ini() const { return settings.fileName(); }

  private:
    std::filesystem::path folder_;

  public:
    dictionary::settings::Settings settings;
    ScriptedDesktop desktop;
    RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
};

// Types text into a widget key by key (QTest's own typing knows only ASCII keys).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Shows a window and makes it the active one, so that focus and shortcuts work as on a desktop.
inline void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "window did not become active";
}

// Whether the buttons a handler pressed left the dialog accepted.
inline bool accepted(QDialog& d) {
    return d.result() == QDialog::Accepted;
}

}  // namespace desktop::testing
