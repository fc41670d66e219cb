// The program's answer to a calling program, run in the test's process: what each request
// starts, what is refused, where the tables are, and the reply the frame sends as it closes.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <optional>

#include "dictionary/dates.h"
#include "exam/reply.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/requests/delete_all_window.h"
#include "korvan/requests/testing/program.h"
#include "platform/testing/captions.h"

namespace korvan::requests::testing {
namespace {

// Written into the requests' Resdate and Restime and into the seeded examinations, so a reply can
// be checked for carrying them back.
constexpr std::int32_t kDate = 81484;    // 01.02.2024
constexpr std::int32_t kTime = 3780001;  // 10:30:00

// The reply of a closed frame, as the caller receives it.
std::optional<ReceivedReply> replyOf(CallerThread& listener) {
    // The outcome of the wait is not needed: reply() is empty if nothing arrived, which the
    // caller's assertion reports.
    listener.waitForReply(3000);
    return listener.reply();
}

// Requests 1 and 6 refuse a number no patient has; requests 2 and 3 find no examination for
// it and say no more than that.
TEST(Requests, ARequestForAnUnknownPatientIsRefusedAndNothingIsDone) {
    struct Case {
        std::int32_t request;
        const char* number;
    };
    // "00001/24/П-1" begins with a registered number: cut to the field it would name him.
    const Case cases[] = {{1, "77777/77/Х"},
                          {2, "77777/77/Х"},
                          {3, "77777/77/Х"},
                          {6, "77777/77/Х"},
                          {6, "00001/24/П-1"},
                          {3, "00001/24/П-1"},
                          {6, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + " " + c.number);
        // A fresh folder per case, so one case's deletion cannot change the next.
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.addExamination("00001/24/П", kDate, kTime);
        folder.tables.closeSession();
        // A handle of its own for each case, so each listener has its own socket.
        const std::int32_t handle = freshHandle();
        // The listener must be up before the request file names its handle, as a real caller would
        // be.
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        folder.writeRequest(handle, c.request, c.number, kDate, kTime);
        Program p(folder);
        p.start();
        // The fake desktop records each message instead of showing it; exactly one is expected.
        ASSERT_EQ(p.desktop.shown().size(), 1u);
        EXPECT_EQ(p.desktop.shown()[0].caption, "Дорсен");
        // Requests 2 and 3 name an examination and answer with an information icon; 1 and 6 name
        // the patient with an exclamation mark.
        const bool examinationRequest = c.request == 2 || c.request == 3;
        EXPECT_EQ(p.desktop.shown()[0].text,
                  examinationRequest
                      ? QStringLiteral("Запись не найдена !")
                      : QStringLiteral("Пациент с регистрационным номером «%1» не найден. Запрос "
                                       "не выполнен.")
                            .arg(QString::fromUtf8(c.number)));
        EXPECT_EQ(p.desktop.shown()[0].icon, examinationRequest
                                                 ? desktop::MessageIcon::Information
                                                 : desktop::MessageIcon::Exclamation);
        EXPECT_TRUE(p.frameClosed()) << "the program ends by itself";
        EXPECT_EQ(p.frame->findChildren<QDialog*>().size(), 0u) << "no window was opened";
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply);
        // wParam 0 means no completed test; a finished recording sends the frame's window handle
        // instead.
        EXPECT_EQ(reply->wParam, 0u);
        ASSERT_TRUE(reply->group());
        EXPECT_EQ(reply->group()->REZULT122, (std::array<double, 12>{}));
        // Request 1 dates its record by the moment of the request, as the recording test shows, so
        // only the other requests echo the written date and time.
        if (c.request != 1) {
            EXPECT_EQ(reply->group()->RESDATE, kDate);
            EXPECT_EQ(reply->group()->RESTIME, kTime);
        }
        // The registered patient's examination is untouched in every case.
        folder.tables.expectWhole("00001/24/П", 1);
    }
}

// An examination stays in the tables when its patient has gone from them (another
// workstation's registry, a copied data folder): request 2 still shows it, the identity blank,
// and request 3 still deletes it; neither says anything about the patient.
TEST(Requests, AnExaminationWhosePatientIsNotRegisteredIsStillShownOrDeleted) {
    for (const std::int32_t request : {2, 3}) {
        SCOPED_TRACE(request);
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.addExamination("00001/24/П", kDate, kTime);
        // The orphan carries an analysed blob and its own comment, so the results window can be
        // told apart from the registered patient's examination with the same date and time.
        folder.tables.addExamination("77777/77/Х", kDate, kTime, &analysedBlob(), "Сирота");
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        folder.writeRequest(handle, request, "77777/77/Х", kDate, kTime);
        Program p(folder);
        p.start();
        // A missing patient is not reported for an examination request.
        EXPECT_TRUE(p.desktop.shown().empty());
        if (request == 2) {
            auto* w = p.frame->findChild<results::ResultsWindow*>();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->comment()->toPlainText(), "Сирота") << "that examination, not another";
            // Identity fields are found by object name and must be empty for a patient who is not
            // registered.
            for (const char* field : {"FIRSTNAME", "SECONDNAME", "LASTNAME", "BIRTHDAY"}) {
                auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(field));
                ASSERT_NE(e, nullptr) << field;
                EXPECT_EQ(e->text().trimmed(), "") << field;
            }
            // Lets any queued close happen before checking that the frame is still there.
            QCoreApplication::processEvents();
            EXPECT_TRUE(p.frame->isVisible()) << "the window stays until the operator closes it";
            // Closing the requested window is what ends the program.
            w->reject();
        }
        EXPECT_TRUE(p.frameClosed());
        EXPECT_EQ(folder.tables.examinationsOf("77777/77/Х"), request == 3 ? 0 : 1);
        folder.tables.expectWhole("00001/24/П", 1);
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply && reply->group());
        EXPECT_EQ(reply->wParam, 0u);
    }
}

TEST(Requests, AnUnknownPatientOfRequestSevenIsNotPreselectedAndTheProgramStays) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    // One folder serves both numbers; each writeRequest replaces the request file. Handle 0 means
    // no caller listens.
    for (const char* number : {"77777/77/Х", "00001/24/П"}) {
        folder.writeRequest(0, 7, number);
        Program p(folder);
        p.start();
        const bool known = std::string(number) == "00001/24/П";
        EXPECT_EQ(p.desktop.shown().size(), known ? 0u : 1u) << number;
        EXPECT_EQ(p.retro.state().requestedPatient,
                  known ? std::optional<std::string>(number) : std::nullopt);
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.frame->isVisible()) << "request 7 leaves the program to the operator";
    }
}

TEST(Requests, WithoutAProcedureTheProgramStaysAndRepliesWhenTheOperatorEnds) {
    // 7 preselects, any other number does nothing, 0 is an interactive start: each replies once
    // the operator ends the program, with nothing recorded.
    for (const std::int32_t number : {7, 5, 0}) {
        SCOPED_TRACE(number);
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        folder.writeRequest(handle, number, "00001/24/П", kDate, kTime);
        Program p(folder);
        p.start();
        EXPECT_TRUE(p.desktop.shown().empty());
        // A request is active for 7 and 5 but not for 0, which starts as if no request file
        // existed.
        EXPECT_EQ(p.session.requestActive(), number != 0);
        EXPECT_EQ(p.retro.state().requestedPatient.has_value(), number == 7);
        EXPECT_EQ(p.frame->findChildren<QDialog*>().size(), 0u);
        EXPECT_TRUE(p.frame->mdiArea()->subWindowList().isEmpty());
        // The reply goes out only when the program closes.
        EXPECT_FALSE(listener.waitForReply(200)) << "nothing before the end";
        // Nothing was recorded, so closing asks nothing and succeeds.
        EXPECT_TRUE(p.frame->close());
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply && reply->group());
        EXPECT_EQ(reply->wParam, 0u);
        EXPECT_EQ(reply->group()->RESDATE, kDate);
        EXPECT_EQ(reply->group()->RESTIME, kTime);
    }
}

TEST(Requests, TheTablesAreWhereTheRequestSaysElseWhereTheSettingsFileSays) {
    // Two patient folders: the settings file names one, a request may name the other.
    WorkFolder folder;
    // A second set of tables under "Other", seeded the same way.
    Tables other(folder.root() / "Other");
    for (Tables* t : {&folder.tables, &other}) {
        t->addPatient("00001/24/П");
        t->addExamination("00001/24/П", kDate, kTime);
        t->closeSession();
    }
    // Other's DataBase1 gets the main folder's contents, so a request that sends WorkDir1 there
    // finds the same data as the settings file's folder.
    fs::copy(folder.root() / "DataBase1", folder.root() / "Other" / "DataBase1",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // A snapshot of the settings file's [Config], compared after both requests.
    const std::vector<std::string> config = sectionLines(folder.root() / "Korvan.INI", "Config");
    {
        // Without [Config] the settings file's folders, not the root of the file system.
        folder.writeRequest(0, 6, "00001/24/П");
        Program p(folder);
        p.start();
        // The tables path comes from the settings file's WorkDir, resolved under the work folder.
        EXPECT_EQ(p.session.globals().tables.inspection, folder.root() / "DataBase" / "Korvan.db");
        EXPECT_TRUE(p.frameClosed());
        EXPECT_EQ(folder.tables.examinationsOf("00001/24/П"), 0);
        other.expectWhole("00001/24/П", 1);
    }
    {
        // A [Config] in the request sends both folders to Other; there the examination is deleted,
        // not in the main folder.
        folder.writeRequest(0, 3, "00001/24/П", kDate, kTime,
                            "[Config]\nWorkDir=" + (folder.root() / "Other" / "DataBase").string() +
                                "\nWorkDir1=" + (folder.root() / "Other" / "DataBase1").string() +
                                "\n");
        Program p(folder);
        p.start();
        EXPECT_TRUE(p.frameClosed());
        EXPECT_EQ(other.examinationsOf("00001/24/П"), 0);
    }
    EXPECT_EQ(sectionLines(folder.root() / "Korvan.INI", "Config"), config)
        << "a request leaves [Config] of the settings file alone";
}

TEST(Requests, RequestThreeDeletesThatExaminationOrSaysThereIsNone) {
    struct Case {
        std::int32_t restime;
        bool found;
    };
    // The exact time deletes; a time 100 later matches nothing.
    for (const Case c : {Case{kTime, true}, Case{kTime + 100, false}}) {
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.addPatient("00002/24/П");
        folder.tables.addExamination("00001/24/П", kDate, kTime);
        folder.tables.addExamination("00001/24/П", kDate + 1, kTime);
        folder.tables.addExamination("00002/24/П", kDate, kTime);
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        folder.writeRequest(handle, 3, "00001/24/П", kDate, c.restime);
        Program p(folder);
        p.start();
        EXPECT_TRUE(p.frameClosed());
        if (c.found) {
            EXPECT_TRUE(p.desktop.shown().empty());
            // Only the examination with the requested date and time goes; the patient's next-day
            // examination stays, and so does the other patient's with the same date and time.
            EXPECT_EQ(folder.tables.datesOf("00001/24/П"), std::vector<std::int32_t>{kDate + 1});
        } else {
            ASSERT_EQ(p.desktop.shown().size(), 1u);
            EXPECT_EQ(p.desktop.shown()[0].text, "Запись не найдена !");
            EXPECT_EQ(p.desktop.shown()[0].caption, "Дорсен");
            EXPECT_EQ(p.desktop.shown()[0].icon, desktop::MessageIcon::Information);
            folder.tables.expectWhole("00001/24/П", 2);
        }
        folder.tables.expectWhole("00002/24/П", 1);
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply && reply->group());
        EXPECT_EQ(reply->wParam, 0u);
        // The reply carries the requested time whether or not an examination was found.
        EXPECT_EQ(reply->group()->RESTIME, c.restime);
    }
}

TEST(Requests, TheDeletionWindowShowsItsProgressAndStopsOnCancel) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    // Forty examinations, so one tick cannot finish them all.
    for (int k = 0; k < 40; ++k) folder.tables.addExamination("00001/24/П", kDate + k, kTime);
    folder.tables.closeSession();
    folder.writeRequest(0, 6, "00001/24/П");
    Program p(folder);
    p.start();
    // The QPointer turns null once the window is deleted, which the wait below relies on.
    QPointer<DeleteAllRecordsWindow> w = p.frame->findChild<DeleteAllRecordsWindow*>();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->parentWidget()), nullptr)
        << "a window of its own in the frame";
    EXPECT_EQ(w->windowTitle(), "Processing Records");
    EXPECT_EQ(w->statusLine()->text(), "Удаление записей");
    EXPECT_EQ(w->percentLine()->text(), "0% Completed");
    EXPECT_EQ(platform::testing::shownCaption(w->cancelButton()->text()), "Отменить");
    // A tick deletes a few: the rest waits for the next ones, which "Отменить" forestalls.
    w->tick();
    const std::int64_t deleted = w->run().deleted();
    ASSERT_GT(deleted, 0);
    ASSERT_LT(deleted, 40);
    // The same integer percent the run uses: for example 7 of 40 deleted gives 700/40 = 17.
    const int percent = int(deleted * 100 / 40);
    EXPECT_EQ(w->thermometer()->value(), percent);
    EXPECT_EQ(w->percentLine()->text(), QStringLiteral("%1% Completed").arg(percent));
    // Cancel stops the run between ticks; what is not yet deleted stays whole.
    w->cancelButton()->click();
    EXPECT_EQ(w->run().state(), DeleteAllRun::State::Stopped);
    EXPECT_TRUE(p.frameClosed()) << "the end of the process ends the program";
    // The window is deleted later than the frame closes, so the test waits for it.
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); })) << "the window has gone";
    folder.tables.expectWhole("00001/24/П", 40 - deleted);
    EXPECT_FALSE(sectionLines(folder.root() / "Korvan.INI", "DeleteAllRecords").empty())
        << "its place is kept";
}

// A usable test is reported with its channel values whether the operator saves it or closes
// the window and answers No to saving it; an unusable one is not reported. The simulated
// patient on the virtual clock gives the same test in every run, so the unsaved reply must
// carry the saved one's values.
TEST(Requests, ACompletedRecordingIsReportedWhetherSavedOrNot) {
    enum class End { Saved, ClosedWithoutSaving, Unusable };
    // The Saved pass must run first: its reply is kept here for the pass that closes without
    // saving.
    std::optional<dictionary::ImportGroup> savedReply;
    for (const End end : {End::Saved, End::ClosedWithoutSaving, End::Unusable}) {
        SCOPED_TRACE(int(end));
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        // Extra [PastParam] keys that request 1 alone reads into the recording's attributes.
        folder.writeRequest(handle, 1, "00001/24/П", kDate, kTime,
                            "Theme=Спорт\nGroupName=Группа\nFactorMode=2\n");
        Program p(folder);
        // Taken before start, since the record is dated by the moment of the request.
        const std::int32_t today = dictionary::today();
        p.start();
        auto* w = p.frame->findChild<recording::TestingWindow*>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(p.desktop.dialogsRun, 0) << "no pre-test dialog for a request";
        EXPECT_FALSE(w->isModal()) << "the frame's menu stays usable";
        EXPECT_EQ(w->record().RESDATE, today) << "dated by the moment of the request";
        EXPECT_EQ(w->record().THEME, "Спорт");
        EXPECT_EQ(w->record().GROUPNAME, "Группа");
        EXPECT_EQ(w->record().FACTORMODE, 2);
        w->comment()->setPlainText("Запрос");
        w->button("START")->click();
        // Advances the program by 500 ms after START so the test is running.
        p.step(500);
        // A 60000 ms test is judged unusable, as the reply's comment about ECG quality checks;
        // 114000 ms gives a usable one.
        Program::endTestCovering(end == End::Unusable ? 60000 : 114000);
        ASSERT_NE(w->finishedTest(), nullptr);
        // Both are taken while the frame and window still exist; the reply is compared with them
        // after the program closes.
        const std::uint32_t handleOfFrame = p.frame->windowHandle();
        const std::int32_t timeOfTest = w->record().RESTIME;
        switch (end) {
            case End::Saved:
                w->comment()->setPlainText(w->comment()->toPlainText() + "\nДописано");
                w->button("OK")->click();
                break;
            case End::ClosedWithoutSaving:
                // The operator is asked, as without a calling program, and says No.
                p.desktop.queue(desktop::MessageButton::No);
                w->reject();
                ASSERT_EQ(p.desktop.shown().size(), 1u);
                EXPECT_EQ(p.desktop.shown()[0].text,
                          "Результаты тестирования не сохранены ! Сохранить ?");
                break;
            case End::Unusable:
                w->reject();
                EXPECT_TRUE(p.desktop.shown().empty()) << "nothing to save, nothing asked";
                break;
        }
        EXPECT_TRUE(p.frameClosed());
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply && reply->group());
        const dictionary::ImportGroup g = *reply->group();
        EXPECT_EQ(g.RESDATE, today);
        auto stored = folder.tables.session().inspections().pageOfPatient("00001/24/П", 0, 10);
        ASSERT_TRUE(stored);
        if (end == End::Unusable) {
            EXPECT_EQ(reply->wParam, 0u);
            EXPECT_TRUE(stored->empty());
            EXPECT_EQ(g.REZULT122, (std::array<double, 12>{})) << "no channel values";
            // rfind(..., 0) == 0 checks that the comment begins with these words.
            EXPECT_EQ(g.COMMENT.rfind("Запрос\r\nНеудовлетворительное качество записи ЭКГ.", 0), 0u)
                << g.COMMENT;
            continue;
        }
        if (end == End::ClosedWithoutSaving) {
            // The frame's window handle in wParam marks the test complete even though it was not
            // stored.
            EXPECT_EQ(reply->wParam, handleOfFrame) << "the test is reported complete";
            EXPECT_TRUE(stored->empty()) << "and is not kept here";
            ASSERT_TRUE(savedReply);
            EXPECT_EQ(g.RESTIME, timeOfTest) << "dated as the test";
            expectSameResultArrays(g, *savedReply);
            EXPECT_EQ(g.COMMENT.rfind("Запрос\r\n", 0), 0u) << "the summary of the test's end";
            EXPECT_NE(g.COMMENT.find("ЧСС, уд/мин: "), std::string::npos) << g.COMMENT;
            continue;
        }
        // Only the Saved pass reaches here, and its reply becomes the reference for the next pass.
        savedReply = g;
        EXPECT_EQ(reply->wParam, handleOfFrame);
        EXPECT_NE(reply->wParam, 0u);
        ASSERT_EQ(stored->size(), 1u);
        auto record = folder.tables.session().inspections().fetch(stored->front().id);
        ASSERT_TRUE(record && *record);
        EXPECT_EQ(g.RESTIME, (*record)->record.RESTIME);
        // The reply carries the comment as stored, with the line added before OK and CRLF line
        // breaks.
        EXPECT_EQ(g.COMMENT, (*record)->record.COMMENT) << "the comment as stored";
        EXPECT_NE(g.COMMENT.find("\r\nДописано"), std::string::npos);
        // The channel values of this examination: its stored peaks through the knowledge base's
        // channel table (the arithmetic itself is proved where it is written).
        auto groups = folder.tables.session().inspections().readAnalysis(stored->front().id);
        ASSERT_TRUE(groups);
        auto spectr = folder.tables.session().knowledge().spectr();
        ASSERT_TRUE(spectr);
        dictionary::ImportGroup expected;
        // The expected arrays are recomputed from the stored analysis and the knowledge base's
        // channel table.
        exam::fillReplyArrays(expected, groups->extremum, *spectr);
        EXPECT_EQ(g.REZULT122, expected.REZULT122);
        EXPECT_EQ(g.REZULT2, expected.REZULT2);
        EXPECT_EQ(g.REZULT7, expected.REZULT7);
        double sum = 0;
        for (double v : g.REZULT122) sum += v;
        // Twelve shares of a whole add up to at least 99.9; 113 is the upper bound the test
        // allows.
        EXPECT_GE(sum, 99.9) << "twelve shares of the whole";
        EXPECT_LT(sum, 113.0);
    }
}

TEST(Requests, WindowsOpenedFromTheRegistryMeanwhileAreOrdinary) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.addPatient("00002/24/П");
    // Analysed blobs, so both examinations can be shown in a results window.
    folder.tables.addExamination("00001/24/П", kDate, kTime, &analysedBlob());
    const dictionary::RowId otherExam =
        folder.tables.addExamination("00002/24/П", kDate + 5, kTime, &analysedBlob());
    folder.tables.closeSession();
    const std::int32_t handle = freshHandle();
    CallerThread listener(handle);
    ASSERT_TRUE(listener.listening());
    folder.writeRequest(handle, 2, "00001/24/П", kDate, kTime);
    Program p(folder);
    p.start();
    auto* requested = p.frame->findChild<results::ResultsWindow*>();
    ASSERT_NE(requested, nullptr);
    EXPECT_TRUE(requested->isVisible());
    EXPECT_FALSE(requested->isModal());
    EXPECT_EQ(requested->windowTitle(), "Анализ состояния: 01.02.2024 10:30:00");

    // The registry's windows meanwhile: another patient's results, a recording with its
    // pre-test dialog; neither ends the program nor touches the reply.
    dictionary::Session& tables = folder.tables.session();
    const auto other = tables.persons().fetchByNumber("00002/24/П");
    ASSERT_TRUE(other && *other);
    bool sawOther = false;
    // Runs inside the nested event loop of the other results window's exec(), closes that window
    // and checks from its title that it shows the other patient's examination.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* r = qobject_cast<results::ResultsWindow*>(w);
            if (r && r != requested && r->isVisible()) {
                sawOther = r->windowTitle() == "Анализ состояния: 06.02.2024 10:30:00";
                r->reject();
            }
        }
    });
    // The results window runs as in the program, until the timer above closes it.
    p.desktop.onExec = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
    EXPECT_EQ(p.entries.viewExamination(p.frame.get(), tables, **other, otherExam),
              shell::Response::Completed);
    EXPECT_TRUE(sawOther);
    // Counted anew, so only the recording's dialogs are counted.
    p.desktop.dialogsRun = 0;
    p.desktop.onExec = [&](QDialog& d) {
        // Any dialog other than these two is answered as not accepted.
        if (qobject_cast<recording::LoadParamDialog*>(&d)) return true;  // as the operator would
        auto* testing = qobject_cast<recording::TestingWindow*>(&d);
        if (!testing) return false;
        testing->show();
        testing->button("START")->click();
        p.step(500);
        Program::endTestCovering(114000);
        // The recording is stored before the window is accepted, and the outcome is what the fake
        // dialog returns.
        const bool saved = testing->save();
        testing->accept();
        return saved;
    };
    EXPECT_EQ(p.entries.recordExamination(p.frame.get(), tables, **other),
              shell::Response::Completed);
    EXPECT_EQ(p.desktop.dialogsRun, 2) << "the pre-test dialog, then the window";
    // The examination already there plus the one just recorded from the registry.
    EXPECT_EQ(folder.tables.examinationsOf("00002/24/П"), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.frame->isVisible()) << "only the requested window ends the program";
    // The request's reply group still holds the requested examination's values; the registry's
    // windows did not write into it.
    EXPECT_EQ(p.session.globals().importGroup.RESDATE, kDate);
    EXPECT_EQ(p.session.globals().importGroup.RESTIME, kTime);
    EXPECT_EQ(p.session.globals().importGroup.COMMENT, "");

    // Closing the requested window ends the program and sends the one reply.
    requested->reject();
    EXPECT_TRUE(p.frameClosed());
    const auto reply = replyOf(listener);
    ASSERT_TRUE(reply && reply->group());
    EXPECT_EQ(reply->wParam, 0u);
    EXPECT_EQ(reply->group()->RESDATE, kDate);
    EXPECT_EQ(reply->group()->RESTIME, kTime);
    EXPECT_EQ(reply->group()->COMMENT, "");
}

TEST(Requests, TheFrameWaitsForARequestedWindowThatStaysAndRepliesOnce) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    const std::int32_t handle = freshHandle();
    CallerThread listener(handle);
    ASSERT_TRUE(listener.listening());
    folder.writeRequest(handle, 1, "00001/24/П");
    Program p(folder);
    p.start();
    auto* w = p.frame->findChild<recording::TestingWindow*>();
    ASSERT_NE(w, nullptr);
    w->button("START")->click();
    p.step(500);
    Program::endTestCovering(114000);
    // "Выход" from the menu: the recording asks, and Cancel keeps both it and the frame.
    p.desktop.queue(desktop::MessageButton::Cancel);
    EXPECT_FALSE(p.frame->close());
    EXPECT_TRUE(p.frame->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(listener.waitForReply(300)) << "no reply while the program goes on";
    // Yes: stored, the window closes and the frame with it; one reply.
    p.desktop.queue(desktop::MessageButton::Yes);
    // Yes stores the recording and lets the frame close.
    EXPECT_TRUE(p.frame->close());
    EXPECT_TRUE(p.frameClosed());
    const auto reply = replyOf(listener);
    ASSERT_TRUE(reply);
    // A stored recording answers with the frame's handle, not 0.
    EXPECT_NE(reply->wParam, 0u);
    EXPECT_EQ(folder.tables.examinationsOf("00001/24/П"), 1);
}

// The lock is needed because Qt may call a message handler from any thread.
std::mutex gWarningsLock;
// Null when no KeptWarnings is alive; messages are then dropped.
std::vector<std::string>* gWarnings = nullptr;

// Keeps every message except debug ones (any type from QtWarningMsg up in the enum's order) and
// does not pass them to the previous handler.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(gWarningsLock);
    if (gWarnings && type >= QtWarningMsg) gWarnings->push_back(message.toStdString());
}

// While it lives, the warnings of the program (and worse) go into `into` instead of stderr.
class KeptWarnings {
  public:
    // The target is set before the handler is installed, so the first message already finds it.
    explicit KeptWarnings(std::vector<std::string>& into) {
        {
            std::lock_guard<std::mutex> lock(gWarningsLock);
            gWarnings = &into;
        }
        previous_ = qInstallMessageHandler(&keepWarning);
    }
    // The old handler comes back before the target is cleared, so no message reaches a vector that
    // is about to go away.
    ~KeptWarnings() {
        qInstallMessageHandler(previous_);
        std::lock_guard<std::mutex> lock(gWarningsLock);
        gWarnings = nullptr;
    }
    // One instance owns the handler; a copy would restore it twice.
    KeptWarnings(const KeptWarnings&) = delete;
    KeptWarnings& operator=(const KeptWarnings&) = delete;

  private:
    QtMessageHandler previous_ = nullptr;
};

// How many of the lines hold every one of the pieces.
long linesHolding(const std::vector<std::string>& lines,
                  std::initializer_list<std::string> pieces) {
    // Counts lines containing every piece; an empty list of pieces counts every line.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
            return line.find(piece) != std::string::npos;
        });
    });
}

// A request file that is there but holds nothing the program can use: the program starts as
// without a request, and the log names the file and why.
TEST(FaultRequests, ARequestFileWithoutARequestIsLoggedAndTheStartIsInteractive) {
    // An empty file, and one with only [Config] and no [PastParam].
    for (const char* bytes : {"", "[Config]\nWorkDir=DataBase\n"}) {
        SCOPED_TRACE(bytes);
        WorkFolder folder;
        folder.tables.closeSession();
        // Written raw, so nothing adds keys the case leaves out.
        folder.writeFile("Request.ini", bytes);
        std::vector<std::string> warnings;
        {
            // The warnings are collected only while the program runs and are read after the
            // handler is restored.
            const KeptWarnings kept(warnings);
            Program p(folder);
            p.start();
            EXPECT_FALSE(p.session.requestActive());
            EXPECT_TRUE(p.desktop.shown().empty());
            EXPECT_TRUE(p.frame->close());
        }
        const std::string file = (folder.root() / "Request.ini").string();
        // Exactly one line, naming the file's full path and that it holds no request.
        EXPECT_EQ(linesHolding(warnings, {file, "holds no request"}), 1)
            << (warnings.empty() ? "" : warnings.front());
    }
}

// A number with something after it is no number: the request it belongs to is refused as a file
// without a request is (logged, the start interactive), and above all nothing is deleted; the
// caller still gets its reply when the operator ends the program.
TEST(FaultRequests, ARequestWithANumberThatIsNotOneDoesNothing) {
    struct Case {
        const char* what;
        std::string request;  // the values of Request= and Restime=, as written
        std::string restime;
        const char* logged;
    };
    const std::string time = std::to_string(kTime);
    // Letters after the time, and fractions where a whole request number is expected; each must be
    // refused and the log must name the key at fault.
    const Case cases[] = {
        {"letters after the time of the examination to delete", "3", time + "abc", "its Restime"},
        {"a fraction of a request to delete all", "6.0", time, "its Request"},
        {"a fraction of a request to view", "2.9", time, "its Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.addExamination("00001/24/П", kDate, kTime);
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        CallerThread listener(handle);
        ASSERT_TRUE(listener.listening());
        // Written raw, so the malformed values reach the file exactly as given.
        folder.writeFile("Request.ini",
                         "[PastParam]\nHandle=" + std::to_string(handle) +
                             "\nRequest=" + c.request + "\nPersonNumber=00001/24/П\nResdate=" +
                             std::to_string(kDate) + "\nRestime=" + c.restime + "\n");
        std::vector<std::string> warnings;
        {
            const KeptWarnings kept(warnings);
            Program p(folder);
            p.start();
            EXPECT_FALSE(p.session.requestActive());
            // An inactive request leaves the program open, so no reply comes yet.
            EXPECT_FALSE(listener.waitForReply(200)) << "the program stays for the operator";
            EXPECT_TRUE(p.frame->isVisible());
            EXPECT_TRUE(p.desktop.shown().empty());
            EXPECT_EQ(p.frame->findChildren<QDialog*>().size(), 0u) << "no window was opened";
            EXPECT_TRUE(p.frame->mdiArea()->subWindowList().isEmpty());
            EXPECT_TRUE(p.frame->close());
        }
        // Above all, nothing was deleted.
        folder.tables.expectWhole("00001/24/П", 1);
        EXPECT_EQ(linesHolding(warnings, {"holds no request", c.logged}), 1)
            << (warnings.empty() ? "" : warnings.front());
        // The handle was still read, so the caller gets its reply once the frame closes.
        const auto reply = replyOf(listener);
        ASSERT_TRUE(reply && reply->group()) << "the reply goes out as the program closes";
        EXPECT_EQ(reply->wParam, 0u);
    }
}

}  // namespace
}  // namespace korvan::requests::testing
