// "Подготовка отчета" offscreen on a copy of the sibling sample: the section tabs, the lists,
// the marks by double click and by the two buttons, the build of "Применить" and the close.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "dictionary/settings.h"
#include "mirell/chart_pictures.h"
#include "mirell/report_window.h"
#include "mirell/testing/support.h"
#include "platform/chart_widget.h"
#include "platform/wordserver/word_server.h"

using namespace mirell;
using mirell::testing::SampleCopy;
using mirell::testing::StarvedPictures;
namespace fs = std::filesystem;

namespace {

// Fixture that opens the window on a sample copy. A Word server is registered whose showDocument
// records each opened document in shown instead of showing it.
struct Window : ::testing::Test {
    // Subclasses pass another command line. Its settingsFile is always replaced with the sample
    // copy's settings path.
    explicit Window(CommandLine command = {mirell::testing::kMan, mirell::testing::kManDate,
                                           mirell::testing::kManTime, "Dorsen.INI"}) {
        mirell::testing::app();
        db = sample.open();
        platform::wordserver::Options options;
        options.showDocument = [this](const fs::path& f) { shown.push_back(f); };
        platform::wordserver::registerWordServer(host, options);
        command.settingsFile = (sample.folder / "Dorsen.INI").string();
        settingsFile = command.settingsFile;
        procedure = std::make_unique<ReportProcedure>(command, command.settingsFile,
                                                      readReportSettings(command.settingsFile), *db,
                                                      sample.folder);
        window = std::make_unique<ReportWindow>(*procedure, host, pictures, desktop, placement);
        window->show();
        // Waiting for exposure lets the later mouse clicks reach laid-out widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // First-column texts of the top-level rows, in list order.
    QStringList texts(QTreeWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }
    // Whether a row's icon shows the tick (green in its lower middle).
    static bool ticked(QTreeWidgetItem* item) {
        // The icon is drawn at 16x16, and the row counts as ticked if any pixel is opaque (alpha
        // above 200) and mostly green (green above 100, red below 80, blue below 100).
        const QImage image = item->icon(0).pixmap(16, 16).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && c.green() > 100 && c.red() < 80 && c.blue() < 100)
                    return true;
            }
        return false;
    }
    // Scans every heading row for the key and returns its TYPE. A missing key records a failure
    // and returns 0.
    std::uint8_t stored(const HeadingKey& key) const {
        for (const HeadingRow& h : *db->allHeadings())
            if (h.key == key) return h.TYPE;
        ADD_FAILURE() << "no heading";
        return 0;
    }
    void doubleClick(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect r = list->visualItemRect(item);
        // As a mouse does it: a click, then the double-click event (which alone, as the test
        // library sends it, a view takes for a press).
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    SampleCopy sample;
    std::unique_ptr<Database> db;
    platform::automation::AutomationHost host;
    std::vector<fs::path> shown;
    PngChartPictures pictures;
    desktop::ScriptedDesktop desktop;
    platform::testing::TempDir placementDir;
    // The window's placement goes to a temporary folder, so the test never writes a real placement
    // file.
    dictionary::settings::Settings placement{placementDir / "Mirell.INI"};
    std::string settingsFile;
    std::unique_ptr<ReportProcedure> procedure;
    std::unique_ptr<ReportWindow> window;
};

TEST_F(Window, OpensOnTheFirstSectionWithItsFirstThemeAndHeading) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Подготовка отчета"));
    EXPECT_EQ(window->sheet()->currentIndex(), 0);
    // The sheet has 6 pages while the section tab bar has 7 tabs. procedure->section() is 1-based,
    // against the 0-based tab index.
    EXPECT_EQ(window->sheet()->count(), 6);
    QStringList tabs;
    for (int i = 0; i < window->sectionTabs()->count(); ++i)
        tabs << window->sectionTabs()->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"Бинарный портрет", "Образ личности", "Темперамент", "Системы организма",
                           "Функциональные системы", "Психологические особенности", "Каналы"}));
    EXPECT_EQ(procedure->section(), 1);
    EXPECT_EQ(texts(window->themeList()), QStringList{"Тип реагирования"});
    EXPECT_EQ(window->themeList()->currentItem(), window->themeList()->topLevelItem(0));
    EXPECT_EQ(texts(window->headingList()), (QStringList{"Общая характеристика", "Режим дня"}));
    EXPECT_EQ(window->headingList()->currentItem(), window->headingList()->topLevelItem(0));
    // The sample marks the first heading and not the second.
    EXPECT_TRUE(ticked(window->headingList()->topLevelItem(0)));
    EXPECT_FALSE(ticked(window->headingList()->topLevelItem(1)));
    // The picture option starts checked with the sample's settings. The build test unchecks it
    // with one click.
    EXPECT_TRUE(window->pictureBox()->isChecked());
}

TEST_F(Window, BeforeABuildEachChartIsAnEmptyFrameUnderItsOwnName) {
    const std::pair<ChartId, const char*> charts[] = {
        {ChartId::Graph2, "A-B"},
        {ChartId::Graph3, "Образ личности"},
        {ChartId::Graph4, "Темперамент"},
        {ChartId::Graph4_1, "Экстроверсия"},
        {ChartId::Graph4_2, "Стабильность"},
        {ChartId::Graph7, "Функциональные системы"},
        {ChartId::Graph121, "Физиологические особенности"},
        {ChartId::Graph121_1, "Психологические особенности"},
        {ChartId::Graph122, "Состояние меридианов"},
    };
    for (const auto& [id, name] : charts) {
        // Before a build each chart has no columns, but it already carries its own title.
        EXPECT_TRUE(window->chart(id)->chart().columns.empty()) << name;
        EXPECT_EQ(window->chart(id)->chart().title, QString::fromUtf8(name));
    }
}

// The section tabs are clicked in the order 2, 1, 6, 0. Each click must set the section to tab+1
// and refill both lists, with the first theme's headings shown.
TEST_F(Window, TheTabFiltersTheThemes) {
    const struct {
        int tab;
        QStringList themes;
        QStringList headings;  // of the first theme
    } cases[] = {
        {2, {"Свойства нервной системы", "Рекомендации"}, {"Реакция на нагрузку"}},
        {1, {"Ролевые позиции"}, {"Поведение в общении", "Принятие решений"}},
        {6, {"Меридианы"}, {"Состояние каналов"}},
        {0, {"Тип реагирования"}, {"Общая характеристика", "Режим дня"}},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(window->sectionTabs(), Qt::LeftButton, {},
                          window->sectionTabs()->tabRect(c.tab).center());
        EXPECT_EQ(procedure->section(), c.tab + 1);
        EXPECT_EQ(texts(window->themeList()), c.themes) << c.tab;
        EXPECT_EQ(texts(window->headingList()), c.headings) << c.tab;
    }
    // Another theme of the section shows its own headings, the first selected.
    window->sectionTabs()->setCurrentIndex(2);
    window->themeList()->setCurrentItem(window->themeList()->topLevelItem(1));
    EXPECT_EQ(texts(window->headingList()), QStringList{"Работа и отдых"});
    EXPECT_EQ(window->headingList()->currentItem(), window->headingList()->topLevelItem(0));
}

TEST_F(Window, ADoubleClickTogglesAHeadingsMarkInTheTable) {
    QTreeWidget* list = window->headingList();
    const HeadingKey first{1, 1, 1}, second{1, 1, 2};
    // Marked -> unmarked -> marked; the unmarked second one the other way.
    const struct {
        int row;
        HeadingKey key;
        std::uint8_t expected;
    } steps[] = {{0, first, 0}, {0, first, 1}, {1, second, 1}, {1, second, 0}};
    // Each double click flips the stored TYPE between 1 and 0 and redraws the tick, while the row
    // stays current.
    for (const auto& s : steps) {
        doubleClick(list, s.row);
        EXPECT_EQ(stored(s.key), s.expected);
        EXPECT_EQ(ticked(list->topLevelItem(s.row)), s.expected != 0);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(s.row)) << "the row stays selected";
    }
    // Another value than 0 and 1 shows marked, and a double click takes the mark off.
    sample.exec(sample.paths.knowledge,
                "UPDATE headings SET type = 2 WHERE numbersection = 1 AND numberheading = 2");
    // Switching away and back reloads the list from the table, so the TYPE 2 just written shows as
    // ticked. A double click then stores 0, not some other value.
    window->sectionTabs()->setCurrentIndex(1);
    window->sectionTabs()->setCurrentIndex(0);
    EXPECT_TRUE(ticked(list->topLevelItem(1)));
    doubleClick(list, 1);
    EXPECT_EQ(stored(second), 0);
    EXPECT_FALSE(ticked(list->topLevelItem(1)));
}

TEST_F(Window, MarkAllAndClearAllReachEverySection) {
    QTreeWidget* list = window->headingList();
    list->setFocus();
    // Mark all is pressed with the second row current and the focus in the list. Both must survive
    // the press.
    list->setCurrentItem(list->topLevelItem(1));
    QTest::mouseClick(window->markAllButton(), Qt::LeftButton);
    for (const HeadingRow& h : *db->allHeadings()) EXPECT_EQ(h.TYPE, 1) << h.NAMEHEADING;
    for (int i = 0; i < list->topLevelItemCount(); ++i) EXPECT_TRUE(ticked(list->topLevelItem(i)));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    EXPECT_EQ(QApplication::focusWidget(), list) << "the focus goes back to the list";
    QTest::mouseClick(window->clearAllButton(), Qt::LeftButton);
    for (const HeadingRow& h : *db->allHeadings()) EXPECT_EQ(h.TYPE, 0) << h.NAMEHEADING;
    for (int i = 0; i < list->topLevelItemCount(); ++i) EXPECT_FALSE(ticked(list->topLevelItem(i)));
    EXPECT_EQ(QApplication::focusWidget(), list);
    // The other sections' lists show the marks as the table holds them.
    QTest::mouseClick(window->markAllButton(), Qt::LeftButton);
    // Tab 4 is section 5, whose list must show the marks the table now holds.
    window->sectionTabs()->setCurrentIndex(4);
    EXPECT_TRUE(ticked(list->topLevelItem(0)));
    // No message box came up during any of this.
    EXPECT_TRUE(desktop.shown().empty());
}

TEST_F(Window, ApplyBuildsTheReportAndCloses) {
    // One click unchecks the picture option, so the build writes no level pictures and the close
    // stores 0 for it.
    QTest::mouseClick(window->pictureBox(), Qt::LeftButton);  // pictures off
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop.shown().empty());
    EXPECT_FALSE(window->isVisible());
    // The build opens exactly one document, the report file, through the registered showDocument.
    ASSERT_EQ(shown, std::vector<fs::path>{reportFile(sample.folder)});
    const auto doc = platform::testing::parsePart(shown[0], "word/document.xml");
    // The sample marks three sections: their six chart pairs... and no level pictures.
    EXPECT_EQ(doc.select_nodes("//a:blip").size(), 10u);
    // The progress bar ends full, the charts show the measured results.
    EXPECT_EQ(window->progressBar()->value(), window->progressBar()->maximum());
    EXPECT_EQ(window->progressBar()->maximum(), 3 + 1);
    EXPECT_EQ(window->chart(ChartId::Graph122)->chart().title, QStringLiteral("Активность"));
    // After the build, this chart shows a title other than its empty-frame one, with 12 columns of
    // measured results.
    EXPECT_EQ(window->chart(ChartId::Graph122)->chart().columns.size(), 12u);
    // Closing wrote the options back and deleted the pictures of the run.
    const ReportSettings back = readReportSettings(settingsFile);
    EXPECT_EQ(back.pictureByte, 0);
    // countLevel reads 12 after a build's close, against 1 when the window closes without a build.
    EXPECT_EQ(back.countLevel, 12);
    // The close deletes the run's chart pictures, so a synthesis picture is already gone.
    EXPECT_FALSE(fs::exists(synthesisPicture(sample.folder, ChartId::Graph2)));
    EXPECT_TRUE(fs::exists(placementDir / "Mirell.INI")) << "the window's place was kept";
}

TEST_F(Window, ClosingWithoutABuildKeepsTheOptionsAndBuildsNothing) {
    // Closing without a build still writes the unchecked picture option back, but builds and shows
    // nothing.
    QTest::mouseClick(window->pictureBox(), Qt::LeftButton);
    window->close();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
    const ReportSettings back = readReportSettings(settingsFile);
    EXPECT_EQ(back.pictureByte, 0);
    EXPECT_EQ(back.countLevel, 1);
}

struct MissingExamination : Window {
    // Time 1 names an examination the sample does not have. The fixture still sets the sample's
    // settings path.
    MissingExamination() : Window({mirell::testing::kMan, mirell::testing::kManDate, 1, ""}) {}
};

TEST_F(MissingExamination, IsReportedAndTheWindowStays) {
    QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.shown().size(), 1u);
    const auto& box = desktop.shown()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Дорсен"));
    EXPECT_EQ(box.text, QStringLiteral("Обследование пациента Д-0101 от 14.10.2025 00:00:00 не "
                                       "найдено.\nОтчет не построен."));
    EXPECT_TRUE(window->isVisible());
    // The failure shows one box, and the window stays open on its first page.
    EXPECT_EQ(window->sheet()->currentIndex(), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
}

TEST_F(Window, AHeadingGoneFromTheTableIsReportedAndLeavesTheList) {
    sample.exec(sample.paths.knowledge,
                "DELETE FROM headings WHERE numbersection = 1 AND numberheading = 2");
    // The heading is deleted from the table behind the window, and the double click on its row
    // reports the record missing and drops the row from the list.
    doubleClick(window->headingList(), 1);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text, QStringLiteral("Запись не обнаружена.\nТаблица: Dorsen_I"));
    EXPECT_EQ(texts(window->headingList()), QStringList{"Общая характеристика"});
}

// The boxes as the operator meets them: the program's desktop, its button under the name the
// program's locale gives it.
TEST(WindowBoxes, TheProgramsBoxReadsContinueUnderTheSiblingProductsCaption) {
    mirell::testing::app();
    SampleCopy sample;
    auto db = sample.open();
    ASSERT_TRUE(db);
    platform::automation::AutomationHost host;
    platform::wordserver::registerWordServer(host);
    // Time 1 again misses the examination. An empty settings path and default options make the
    // build fail at once.
    ReportProcedure procedure({mirell::testing::kMan, mirell::testing::kManDate, 1, ""}, "", {},
                              *db, sample.folder);
    PngChartPictures pictures;
    // The program's real desktop, so the box is a real QMessageBox and not a scripted record.
    desktop::QtDesktop desktop = programDesktop();
    platform::testing::TempDir dir;
    dictionary::settings::Settings placement{dir / "Mirell.INI"};
    ReportWindow window(procedure, host, pictures, desktop, placement);
    window.show();
    QString caption;
    QStringList buttons;
    // The zero timer fires inside the modal box's own event loop while mouseClick below is
    // blocked. It records the caption and buttons, then presses the first button to end the box.
    // Without a box it returns, and the empty caption fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        box->buttons().front()->click();
    });
    QTest::mouseClick(window.applyButton(), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Дорсен"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Продолжить")});
    EXPECT_TRUE(window.isVisible());
}

// The window on the man's examination with the program's defaults (no settings file) and the
// log in a file: a build that fails is told and logged, and the window stays as it was.
struct FaultWindow : ::testing::Test {
    // SetUp opens no window yet. apply builds the procedure and window with a chosen picture
    // writer.
    void SetUp() override {
        mirell::testing::app();
        db = sample.open();
        ASSERT_TRUE(db);
        platform::wordserver::Options options;
        options.showDocument = [this](const fs::path& f) { shown.push_back(f); };
        platform::wordserver::registerWordServer(host, options);
    }
    // Opens the window on these chart pictures and presses "Применить".
    void apply(ChartPictureWriter& writer) {
        // An empty settings path and default ReportSettings are the program's defaults when there
        // is no settings file.
        procedure = std::make_unique<ReportProcedure>(
            CommandLine{mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime,
                        ""},
            "", ReportSettings{}, *db, sample.folder);
        window = std::make_unique<ReportWindow>(*procedure, host, writer, desktop, placement);
        window->show();
        QTest::mouseClick(window->applyButton(), Qt::LeftButton);
    }

    SampleCopy sample;
    std::unique_ptr<Database> db;
    platform::automation::AutomationHost host;
    std::vector<fs::path> shown;
    PngChartPictures pictures;
    StarvedPictures starved;  // memory runs out as it draws
    desktop::ScriptedDesktop desktop;
    platform::testing::TempDir dir;
    dictionary::settings::Settings placement{dir / "Mirell.INI"};
    const fs::path logFile = dir / "Mirell.log";
    // The build's failures are logged to logFile, which the tests read back after each failure.
    desktop::LogFile log{logFile};
    std::unique_ptr<ReportProcedure> procedure;
    std::unique_ptr<ReportWindow> window;
};

// A report of an earlier build that may not be written over: the template served, the report
// file is what cannot be written, and the operator is told which file that is.
TEST_F(FaultWindow, AReadOnlyReportFileIsToldWithItsPathAndKeptAsItWas) {
    const fs::path report = reportFile(sample.folder);
    platform::testing::writeFile(report, "an earlier report");
    // Read-only for everyone, so the Word server cannot write the report. The earlier content must
    // survive the failed build.
    fs::permissions(report, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    apply(pictures);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text,
              QStringLiteral("Не удалось записать файл отчета %1.\nОтчет не построен.")
                  .arg(QString::fromStdString(report.string())));
    // The box for an unwritable report uses the exclamation icon.
    EXPECT_EQ(desktop.shown()[0].icon, desktop::MessageIcon::Exclamation);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->sheet()->currentIndex(), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(platform::testing::readFile(report), "an earlier report");
    // The log has the server's own reason beside the file.
    const std::string logged = platform::testing::readFile(logFile);
    EXPECT_NE(logged.find(report.string()), std::string::npos) << logged;
    // The log holds the report path and the server's own read-only reason, which the box text
    // leaves out.
    EXPECT_NE(logged.find("read-only"), std::string::npos) << logged;
}

TEST_F(FaultWindow, MemoryThatRunsOutIsToldAndLoggedAndTheWindowStays) {
    // The starved writer runs out of memory. The failure is shown in a box, logged with "out of
    // memory", and no report file is left.
    apply(starved);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text,
              QStringLiteral("Недостаточно памяти для построения отчета.\nОтчет не построен."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(platform::testing::readFile(logFile).find("out of memory"), std::string::npos);
    EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
}

}  // namespace
