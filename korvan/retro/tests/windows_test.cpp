// The retrospective windows over a fixture database: the search dialog's defaults, enabling
// rules and buttons, the search with its notices and cancel, the patient picker, the index
// dynamics chart, the export from the registry's data to the file, and the registry's commands.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <cfloat>
#include <fstream>
#include <limits>
#include <sstream>

#include "dictionary/testing/database_faults.h"
#include "korvan/registry/persons_table.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/notices.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/retro/search_progress.h"
#include "korvan/retro/testing/retro_fixture.h"
#include "korvan/shell/browse.h"
#include "platform/chart_widget.h"
#include "platform/testing/captions.h"
#include "queue_fixture.h"

namespace korvan::retro {
namespace {

using testing::RetroFixture;

// Reads the whole file as bytes; binary mode keeps every line end as written, so the export is
// compared with the golden file byte for byte.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Two patients: Иванов with three examinations (two on one day), Петрова with one.
struct TwoPatients {
    // Both patients go into the fixture's tables. The last argument of each addExamination becomes
    // the examination's mean interval, which matos reads back to tell the examinations apart: 815
    // is Иванов's afternoon examination of 14 March, 702 is Петрова's only one.
    explicit TwoPatients(RetroFixture& f) {
        ivanov = f.addPatient("00012/07/П", "Иванов", "Пётр", "Сергеевич",
                              dictionary::dayNumber(1970, 5, 20), 1);
        petrova =
            f.addPatient("00003/06/П", "Петрова", "", "", dictionary::dayNumber(1985, 2, 1), 2);
        const auto day = [](int d) { return dictionary::dayNumber(2007, 3, d); };
        f.addExamination(ivanov.NUMBER, day(1), dictionary::clockValue(9, 0, 0), 801);
        f.addExamination(ivanov.NUMBER, day(14), dictionary::clockValue(9, 5, 30), 814);
        // Kept as the highlighted examination: the dialog's dates and start time (15:00) are taken
        // from it.
        last = f.addExamination(ivanov.NUMBER, day(14), dictionary::clockValue(15, 0, 0), 815);
        f.addExamination(petrova.NUMBER, day(2), dictionary::clockValue(11, 0, 0), 702);
    }
    // Pairs Иванов with his latest examination, as the registry passes its highlighted patient and
    // examination.
    Highlighted highlighted() const { return {ivanov, last}; }
    dictionary::PersonRecord ivanov, petrova;
    dictionary::InspectionRecord last;
};

// The mean intervals in queue order, so one comparison checks both which examinations arrived and
// their order.
std::vector<double> matos(const ResultQueue& q) {
    std::vector<double> out;
    for (const QueueEntry& e : q) out.push_back(e.indices.MATO);
    return out;
}

// The module state's ticks decide which criteria open checked; the entries are filled from the
// highlighted rows whether their tick is set or not.
TEST(SearchDialog, OpensOnTheHighlightedRowsWithTheTicksAsLeft) {
    RetroFixture f;
    TwoPatients data(f);
    // Set before the dialog is built, so BYTERESDATE opens checked.
    f.module.state().ticks.byDate = true;
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    EXPECT_EQ(d.windowTitle(), "Поиск записей в базе данных");
    EXPECT_TRUE(d.tick("BYTEFIRSTNAME")->isChecked());
    EXPECT_TRUE(d.tick("BYTERESDATE")->isChecked());
    EXPECT_EQ(d.entry("LOC_NUMBER")->text(), "00012/07/П");
    EXPECT_EQ(d.entry("LOC_FIRSTNAME")->text(), "Иванов");
    EXPECT_EQ(d.entry("LOC_RESDATE1")->text(), "14.03.2007");
    EXPECT_EQ(d.entry("LOC_RESDATE2")->text(), "14.03.2007");
    EXPECT_EQ(d.entry("LOC_RESTIME1")->text(), "15:00");
    EXPECT_EQ(d.entry("LOC_BIRTHDAY1")->text(), "20.05.1970");
    EXPECT_TRUE(d.findChild<QRadioButton*>("sexMale")->isChecked());
    EXPECT_TRUE(d.findChild<QRadioButton*>("factorMode1")->isChecked());
    EXPECT_EQ(platform::testing::shownCaption(d.button("search")->text()), "  Искать");
    // The ticks are the module's: what the operator changes holds for the next opening,
    // the attribute ticks and the stage do not.
    d.tick("BYTERESTIME")->setChecked(true);
    d.tick("THEMECHECK")->setChecked(true);
    d.findChild<QRadioButton*>("factorMode3")->setChecked(true);
    // Rejected, not accepted: the time tick still holds in the next dialog, so ticks reach the
    // module state as they change. The theme tick and the stage go back to their defaults.
    d.reject();
    SearchDialog again(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    EXPECT_TRUE(again.tick("BYTERESTIME")->isChecked());
    EXPECT_FALSE(again.tick("THEMECHECK")->isChecked());
    EXPECT_TRUE(again.findChild<QRadioButton*>("factorMode1")->isChecked());
}

// Each entry and its picker button are enabled only while their tick is checked. The birthday
// criterion is only available while no patient is chosen.
TEST(SearchDialog, ControlsFollowTheirTicks) {
    RetroFixture f;
    TwoPatients data(f);
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    const auto enabled = [&](const char* name) {
        return d.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
    };
    EXPECT_TRUE(enabled("CALLLOOKUP"));
    // BYTEFIRSTNAME opens checked here, so the birthday tick is disabled.
    EXPECT_FALSE(enabled("BYTEBIRTHDAY")) << "disabled while a patient is chosen";
    EXPECT_FALSE(enabled("LOC_RESDATE1"));
    d.tick("BYTERESDATE")->setChecked(true);
    EXPECT_TRUE(enabled("LOC_RESDATE1"));
    EXPECT_TRUE(enabled("resdate2Button"));
    d.tick("BYTEFIRSTNAME")->setChecked(false);
    EXPECT_FALSE(enabled("CALLLOOKUP"));
    EXPECT_FALSE(enabled("LOC_NUMBER"));
    EXPECT_TRUE(enabled("BYTEBIRTHDAY"));
    EXPECT_FALSE(enabled("LOC_BIRTHDAY1"));
    d.tick("BYTEBIRTHDAY")->setChecked(true);
    EXPECT_TRUE(enabled("LOC_BIRTHDAY1"));
    d.tick("BYTEFIRSTNAME")->setChecked(true);
    // Checking the patient again disables the birthday entries even though their own tick stays
    // checked.
    EXPECT_FALSE(enabled("LOC_BIRTHDAY1"));
    EXPECT_TRUE(d.tick("BYTEBIRTHDAY")->isChecked()) << "a disabled tick keeps its state";
    // The attribute entries follow their own ticks; FACTOR and FACTORMODE each have a separate
    // one.
    EXPECT_FALSE(enabled("FACTOR"));
    d.tick("FACTORCHECK")->setChecked(true);
    EXPECT_TRUE(enabled("FACTOR"));
    EXPECT_TRUE(enabled("FACTORButton"));
    EXPECT_FALSE(enabled("FACTORMODE"));
    d.tick("FACTORMODECHECK")->setChecked(true);
    EXPECT_TRUE(enabled("FACTORMODE"));
}

// Each picker button writes its answer into its entry and leaves the entry untouched when no
// answer comes.
TEST(SearchDialog, PickersFillTheirFields) {
    RetroFixture f;
    TwoPatients data(f);
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    d.tick("BYTERESDATE")->setChecked(true);
    // One calendar answer is queued, so only the first calendar call gets a date; the second finds
    // the queue empty and counts as cancelled.
    f.services.calendarAnswers.push_back(dictionary::dayNumber(2007, 1, 9));
    d.tool("resdate1Button")->click();
    EXPECT_EQ(d.entry("LOC_RESDATE1")->text(), "09.01.2007");
    d.tick("BYTEFIRSTNAME")->setChecked(false);
    d.tick("BYTEBIRTHDAY")->setChecked(true);
    d.tool("birthday2Button")->click();  // cancelled: the date stays
    EXPECT_EQ(d.entry("LOC_BIRTHDAY2")->text(), "20.05.1970");
    // The fake desktop records each calendar's title, showing that each button opened the calendar
    // for its own field.
    EXPECT_EQ(f.services.calendarTitles(),
              (std::vector<QString>{"Дата обследования", "Дата рождения"}));

    d.tick("RESERVE2CHECK")->setChecked(true);
    d.entry("RESERVE2")->setText("набрано");
    // No pick-list answer is queued yet, so this call returns nothing.
    d.tool("RESERVE2Button")->click();  // closed without a choice: the text stays
    EXPECT_EQ(d.entry("RESERVE2")->text(), "набрано");
    f.desktop.pickListAnswers.push_back("Выбрано");
    d.tool("RESERVE2Button")->click();
    EXPECT_EQ(d.entry("RESERVE2")->text(), "Выбрано");
    // The reserve's picker reads its list from Reserve2.txt; the second value is checked as
    // passed.
    EXPECT_EQ(f.desktop.pickListCalls.back(), (std::pair<QString, int>{"Reserve2.txt", 10}));
}

TEST(SearchDialog, ThePatientPickerChoosesAnotherPatient) {
    RetroFixture f;
    TwoPatients data(f);
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    // The fake desktop runs the queued callback in place of the dialog's own exec, and its return
    // value stands for the dialog's result.
    f.desktop.execQueue.push_back([](QDialog& dialog) {
        auto& picker = dynamic_cast<PatientPicker&>(dialog);
        EXPECT_EQ(picker.windowTitle(), "Выбор пациента");
        picker.show();
        // It opens on the patient the search had chosen, by number descending.
        EXPECT_EQ(picker.list()->currentRow(), 0);
        // Tab index 1 lists by surname, so row 1 is Петрова.
        picker.tabs()->setCurrentIndex(1);  // by surname: Иванов, Петрова
        picker.list()->selectRow(1);
        picker.choose();
        return picker.result() == QDialog::Accepted;
    });
    d.tool("CALLLOOKUP")->click();
    EXPECT_EQ(d.entry("LOC_NUMBER")->text(), "00003/06/П");
    EXPECT_EQ(d.entry("LOC_FIRSTNAME")->text(), "Петрова");
    // The picker stores its tab as one more than the tab's index: index 1 is saved as 2.
    EXPECT_EQ(f.settings.readList(dictionary::settings::section::kSelectPers, "").currentTab, 2)
        << "the picker remembers its tab";

    // "Выход" changes nothing.
    f.desktop.execQueue.push_back([](QDialog& dialog) {
        dialog.reject();
        return false;
    });
    // The rejected picker leaves the entries as the first pick left them.
    d.tool("CALLLOOKUP")->click();
    EXPECT_EQ(d.entry("LOC_NUMBER")->text(), "00003/06/П");
}

// An accepted search writes the queue, the found flag and the filter text into the module state
// and closes the dialog. An empty result keeps the dialog open and shows a notice.
TEST(SearchDialog, SearchingClosesOnWhatWasFoundOrStaysWithTheNotice) {
    RetroFixture f;
    TwoPatients data(f);
    RetroState& state = f.module.state();
    {
        SearchDialog d(f.services, state, f.tables(), data.highlighted(), std::nullopt);
        d.button("search")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(state.found);
        EXPECT_EQ(matos(state.queue), (std::vector<double>{815, 814, 801})) << "newest first";
        EXPECT_EQ(state.queue.front().patient->FULLNAME, "Иванов П.С.");
        // The filter text holds only the ticked criteria; here only the patient is ticked.
        EXPECT_EQ(state.filterText, "Insp:Number='00012/07/П'");
        EXPECT_TRUE(f.desktop.shown().empty());
    }
    {
        // A date range with nothing in it.
        SearchDialog d(f.services, state, f.tables(), data.highlighted(), std::nullopt);
        d.tick("BYTERESDATE")->setChecked(true);
        d.entry("LOC_RESDATE1")->setText("01.01.2008");
        // An empty upper bound leaves the range open, so the filter gets only a lower bound.
        d.entry("LOC_RESDATE2")->clear();
        d.button("search")->click();
        // Nothing matched: the dialog stays open, and the state's earlier result is cleared, not
        // kept.
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(state.found);
        EXPECT_TRUE(state.queue.empty());
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_EQ(f.desktop.shown()[0].caption, "Нет записей");
        EXPECT_EQ(f.desktop.shown()[0].text, "Нет ни одной записи.");
        // 1 January 2008 is day 4 + 207 years of 365 days + 50 leap days.
        EXPECT_EQ(state.filterText, "Insp:Number='00012/07/П' AND Insp:Resdate>=75609");
        // The criteria changed, the dialog searches again.
        d.entry("LOC_RESDATE1")->setText("14.03.2007");
        d.button("search")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(matos(state.queue), (std::vector<double>{815, 814}));
    }
    {
        // No tick at all: every examination of every patient, by number descending.
        state.ticks = {false, false, false, false, false};
        SearchDialog d(f.services, state, f.tables(), data.highlighted(), std::nullopt);
        d.button("search")->click();
        EXPECT_EQ(matos(state.queue), (std::vector<double>{815, 814, 801, 702}));
        EXPECT_EQ(state.filterText, "");
    }
}

// An examination stored without analysis is not queued. It is counted in the summary's skipped
// count and reported in one message.
TEST(SearchDialog, ExaminationsWithoutAnalysisAreSkippedAndCounted) {
    RetroFixture f;
    TwoPatients data(f);
    dictionary::InspectionRecord bare;
    bare.NUMBER = data.ivanov.NUMBER;
    bare.RESDATE = dictionary::dayNumber(2007, 3, 20);
    // The third argument stores the record without an analysis, so this examination has no indices
    // to show.
    f.addExamination(bare, {}, false);
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    d.button("search")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(matos(f.module.state().queue), (std::vector<double>{815, 814, 801}));
    EXPECT_EQ(f.module.state().summary.skipped, 1);
    EXPECT_EQ(f.messageTexts(),
              std::vector<QString>{"Пропущено обследований без результатов анализа: 1."});
}

// With one row per batch, rowsArrived fires after the first examination. Cancelling there leaves
// exactly that examination, the newest (815), in the queue.
TEST(SearchDialog, CancelKeepsWhatWasFound) {
    RetroFixture f;
    TwoPatients data(f);
    f.module.state().ticks.byPatient = false;
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    // The batch size is set before the search starts, since the run is built when the search
    // button is clicked.
    d.setBatchRows(1);
    QObject::connect(&d, &SearchDialog::progressOpened, [](SearchProgress* p) {
        EXPECT_EQ(p->windowTitle(), "Поиск записей");
        EXPECT_EQ(p->percent()->text(), "0% выполнено");
        QObject::connect(&p->run(), &SearchRun::rowsArrived, p,
                         [p] { p->cancelButton()->click(); });
    });
    d.button("search")->click();
    // A cancelled search that found something is still accepted, so its consumer gets the partial
    // queue.
    EXPECT_EQ(d.result(), QDialog::Accepted) << "the partial result is the consumer's";
    EXPECT_EQ(matos(f.module.state().queue), std::vector<double>{815});
    EXPECT_TRUE(f.module.state().summary.cancelled);
}

// The worker waits on a lock that another holder keeps, and the dialog's progress window must keep
// handling events meanwhile.
TEST(SearchDialog, TheWindowAnswersWhileTheSearchWaitsForTheTables) {
    RetroFixture f;
    TwoPatients data(f);
    // Another program holds the examinations file locked: the worker waits for it.
    dictionary::testing::LockHolder other(f.paths().inspection);
    // Without the lock held the worker would not wait, and the test could not show that the window
    // answers.
    ASSERT_TRUE(other.held());
    SearchDialog d(f.services, f.module.state(), f.tables(), data.highlighted(), std::nullopt);
    bool answered = false;
    QObject::connect(&d, &SearchDialog::progressOpened, [&](SearchProgress* p) {
        // Runs from the window's own event loop while the search is under way.
        QTimer::singleShot(0, p, [&, p] {
            // Seeing the run still running here shows the callback ran while the worker was stuck
            // on the lock.
            answered = p->run().isRunning();
            p->cancelButton()->click();
            // Released only after the cancel, so the worker returns from its wait to find itself
            // cancelled and ends with nothing.
            other.release();
        });
    });
    d.button("search")->click();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(f.module.state().summary.cancelled);
    EXPECT_TRUE(f.module.state().queue.empty());
    // Nothing arrived before the cancel, so the dialog is not accepted.
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// A patient named by a calling program overrides the byPatient tick that was left off: the dialog
// opens with that patient chosen, and the tick stays on afterwards.
TEST(SearchDialog, ACallingProgramsPatientIsPreselected) {
    RetroFixture f;
    TwoPatients data(f);
    f.module.state().ticks.byPatient = false;
    f.module.preselectPatient("00003/06/П");
    f.desktop.execQueue.push_back([&](QDialog& dialog) {
        auto& d = dynamic_cast<SearchDialog&>(dialog);
        EXPECT_TRUE(d.tick("BYTEFIRSTNAME")->isChecked());
        EXPECT_EQ(d.entry("LOC_NUMBER")->text(), "00003/06/П");
        EXPECT_EQ(d.entry("LOC_FIRSTNAME")->text(), "Петрова");
        d.button("search")->click();
        return d.result() == QDialog::Accepted;
    });
    // module.search is true when its dialog was accepted; its result is the queue checked next.
    EXPECT_TRUE(f.module.search(nullptr, f.tables(), data.highlighted()));
    EXPECT_EQ(matos(f.module.state().queue), std::vector<double>{702});
    EXPECT_TRUE(f.module.state().ticks.byPatient);
}

// --- the index dynamics ---------------------------------------------------------------------

TEST(DynamicsWindow, ChartsTheChosenIndexOfEveryExaminationFound) {
    // Three examinations, two of them on one day: the chart gets a column per examination and a
    // cluster per day.
    RetroFixture f;
    QueueEntry a = testing::firstExamination();  // 14.03.2007, ЧСС 74.5, pNN50 11.02
    QueueEntry b = a;
    b.RESTIME = dictionary::clockValue(15, 0, 0);
    // 80 is above the 60 to 75 norm, so this column is drawn red, while a's 74.5 stays green.
    b.indices.CSS = 80;
    b.indices.TD = 0;
    QueueEntry c = testing::secondExamination();  // 01.12.2006, ЧСС 96.49
    const ResultQueue queue = {a, b, c};
    DynamicsWindow w(f.services, queue);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Изменение показателей");
    EXPECT_EQ(w.tabs()->count(), 6);
    EXPECT_EQ(w.list()->item(0)->text(), "ЧСС, уд/мин");
    EXPECT_EQ(w.normLabel()->text(), "- Норма (60 - 75)");
    const platform::chart::Chart& chart = w.chart()->chart();
    ASSERT_EQ(chart.columns.size(), 3u);
    // The heart rate is charted rounded to whole beats: 74.5 becomes 75.
    EXPECT_EQ(chart.columns[0].value, 75);
    EXPECT_EQ(chart.columns[0].colour, QColor(0, 255, 0));
    EXPECT_EQ(chart.columns[1].colour, QColor(255, 0, 0));
    EXPECT_EQ(chart.columns[0].cluster, "14.03.2007");
    EXPECT_EQ(chart.columns[1].cluster, "14.03.2007");
    // Columns keep the queue's order and are not sorted by date: the 2006 examination comes last.
    EXPECT_EQ(chart.columns[2].cluster, "01.12.2006");
    EXPECT_EQ(w.chart()->currentLayout().clusters.size(), 2u) << "one cluster per day";
    // The tooltip joins the patient's short name, the date and time with seconds, and the charted
    // value.
    EXPECT_EQ(platform::chart::tipText(chart, 0), "Иванов П.С. - 14.03.2007 09:05:30: 75");

    // Another index of the group.
    w.list()->setCurrentRow(2);  // pNN50
    EXPECT_EQ(w.normLabel()->text(), "- Норма (10 - 49)");
    // pNN50 keeps two decimals: 11.021505376 is charted as 11.02.
    EXPECT_EQ(w.chart()->chart().columns[0].value, 11.02);
    EXPECT_EQ(platform::chart::tipText(w.chart()->chart(), 0),
              "Иванов П.С. - 14.03.2007 09:05:30: 11.02");

    // Another tab: its first index at once.
    w.tabs()->setCurrentIndex(4);
    // Changing tabs selects the new tab's first index at once, so the chart never shows an index
    // of another tab.
    EXPECT_EQ(w.list()->currentRow(), 0);
    EXPECT_EQ(w.indicator().code, 50);
    EXPECT_EQ(w.normLabel()->text(), "- Норма");
    w.list()->setCurrentRow(9);
    EXPECT_EQ(w.normLabel()->text(), "- Норма (более 0)");
    // Every examination's value lies within this index's norm, so every column is green.
    for (const auto& col : w.chart()->chart().columns) EXPECT_EQ(col.colour, QColor(0, 255, 0));
    w.accept();
    // Closing the window saves its placement under the kShowRetro section.
    EXPECT_TRUE(f.settings.fetchPlacement(dictionary::settings::section::kShowRetro).has_value());
}

// Indices a damaged analysis leaves in the search's table (the search itself leaves out those
// that are not finite): every index of every group charted and drawn.
TEST(FaultDynamicsWindow, ExtremeIndicesAreChartedAndDrawn) {
    // Seven examinations with every real index at one extreme value, including the largest finite
    // doubles and subnormals, and the counts at their widest bit patterns.
    RetroFixture f;
    ResultQueue queue;
    for (const double v : {1e308, -1e308, DBL_MAX, -DBL_MAX, 4.9e-324, -2.2e-310, 0.0}) {
        QueueEntry e = testing::firstExamination();
        // Each examination gets its own minute, so every tooltip and column differs.
        e.RESTIME = dictionary::clockValue(9, int(queue.size()), 0);
        dictionary::ExaminationIndices& x = e.indices;
        x.PNN50 = x.CSS = x.MATO = x.SKO = x.RMSSD = x.SDSD = x.CV = x.AS = x.EX = x.CD = v;
        x.CSS_CD = x.MO = x.AMO = x.VR = x.IVR = x.PAPR = x.VPR = x.INB = x.SCATTERHEAP = v;
        x.K_30_15 = x.TP = x.SO = x.SM = x.SD = x.SO_MS2 = x.SM_MS2 = x.SD_MS2 = x.SM_SD = v;
        x.IC = x.IAPNC = x.TM = x.TD = v;
        const bool negative = v < 0;
        // 0x80000000 and 0xFFFFFFFF are the top-bit and all-bits values of a 32-bit unsigned
        // count.
        x.NN50 = x.PARS = negative ? 0xFFFFFFFFu : 0x80000000u;
        x.ES = x.GRES = negative ? std::numeric_limits<std::int32_t>::min()
                                 : std::numeric_limits<std::int32_t>::max();
        queue.push_back(e);
    }
    DynamicsWindow w(f.services, queue);
    w.show();
    for (int tab = 0; tab < w.tabs()->count(); ++tab) {
        w.tabs()->setCurrentIndex(tab);
        for (int row = 0; row < w.list()->count(); ++row) {
            w.list()->setCurrentRow(row);
            SCOPED_TRACE(w.list()->item(row)->text().toStdString());
            // Every index of every tab must give one column per examination, whatever its value.
            ASSERT_EQ(w.chart()->chart().columns.size(), queue.size());
            // Grabbing renders the window, so drawing every column at these values has to finish.
            EXPECT_FALSE(w.grab().isNull());
        }
    }
}

// showDynamics runs the search dialog first and opens the chart only when the search is accepted.
// Afterwards it empties the queue again.
TEST(DynamicsWindow, TheModuleOpensItOnlyAfterASuccessfulSearch) {
    RetroFixture f;
    TwoPatients data(f);
    // The search is closed: no chart.
    f.desktop.execQueue.push_back([](QDialog& d) {
        d.reject();
        return false;
    });
    f.module.showDynamics(nullptr, f.tables(), data.highlighted());
    // One dialog run, the rejected search: the chart window was never opened.
    EXPECT_EQ(f.desktop.dialogsRun, 1);
    // The search finds the patient's examinations: the chart shows them, then the result goes.
    f.desktop.execQueue.push_back([](QDialog& d) {
        dynamic_cast<SearchDialog&>(d).button("search")->click();
        return d.result() == QDialog::Accepted;
    });
    std::size_t charted = 0;
    f.desktop.execQueue.push_back([&](QDialog& d) {
        // The chart window is run through the same queue, so its columns are read while it is
        // open.
        charted = dynamic_cast<DynamicsWindow&>(d).chart()->chart().columns.size();
        return true;
    });
    f.module.showDynamics(nullptr, f.tables(), data.highlighted());
    EXPECT_EQ(charted, 3u);
    // The queue is emptied after the chart closes, so the next command starts without a result.
    EXPECT_TRUE(f.module.state().queue.empty());
}

// --- the export ---------------------------------------------------------------------------------

// Stores the two examinations of the export's golden file with their patients.
void storeGoldenExaminations(RetroFixture& f) {
    // These patients are added without a birthday or sex, unlike TwoPatients.
    f.addPatient("00012/07/П", "Иванов", "Пётр", "Сергеевич");
    f.addPatient("00003/06/П", "Петрова", "", "");
    // Each fixture examination's attributes are copied field by field into a stored record, so the
    // search reads back what the golden file was written from.
    for (const QueueEntry& e : {testing::firstExamination(), testing::secondExamination()}) {
        dictionary::InspectionRecord r;
        const dictionary::ExaminationAttributes& a = *e.attributes;
        r.NUMBER = e.patient->NUMBER;
        r.RESDATE = e.RESDATE;
        r.RESTIME = e.RESTIME;
        r.THEME = a.THEME, r.GROUPNAME = a.GROUPNAME, r.FACTOR = a.FACTOR;
        r.FACTORMODE = a.FACTORMODE;
        r.RESERVE1 = a.RESERVE1, r.RESERVE2 = a.RESERVE2, r.RESERVE3 = a.RESERVE3;
        // The indices are stored with the record and come back through the search.
        f.addExamination(r, e.indices);
    }
}

// Clearing the patient tick leaves no criterion, so both stored examinations are found. The
// callback reports whether the dialog was accepted.
std::function<bool(QDialog&)> searchEverything() {
    return [](QDialog& dialog) {
        auto& d = dynamic_cast<SearchDialog&>(dialog);
        d.tick("BYTEFIRSTNAME")->setChecked(false);
        d.button("search")->click();
        return d.result() == QDialog::Accepted;
    };
}

TEST(Export, FromTheStoredExaminationsToTheGoldenFile) {
    RetroFixture f;
    storeGoldenExaminations(f);
    const QString path = QString::fromStdString((f.folder() / "indices.xls").string());
    // The search answer and the file answer are queued before the export, which takes them in that
    // order.
    f.desktop.execQueue.push_back(searchEverything());
    f.desktop.saveFileAnswers.push_back(path);
    f.module.exportIndices(nullptr, f.tables(), {});
    ASSERT_EQ(f.desktop.saveFileCalls.size(), 1u);
    EXPECT_EQ(f.desktop.saveFileCalls[0].title, "Выберите результирующий файл");
    EXPECT_EQ(f.desktop.saveFileCalls[0].filters,
              "Файлы Excel (*.xls);;Текстовые файлы (*.txt);;Все файлы (*)");
    // Both sides go through slurp, so an absent output file reads as empty and fails here.
    EXPECT_EQ(slurp(path.toStdString()),
              slurp(KORVAN_SOURCE_DIR "/korvan/retro/tests/data/export-two.txt"));
    // A file written is not announced: the export returns without a word.
    EXPECT_TRUE(f.desktop.shown().empty()) << f.desktop.shown()[0].text.toStdString();
    // The export clears the queue once the file is written.
    EXPECT_TRUE(f.module.state().queue.empty());

    // The next export offers the same file.
    f.desktop.execQueue.push_back(searchEverything());
    // An empty file name stands for a cancelled save dialog.
    f.desktop.saveFileAnswers.push_back(QString());  // cancelled
    f.module.exportIndices(nullptr, f.tables(), {});
    // The save dialog's starting file is the one the previous export wrote.
    EXPECT_EQ(f.desktop.saveFileCalls[1].start, path);
}

TEST(Export, FailuresAreToldAndAPartialSearchIsWrittenWithoutAWord) {
    RetroFixture f;
    storeGoldenExaminations(f);
    // Nothing searched: no file dialog.
    f.module.exportIndices(nullptr, f.tables(), {});
    EXPECT_TRUE(f.desktop.saveFileCalls.empty());

    // A file that cannot be written.
    const QString bad = QString::fromStdString((f.folder() / "нет" / "indices.txt").string());
    f.desktop.execQueue.push_back(searchEverything());
    f.desktop.saveFileAnswers.push_back(bad);
    f.module.exportIndices(nullptr, f.tables(), {});
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    // The notice starts with the header line and the full path. The reason follows, as the next
    // test checks.
    EXPECT_TRUE(f.desktop.shown()[0].text.startsWith("Не удалось записать файл\n" + bad))
        << f.desktop.shown()[0].text.toStdString();
    EXPECT_EQ(f.desktop.shown()[0].icon, desktop::MessageIcon::Exclamation);

    // A search cancelled after the first examination: that one is written, without a word
    // (the operator stopped the search himself).
    f.desktop.clear();
    const QString path = QString::fromStdString((f.folder() / "partial.txt").string());
    f.desktop.execQueue.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<SearchDialog&>(dialog);
        d.tick("BYTEFIRSTNAME")->setChecked(false);
        // One row per batch, so the cancel comes right after the first examination arrives.
        d.setBatchRows(1);
        QObject::connect(&d, &SearchDialog::progressOpened, [](SearchProgress* p) {
            QObject::connect(&p->run(), &SearchRun::rowsArrived, p,
                             [p] { p->cancelButton()->click(); });
        });
        d.button("search")->click();
        return d.result() == QDialog::Accepted;
    });
    f.desktop.saveFileAnswers.push_back(path);
    f.module.exportIndices(nullptr, f.tables(), {});
    EXPECT_EQ(f.messageTexts(), std::vector<QString>{});
    // The newest examination, of 14 March 2007, arrives first, so the partial file equals an
    // export of that one examination alone.
    EXPECT_EQ(slurp(path.toStdString()), exportBytes({testing::firstExamination()}));
}

// An export that the system refuses: the operator reads the file and the reason in Russian
// (the log has the system's own words), and a read-only file is left as it was.
TEST(FaultExport, AFileThatCannotBeWrittenIsToldWithItsReasonInRussian) {
    // Three refusals, each with its own Russian reason: a missing folder, a file without write
    // permission, and a folder standing where the file should be.
    RetroFixture f;
    storeGoldenExaminations(f);
    const std::filesystem::path readOnly = f.folder() / "read-only.txt";
    std::ofstream(readOnly) << "kept";
    // Only the owner's read bit is left, so opening the file for writing is refused.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    // A folder named like the file makes the write fail with the "is a folder" reason.
    std::filesystem::create_directories(f.folder() / "taken.txt");
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    const Case cases[] = {
        {f.folder() / "нет" / "indices.txt", "Нет такого файла или папки."},
        {readOnly, "Доступ запрещен."},
        {f.folder() / "taken.txt", "Это папка."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const QString file = QString::fromStdString(c.file.string());
        f.desktop.clear();
        f.desktop.execQueue.push_back(searchEverything());
        f.desktop.saveFileAnswers.push_back(file);
        f.module.exportIndices(nullptr, f.tables(), {});
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        // The full notice: the header line, the path, a blank line and the reason, nothing else.
        EXPECT_EQ(f.desktop.shown()[0].text, QStringLiteral("Не удалось записать файл\n") + file +
                                                 QStringLiteral("\n\n") +
                                                 QString::fromUtf8(c.reason));
    }
    // The refused write did not truncate the read-only file.
    EXPECT_EQ(slurp(readOnly.string()), "kept");
}

// --- the registry's commands ----------------------------------------------------------------

TEST(Registry, DynamicsAndExportStartOnTheHighlightedRows) {
    RetroFixture f;
    TwoPatients data(f);
    shell::EntryPoints entries;
    // fill puts the module's commands into the registry's entry points before the table is opened
    // with them.
    f.module.fill(entries);
    // The dynamics button follows the examination's view button.
    entries.viewExamination = [](QWidget*, dictionary::Session&,
                                 const dictionary::Stored<dictionary::PersonRecord>&,
                                 dictionary::RowId) { return shell::Response::Cancelled; };
    // The table is opened with the filled entry points and the fixture's services.
    std::unique_ptr<registry::PersonsTable> table(
        registry::PersonsTable::open(f.services, entries));
    ASSERT_TRUE(table);
    table->show();
    table->patients()->selectRow(0);      // 00012/07/П, by number descending
    table->examinations()->selectRow(1);  // 14.03.2007 09:05:30
    ASSERT_TRUE(table->button("BUTTON8")->isEnabled());
    // Both commands are enabled because a patient and an examination are highlighted.
    ASSERT_TRUE(table->button("BUTTON10")->isEnabled());
    QString number, date, time;
    f.desktop.execQueue.push_back([&](QDialog& dialog) {
        auto& d = dynamic_cast<SearchDialog&>(dialog);
        number = d.entry("LOC_NUMBER")->text();
        date = d.entry("LOC_RESDATE1")->text();
        time = d.entry("LOC_RESTIME1")->text();
        // Returning false closes the search unaccepted, so neither command goes on past the
        // dialog.
        return false;
    });
    table->button("BUTTON8")->click();
    EXPECT_EQ(number, "00012/07/П");
    EXPECT_EQ(date, "14.03.2007");
    // The search dialog's time entry shows minutes only: 09:05:30 becomes 09:05.
    EXPECT_EQ(time, "09:05");
    f.desktop.execQueue.push_back([&](QDialog& dialog) {
        number = dynamic_cast<SearchDialog&>(dialog).entry("LOC_NUMBER")->text();
        return false;
    });
    table->patients()->selectRow(1);
    // With Петрова highlighted, this command's dialog opens on her number.
    table->button("BUTTON10")->click();
    EXPECT_EQ(number, "00003/06/П");
    // The search was not accepted, so no save dialog was asked for.
    EXPECT_TRUE(f.desktop.saveFileCalls.empty());
    table->close();
}

}  // namespace
}  // namespace korvan::retro
