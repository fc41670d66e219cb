#pragma once
// What the frame starts for a calling program's request once it has opened: the recording
// window for request 1, the results window for request 2 (both the windows the registry opens,
// here of their own over the frame, so the menu stays usable), the deletion of one examination
// for request 3, DELETEALLRECORDS for request 6, and for request 7 the patient preselected in
// the retrospective search. Requests 1, 6 and 7 are refused, with a message and nothing done,
// when no patient of the caller's number is registered; requests 2 and 3 look their
// examination up by the caller's number, date and time alone, and when there is none say
// "Запись не найдена !" and do nothing. Windows that the operator opens from the registry
// meanwhile are the registry's own and know nothing of the request.

#include <memory>
#include <optional>
#include <string>

#include "dictionary/records.h"
#include "dictionary/session.h"

class QString;
class QWidget;

namespace korvan::shell {
class MainFrame;
class Session;
}  // namespace korvan::shell
namespace korvan::shell {
class Services;
}

namespace korvan::recording {
class Services;
}
namespace korvan::results {
struct ResultsHooks;
}
namespace korvan::retro {
class Module;
}

namespace korvan::requests {

class RequestRunner {
  public:
    // `hooks` are those the registry's results window gets, read when the window opens.
    RequestRunner(shell::Session& shell, shell::Services& registry, recording::Services& recording,
                  const results::ResultsHooks& hooks, retro::Module& retro);
    RequestRunner(const RequestRunner&) = delete;
    RequestRunner& operator=(const RequestRunner&) = delete;

    // Registers DELETEALLRECORDS with the session and makes run() the frame's request handler.
    void install();
    // Starts what the session's request asks for.
    void run(shell::MainFrame& frame);

  private:
    // The requested patient, or nothing after the operator was told that there is none.
    std::optional<dictionary::Stored<dictionary::PersonRecord>> requestedPatient(
        QWidget* parent, dictionary::Session& tables);
    // The examination of the request's number, date and time, or nothing after "Запись не
    // найдена !" (or a table error) was shown.
    std::optional<dictionary::Stored<dictionary::InspectionRecord>> requestedExamination(
        QWidget* parent, dictionary::Session& tables);
    // The program ends without having done anything: the reply says so.
    void closeDown();

    void record(shell::MainFrame& frame, std::unique_ptr<dictionary::Session> tables,
                const dictionary::Stored<dictionary::PersonRecord>& patient);
    void view(shell::MainFrame& frame, std::unique_ptr<dictionary::Session> tables);
    void remove(shell::MainFrame& frame, dictionary::Session& tables);

    shell::Session& shell_;
    shell::Services& registry_;
    recording::Services& recording_;
    const results::ResultsHooks& hooks_;
    retro::Module& retro_;
    std::string deleteAllNumber_;  // the patient DELETEALLRECORDS works on
};

// "Дорсен": the caption of the messages about a calling program's data.
extern const char* const kCallerCaption;

}  // namespace korvan::requests
