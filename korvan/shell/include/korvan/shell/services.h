#pragma once
// What the main program's windows ask beyond the desktop (the session's, for message boxes,
// file dialogs, pick lists, today's date and modal dialogs): the field histories of their
// forms, the calendar, starting an outside program and the synthesis library's windows. Tests
// derive from it to answer without them.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>

#include "korvan/shell/form.h"
#include "platform/lomtan.h"

class QWidget;

namespace desktop {
class Desktop;
}
namespace korvan::shell {
class Session;
}

namespace korvan::shell {

class Services {
  public:
    explicit Services(Session& shell) : shell_(shell) {}
    virtual ~Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Session& shell() { return shell_; }
    desktop::Desktop& desktop();
    // The values last saved by one kind of form, for its history key (Ctrl+'); kept for the
    // program's run.
    FieldHistory& history(const QString& form) { return histories_[form]; }

    // CALENDAR(inDate, title, setDate): the chosen date, or inDate when cancelled.
    virtual std::int32_t calendar(QWidget* parent, std::int32_t inDate, const QString& title,
                                  std::int32_t setDate = 0);
    // Starts the program at the absolute path `program` (found by platform/programs.h) with an
    // argument list, without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder);
    // VIEWLOMTANINFO: the synthesis library's window on the birth data.
    virtual void viewLomtanInfo(QWidget* parent, const platform::lomtan::PassGroup& pass);
    // VIEWLEVELINFO: the synthesis library's window on one node (1..12) of the twelve values.
    virtual void viewLevelInfo(QWidget* parent, const platform::lomtan::PassGroup& pass,
                               const std::array<double, platform::lomtan::kChannels>& values,
                               int node);

  private:
    Session& shell_;
    std::map<QString, FieldHistory> histories_;
};

}  // namespace korvan::shell
