// Wild window places from the settings file, a settings file that cannot be written, and a link
// in place of the log file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QListWidget>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <fstream>

#include "fixture.h"
#include "korvan/shell/log.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/placement.h"

using namespace korvan::shell;
using namespace korvan::shell::test;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QRect available() {
    app();
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string placeText(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return "XPos=" + std::to_string(x) + "\nYPos=" + std::to_string(y) +
           "\nWidth=" + std::to_string(w) + "\nHeight=" + std::to_string(h) + "\n";
}

TEST(FaultWindowPlaces, EveryRestoredPlaceIsBoundedToTheScreen) {
    const QRect a = available();
    const int right = a.left() + a.width(), bottom = a.top() + a.height();
    const QRect design(40, 30, 300, 200);
    struct Case {
        const char* what;
        std::string place;
        QSize minimum;
        QRect expected;  // the design place when nothing is restored
    };
    const std::vector<Case> cases = {
        {"inside the screen: as stored",
         placeText(a.left() + 10, a.top() + 20, 400, 300),
         {},
         QRect(a.left() + 10, a.top() + 20, 400, 300)},
        {"100000 wide and high: the screen", placeText(0, 0, 100000, 100000), {}, a},
        {"2147483647 across and 100000 wide: on no screen, not taken",
         placeText(2147483647, 10, 100000, 300),
         {},
         design},
        {"LONG extremes: on no screen",
         placeText(-2147483648LL, -2147483648LL, 2147483647, 2147483647),
         {},
         design},
        {"over the right edge: moved in",
         placeText(right - 100, a.top() + 10, 400, 300),
         {},
         QRect(right - 400, a.top() + 10, 400, 300)},
        {"menus above the top edge: moved down",
         placeText(a.left(), a.top() - 5000, 400, 5100),
         {},
         QRect(a.left(), a.top(), 400, a.height())},
        {"left and above, partly shown",
         placeText(a.left() - 200, a.top() - 100, 500, 400),
         {},
         QRect(a.left(), a.top(), 500, 400)},
        {"a minimum larger than the screen is kept", placeText(a.left(), a.top(), 100000, 100),
         QSize(a.width() + 50, 10), QRect(a.left(), a.top(), a.width() + 50, 100)},
        {"no size: not taken", placeText(10, 10, 0, 300), {}, design},
        {"overflowing to below the bottom",
         placeText(a.left() + 5, bottom - 10, 200, 2147483647),
         {},
         QRect(a.left() + 5, a.top(), 200, a.height())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture f;
        writeBytes(f.ini(), "[Calendar]\n" + c.place);
        korvan::settings::Settings settings(f.ini());
        QWidget w;
        w.setMinimumSize(c.minimum);
        w.setGeometry(design);
        EXPECT_EQ(restorePlacement(&w, settings, "Calendar"), c.expected != design);
        EXPECT_EQ(w.geometry(), c.expected);
    }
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
        EXPECT_TRUE(f.messages.shown().empty()) << "nothing was written at opening";
        f.session.registerProcedure(
            QStringLiteral("PERSONSTABLE"), [](Session&) { return new Procedure; }, "PersonsTable");
        frame.startProcedure(QStringLiteral("PERSONSTABLE"));
        settle();
        frame.mdiArea()->closeAllSubWindows();  // its place is not saved: the first failure
        settle();
        frame.close();  // the closing keys and the frame's place fail too
    }
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.shown()[0].text,
              QStringLiteral("Настройки программы не сохранены: файл «Korvan.INI» недоступен "
                             "для записи."));
    EXPECT_EQ(f.messages.shown()[0].icon, MessageIcon::Exclamation);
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

TEST(FaultLogFile, ALinkInPlaceOfTheLogIsNotWrittenThrough) {
    const auto content = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    QTemporaryDir folder, outside;
    const std::filesystem::path dir = folder.path().toStdString();
    const std::filesystem::path victim =
        std::filesystem::path(outside.path().toStdString()) / "victim";
    std::ofstream(victim, std::ios::binary) << "outside";
    const std::filesystem::path absent =
        std::filesystem::path(outside.path().toStdString()) / "absent";
    std::filesystem::create_symlink(victim, dir / "Mirell.log");
    std::filesystem::create_symlink(absent, dir / "Korvan.log");
    for (const char* name : {"Mirell.log", "Korvan.log"}) {
        SCOPED_TRACE(name);
        LogFile log(dir / name);
        logFailure({"Persons", "insert", "disk full"});
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
    }
    EXPECT_EQ(content(victim), "outside");
    EXPECT_FALSE(std::filesystem::exists(absent));

    // A regular log file still takes the line.
    {
        LogFile log(dir / "Own.log");
        logFailure({"Persons", "insert", "disk full"});
    }
    EXPECT_NE(content(dir / "Own.log").find("table Persons, operation insert: disk full"),
              std::string::npos);
}
