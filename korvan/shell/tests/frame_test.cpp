// The MDI frame: first start, closing, the registry's state event, exit, splash, status bar,
// help, and what follows an applied settings dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>

#include "day_reference.h"
#include "desktop/testing/files.h"
#include "korvan/shell/events.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "platform/testing/captions.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;
using korvan::shell::test::refDay;

namespace {

// Stands in for the patient registry: reports itself open and closed as the registry does.
class FakeRegistry : public QWidget {
  public:
    // Setting the session's main-table thread to a nonzero value while alive, and back to zero in
    // the destructor, is how the frame sees the registry as open; the tests expect the registry
    // and settings commands to be disabled in between.
    explicit FakeRegistry(Session& s) : session_(s) {
        setWindowTitle(QStringLiteral("Регистратура"));
        session_.setMainTableThread(7);
    }
    ~FakeRegistry() override { session_.setMainTableThread(0); }

  private:
    // A reference, so the session must outlive this widget, since the destructor writes to it.
    Session& session_;
};

// Runs the event loop three times, so that posted events, and whatever they post in turn, are
// handled before the checks that follow.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Records the splash flag of each about-window run in aboutRuns instead of showing anything.
struct FrameFixture : ShellFixture {
    std::vector<bool> aboutRuns;
    // The about runner is installed before show(), so a splash run at opening is caught; the
    // splash test expects {true} right after this returns.
    std::unique_ptr<MainFrame> open() {
        auto frame = std::make_unique<MainFrame>(session);
        frame->setAboutRunner([this](bool splash) { aboutRuns.push_back(splash); });
        frame->show();
        settle();
        return frame;
    }
};

}  // namespace

// In an empty folder, opening writes only the two folder keys with their defaults and builds the
// table paths from them. Closing then appends AboutMode and TestingTimeByte after them, and the
// frame's place as six keys in [Main].
TEST(MainFrame, FirstStartInAnEmptyFolderWritesTheDefaultFoldersAndExitWritesTheConfigKeys) {
    FrameFixture f;
    ASSERT_FALSE(std::filesystem::exists(f.ini()));
    auto frame = f.open();
    EXPECT_EQ(frame->windowTitle(), "Корван - Трево");
    EXPECT_EQ(iniKeys(f.ini(), "Config"), (std::vector<std::string>{"WorkDir", "WorkDir1"}));
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir"), "DataBase");
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir1"), "DataBase1");
    EXPECT_EQ(f.session.globals().tables.persons, std::filesystem::path("DataBase/Persons.db"));
    EXPECT_EQ(f.session.globals().tables.knowledge, std::filesystem::path("DataBase1/Korvan_I.db"));
    EXPECT_EQ(f.session.mainThread(), frame.get());
    EXPECT_TRUE(f.aboutRuns.empty());

    // close() returns true here because no exit question is asked on a direct close; the keys
    // below are written only by it.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(iniKeys(f.ini(), "Config"),
              (std::vector<std::string>{"WorkDir", "WorkDir1", "AboutMode", "TestingTimeByte"}));
    EXPECT_EQ(iniValue(f.ini(), "Config", "AboutMode"), "0");
    EXPECT_EQ(iniValue(f.ini(), "Config", "TestingTimeByte"), "0");
    EXPECT_EQ(iniKeys(f.ini(), "Main"), (std::vector<std::string>{"Maximize", "Minimize", "XPos",
                                                                  "YPos", "Width", "Height"}));
}

// WorkDir holding only spaces counts as blank: it is replaced by DataBase in memory and in the
// file. The other keys are read as written, and filters missing from [Testing] keep their
// defaults.
TEST(MainFrame, BlankFolderIsReplacedAndOtherSettingsAreRead) {
    FrameFixture f;
    writeBytes(f.ini(),
               "[Config]\nWorkDir=   \nWorkDir1=/srv/kb\nAboutMode=0\nTestingTimeByte=1\n"
               "TestingType=11\n[Testing]\nWF_BYTE=0\nAF_PARAM3=60\n");
    auto frame = f.open();
    const ShellGlobals& g = f.session.globals();
    EXPECT_EQ(g.folders.workDir, "DataBase");
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir"), "DataBase");
    EXPECT_EQ(g.folders.workDir1, "/srv/kb");
    EXPECT_EQ(g.options.testingTimeByte, 1);
    EXPECT_EQ(g.options.testingType, 11);
    EXPECT_EQ(g.filters.WF_BYTE, 0);
    EXPECT_DOUBLE_EQ(g.filters.AF_PARAM3, 60);
    EXPECT_DOUBLE_EQ(g.filters.HF_PARAM4, 0.5);  // absent: the default
    frame->close();
    EXPECT_EQ(iniValue(f.ini(), "Config", "TestingType"), "11");  // never rewritten
}

// Texts are compared as shownCaption gives them. EXIT and EXIT1 are separate commands carrying the
// same text.
TEST(MainFrame, MenusAndCommandsCarryTheirTexts) {
    FrameFixture f;
    auto frame = f.open();
    const auto shown = platform::testing::shownCaption;
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions()) menus << shown(a->text());
    EXPECT_EQ(menus, (QStringList{"База данных", "Правка", "Окна", "Справка", "Выход"}));
    const std::pair<const char*, const char*> commands[] = {
        {"PERSONSTABLE", "Список пациентов"},
        {"CONFIG", "Настройка программы"},
        {"EXIT", "Выход"},
        {"CUT", "Вырезать"},
        {"COPY", "Копировать"},
        {"PASTE", "Вставить"},
        {"TILE", "Мозайка"},
        {"CASCADE", "Каскад"},
        {"ARRANGE", "Упорядочить значки"},
        {"HELPCONTENTS", "Содержание"},
        {"HELPSEARCH", "Поиск справки"},
        {"HELPONHELP", "Как пользоваться справкой"},
        {"ABOUT", "О программе"},
        {"EXIT1", "Выход"},
    };
    for (const auto& [name, text] : commands) {
        QAction* a = frame->command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(shown(a->text()).toStdString(), text) << name;
    }
}

// The registry command is off until a procedure is registered and the state event is handled.
// Opening the registry then disables both it and the settings command until its sub-window is
// gone.
TEST(MainFrame, RegistryAndSettingsCommandsAreDisabledWhileTheRegistryIsOpen) {
    FrameFixture f;
    auto frame = f.open();
    QAction* persons = frame->command(QStringLiteral("PERSONSTABLE"));
    QAction* config = frame->command(QStringLiteral("CONFIG"));
    EXPECT_FALSE(persons->isEnabled());  // no registry in this program yet
    EXPECT_TRUE(config->isEnabled());

    f.session.registerProcedure(QStringLiteral("PERSONSTABLE"),
                                [](Session& s) { return new FakeRegistry(s); });
    // The frame learns of the newly registered procedure through kEventPersonsTableState; settle()
    // delivers it before the check.
    QCoreApplication::postEvent(frame.get(), new QEvent(kEventPersonsTableState));
    settle();
    EXPECT_TRUE(persons->isEnabled());

    persons->trigger();
    settle();
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(persons->isEnabled());
    EXPECT_FALSE(config->isEnabled());

    // Once the only sub-window is closed, both commands come back on.
    frame->mdiArea()->subWindowList().first()->close();
    settle();
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(persons->isEnabled());
    EXPECT_TRUE(config->isEnabled());
}

// Both exit commands ask the same question. No leaves the frame shown; Yes hides it only after the
// event loop runs, and AboutMode is written on the way out.
TEST(MainFrame, ExitAsksAndNoKeepsTheProgramRunning) {
    for (const char* command : {"EXIT", "EXIT1"}) {
        SCOPED_TRACE(command);
        FrameFixture f;
        auto frame = f.open();
        // The scripted desktop answers the next message box with this queued button, so it is
        // queued before the command is triggered.
        f.desktop.queue(MessageButton::No);
        frame->command(QString::fromLatin1(command))->trigger();
        settle();
        EXPECT_TRUE(frame->isVisible());
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        const MessageBoxRequest& ask = f.desktop.shown()[0];
        EXPECT_EQ(ask.text, "Завершить работу программы?");
        EXPECT_EQ(ask.caption, "Корван - Трево");
        EXPECT_EQ(ask.icon, MessageIcon::Exclamation);
        EXPECT_EQ(ask.buttons, MessageButton::Yes | MessageButton::No);
        EXPECT_EQ(ask.defaultButton, MessageButton::Yes);

        f.desktop.queue(MessageButton::Yes);
        frame->command(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(frame->isVisible());  // the close request is posted, not immediate
        settle();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(iniValue(f.ini(), "Config", "AboutMode"), "0");
    }
}

// AboutMode=1 makes opening run the about window as a splash (true), while the ABOUT command runs
// it as a plain window (false). An active request from a calling program suppresses the splash
// even with AboutMode=1.
TEST(MainFrame, SplashOnlyWhenConfiguredAndAboutFromTheMenu) {
    FrameFixture f;
    writeBytes(f.ini(), "[Config]\nAboutMode=1\n");
    auto frame = f.open();
    EXPECT_EQ(f.aboutRuns, std::vector<bool>{true});
    frame->command(QStringLiteral("ABOUT"))->trigger();
    EXPECT_EQ(f.aboutRuns, (std::vector<bool>{true, false}));

    FrameFixture request;
    writeBytes(request.ini(), "[Config]\nAboutMode=1\n");
    // The request must be active before open(), since the splash is decided at opening.
    request.session.setRequestActive(true);
    auto requested = request.open();
    EXPECT_TRUE(request.aboutRuns.empty());
}

// The day zone shows the weekday name and the date as dd/mm/yyyy; the clock zone shows hh:mm:ss. A
// one-second timer drives the refresh.
TEST(MainFrame, StatusBarShowsDayDateAndClockEverySecond) {
    FrameFixture f;
    auto frame = f.open();
    // Checking Qt's weekday first means a wrong day name points at the frame, not at the test's
    // date.
    const std::int32_t sunday = refDay(2026, 12, 20);
    ASSERT_EQ(QDate(2026, 12, 20).dayOfWeek(), 7);
    // The clock value counts hundredths of a second since midnight: ((14*60+3)*60+9)*100+1 =
    // 5058901, which shows as 14:03:09 with the hundredth dropped.
    frame->setNow([&] { return std::make_pair(sunday, ((14 * 60 + 3) * 60 + 9) * 100 + 1); });
    frame->refreshStatus();
    EXPECT_EQ(frame->dayZoneText(), "Воскресенье, 20/12/2026");
    EXPECT_EQ(frame->clockZoneText(), "14:03:09");
    EXPECT_TRUE(frame->statusTimer().isActive());
    EXPECT_EQ(frame->statusTimer().interval(), 1000);
}

// The three help commands open their pages through the recording service in trigger order. A real
// DesktopHelpService on the source help folder then gives a valid URL for each of those pages and
// an invalid one for a page that does not exist.
TEST(MainFrame, HelpCommandsOpenTheirPagesWhichExist) {
    FrameFixture f;
    auto frame = f.open();
    for (const char* c : {"HELPCONTENTS", "HELPSEARCH", "HELPONHELP"}) {
        frame->command(QString::fromLatin1(c))->trigger();
    }
    EXPECT_EQ(f.help.opened(), (QStringList{"index.html", "search.html", "howto.html"}));
    DesktopHelpService pages(QStringLiteral(KORVAN_SOURCE_DIR "/data/help"));
    for (const QString& page : f.help.opened())
        EXPECT_TRUE(pages.pageUrl(page).isValid()) << page.toStdString();
    EXPECT_FALSE(pages.pageUrl(QStringLiteral("no-such-page.html")).isValid());
}

// An empty folder in applied settings falls back to its default, is written back, and the table
// paths are rebuilt from the result. The second half shows that an active request keeps the
// fallback in memory only.
TEST(MainFrame, AppliedSettingsWithEmptyFoldersFallBackAndRebuildThePaths) {
    FrameFixture f;
    writeBytes(f.ini(), "[Config]\nWorkDir=/old/data\nWorkDir1=/old/kb\n");
    auto frame = f.open();
    ShellGlobals& g = f.session.globals();
    // The braces set workDir first, then workDir1.
    g.folders = {"", "/srv/kb"};
    frame->settingsApplied();
    EXPECT_EQ(g.folders.workDir, "DataBase");
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir"), "DataBase");
    EXPECT_EQ(g.tables.inspection, std::filesystem::path("DataBase/Korvan.db"));
    EXPECT_EQ(g.tables.city, std::filesystem::path("/srv/kb/City.db"));

    // With a calling program's request the fallback is not written.
    f.session.setRequestActive(true);
    g.folders = {"/srv/data", ""};
    frame->settingsApplied();
    EXPECT_EQ(g.folders.workDir1, "DataBase1");
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir1"), "/old/kb");
    // The in-memory fallback still drives the rebuilt paths, even though the file keeps /old/kb.
    EXPECT_EQ(g.tables.mkb10, std::filesystem::path("DataBase1/Mkb10.db"));
}

// Either close event type posted through the session hides the frame once it is delivered.
TEST(MainFrame, RequestProceduresCloseTheFrame) {
    for (const QEvent::Type type : {closeWindowEventType(), closeDownEventType()}) {
        FrameFixture f;
        auto frame = f.open();
        // Posting succeeds while the frame is open as the session's main thread; the frame only
        // closes when settle() delivers the event.
        EXPECT_TRUE(f.session.postToMainThread(type));
        settle();
        EXPECT_FALSE(frame->isVisible());
    }
}

// Every HTML page in the help folder must declare Russian as its language. Every href must name an
// existing file, and any anchor must appear as an id attribute in that file. At least three pages
// are required, matching the three help commands.
TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorThatExist) {
    const QDir folder(QStringLiteral(KORVAN_SOURCE_DIR "/data/help"));
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 3);
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ru\">"))) << page.toStdString();
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // "search.html#top" splits into "search.html" and "top"; a target without '#' gives an
            // empty anchor, so only the file check applies.
            const QString name = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            ASSERT_TRUE(folder.exists(name))
                << page.toStdString() << " -> " << target.toStdString();
            if (anchor.isEmpty()) continue;
            QFile linked(folder.filePath(name));
            ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(linked.readAll())
                            .contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

// A procedure registered with a section name saves its sub-window's place there on closing, and is
// reopened at that place. An unregistered name starts nothing.
TEST(MainFrame, ProcedureWindowsKeepTheirPlaceInTheirSection) {
    FrameFixture f;
    auto frame = f.open();
    f.session.registerProcedure(
        QStringLiteral("PERSONSTABLE"), [](Session& s) { return new FakeRegistry(s); },
        "PersonsTable");
    QWidget* first = frame->startProcedure(QStringLiteral("PERSONSTABLE"));
    ASSERT_NE(first, nullptr);
    settle();
    QMdiSubWindow* sub = frame->mdiArea()->subWindowList().first();
    // This gives XPos=30, YPos=20, Width=420 and Height=260 in [PersonsTable].
    sub->setGeometry(30, 20, 420, 260);
    sub->close();
    settle();
    EXPECT_EQ(iniValue(f.ini(), "PersonsTable", "XPos"), "30");
    EXPECT_EQ(iniValue(f.ini(), "PersonsTable", "Width"), "420");

    frame->startProcedure(QStringLiteral("PERSONSTABLE"));
    settle();
    EXPECT_EQ(frame->mdiArea()->subWindowList().first()->geometry(), QRect(30, 20, 420, 260));
    // SEARCH_FOR_RETRO was never registered, so startProcedure returns nullptr.
    EXPECT_EQ(frame->startProcedure(QStringLiteral("SEARCH_FOR_RETRO")), nullptr);
}
