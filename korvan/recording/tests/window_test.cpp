// The recording window with the acquisition library on a virtual clock and a simulated
// patient: a whole test from the registry's button to the stored examination, stop and
// restart, an unplugged device, the library that does not load, the close questions, the
// message line per library event, the filter settings reaching the running filters, and a data
// folder that cannot be written.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "dictionary/testing/database_faults.h"
#include "dictionary/testing/read_only_folder.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/procedures.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing/recording_fixture.h"
#include "korvan/registry/persons_table.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/services.h"
#include "platform/testing/captions.h"
#include "pulvek/exports.h"

using namespace korvan;
using namespace korvan::recording;
using namespace korvan::recording::testing;

namespace {

// Reads the text colour the window puts in the label's palette. The tests compare it with red
// (255, 0, 0) and green (0, 128, 0).
QColor colorOf(const QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// Returns the whole file as bytes; a file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of one section of an INI file, in file order.
std::vector<std::string> keysOf(const fs::path& ini, const std::string& section) {
    // A trailing CR is dropped so CRLF files parse. A line starting with '[' switches sections by
    // exact, case-sensitive match, and only lines with '=' inside the named section count. A key
    // is the text before the first '='.
    std::istringstream in(slurp(ini));
    std::vector<std::string> keys;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

// A test counts as finished once the window holds its copy of the library's result.
bool finished(const TestingWindow& w) {
    return w.finishedTest() != nullptr;
}

// The stored intervals, from the `first` on, are consecutive intervals of the simulated
// heart, each within 2 ms; `start` gets the true time of the beat that opens the run.
void expectSeriesOfTheTrueBeats(const pulvek::KorvanGroup& k, const std::vector<double>& beats,
                                std::size_t first = 1, double* start = nullptr) {
    // Checks that more than 130 intervals were stored.
    ASSERT_GT(k.N_RR, 130) << "about 72 beats a minute for two minutes";
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i) intervals.push_back(beats[i] - beats[i - 1]);
    // RR is indexed from 1, so n counts the stored intervals from `first` to N_RR. With first = 2
    // and N_RR = 140, n is 139.
    const std::size_t n = std::size_t(k.N_RR) - (first - 1);
    ASSERT_GE(intervals.size(), n);
    std::optional<std::size_t> at;
    // Slides along the true intervals and stops at the first offset j where all n stored intervals
    // match within 2 ms.
    for (std::size_t j = 0; j + n <= intervals.size() && !at; ++j) {
        bool all = true;
        for (std::size_t i = 0; i < n && all; ++i)
            all = std::abs(double(k.RR[i + first]) - intervals[j + i]) <= 2.0;
        if (all) at = j;
    }
    // True interval j runs from beats[j] to beats[j + 1], so beats[j] is the beat that opens the
    // matched run.
    if (at && start) *start = beats[*at];
    if (!at) {
        // Where the best run breaks, for the report.
        std::size_t bestJ = 0, bestLen = 0;
        for (std::size_t j = 0; j + n <= intervals.size(); ++j) {
            std::size_t len = 0;
            while (len < n && std::abs(double(k.RR[len + first]) - intervals[j + len]) <= 2.0)
                ++len;
            if (len > bestLen) bestLen = len, bestJ = j;
        }
        ADD_FAILURE() << "the series is not a run of the true intervals: " << bestLen << " of " << n
                      << " match from true interval " << bestJ << "; stored "
                      << k.RR[bestLen + first] << " where the heart had "
                      << (bestJ + bestLen < intervals.size() ? intervals[bestJ + bestLen] : -1);
    }
}

// A series of normal intervals whose sum covers `coveredMs` of a two-minute test.
std::vector<std::int32_t> series(std::int32_t coveredMs) {
    // Gives one interval per whole second covered, cycling 980, 990, 1000, 1010, 1020 ms. For
    // example, 118000 gives 118 intervals summing to 118000 ms, and 60000 gives 60.
    std::vector<std::int32_t> rr;
    for (std::int32_t t = 0; t + 1000 <= coveredMs; t += 1000)
        rr.push_back(980 + (t / 1000) % 5 * 10);
    return rr;
}

// Ends the window's running test at once with the analysis of a given series, as the
// library's end of a recording would.
void endTestWith(const std::vector<std::int32_t>& rr, std::uint8_t sex = 1, std::int32_t age = 36) {
    // The library posts its end-of-recording event. Delivering posted events at once lets the
    // window handle it before the caller checks the result.
    pulvek::completeWithSeries(rr, 120000, sex, age);
    QCoreApplication::sendPostedEvents();
}

}  // namespace

// The fake desktop's onExec runs both dialogs inside the registry's INSERT click. It accepts the
// pre-test dialog with a new group name, then drives the recording window on the virtual clock up
// to "Сохранить". Everything after the click therefore sees the window already closed.
TEST(TestingWindow, AWholeTwoMinuteRecordingFromTheRegistryToTheStoredExamination) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    // Set before the window opens, so the 0.75 must reach the INI file when the window closes.
    f.session.globals().filters.HF_PARAM4 = 0.75;
    shell::Services registryServices(f.session);
    shell::EntryPoints entries;
    entries.recordExamination = [&f](QWidget* parent, dictionary::Session& tables,
                                     const dictionary::Stored<dictionary::PersonRecord>& p) {
        return recordExamination(f.services, parent, tables, p);
    };
    std::vector<std::string> seen;  // the message line as the test went on
    std::vector<double> beats;
    dictionary::RowId stored = 0;
    f.desktop.onExec = [&](QDialog& d) {
        if (auto* params = qobject_cast<LoadParamDialog*>(&d)) {
            params->field("GLO:GROUPNAME")->setText("Основная");
            params->button("BUTTON2")->click();
            return true;
        }
        auto* w = qobject_cast<TestingWindow*>(&d);
        if (!w) return false;
        w->show();
        // The title shows the fixture's clock, the same date and time the stored record carries
        // below.
        EXPECT_EQ(w->windowTitle(), "Обследование: 14.03.2007 11:15:30");
        EXPECT_EQ(pulvek::processState().LIBRARYISLOADED, 1);
        // Three seconds of monitoring before Start; monitoring shows no interval.
        f.run(3000);  // monitoring first
        EXPECT_TRUE(w->rrValue()->text().isEmpty()) << "no intervals while monitoring";
        w->comment()->setPlainText("Покой, сидя");
        w->button("START")->click();
        // The message line is sampled three times: just after Start, once auto-tuning gives way,
        // and after the end. All three are compared in order after the registry click.
        seen.push_back(w->messageLine()->text().toStdString());
        EXPECT_EQ(platform::testing::shownCaption(w->button("START")->text()), "Стоп");
        // While a test records, the options and the lead choice are locked.
        EXPECT_FALSE(w->button("OPTIONS")->isEnabled());
        EXPECT_FALSE(w->lead()->button(1)->isEnabled());
        EXPECT_TRUE(
            f.runUntil([&] { return w->messageLine()->text() != "Автонастройка..."; }, 6000));
        seen.push_back(w->messageLine()->text().toStdString());
        EXPECT_EQ(colorOf(w->messageLine()), QColor(0, 128, 0));
        f.run(2000);
        EXPECT_TRUE(w->rrValue()->text().endsWith(" мс.")) << w->rrValue()->text().toStdString();
        // Allows 130 s of virtual time for the 120 s test.
        EXPECT_TRUE(f.runUntil([&] { return finished(*w); }, 130000));
        seen.push_back(w->messageLine()->text().toStdString());
        beats = f.trueBeats();
        EXPECT_FALSE(w->button("START")->isEnabled());
        EXPECT_TRUE(w->button("OK")->isEnabled());
        // The window appends its conclusion to the operator's comment after a newline. The stored
        // COMMENT uses CRLF, as checked further down.
        EXPECT_TRUE(w->comment()->toPlainText().startsWith("Покой, сидя\nЗаключение №"))
            << w->comment()->toPlainText().toStdString();
        w->button("OK")->click();
        EXPECT_FALSE(w->isVisible());
        stored = w->storedId().value_or(0);
        // The result returned here is what the fake exec reports to recordExamination.
        return w->result() == QDialog::Accepted;
    };
    std::unique_ptr<registry::PersonsTable> registry(
        registry::PersonsTable::open(registryServices, entries));
    ASSERT_TRUE(registry);
    registry->show();
    registry->patients()->selectRow(0);
    registry->button("INSERT")->click();

    EXPECT_EQ(seen, (std::vector<std::string>{"Автонастройка...", "Процесс обследования...",
                                              "Обследование успешно завершено."}));
    ASSERT_NE(stored, 0);
    EXPECT_EQ(registry->examinations()->browseModel()->rowCount(), 1)
        << "the registry lists the new examination";
    EXPECT_EQ(pulvek::processState().LIBRARYISLOADED, 0) << "closing unloads it";

    dictionary::Session& t = f.tables();
    ASSERT_EQ(*t.inspections().countOfPatient(patient.record.NUMBER), 1);
    const auto record = t.inspections().fetch(stored);
    ASSERT_TRUE(record && record->has_value());
    const dictionary::InspectionRecord& r = (*record)->record;
    EXPECT_EQ(r.RESDATE, dictionary::dayNumber(2007, 3, 14));
    EXPECT_EQ(r.RESTIME, dictionary::clockValue(11, 15, 30));
    EXPECT_EQ(r.THEME, "Спорт") << "the attributes of the pre-test dialog";
    EXPECT_EQ(r.GROUPNAME, "Основная");
    EXPECT_EQ(r.FACTORMODE, 1);
    EXPECT_EQ(r.COMMENT.rfind("Покой, сидя\r\nЗаключение №", 0), 0u) << r.COMMENT;
    EXPECT_NE(r.COMMENT.find("\r\nЧСС, уд/мин: "), std::string::npos);
    // A recording started from the registry must leave importGroup default-constructed.
    EXPECT_EQ(f.session.globals().importGroup, dictionary::ImportGroup{})
        << "a recording of the registry leaves a calling program's reply alone";

    auto blob = t.inspections().readBlob(stored);
    ASSERT_TRUE(blob) << blob.error().message;
    EXPECT_EQ(blob->size(), 781025u);
    auto groups = t.inspections().readAnalysis(stored);
    ASSERT_TRUE(groups);
    const pulvek::KorvanGroup& k = *groups->korvan;
    EXPECT_EQ(k.TESTINGTIME, 120000);
    EXPECT_LE(k.VALIDTESTING, 10) << "the library's uncovered share, not the quality";
    auto indices = t.inspections().readIndices(stored);
    ASSERT_TRUE(indices && indices->has_value());
    EXPECT_EQ((**indices).VALIDTESTING, k.VALIDTESTING);
    EXPECT_EQ((**indices).MATO, k.MATO);
    expectSeriesOfTheTrueBeats(k, beats);

    // The trace keys, then the thirteen filter keys, as this recording had them.
    const auto keys = keysOf(f.folder() / "Korvan.INI", "Testing");
    const std::vector<std::string> expected = {"MODA_Y",    "MODA_X",    "GTYPE",     "HF_BYTE",
                                               "HF_PARAM3", "HF_PARAM4", "WF_BYTE",   "WF_PARAM3",
                                               "WF_PARAM4", "AF_BYTE",   "AF_PARAM3", "BF_BYTE",
                                               "BF_PARAM2", "BF_PARAM3", "BF_PARAM5", "BF_PARAM6"};
    ASSERT_GE(keys.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 16), expected);
    EXPECT_EQ(f.settings.readFilters().HF_PARAM4, 0.75);
}

// A clinic's data folder on a share mounted read-only: the operator is told at the registry
// and again as the recording window opens, before he records; the recorded test that cannot be
// saved stays in the window, and is saved there once the folder can be written, without a
// restart.
TEST(FaultReadOnlyDataFolder, TheOperatorIsToldBeforeRecordingAndTheTestIsSavedOnceItCanBe) {
    // The registry shows the read-only warning once as it opens. The recording window repeats it,
    // so two copies are there once the window is up. Saving is refused with the folder's name
    // until the share is writable again.
    RecordingFixture f;
    const auto patient = f.addPatient();
    dictionary::testing::ReadOnlyFolder share(f.folder() / "DataBase");
    share.setReadOnly(true);
    const QString folder = QString::fromStdString((f.folder() / "DataBase").string());
    const QString warning = QStringLiteral(
                                "Папка данных «%1» недоступна для записи: пациенты и "
                                "обследования не будут сохранены.")
                                .arg(folder);
    shell::Services registryServices(f.session);
    shell::EntryPoints entries;
    entries.recordExamination = [&f](QWidget* parent, dictionary::Session& tables,
                                     const dictionary::Stored<dictionary::PersonRecord>& p) {
        return recordExamination(f.services, parent, tables, p);
    };
    bool recorded = false;
    f.desktop.onExec = [&](QDialog& d) {
        if (auto* params = qobject_cast<LoadParamDialog*>(&d)) {
            params->button("BUTTON2")->click();
            return true;
        }
        auto* w = qobject_cast<TestingWindow*>(&d);
        if (!w) return false;
        w->show();
        f.run(100);
        EXPECT_EQ(f.messageTexts(), (std::vector<QString>{warning, warning}))
            << "at the registry's opening and the recording window's";
        w->button("START")->click();
        f.run(500);
        // A series covering 118 of 120 s makes a usable test, so "Сохранить" is enabled.
        endTestWith(series(118000));
        EXPECT_TRUE(w->button("OK")->isEnabled());

        // The first save is refused: the access message names the folder, the window stays open
        // and its result is kept.
        w->button("OK")->click();
        EXPECT_EQ(f.messageTexts().back(),
                  QStringLiteral("Доступ не разрешен.\nПапка данных: %1").arg(folder));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->model().testComplete()) << "the recorded test still waits";

        // The share is writable again: the same "Сохранить" stores it.
        share.setReadOnly(false);
        // The same button works once the share is writable again. The message count stays at
        // three: two warnings and one refusal.
        w->button("OK")->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(f.messageTexts().size(), 3u) << "nothing more to tell";
        recorded = w->storedId().has_value();
        return w->result() == QDialog::Accepted;
    };
    std::unique_ptr<registry::PersonsTable> registry(
        registry::PersonsTable::open(registryServices, entries));
    ASSERT_TRUE(registry);
    ASSERT_EQ(f.messageTexts(), std::vector<QString>{warning});
    registry->show();
    registry->patients()->selectRow(0);
    registry->button("INSERT")->click();
    EXPECT_TRUE(recorded);
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 1);
    EXPECT_EQ(registry->examinations()->browseModel()->rowCount(), 1);
}

// A second Start click while recording stops the test. The message turns red, the caption returns
// to "Старт", the locked controls free up and the RR readout clears.
TEST(TestingWindow, AStoppedTestIsDiscardedAndARestartRecordsAFreshOne) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    auto w = f.openWindow(patient.record);
    w->button("START")->click();
    f.run(9000);
    EXPECT_FALSE(w->rrValue()->text().isEmpty());
    w->button("START")->click();
    EXPECT_EQ(w->messageLine()->text(), "Обследование прервано.");
    EXPECT_EQ(colorOf(w->messageLine()), QColor(255, 0, 0));
    EXPECT_EQ(platform::testing::shownCaption(w->button("START")->text()), "Старт");
    EXPECT_TRUE(w->button("START")->isEnabled());
    EXPECT_TRUE(w->button("OPTIONS")->isEnabled());
    EXPECT_TRUE(w->lead()->button(1)->isEnabled());
    EXPECT_TRUE(w->rrValue()->text().isEmpty());
    // Twenty seconds of monitoring with no end show that the stopped test was dropped, not just
    // paused.
    f.run(20000);  // monitoring: no end of a test comes
    EXPECT_FALSE(finished(*w));

    const std::int64_t restart = f.clock.nowMs();
    w->button("START")->click();
    ASSERT_TRUE(f.runUntil([&] { return finished(*w); }, 140000));
    // Measured on the virtual clock: a test counted from the restart takes 120 s plus learning,
    // within 126 s.
    const std::int64_t took = f.clock.nowMs() - restart;
    EXPECT_GE(took, 120000);
    EXPECT_LE(took, 126000) << "the test ran from the restart, not from the first start";
    const pulvek::KorvanGroup& k = *w->finishedTest()->group;
    EXPECT_EQ(k.N_CARDIO, 125000);
    // The series is the second test's alone: the heart's beats from the end of its learning
    // (4 s in) to its end. Its first interval is left out of the comparison: a beat that
    // straddles the end of the learning is found late (the detector's own matter).
    const std::vector<double> beats = f.trueBeats();
    // Counts the true beats from the end of learning (4 s after the restart) to 125 s. A count of
    // beats gives one interval fewer, so N_RR must be within 2 of the count less one.
    const auto within = std::count_if(beats.begin(), beats.end(), [&](double t) {
        return t >= double(restart + 4000) && t <= double(restart + 125000);
    });
    EXPECT_NEAR(double(k.N_RR), double(within - 1), 2.0);
    double start = 0;
    // first = 2 skips the late first interval. The run's opening beat must fall 4 to 6 s after the
    // restart.
    expectSeriesOfTheTrueBeats(k, beats, 2, &start);
    EXPECT_GE(start, double(restart + 4000));
    EXPECT_LE(start, double(restart + 6000));
}

TEST(TestingWindow, AnUnpluggedDeviceStopsTheWindowForGoodAndKeepsTheMessage) {
    // Electrodes off for the first 40 s: poor-signal warnings come; the device goes at 17 s,
    // before the warning's timer would put its own message back.
    RecordingFixture f("sim:preset=plain,hr=70,leadsOff=40,unplug=17,seed=5");
    const auto patient = f.addPatient();
    auto w = f.openWindow(patient.record);
    w->button("START")->click();
    // Waits up to 16.5 s for the warning icon, which is before the unplugging at 17 s.
    ASSERT_TRUE(f.runUntil([&] { return w->warningIcon()->isVisibleTo(w.get()); }, 16500));
    EXPECT_TRUE(w->messageLine()->text().startsWith("Низкое качество записи ЭКГ. ("));
    // The device error must come within 3 s of that.
    ASSERT_TRUE(f.runUntil([&] { return w->messageLine()->text() == "Ошибка устройства."; }, 3000));
    // Eight more seconds pass, which is longer than the warning's timer, and the error must still
    // be showing.
    f.run(8000);
    EXPECT_EQ(w->messageLine()->text(), "Ошибка устройства.") << "the message stays";
    EXPECT_EQ(colorOf(w->messageLine()), QColor(255, 0, 0));
    EXPECT_FALSE(w->button("START")->isEnabled()) << "no Stop that does nothing";
    EXPECT_EQ(platform::testing::shownCaption(w->button("START")->text()), "Старт");
    EXPECT_FALSE(w->button("OPTIONS")->isEnabled());
    EXPECT_FALSE(w->button("OK")->isEnabled());
    EXPECT_EQ(pulvek::processState().LIBRARYISLOADED, 0);
    // No test was recorded, so closing asks nothing.
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f.desktop.shown().empty()) << "nothing to save, nothing asked";
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 0);
}

// In every case the window shows the red message and leaves only CANCEL enabled. In the third case
// another surface has already initialised the library and started a recording. That case checks
// that closing this window leaves that library loaded, with the PATIENTSEX value of 2 passed at
// its initialisation and its recording still running.
TEST(TestingWindow, ALibraryThatDoesNotLoadLeavesOnlyClosing) {
    struct Case {
        const char* what;
        const char* device;
        bool loadedElsewhere;
        const char* message;
    };
    const Case cases[] = {
        {"no device attached", "none", false,
         "Устройство не обнаружено. Нажмите кнопку <Закрыть>. Подключите устройство. "
         "Повторите обследование."},
        {"a setting that names no device", "sim:hr=1000", false,
         "Устройство не обнаружено. Нажмите кнопку <Закрыть>. Подключите устройство. "
         "Повторите обследование."},
        {"loaded by another window", "sim", true, "DLL alredy loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFixture f(c.device);
        const auto patient = f.addPatient();
        // Another window's recording, with panels of its own.
        platform::DrawingSurface other;
        other.setFixedSize(400, 200);
        QWidget* otherTrace = other.addPanel(QRect(5, 5, 390, 150), Qt::black);
        QWidget* otherProgress = other.addPanel(QRect(5, 170, 390, 20), Qt::gray);
        if (c.loadedElsewhere) {
            // The host must be prepared before the other surface's InitialKorvanLibrary call can
            // return 0.
            ASSERT_TRUE(f.host.prepare());
            ASSERT_EQ(InitialKorvanLibrary(f.windows.registerWindow(&other),
                                           f.windows.registerWindow(otherTrace),
                                           f.windows.registerWindow(otherProgress), 2, 50),
                      0);
            StartTesting(0);
        }
        auto w = f.openWindow(patient.record);
        EXPECT_EQ(w->messageLine()->text(), c.message);
        EXPECT_TRUE(w->messageLine()->isVisibleTo(w.get()));
        EXPECT_EQ(colorOf(w->messageLine()), QColor(255, 0, 0));
        EXPECT_FALSE(w->button("START")->isEnabled());
        EXPECT_TRUE(w->button("CANCEL")->isEnabled());
        f.run(1000);
        w->button("CANCEL")->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(f.desktop.shown().empty());
        // This reference to the process state is read after the window has closed.
        const auto& s = pulvek::processState();
        EXPECT_EQ(s.LIBRARYISLOADED, c.loadedElsewhere ? 1 : 0)
            << "the other window's library stays loaded";
        if (c.loadedElsewhere) {
            EXPECT_EQ(s.PATIENTSEX, 2) << "and keeps its patient";
            EXPECT_EQ(s.MONITOR, 0) << "and its recording";
            // Unloads the other surface's library so that the next case's fixture starts with
            // nothing loaded.
            KillKorvanLibrary();
        }
    }
}

// After a usable test, closing asks a Yes/No/Cancel question with Yes as the default. Yes stores
// and closes, No closes without storing, and Cancel keeps the window and its waiting result.
TEST(TestingWindow, ClosingAfterAUsableTestAsksWhetherToSave) {
    struct Case {
        const char* what;
        desktop::MessageButton answer;
        bool closed, stored;
    };
    const Case cases[] = {
        {"yes saves and closes", desktop::MessageButton::Yes, true, true},
        {"no closes without saving", desktop::MessageButton::No, true, false},
        {"cancel stays", desktop::MessageButton::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFixture f;
        const auto patient = f.addPatient();
        auto w = f.openWindow(patient.record);
        w->button("START")->click();
        f.run(500);
        // 114 of 120 s covered is 95 %.
        endTestWith(series(114000));  // 95 %: usable
        ASSERT_TRUE(finished(*w));
        EXPECT_EQ(w->messageLine()->text(), "Обследование успешно завершено.");
        f.desktop.queue(c.answer);
        w->reject();
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        const desktop::MessageBoxRequest& ask = f.desktop.shown()[0];
        EXPECT_EQ(ask.text, "Результаты тестирования не сохранены ! Сохранить ?");
        EXPECT_EQ(ask.caption, "Корван-Трево");
        EXPECT_EQ(ask.icon, desktop::MessageIcon::Question);
        EXPECT_EQ(ask.buttons, desktop::MessageButton::Yes | desktop::MessageButton::No |
                                   desktop::MessageButton::Cancel);
        EXPECT_EQ(ask.defaultButton, desktop::MessageButton::Yes);
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER),
                  c.stored ? 1 : 0);
        // After Cancel the result still waits. The next close asks again, and No then closes the
        // window.
        if (!c.closed) {
            EXPECT_TRUE(w->model().testComplete());
            f.desktop.queue(desktop::MessageButton::No);
            w->reject();
            EXPECT_EQ(f.desktop.shown().size(), 2u) << "the question comes again";
            EXPECT_FALSE(w->isVisible());
        }
    }
}

// Every way of closing the window while a test records asks first; "No" leaves the test
// recording on to its end, "Yes" drops it. While only monitoring nothing is asked.
TEST(TestingWindow, ClosingWhileATestRecordsAsksBeforeAbandoningIt) {
    // Three ways of closing, each answered No and Yes. Nine seconds in, monitor() is 0 because the
    // test is recording. The question has Yes/No buttons with No as the default.
    struct Case {
        const char* what;
        std::function<void(TestingWindow&)> close;
        desktop::MessageButton answer;
    };
    const auto closeButton = [](TestingWindow& w) { w.button("CANCEL")->click(); };
    const auto escape = [](TestingWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); };
    const auto closeBox = [](TestingWindow& w) { w.close(); };
    const Case cases[] = {
        {"Закрыть, no", closeButton, desktop::MessageButton::No},
        {"Esc, no", escape, desktop::MessageButton::No},
        {"close box, no", closeBox, desktop::MessageButton::No},
        {"Закрыть, yes", closeButton, desktop::MessageButton::Yes},
        {"Esc, yes", escape, desktop::MessageButton::Yes},
        {"close box, yes", closeBox, desktop::MessageButton::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFixture f;
        const auto patient = f.addPatient();
        auto w = f.openWindow(patient.record);
        w->button("START")->click();
        f.run(9000);
        ASSERT_EQ(w->model().monitor(), 0);
        f.desktop.queue(c.answer);
        c.close(*w);
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        const desktop::MessageBoxRequest& ask = f.desktop.shown()[0];
        EXPECT_EQ(ask.text, "Обследование не завершено. Прервать?");
        EXPECT_EQ(ask.caption, "Корван-Трево");
        EXPECT_EQ(ask.icon, desktop::MessageIcon::Question);
        EXPECT_EQ(ask.buttons, desktop::MessageButton::Yes | desktop::MessageButton::No);
        EXPECT_EQ(ask.defaultButton, desktop::MessageButton::No);
        // Yes closes the window at once; no result is kept and nothing is stored.
        if (c.answer == desktop::MessageButton::Yes) {
            EXPECT_FALSE(w->isVisible());
            EXPECT_FALSE(finished(*w));
            EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 0);
            continue;
        }
        // The test records on, and ends as a test does.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->model().monitor(), 0);
        EXPECT_EQ(platform::testing::shownCaption(w->button("START")->text()), "Стоп");
        ASSERT_TRUE(f.runUntil([&] { return finished(*w); }, 130000));
        EXPECT_TRUE(w->model().testComplete());
    }

    // Monitoring, before a test and after one was stopped: the window closes without a word.
    for (const bool stoppedOne : {false, true}) {
        SCOPED_TRACE(stoppedOne ? "after a stopped test" : "before a test");
        RecordingFixture f;
        const auto patient = f.addPatient();
        auto w = f.openWindow(patient.record);
        if (stoppedOne) {
            w->button("START")->click();
            f.run(3000);
            w->button("START")->click();
        }
        f.run(1000);
        w->button("CANCEL")->click();
        EXPECT_TRUE(f.desktop.shown().empty());
        EXPECT_FALSE(w->isVisible());
    }
}

// The index insert fails after the record and BLOB went in, yet the patient has no examination. So
// all three inserts stand or fall together. Each failed save adds a report with the exclamation
// icon.
TEST(TestingWindow, AFailedSaveIsReportedKeepsTheResultAndAsksAgain) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    auto w = f.openWindow(patient.record);
    w->button("START")->click();
    f.run(500);
    endTestWith(series(118000));
    ASSERT_TRUE(w->button("OK")->isEnabled());
    // The disk refuses the examination's indices, after its record and BLOB went in.
    ASSERT_TRUE(dictionary::testing::refuseWrites(f.paths().inspection,
                                                  "INSERT ON inspection_indices", "disk full"));
    w->button("OK")->click();
    ASSERT_EQ(f.desktop.shown().size(), 1u) << "the failure is reported";
    EXPECT_EQ(f.desktop.shown()[0].icon, desktop::MessageIcon::Exclamation);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->model().testComplete()) << "the result still waits to be saved";
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 0)
        << "nothing half-written";

    // Closing asks again; "Yes" fails again and the window stays.
    f.desktop.queue(desktop::MessageButton::Yes);
    w->reject();
    // Three messages so far: the first failure, the close question, and the second failure.
    ASSERT_EQ(f.desktop.shown().size(), 3u);
    EXPECT_EQ(f.desktop.shown()[1].text, "Результаты тестирования не сохранены ! Сохранить ?");
    EXPECT_TRUE(w->isVisible());

    // The disk has room again: the next "Yes" stores it.
    ASSERT_TRUE(dictionary::testing::allowWrites(f.paths().inspection));
    f.desktop.queue(desktop::MessageButton::Yes);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 1);
    // Once stored, the window no longer holds a waiting result.
    EXPECT_FALSE(w->model().testComplete());
}

// A series covering 60 of 120 s gives a quality of 50. The message shows " 50.0%", "Сохранить"
// stays disabled, and the comment keeps only the operator's text and the quality line, each ended
// by CRLF. Closing asks nothing and stores nothing.
TEST(TestingWindow, AnUnusableTestKeepsOnlyTheQualityLineAndClosesWithoutAsking) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    auto w = f.openWindow(patient.record);
    w->comment()->setPlainText("Тремор");
    w->button("START")->click();
    f.run(500);
    endTestWith(series(60000));  // half the test covered: q = 50
    ASSERT_TRUE(finished(*w));
    EXPECT_EQ(w->messageLine()->text(),
              "Обследование завершено. Неудовлетворительное качество записи ЭКГ. ( 50.0%)");
    EXPECT_EQ(colorOf(w->messageLine()), QColor(255, 0, 0));
    EXPECT_FALSE(w->button("OK")->isEnabled());
    const std::string summary = "Тремор\r\nНеудовлетворительное качество записи ЭКГ. ( 50.0%)\r\n";
    EXPECT_EQ(w->record().COMMENT, summary);
    // This window was opened for the registry, so importGroup.COMMENT stays empty.
    EXPECT_EQ(f.session.globals().importGroup.COMMENT, "") << "the registry's, not a caller's";
    EXPECT_EQ(w->finishedTest()->group->VALIDTESTING, 50);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f.desktop.shown().empty());
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 0);
}

TEST(TestingWindow, TheMessageLineForEveryLibraryEvent) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::intptr_t lParam;
        QString text;
        QColor color;
        bool icon;
        QString rr;
    };
    const QColor red(255, 0, 0), green(0, 128, 0);
    // Each row is a library message code with its lParam, followed by the line, colour, icon and
    // RR text the window must show. A new interval only fills the readout and leaves
    // "Автонастройка..." in place. The spare code changes nothing visible.
    const Case cases[] = {
        {"detection armed", 1033, 0, "Процесс обследования...", green, false, ""},
        {"a new interval", 1031, 848, "Автонастройка...", green, false, "848 мс."},
        {"poor signal", 1032, 3, "Низкое качество записи ЭКГ. ( 3)", red, true, ""},
        {"device error", 1030, 0, "Ошибка устройства.", red, false, ""},
        {"fatal", 1028, 0, "TestFatal.", red, false, ""},
        {"spare", 1029, 0, "Автонастройка...", green, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFixture f;
        const auto patient = f.addPatient();
        auto w = f.openWindow(patient.record);
        w->button("START")->click();
        // As the library posts it, to the window's client area.
        ASSERT_TRUE(f.windows.postMessage(w->clientHandle(), c.message, 0, c.lParam));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(w->messageLine()->text(), c.text);
        EXPECT_EQ(colorOf(w->messageLine()), c.color);
        EXPECT_TRUE(w->messageLine()->isVisibleTo(w.get()));
        EXPECT_EQ(w->warningIcon()->isVisibleTo(w.get()), c.icon);
        EXPECT_EQ(w->rrValue()->text(), c.rr);
        // The poor-signal warning holds for 3000 ms on the timers: unchanged at 2990, then green
        // "Процесс обследования..." at 3000.
        if (c.icon) {
            // The message stands right of the icon.
            EXPECT_GE(w->messageLine()->x(), w->warningIcon()->x() + w->warningIcon()->width() - 2);
            // Three seconds later the warning gives way.
            f.timers.advance(2990);
            EXPECT_EQ(w->messageLine()->text(), c.text);
            f.timers.advance(10);
            EXPECT_EQ(w->messageLine()->text(), "Процесс обследования...");
            EXPECT_EQ(colorOf(w->messageLine()), green);
        }
        // Stopping the test hides the warning icon.
        w->button("START")->click();
        EXPECT_FALSE(w->warningIcon()->isVisibleTo(w.get()));
    }
}

// The readout has room for four digits: every interval up to 9999 ms shows whole, and one it
// cannot hold (a pause of ten seconds after a lost lead, a value no interval has) shows the
// overflow marks instead of a number that is not the interval.
TEST(TestingWindow, TheRrReadoutShowsUpToFourDigits) {
    struct Case {
        std::intptr_t lParam;
        QString shown;
    };
    // Values from 1 to 9999 show as numbers. Zero leaves the readout empty. Negative values,
    // values above 9999, and a value beyond the 32-bit range show "####".
    const Case cases[] = {
        {7, "7 мс."},
        {848, "848 мс."},
        {9999, "9999 мс."},
        {10000, "#### мс."},
        {123456, "#### мс."},
        {-5, "#### мс."},
        {std::intptr_t(std::numeric_limits<std::int32_t>::max()) + 849, "#### мс."},
        {0, ""},
    };
    RecordingFixture f;
    const auto patient = f.addPatient();
    auto w = f.openWindow(patient.record);
    w->show();
    w->button("START")->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lParam);
        ASSERT_TRUE(f.windows.postMessage(w->clientHandle(), 1031, 0, c.lParam));
        QCoreApplication::sendPostedEvents();
        // The readout keeps the last text until the next message, so each case is checked right
        // after its own message.
        EXPECT_EQ(w->rrValue()->text(), c.shown);
        // The text fits the field as the window lays it out.
        EXPECT_LE(w->rrValue()->fontMetrics().horizontalAdvance(c.shown),
                  w->rrValue()->contentsRect().width());
    }
    w->button("START")->click();
}

// spyOnFilters records the library's filter calls. The device stops before the settings dialog
// opens, then HF, WF and AF are set and the device starts again. When cancelled, the same calls
// carry the old values 0.5 and 50 and the globals stay unchanged. The INI file gets the values on
// closing, and the applied values only when applied.
TEST(TestingWindow, NewFilterSettingsReachTheRunningFilters) {
    struct Case {
        const char* what;
        bool apply;
    };
    for (const Case& c : {Case{"applied", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.what);
        RecordingFixture f;
        f.spyOnFilters = true;
        const auto patient = f.addPatient();
        const dictionary::settings::FilterSettings before = f.session.globals().filters;
        auto w = f.openWindow(patient.record);
        ASSERT_NE(f.spy(), nullptr);
        f.run(1000);
        // Calls made while the window opened are dropped, so only those caused by OPTIONS are
        // compared.
        f.spy()->calls.clear();
        f.desktop.onExec = [&](QDialog& d) {
            auto* card = qobject_cast<SetupCardDialog*>(&d);
            if (!card) return false;
            EXPECT_EQ(f.spy()->calls, std::vector<std::string>{"Stop"})
                << "the device stops for the dialog";
            card->findChild<QDoubleSpinBox*>("LOC:HF_PARAM4")->setValue(1.25);
            card->findChild<QSpinBox*>("LOC:AF_PARAM3")->setValue(60);
            // setChecked changes the flags without a click, and the applied values still follow
            // them.
            card->flag("LOC:WF_BYTE")->setChecked(false);
            card->flag("LOC:BF_BYTE")->setChecked(true);
            if (c.apply)
                card->accept();
            else
                card->reject();
            return c.apply;
        };
        w->button("OPTIONS")->click();
        if (c.apply) {
            EXPECT_EQ(f.spy()->calls,
                      (std::vector<std::string>{"Stop", "HFSet 1000 0 1.25", "WFSet 1000 100 0",
                                                "AFSetEx 1000 60", "Start"}));
            EXPECT_EQ(f.session.globals().filters.HF_PARAM4, 1.25);
            EXPECT_EQ(f.session.globals().filters.AF_PARAM3, 60);
            EXPECT_EQ(pulvek::processState().WF_BYTE, 0) << "switched off at once";
            EXPECT_EQ(pulvek::processState().AF_PARAM3, 60);
            EXPECT_EQ(pulvek::processState().BF_BYTE, 1)
                << "the Butterworth settings go along although nothing filters with them";
        } else {
            EXPECT_EQ(f.spy()->calls,
                      (std::vector<std::string>{"Stop", "HFSet 1000 0 0.5", "WFSet 1000 100 0",
                                                "AFSetEx 1000 50", "Start"}))
                << "the filters keep their parameters";
            EXPECT_EQ(f.session.globals().filters, before);
        }
        // The trace goes on with the device running.
        w->button("START")->click();
        // After the dialog the device runs again, so a new interval must appear within 8 s.
        EXPECT_TRUE(f.runUntil([&] { return !w->rrValue()->text().isEmpty(); }, 8000));
        w->button("START")->click();
        w->reject();
        EXPECT_EQ(f.settings.readFilters().HF_PARAM4, c.apply ? 1.25 : before.HF_PARAM4);
        EXPECT_EQ(f.settings.readFilters().WF_BYTE, c.apply ? 0 : 1);
        EXPECT_EQ(f.settings.readFilters().BF_BYTE, c.apply ? 1 : 0);
    }
}

// Trace settings {2, 3, 0} open the window with sweep 2, amplitude 3 and signal type 0 checked,
// which the library takes as MODA 7 and FACTOR 4. After the clicks it must hold MODA 12 and FACTOR
// 2. Reading back gives {3, 2, 2}, so the fields go sweep, amplitude, type.
TEST(TestingWindow, ScaleLeadAndTraceChoicesReachTheLibraryAndAreKept) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    (void)f.settings.writeTrace({2, 3, 0}, true);
    auto w = f.openWindow(patient.record);
    const auto& s = pulvek::processState();
    EXPECT_TRUE(w->sweep()->button(2)->isChecked());
    EXPECT_TRUE(w->amplitude()->button(3)->isChecked());
    EXPECT_TRUE(w->signalType()->button(0)->isChecked());
    EXPECT_TRUE(w->lead()->button(1)->isChecked()) << "lead I until the operator chooses";
    EXPECT_EQ(s.MODA, 7);
    EXPECT_EQ(s.FACTOR, 4);
    EXPECT_EQ(s.GTYPE, 0);
    EXPECT_EQ(s.CURRENTCHANNEL, 1);

    w->amplitude()->button(2)->click();
    w->sweep()->button(3)->click();
    w->signalType()->button(2)->click();
    w->lead()->button(5)->click();
    EXPECT_EQ(s.FACTOR, 2);
    EXPECT_EQ(s.MODA, 12);
    EXPECT_EQ(s.GTYPE, 2);
    EXPECT_EQ(s.CURRENTCHANNEL, 5);
    // The lead is kept in the session's globals, not in the trace settings, and the next window
    // opens on it.
    EXPECT_EQ(f.session.globals().currentChannel, 5) << "kept for the next recording of the run";
    w->button("START")->click();
    EXPECT_FALSE(w->lead()->button(2)->isEnabled()) << "the lead is fixed while recording";
    w->button("START")->click();
    w->reject();
    EXPECT_EQ(f.settings.readTrace(), (dictionary::settings::TraceSettings{3, 2, 2}));

    auto again = f.openWindow(patient.record);
    EXPECT_TRUE(again->lead()->button(5)->isChecked());
    again->reject();
}

TEST(TestingWindow, ThePatientPanel) {
    RecordingFixture f;
    auto patient = f.addPatient("00002/07/П", dictionary::dayNumber(1961, 2, 3));
    {
        auto w = f.openWindow(patient.record);
        EXPECT_FALSE(w->photo()->isVisibleTo(w.get())) << "no photo, no picture";
        EXPECT_EQ(w->findChild<QLabel*>("PERS:FIRSTNAME")->text(), "Иванов");
        EXPECT_EQ(w->findChild<QLabel*>("PERS:BIRTHDAY")->text(), "Дата рождения: 03.02.1961");
        // Born 03.02.1961 and tested on 14.03.2007 by the fixture's clock gives 46 whole years.
        EXPECT_EQ(pulvek::processState().PATIENTAGE, 46) << "whole years at the test";
        w->reject();
    }
    // A PNG is encoded in memory as the patient's photo, and the panel must then show it.
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    patient.record.PHOTO = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    auto w = f.openWindow(patient.record);
    EXPECT_TRUE(w->photo()->isVisibleTo(w.get()));
    EXPECT_EQ(w->photo()->geometry(), QRect(2, 2, 100, 124)) << "two pixels inside its panel";
    w->reject();
}

// One examination with its analysis is stored directly. No at the delete question keeps it. Yes
// removes its record, BLOB and indices, and readBlob then gives an error rather than an empty
// value. Deleting opens no dialog.
TEST(TestingWindow, DeletingAnExaminationFromTheRegistryAsksFirstAndTakesItsAnalysis) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    std::vector<std::uint8_t> korvan(pulvek::kKorvanGroupBytes),
        extremum(pulvek::kExtremumGroupBytes);
    const FinishedTest t = copyFinishedTest(korvan.data(), extremum.data());
    dictionary::InspectionRecord r = primeExamination(patient.record.NUMBER, 75000, 1, {});
    const dictionary::RowId id = *f.tables().inspections().insert(r, &t.analysis);
    shell::Services registryServices(f.session);
    shell::EntryPoints entries;
    entries.deleteExamination = [&f](QWidget* parent, dictionary::Session& tables,
                                     dictionary::RowId exam) {
        return deleteExamination(f.services, parent, tables, exam);
    };
    std::unique_ptr<registry::PersonsTable> registry(
        registry::PersonsTable::open(registryServices, entries));
    registry->show();
    registry->patients()->selectRow(0);
    ASSERT_EQ(registry->examinations()->browseModel()->rowCount(), 1);
    f.desktop.queue(desktop::MessageButton::No);
    registry->button("DELETE")->click();
    EXPECT_EQ(f.desktop.shown().back().text, "Вы действительно хотите удалить выделенную запись?");
    EXPECT_EQ(registry->examinations()->browseModel()->rowCount(), 1);
    f.desktop.queue(desktop::MessageButton::Yes);
    registry->button("DELETE")->click();
    EXPECT_EQ(registry->examinations()->browseModel()->rowCount(), 0);
    EXPECT_FALSE(f.tables().inspections().fetch(id)->has_value());
    EXPECT_FALSE(f.tables().inspections().readBlob(id));
    EXPECT_FALSE(f.tables().inspections().readIndices(id)->has_value());
    EXPECT_EQ(f.desktop.dialogsRun, 0) << "no window opens";
}

// An imported signal (the first 305 s of a real ECG) is recorded without a device: the file
// is asked for when the window opens, the test runs on the imported samples, and the stored
// examination holds the very intervals the library finds in that file on its own.
TEST(TestingWindow, AnImportedSignalIsAnalysedAndStoredWithoutADevice) {
    // Skipped when the ECG file is not there. The stored blob is split into its two byte groups,
    // and the Korvan group is read as the expected analysis.
    const fs::path file = fs::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100" / "100-first305s.Hrv";
    const fs::path golden =
        fs::path(KORVAN_SOURCE_DIR) / "pulvek" / "tests" / "golden" / "mitdb100-import-5min.blob";
    if (!fs::exists(file)) GTEST_SKIP() << "no real ECG at " << file;
    const std::string bytes = slurp(golden);
    std::vector<std::uint8_t> want(bytes.begin(), bytes.end());
    std::array<std::uint8_t, pulvek::kKorvanGroupBytes> kBytes{};
    std::array<std::uint8_t, pulvek::kExtremumGroupBytes> eBytes{};
    ASSERT_TRUE(pulvek::splitAnalysisBlob(want, kBytes, eBytes)) << golden;
    pulvek::KorvanGroup expected;
    pulvek::readBytes(kBytes, expected);

    // No device. The options select the imported test, and the file path is queued as the answer
    // to the file dialog the window opens.
    RecordingFixture f("none");
    const auto patient = f.addPatient();
    f.session.globals().options.testingType = 11;
    f.session.globals().options.testingTimeByte = 1;
    // The library's own run had the device filters off; with them on the intervals move by
    // a millisecond here and there.
    f.session.globals().filters.HF_BYTE = 0;
    f.session.globals().filters.WF_BYTE = 0;
    f.session.globals().filters.AF_BYTE = 0;
    f.ui.fileAnswers.push_back(file.string());
    auto w = f.openWindow(patient.record);
    ASSERT_EQ(f.ui.fileDialogTitles, std::vector<std::string>{"Import file"});
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    // The import box must be the only box shown, and its text must start with the completion line.
    EXPECT_EQ(f.ui.boxes[0].text.rfind("Import of a file is successfully completed. 3", 0), 0u)
        << f.ui.boxes[0].text;
    EXPECT_TRUE(w->button("START")->isEnabled()) << "no device is needed for an imported signal";
    EXPECT_NE(w->messageLine()->text(), QString::fromUtf8("DLL alredy loaded."));

    w->button("START")->click();
    // Allows 320 s of virtual time for the 300 s imported test.
    ASSERT_TRUE(f.runUntil([&] { return finished(*w); }, 320000));
    EXPECT_EQ(w->messageLine()->text(), "Обследование успешно завершено.");
    w->button("OK")->click();
    const dictionary::RowId stored = w->storedId().value_or(0);
    ASSERT_NE(stored, 0);

    auto groups = f.tables().inspections().readAnalysis(stored);
    ASSERT_TRUE(groups && groups->korvan);
    const pulvek::KorvanGroup& k = *groups->korvan;
    EXPECT_EQ(k.TESTINGTIME, 300000);
    // Every interval and beat type must equal the reference exactly, not within a tolerance, so
    // the count is checked first and the loops stop at the first difference.
    ASSERT_EQ(k.N_RR, expected.N_RR);
    for (std::int32_t i = 1; i <= k.N_RR; ++i)
        ASSERT_EQ(k.RR[std::size_t(i)], expected.RR[std::size_t(i)]) << "interval " << i;
    ASSERT_EQ(k.N_RR_M, expected.N_RR_M);
    for (std::int32_t i = 1; i <= k.N_RR_M; ++i)
        ASSERT_EQ(k.TYPERR_M[std::size_t(i)], expected.TYPERR_M[std::size_t(i)]) << "beat " << i;
    EXPECT_EQ(k.MATO, expected.MATO);
}
