// F1 where no browser can open the page: the desktop's opener is played by small scripts that
// end as xdg-open ends when nothing can show a page (exit codes 3 and 4), fail otherwise, crash,
// or are not there at all. Each failure reaches the operator as one Russian message naming
// what failed and the page's file, and the technical log as one line; a page that opens says
// nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "dictionary/settings.h"
#include "platform/testing/application.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"
#include "platform/testing/temporary_folder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

QString qs(const fs::path& p) {
    return QString::fromStdString(p.string());
}

std::string readAll(const fs::path& p) {
    QFile f(qs(p));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// What the program's boxes carry.
const QString kCaption = QStringLiteral("Программа");

// A working folder with a help folder of one page, an opener script and a log file.
struct Desk {
    Desk() { platform::testing::application("korvan_help_failure_tests"); }

    fs::path folder = platform::testing::temporaryFolder();
    fs::path help = [this] {
        fs::create_directories(folder / "help");
        QFile page(qs(folder / "help" / "results.html"));
        page.open(QIODevice::WriteOnly);
        page.write("<!DOCTYPE html><html lang=\"ru\"><h2 id=\"rrfile\">F2</h2></html>\n");
        return folder / "help";
    }();
    fs::path log = folder / dictionary::settings::kLogFileName;
    LogFile logFile{log};
    ScriptedDesktop desktop{kCaption};

    // An executable script with the body; its first argument is the page's URL.
    fs::path opener(const std::string& body) {
        fs::path p = folder / "opener";
        QFile f(qs(p));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(("#!/bin/sh\n" + body + "\n").c_str());
        f.close();
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
};

TEST(HelpFailure, EachWayTheOpenerFailsIsToldWithThePagesFile) {
    struct Case {
        const char* name;
        const char* script;  // null: no opener program at all
        const char* page;
        std::vector<QString> says;  // besides the page's file
        const char* logged;
    };
    const Case cases[] = {
        {"missing page",
         "exit 0",
         "no-such-page.html",
         {"Страница справки не найдена"},
         "no such file"},
        {"no opener",
         nullptr,
         "results.html",
         {"не удалось запустить программу", "xdg-utils", "Ее можно открыть в любом браузере."},
         "cannot start"},
        {"no browser (xdg-open's 3)",
         "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
         "results.html#rrfile",
         {"в системе не найден браузер", "Ее можно открыть в любом браузере."},
         "ended with exit code 3"},
        {"the browser failed (xdg-open's 4)",
         "exit 4",
         "results.html",
         {"браузер не смог ее показать"},
         "ended with exit code 4"},
        {"another exit code",
         "exit 1",
         "results.html",
         {"завершилась с ошибкой (код 1)"},
         "ended with exit code 1"},
        {"the opener crashed", "kill -9 $$", "results.html", {"завершилась аварийно"}, "crashed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const fs::path opener = c.script ? desk.opener(c.script) : desk.folder / "no-xdg-open";
        DesktopHelpService help(qs(desk.help), qs(opener));
        QWidget window;
        showHelpPage(help, desk.desktop, &window, QString::fromUtf8(c.page));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.desktop.shown().empty(); }, 10000));
        QTest::qWait(50);
        ASSERT_EQ(desk.desktop.shown().size(), 1u);
        const MessageBoxRequest& box = desk.desktop.shown()[0];
        const QString file = QDir::cleanPath(
            qs(desk.help / QString::fromUtf8(c.page).section('#', 0, 0).toStdString()));
        EXPECT_TRUE(box.text.contains(QStringLiteral("Страница: ") + file))
            << box.text.toStdString();
        for (const QString& words : c.says) {
            EXPECT_TRUE(box.text.contains(words)) << box.text.toStdString();
        }
        EXPECT_EQ(box.icon, MessageIcon::Exclamation);
        EXPECT_EQ(box.caption, kCaption);
        const std::string logged = readAll(desk.log);
        EXPECT_NE(logged.find(file.toStdString()), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
}

TEST(HelpFailure, APageThatOpensSaysNothingAndReachesTheOpenerWithItsAnchor) {
    Desk desk;
    const fs::path got = desk.folder / "opened.txt";
    DesktopHelpService help(qs(desk.help),
                            qs(desk.opener("printf '%s' \"$1\" > '" + got.string() + "'")));
    QWidget window;
    showHelpPage(help, desk.desktop, &window, QStringLiteral("results.html#rrfile"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(got) && !readAll(got).empty(); }, 10000));
    QTest::qWait(200);
    QUrl expected = QUrl::fromLocalFile(qs(desk.help / "results.html"));
    expected.setFragment(QStringLiteral("rrfile"));
    EXPECT_EQ(QUrl(QString::fromStdString(readAll(got))), expected);
    EXPECT_TRUE(desk.desktop.shown().empty());
    EXPECT_EQ(readAll(desk.log).find("help page"), std::string::npos) << readAll(desk.log);
}

// F1 in a window: the message comes over that window, about that window's page.
TEST(HelpFailure, F1InAWindowWithoutABrowserTellsTheOperator) {
    Desk desk;
    DesktopHelpService help(qs(desk.help), qs(desk.opener("exit 3")));
    HelpKey key(help, desk.desktop);
    QWidget window;
    setHelpPage(&window, QStringLiteral("results.html#rrfile"));
    window.show();
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.desktop.shown().empty(); }, 10000));
    EXPECT_EQ(desk.desktop.shown()[0].text,
              QStringLiteral("Страница справки не открыта: в системе не найден браузер, который "
                             "может ее показать.\nСтраница: ") +
                  qs(desk.help / "results.html") +
                  QStringLiteral("\nЕе можно открыть в любом браузере."));
}

// Where no browser can show the page the opener may take seconds to say so: the cursor is busy
// from the key on, and back before the operator is told (or the page is shown). An opener that
// stays, with a browser it started itself, gives the cursor back after the limit.
TEST(HelpFailure, TheCursorIsBusyUntilTheOpenerHasDone) {
    struct Case {
        const char* name;
        const char* script;  // null: no opener program at all
        int limitMs;
        bool told;
    };
    const Case cases[] = {
        {"no browser, said after a while", "sleep 0.6; exit 3", 5000, true},
        {"a browser took the page after a while", "sleep 0.6; exit 0", 5000, false},
        {"the opener stays while its browser runs", "exec sleep 30", 1000, false},
        {"no opener", nullptr, 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const fs::path opener = c.script ? desk.opener(c.script) : desk.folder / "no-xdg-open";
        DesktopHelpService help(qs(desk.help), qs(opener), c.limitMs);
        bool told = false;
        const QCursor* cursorWhenTold = nullptr;
        QElapsedTimer clock;
        clock.start();
        help.open(QStringLiteral("results.html"), [&](const HelpFailure&) {
            told = true;
            cursorWhenTold = QGuiApplication::overrideCursor();
        });
        if (c.script) {
            QTest::qWait(300);
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "busy while it works";
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 10000));
        EXPECT_LT(clock.elapsed(), 4000) << "back when the opener ends, or at the limit";
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(cursorWhenTold, nullptr) << "the message comes with the usual cursor";
    }
}

// A program that closes while the opener still runs (a browser it started itself) tells
// nobody and leaves no opener behind.
TEST(HelpFailure, AnOpenerStillRunningWhenTheProgramClosesIsStoppedSilently) {
    Desk desk;
    const fs::path pidFile = desk.folder / "pid.txt";
    qint64 pid = 0;
    {
        DesktopHelpService help(
            qs(desk.help), qs(desk.opener("echo $$ > '" + pidFile.string() + "'; exec sleep 30")));
        showHelpPage(help, desk.desktop, nullptr, QStringLiteral("results.html"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(pidFile).empty(); }, 10000));
        pid = std::stoll(readAll(pidFile));
        ASSERT_EQ(::kill(pid_t(pid), 0), 0) << "the opener runs";
    }
    QTest::qWait(100);
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the opener was stopped";
    EXPECT_TRUE(desk.desktop.shown().empty());
}

// The opener is looked for where every program the system starts is, never among the data: one
// placed in the working folder (the current one) or a folder inside it is not started, whatever
// the search path; the operator is told that none could be started, as where there is none.
// The name is the test's own, so that no opener of this machine's is ever started.
TEST(FaultHelpOpener, NoOpenerOfTheWorkingFolderIsStarted) {
    const QString name = QStringLiteral("korvan-test-opener");
    for (const auto& kind : platform::testing::kSearchPathKinds) {
        for (const bool installed : {false, true}) {
            if (installed && !kind.roomForFolder) continue;
            SCOPED_TRACE(std::string(kind.what) + (installed ? ", installed" : ", none installed"));
            Desk desk;
            const platform::testing::ScratchFolder working("working");
            const platform::testing::ScratchFolder bin("installed");
            const fs::path ran = working / "ran.txt";
            const std::string planted = "echo planted > '" + ran.string() + "'";
            platform::testing::writeScript(working.path, name.toStdString(), planted);
            platform::testing::writeScript(working / "bin", name.toStdString(), planted);
            if (installed) {
                platform::testing::writeScript(bin.path, name.toStdString(),
                                               "echo installed > '" + ran.string() + "'");
            }
            const platform::testing::SearchPathScope scope(
                kind.value(installed ? bin.path : fs::path()), working.path);
            DesktopHelpService help(qs(desk.help), name);
            showHelpPage(help, desk.desktop, nullptr, QStringLiteral("results.html"));
            if (installed) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(ran).empty(); }, 10000));
                EXPECT_EQ(readAll(ran), "installed\n");
                EXPECT_TRUE(desk.desktop.shown().empty());
            } else {
                // Not found is told at once: nothing was started that could still run.
                ASSERT_EQ(desk.desktop.shown().size(), 1u);
                EXPECT_TRUE(desk.desktop.shown()[0].text.startsWith(
                    QStringLiteral("Страница справки не открыта: не удалось запустить программу "
                                   "korvan-test-opener")))
                    << desk.desktop.shown()[0].text.toStdString();
                EXPECT_FALSE(fs::exists(ran));
            }
        }
    }
}

}  // namespace
}  // namespace desktop
