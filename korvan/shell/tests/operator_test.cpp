// What an operator meets in the shell's windows: a pick list's file problems go to the
// technical log and never into a message box, the frame's background stays whole when part of it is
// repainted, the calendar opens on its day grid, and F1 opens the help page of the window that
// has the keyboard.

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "day_reference.h"
#include "desktop/log.h"
#include "desktop/testing/files.h"
#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan;
using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;
using korvan::shell::test::refDay;

namespace {

// A log file of the test's own, read back as lines.
struct LogCapture {
    QTemporaryDir dir;
    std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / dictionary::settings::kLogFileName;
    LogFile log{path};
    std::vector<std::string> lines() const { return desktop::testing::lines(path); }
};

}  // namespace

TEST(OperatorMessages, PickListFileProblemsShowNoEngineText) {
    struct Case {
        const char* what;
        bool listIsFolder;  // else: the folder to write into is missing
        const char* message;
        const char* logged;
    };
    const Case cases[] = {
        {"list is a folder", true, "Не удалось открыть список «Theme.txt».", "Is a directory"},
        {"folder missing on writing", false, "Не удалось сохранить список «Theme.txt».",
         "No/Theme.txt not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture f;
        LogCapture capture;
        const auto kb = f.folder() / "DataBase1";
        f.session.globals().folders.workDir1 = c.listIsFolder ? kb.string() : (kb / "No").string();
        if (c.listIsFolder) std::filesystem::create_directories(kb / "Theme.txt");
        {
            PickListDialog d(f.session, QStringLiteral("Theme.txt"), 10);
            if (!c.listIsFolder) {
                ASSERT_TRUE(d.isOpen());
                d.setLineEditor(
                    [](PickLineEditor::Mode, const QString&) { return QStringLiteral("Фон"); });
                d.add();
                d.reject();
            }
        }
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_EQ(f.desktop.shown()[0].text, QString::fromUtf8(c.message));
        const auto logged = capture.lines();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("table Temp"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    }
}

TEST(FrameBackground, APartRepaintedMatchesTheWholeArea) {
    ShellFixture f;
    MainFrame frame(f.session);
    frame.resize(900, 640);
    showActive(&frame);
    QWidget* area = frame.mdiArea()->viewport();
    const QImage whole = area->grab().toImage();
    // The pieces a closed or moved window uncovers: a band across the top, one across the
    // logo, a corner, and a ragged region of two rectangles.
    const QRect r = area->rect();
    const QRegion pieces[] = {
        QRegion(0, 0, r.width(), 60),
        QRegion(r.width() / 2 - 120, r.height() / 2 - 140, 240, 120),
        QRegion(r.width() - 200, r.height() - 150, 200, 150),
        QRegion(40, 200, 300, 80) + QRegion(200, 260, 260, 150),
    };
    for (const QRegion& piece : pieces) {
        SCOPED_TRACE(piece.boundingRect().y());
        QImage partly = whole.copy();
        area->render(&partly, piece.boundingRect().topLeft(), piece);
        int differing = 0;
        for (const QRect& rect : piece) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    differing += partly.pixel(x, y) != whole.pixel(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(ShellKeyboard, CalendarOpensOnItsDayGrid) {
    ShellFixture f;
    CalendarDialog d(f.session, refDay(2024, 9, 10), QString(), 0, refDay(2026, 1, 1));
    showActive(&d);
    EXPECT_EQ(QApplication::focusWidget(), d.grid());
    // The arrows move the day, Enter applies it.
    QTest::keyClick(d.grid(), Qt::Key_Right);
    QTest::keyClick(d.grid(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.chosenDate(), refDay(2024, 9, 11));
}

TEST(ShellKeyboard, F1OpensTheHelpPageOfTheWindowWithTheKeyboard) {
    ShellFixture f;
    MainFrame frame(f.session);
    showActive(&frame);
    QTest::keyClick(&frame, Qt::Key_F1);
    CalendarDialog d(f.session, refDay(2024, 9, 10), QString(), 0, refDay(2026, 1, 1), &frame);
    showActive(&d);
    QTest::keyClick(d.grid(), Qt::Key_F1);
    d.reject();
    EXPECT_EQ(f.help.opened(), (QStringList{"index.html", "calendar.html"}));
    DesktopHelpService pages(QStringLiteral(KORVAN_SOURCE_DIR "/data/help"));
    for (const QString& page : f.help.opened())
        EXPECT_TRUE(pages.pageUrl(page).isValid()) << page.toStdString();
}

TEST(ShellKeyboard, PickListOpensOnItsEntriesAndEnterPicks) {
    ShellFixture f;
    const auto kb = f.folder() / "DataBase1";
    f.session.globals().folders.workDir1 = kb.string();
    writeBytes(kb / "Theme.txt", "Фон\r\nСпорт\r\n");
    PickListDialog d(f.session, QStringLiteral("Theme.txt"), 10);
    ASSERT_TRUE(d.isOpen());
    showActive(&d);
    EXPECT_EQ(QApplication::focusWidget(), d.view());
    QTest::keyClick(d.view(), Qt::Key_Down);
    QTest::keyClick(d.view(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.picked(), "Спорт");
}
