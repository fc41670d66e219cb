// The frame and its windows on wild places from the settings file, a settings file that cannot
// be written, and a pick list mixing two encodings.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QListWidget>
#include <QMdiSubWindow>
#include <QScreen>

#include "desktop/log.h"
#include "desktop/placement.h"
#include "desktop/testing/files.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;

namespace {

using desktop::testing::placeText;

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QRect available() {
    app();
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Stands in for a procedure window of the frame.
class Procedure : public QWidget {};

TEST(FaultWindowPlaces, TheFrameAndItsWindowsFitTheScreen) {
    const QRect a = available();
    ShellFixture f;
    // The frame's place starts two thousand million pixels to the left and reaches just over
    // the screen's edge: it gets the screen. Its window in the area is as far off and as big:
    // it gets the area, whose scroll bars would otherwise hide its lower buttons.
    writeBytes(f.ini(), "[Main]\n" + placeText(-2147483000LL, 0, 2147483000LL + 400, 100000) +
                            "[PersonsTable]\n" + placeText(2147483647, 2147483647, 100000, 90000));
    MainFrame frame(f.session);
    EXPECT_EQ(frame.geometry(), a);
    frame.show();
    settle();
    f.session.registerProcedure(
        QStringLiteral("PERSONSTABLE"), [](Session&) { return new Procedure; }, "PersonsTable");
    ASSERT_NE(frame.startProcedure(QStringLiteral("PERSONSTABLE")), nullptr);
    settle();
    const QRect sub = frame.mdiArea()->subWindowList().first()->geometry();
    const QSize area = frame.mdiArea()->viewport()->size();
    EXPECT_LT(area.height(), a.height());
    EXPECT_EQ(sub, QRect(QPoint(), area));
    frame.mdiArea()->closeAllSubWindows();
}

TEST(FaultSettingsFile, AReadOnlyFileIsLeftAndTheOperatorToldOnce) {
    ShellFixture f;
    const std::string before =
        "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=0\n";
    writeBytes(f.ini(), before);
    ASSERT_EQ(::chmod(f.ini().c_str(), 0444), 0);
    struct stat st {};
    ::stat(f.ini().c_str(), &st);
    const ino_t inode = st.st_ino;
    {
        MainFrame frame(f.session);
        frame.show();
        settle();
        EXPECT_TRUE(f.desktop.shown().empty()) << "nothing was written at opening";
        f.session.registerProcedure(
            QStringLiteral("PERSONSTABLE"), [](Session&) { return new Procedure; }, "PersonsTable");
        frame.startProcedure(QStringLiteral("PERSONSTABLE"));
        settle();
        frame.mdiArea()->closeAllSubWindows();  // its place is not saved: the first failure
        settle();
        frame.close();  // the closing keys and the frame's place fail too
    }
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_EQ(f.desktop.shown()[0].text,
              QStringLiteral("Настройки программы не сохранены: файл «Korvan.INI» недоступен "
                             "для записи."));
    EXPECT_EQ(f.desktop.shown()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(readBytes(f.ini()), before);
    ::stat(f.ini().c_str(), &st);
    EXPECT_EQ(st.st_ino, inode) << "the file was replaced";
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ::chmod(f.ini().c_str(), 0644);
}

TEST(FaultPickListWindow, AMixedListShowsEveryEntryAndIsWrittenBackInItsOwnWay) {
    ShellFixture f;
    f.session.globals().folders.workDir1 = (f.folder() / "DataBase1").string();
    const auto file = f.folder() / "DataBase1" / "Factor.txt";
    // "Холод" and "Гипоксия" in Windows-1251 with CR LF, and "Фон" added by another program
    // in UTF-8.
    writeBytes(file, "\xD5\xEE\xEB\xEE\xE4\r\n\xC3\xE8\xEF\xEE\xEA\xF1\xE8\xFF\r\nФон\r\n");
    {
        PickListDialog d(f.session, QStringLiteral("Factor.txt"), 10);
        ASSERT_TRUE(d.isOpen());
        ASSERT_EQ(d.view()->count(), 3);
        EXPECT_EQ(d.view()->item(0)->text(), "Холод");
        EXPECT_EQ(d.view()->item(1)->text(), "Гипоксия");
        EXPECT_EQ(d.view()->item(2)->text(), "Фон");
        d.view()->setCurrentRow(2);
        d.moveUp();
        d.reject();
    }
    // Most of its lines were Windows-1251: the file stays so, with its CR LF.
    EXPECT_EQ(readBytes(file),
              "\xD5\xEE\xEB\xEE\xE4\r\n\xD4\xEE\xED\r\n\xC3\xE8\xEF\xEE\xEA\xF1\xE8\xFF\r\n");
}

}  // namespace
