/*
 * Serves requests from a calling program that name a patient. run opens a table session and
 * dispatches on the request number. View and delete find an examination by the patient number
 * together with the date and time in the session's import group. Record opens a testing window,
 * delete-all passes the patient number to a registered procedure that opens
 * DeleteAllRecordsWindow, and preselect hands the number to the retrospective module. Windows that
 * outlive run keep their session through a TablesHolder child. On failure, every request except
 * preselect posts a close-down event.
 */
#include "korvan/requests/request_runner.h"

#include <QObject>
#include <QString>

#include "desktop/desktop.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/requests/delete_all_window.h"
#include "korvan/requests_core/request_file.h"
#include "korvan/results/results_window.h"
#include "korvan/retro/module.h"
#include "korvan/shell/events.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::requests {

const char* const kCallerCaption = "Дорсен";

namespace {

QString callerCaption() {
    return QString::fromUtf8(kCallerCaption);
}

// Keeps a window's own table session until the window itself has gone.
class TablesHolder final : public QObject {
  public:
    // Parented to the window: QObject's destructor deletes children after the window's own
    // destructor has run, so the window can use the session until then.
    TablesHolder(std::unique_ptr<dictionary::Session> tables, QObject* owner)
        : QObject(owner), tables_(std::move(tables)) {}

  private:
    std::unique_ptr<dictionary::Session> tables_;
};

}  // namespace

RequestRunner::RequestRunner(shell::Session& shell, shell::Services& registry,
                             recording::Services& recording, const results::ResultsHooks& hooks,
                             retro::Module& retro)
    : shell_(shell), registry_(registry), recording_(recording), hooks_(hooks), retro_(retro) {}

void RequestRunner::install() {
    // The procedure reads deleteAllNumber_ when it starts, so run sets the number before starting
    // it.
    shell_.registerProcedure(
        QString::fromLatin1(DeleteAllRecordsWindow::kProcedure),
        [this](shell::Session& shell) -> QWidget* {
            return DeleteAllRecordsWindow::open(shell, deleteAllNumber_);
        },
        dictionary::settings::section::kDeleteAllRecords);
    // The shell calls run with its frame for each incoming request.
    shell_.setRequestHandler([this](shell::MainFrame& frame) { run(frame); });
}

void RequestRunner::closeDown() {
    shell_.postToMainThread(shell::closeDownEventType());
}

std::optional<dictionary::Stored<dictionary::PersonRecord>> RequestRunner::requestedPatient(
    QWidget* parent, dictionary::Session& tables) {
    const ExternalRequest& r = shell_.globals().request;
    std::optional<dictionary::Stored<dictionary::PersonRecord>> found;
    // Without a number found stays empty. A table error is reported and returns at once, without
    // the not-found box below.
    if (const auto number = requests::requestedPatient(r)) {
        auto p = tables.persons().fetchByNumber(*number);
        if (!p) {
            shell_.desktop().inform(parent, shell::tableErrorText(p.error()),
                                    desktop::MessageIcon::Exclamation);
            return std::nullopt;
        }
        found = std::move(*p);
    }
    // Both a missing number and an unknown patient end here, and the box quotes the number as
    // written in the request.
    if (!found) {
        desktop::MessageBoxRequest box;
        box.caption = callerCaption();
        box.icon = desktop::MessageIcon::Exclamation;
        box.text = QStringLiteral(
                       "Пациент с регистрационным номером «%1» не найден. Запрос не "
                       "выполнен.")
                       .arg(QString::fromStdString(r.personNumber));
        shell_.desktop().show(parent, box);
    }
    return found;
}

std::optional<dictionary::Stored<dictionary::InspectionRecord>> RequestRunner::requestedExamination(
    QWidget* parent, dictionary::Session& tables) {
    const ExternalRequest& r = shell_.globals().request;
    const dictionary::ImportGroup& reply = shell_.globals().importGroup;
    // Looked up by the caller's number whether or not a patient has it: a number no patient
    // has finds no examination, and the caller hears only that there is none.
    std::optional<dictionary::Stored<dictionary::InspectionRecord>> examination;
    if (const auto number = requests::requestedPatient(r)) {
        // The date and time come from the session's import group, not from the request.
        auto found = tables.inspections().fetchByKey(*number, reply.RESDATE, reply.RESTIME);
        if (!found) {
            shell_.desktop().inform(parent, shell::tableErrorText(found.error()),
                                    desktop::MessageIcon::Exclamation);
            return std::nullopt;
        }
        examination = std::move(*found);
    }
    if (!examination) {
        desktop::MessageBoxRequest box;
        box.caption = callerCaption();
        box.icon = desktop::MessageIcon::Information;
        box.text = QStringLiteral("Запись не найдена !");
        shell_.desktop().show(parent, box);
    }
    return examination;
}

void RequestRunner::run(shell::MainFrame& frame) {
    const ExternalRequest& r = shell_.globals().request;
    // Nothing is shown and nothing is closed.
    if (!r.namesPatient()) return;  // any other number: nothing to start
    std::unique_ptr<dictionary::Session> tables = shell::openTables(shell_, &frame);
    if (!tables) {
        // Preselect leaves the program running after a failure; every other request closes it
        // down.
        if (r.number != kPreselect) closeDown();
        return;
    }
    // Requests 2 and 3 name an examination, which is looked up by itself.
    if (r.number == kView) {
        // view takes the session over for its window, while remove only borrows it until run
        // returns.
        view(frame, std::move(tables));
        return;
    }
    if (r.number == kDelete) {
        remove(frame, *tables);
        return;
    }
    // A failed lookup has already been reported to the operator.
    const auto patient = requestedPatient(&frame, *tables);
    if (!patient) {
        if (r.number != kPreselect) closeDown();
        return;
    }
    switch (r.number) {
        case kRecord:
            record(frame, std::move(tables), *patient);
            break;
        case kDeleteAll:
            // The window opens its own session on the same files.
            tables.reset();
            // Set before startProcedure, which reads it through the registered procedure.
            deleteAllNumber_ = patient->record.NUMBER;
            frame.startProcedure(QString::fromLatin1(DeleteAllRecordsWindow::kProcedure));
            break;
        case kPreselect:
            // The program stays open after a preselect.
            retro_.preselectPatient(patient->record.NUMBER);
            break;
        // Any other number that names a patient does nothing, and the session is released on
        // return.
        default:
            break;
    }
}

void RequestRunner::record(shell::MainFrame& frame, std::unique_ptr<dictionary::Session> tables,
                           const dictionary::Stored<dictionary::PersonRecord>& patient) {
    // The window gets the session by reference. The TablesHolder made next keeps that session
    // alive for as long as the window exists.
    auto* window = new recording::TestingWindow(recording_, *tables, patient.record, &frame,
                                                recording::TestingWindow::Caller::CallingProgram);
    new TablesHolder(std::move(tables), window);
    // Closing the window deletes it together with its holder and session.
    window->setAttribute(Qt::WA_DeleteOnClose);
    frame.adoptWindow(window);
    window->show();
}

void RequestRunner::view(shell::MainFrame& frame, std::unique_ptr<dictionary::Session> tables) {
    const auto examination = requestedExamination(&frame, *tables);
    if (!examination) {
        closeDown();
        return;
    }
    // An examination whose patient is not registered (any more) is shown all the same, with
    // his identity blank, and without a word about it.
    auto found = tables->persons().fetchByNumber(examination->record.NUMBER);
    if (!found) {
        shell_.desktop().inform(&frame, shell::tableErrorText(found.error()),
                                desktop::MessageIcon::Exclamation);
        closeDown();
        return;
    }
    dictionary::Stored<dictionary::PersonRecord> patient;
    // An empty result means the patient is not registered, so a record holding only the number
    // stands in for him.
    if (*found) {
        patient = std::move(**found);
    } else {
        patient.record.NUMBER = examination->record.NUMBER;
    }
    auto* window =
        new results::ResultsWindow(registry_, *tables, patient, examination->id, hooks_, &frame);
    new TablesHolder(std::move(tables), window);
    if (!window->isOpen()) {  // the operator has been told why
        // Deleting the window also deletes the holder and, with it, the session.
        delete window;
        closeDown();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QDialog::finished, window,
                     [this] { shell_.postToMainThread(shell::closeWindowEventType()); });
    frame.adoptWindow(window);
    window->show();
}

void RequestRunner::remove(shell::MainFrame& frame, dictionary::Session& tables) {
    const auto examination = requestedExamination(&frame, tables);
    if (!examination) {
        closeDown();
        return;
    }
    // No question: the caller asked for it. The comment, BLOB and indices go with it.
    if (dictionary::Status st = tables.inspections().remove(examination->id); !st) {
        shell_.desktop().inform(&frame, shell::tableErrorText(st.error()),
                                desktop::MessageIcon::Exclamation);
        closeDown();
        return;
    }
    // Success also posts a close-window event, just as a finished view does.
    shell_.postToMainThread(shell::closeWindowEventType());
}

}  // namespace korvan::requests
