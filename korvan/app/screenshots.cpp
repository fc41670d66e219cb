// korvan-screenshots <folder>: renders the shell's windows into PNG files for the
// documentation, on a demo working folder of its own and a fixed date. No window manager runs
// under the virtual display, so the title bars are drawn here around each window's content.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTemporaryDir>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/settings.h"
#include "korvan/shell/about_window.h"
#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/config_dialog.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/session.h"
#include "platform/virtual_time.h"

using namespace korvan;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Without an output folder the program exits with 2; otherwise it exits with 1 if any image
    // failed to save, and 0 if every one was saved.
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    // A demo working folder: settings, folder histories and a pick list.
    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);  // the program runs in its working folder
    writeFile(root + "/Korvan.INI",
              "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=1\nTestingTimeByte=0\n");
    // The folder histories sit in the working folders named by WorkDir and WorkDir1 in the INI
    // above.
    writeFile(root + "/DataBase/Dir.tmp",
              "DataBase\n/home/clinic/korvan/data\n/mnt/archive/2025\n");
    writeFile(root + "/DataBase/Dir1.tmp", "DataBase1\n/home/clinic/korvan/kb\n");
    // The pick list shown later opens this file.
    writeFile(root + "/DataBase1/Theme.txt",
              "Адаптация\nСпортивная медицина\nПрофосмотр\nСтресс-тест\nРеабилитация\n"
              "Ортостатическая проба\nКонтроль лечения\n");

    // A scripted session runs on virtual timers, so the About window's fade is advanced by hand
    // below rather than waited for.
    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    platform::VirtualTimerService& timers = scripted.timers;

    // A fixed day and time, returned by setNow, make the status bar identical on every run.
    const std::int32_t today = dictionary::dayNumber(2026, 12, 14);
    const std::int32_t now = dictionary::clockValue(10, 42, 17);
    bool ok = true;

    shell::MainFrame frame(session);
    frame.setAboutRunner([](bool) {});
    frame.setNow([&] { return std::make_pair(today, now); });
    frame.resize(1100, 720);
    frame.show();
    settle();
    // The status is refreshed only after the first settle, and then settled again before grabbing,
    // so the image shows it.
    frame.refreshStatus();
    settle();
    const QImage frameImage = grab(frame);
    // Failures are accumulated with &= so that one failed save does not stop the others.
    ok &= save(framed(frameImage, frame.windowTitle()), out, "frame.png");

    // The frame with its first menu open.
    QMenu* base = frame.menuBar()->actions().first()->menu();
    const QRect item = frame.menuBar()->actionGeometry(frame.menuBar()->actions().first());
    // The popup is a top-level window of its own, so grabbing the frame leaves it out; it is
    // painted onto a copy of the frame image at its mapped position, over a translucent black
    // shadow offset by 3 pixels.
    base->popup(frame.menuBar()->mapToGlobal(item.bottomLeft()));
    settle();
    QImage withMenu = frameImage;
    {
        QPainter p(&withMenu);
        const QPoint at = frame.mapFromGlobal(base->pos());
        p.fillRect(QRect(at + QPoint(3, 3), base->size()), QColor(0, 0, 0, 60));
        p.drawImage(at, grab(*base));
    }
    base->hide();
    ok &= save(framed(withMenu, frame.windowTitle()), out, "frame-menu.png");

    {
        shell::ConfigDialog dialog(session, &frame);
        dialog.show();
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "settings-main.png");
        // Tab 1 is saved as the testing page.
        dialog.tabs()->setCurrentIndex(1);
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "settings-testing.png");
        dialog.reject();
    }
    {
        shell::CalendarDialog dialog(session, dictionary::dayNumber(1978, 3, 23),
                                     QStringLiteral("Дата рождения"), 0, today, &frame);
        dialog.show();
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "calendar.png");
        dialog.reject();
    }
    {
        shell::AboutWindow about(session, false, &frame);
        about.show();
        // One second of virtual time completes the fade-in; this image is saved without a drawn
        // title bar.
        timers.advance(1000);  // faded in
        settle();
        ok &= save(grab(about), out, "about.png");
        about.reject();
    }
    {
        shell::PickListDialog dialog(session, QStringLiteral("Theme.txt"), 10, &frame);
        dialog.show();
        // Row 2 is the third entry of Theme.txt, shown highlighted.
        dialog.view()->setCurrentRow(2);
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "picklist.png");
        dialog.reject();
    }
    frame.close();
    return ok ? 0 : 1;
}
