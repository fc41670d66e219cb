// "Подготовка отчета" on a clinic's 1024x768 screen and at its keyboard, as the program opens it
// over the sibling sample: within the screen whether at its design size or at a place kept on
// another screen, its buttons and tabs in view on every page, no two of its texts on one Alt
// letter, and Esc closing it as its close box does.

#include "desktop/testing/small_screen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "desktop/desktop.h"
#include "dictionary/settings.h"
#include "mirell/chart_pictures.h"
#include "mirell/report_window.h"
#include "mirell/testing/support.h"
#include "platform/wordserver/word_server.h"

namespace mirell {
namespace {

using namespace desktop::testing;
namespace fs = std::filesystem;

// The window over a copy of the sample, its place kept in a Mirell.INI of its own.
struct Opened {
    explicit Opened(const std::optional<dictionary::settings::WindowPlacement>& kept = {}) {
        smallScreenApplication("mirell_usability_tests");
        db = sample.open();
        platform::wordserver::registerWordServer(host);
        if (kept) {
            EXPECT_TRUE(placement.updatePlacement(kReportSection, *kept));
        }
        const std::string ini = (sample.folder / "Dorsen.INI").string();
        procedure = std::make_unique<ReportProcedure>(
            CommandLine{mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime,
                        ini},
            ini, readReportSettings(ini), *db, sample.folder);
        window = std::make_unique<ReportWindow>(*procedure, host, pictures, desktop, placement);
    }
    mirell::testing::SampleCopy sample;
    std::unique_ptr<Database> db;
    platform::automation::AutomationHost host;
    PngChartPictures pictures;
    desktop::ScriptedDesktop desktop;
    dictionary::settings::Settings placement{sample.folder / kOwnSettingsFile};
    std::unique_ptr<ReportProcedure> procedure;
    std::unique_ptr<ReportWindow> window;
};

TEST(SmallScreen, TheReportWindowOpensWithinTheScreenWithItsButtonsInView) {
    smallScreenApplication("mirell_usability_tests");
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(), kSmallScreen));
    using Place = dictionary::settings::WindowPlacement;
    const struct {
        const char* what;
        std::optional<Place> kept;
    } cases[] = {
        {"at its design size", std::nullopt},
        {"at a larger screen's place", Place{false, false, -40, -30, 1700, 1250}},
        {"at a place low on this screen", Place{false, false, 200, 400, 976, 596}},
        {"at a place right of this screen", Place{false, false, 900, 100, 976, 596}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o(c.kept);
        o.window->show();
        settle();
        expectWithinScreen(*o.window);
        forEveryPage(*o.window, [&](const QString& page) { expectButtonsInView(*o.window, page); });
        expectMnemonicsApart(*o.window);
    }
}

TEST(SmallScreen, EscClosesTheReportWindowWhereverTheKeyboardIs) {
    const struct {
        const char* what;
        QWidget* (*focus)(ReportWindow&);
    } cases[] = {
        {"the headings", [](ReportWindow& w) -> QWidget* { return w.headingList(); }},
        {"the section tabs", [](ReportWindow& w) -> QWidget* { return w.sectionTabs(); }},
        {"\"Применить\"", [](ReportWindow& w) -> QWidget* { return w.applyButton(); }},
        {"a page of charts",
         [](ReportWindow& w) -> QWidget* {
             w.sheet()->setCurrentIndex(2);
             return w.sheet()->tabBar();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o;
        showActiveSettled(o.window.get());
        QWidget* keyboard = c.focus(*o.window);
        keyboard->setFocus();
        settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : keyboard,
                        Qt::Key_Escape);
        settle();
        EXPECT_FALSE(o.window->isVisible());
        // As closing it by its box: the report options went back, no report was built.
        EXPECT_TRUE(o.desktop.shown().empty());
        EXPECT_FALSE(fs::exists(reportFile(o.sample.folder)));
        EXPECT_TRUE(fs::exists(o.sample.folder / kOwnSettingsFile)) << "its place was kept";
    }
}

}  // namespace
}  // namespace mirell
