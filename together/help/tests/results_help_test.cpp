// F1 in the results window and in the ECG viewer it opens: each tab of the window has its page
// (the page of the tab on view, wherever the keyboard is), the viewer has its own, and the
// pages name the controls of the windows and the F2 key.

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "help_check.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/results/charts.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/testing/shell_fixture.h"

namespace korvan::help::test {
namespace {

using shell::testing::showActive;

class ResultsHelp : public ::testing::Test, public shell::testing::TablesFixture {
  protected:
    ResultsHelp() {
        exam::testing::buildKnowledge(paths().knowledge);
        hooks = results::chartHooks();
    }

    dictionary::Stored<dictionary::PersonRecord> patient() {
        dictionary::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.SEX = 2;
        p.BIRTHDAY = dictionary::dayNumber(1962, 8, 30);
        auto id = tables().persons().insert(p);
        EXPECT_TRUE(id) << id.error().message;
        return {id ? *id : 0, p};
    }

    dictionary::RowId examination() {
        dictionary::InspectionRecord r;
        r.NUMBER = "00017/07/П";
        r.RESDATE = dictionary::dayNumber(2007, 3, 14);
        r.RESTIME = dictionary::clockValue(9, 30, 0);
        r.FACTORMODE = 1;
        const auto analysis = pulvek::decodeAnalysisBlob(exam::testing::analyse(2, 44).blob);
        auto id = tables().inspections().insert(r, &*analysis);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : 0;
    }

    results::ResultsHooks hooks;
};

TEST_F(ResultsHelp, F1OpensThePageOfTheTabOnViewWhereverTheKeyboardIs) {
    results::ResultsWindow w(services, tables(), patient(), examination(), hooks);
    ASSERT_TRUE(w.isOpen());
    showActive(&w);
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    struct Case {
        const char* tab;
        const char* page;
    };
    const Case cases[] = {
        {"Состояние", "charts.html#state"},
        {"Заключение", "conclusion.html"},
        {"Функциональные системы", "charts.html#systems"},
        {"Статистика", "statistics.html"},
        {"Интервалограмма", "charts.html#intervals"},
        {"Гистограмма", "charts.html#histogram"},
        {"Спектр", "charts.html#spectrum"},
        {"Скатерограмма", "charts.html#scatter"},
        {"Дополнительно", "results.html#extra"},
    };
    ASSERT_EQ(tabs->count(), int(std::size(cases)));
    auto* comment = w.findChild<QPlainTextEdit*>(QStringLiteral("COMMENT"));
    ASSERT_NE(comment, nullptr);
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i) {
        const Case& c = cases[i];
        tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->tabText(i), QString::fromUtf8(c.tab));
        const QString page = QString::fromUtf8(c.page);
        // From the tab bar, from a field above the tabs, and from inside the page.
        expectOwnPage(pressF1(tabs->tabBar(), help, desktop), page, c.tab);
        expectOwnPage(pressF1(comment, help, desktop), page, c.tab);
        expectOwnPage(pressF1(tabs->currentWidget(), help, desktop), page, c.tab);
        // The page says what the tab shows under its own title.
        EXPECT_TRUE(pageText(page).contains(QString::fromUtf8(c.tab))) << c.tab;
        pages << page;
    }
    tabs->setCurrentIndex(3);
    expectOwnPage(pressF1(w.findChild<QTableView*>(QStringLiteral("LIST1")), help, desktop),
                  QStringLiteral("statistics.html"), "the statistics list");
    tabs->setCurrentIndex(1);
    expectOwnPage(pressF1(w.findChild<QTreeWidget*>(QStringLiteral("RELTREE")), help, desktop),
                  QStringLiteral("conclusion.html"), "the interpretation tree");

    // F2's file dialog has the page on the RR-interval file; the tab's page comes back after.
    QTest::keyClick(tabs->tabBar(), Qt::Key_F2);
    ASSERT_EQ(desktop.saveFileCalls.size(), 1u);
    EXPECT_EQ(desktop.saveFileCalls[0].helpPage, QStringLiteral("results.html#rrfile"));
    EXPECT_EQ(pageProblem(desktop.saveFileCalls[0].helpPage), "");
    expectOwnPage(pressF1(tabs->tabBar(), help, desktop), QStringLiteral("conclusion.html"),
                  "after F2");

    // Whatever the operator can press is named on the window's pages, and so is F2, which no
    // button shows.
    pages << QStringLiteral("results.html");
    EXPECT_EQ(unnamedCaptions(&w, pages), QStringList());
    EXPECT_TRUE(pageText(QStringLiteral("results.html")).contains(QStringLiteral("<kbd>F2</kbd>")));
    EXPECT_TRUE(desktop.shown().empty());
    w.reject();
}

TEST_F(ResultsHelp, TheEcgViewerHasItsOwnPage) {
    const exam::testing::Analysed a = exam::testing::analyse(1, 35);
    dictionary::PersonRecord person;
    person.FIRSTNAME = "Иванов";
    dictionary::InspectionRecord inspection;
    inspection.RESDATE = dictionary::dayNumber(2007, 3, 14);
    examview::EcgViewer viewer(settings, a.library->korvan(), person, inspection,
                               QStringLiteral("Заключение"), 0);
    showActive(&viewer);
    expectOwnPage(pressF1(viewer.trace(), help, desktop), QStringLiteral("ecg.html"), "ECG viewer");
    expectOwnPage(pressF1(viewer.amplitudeChoice(2), help, desktop), QStringLiteral("ecg.html"),
                  "ECG viewer");
    EXPECT_EQ(unnamedCaptions(&viewer, {QStringLiteral("ecg.html")}), QStringList());
    viewer.reject();
}

}  // namespace
}  // namespace korvan::help::test
