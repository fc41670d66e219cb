#pragma once
// What the registry's windows ask of the desktop and of each other: today's date, the date and
// pick-list pickers, the file dialog, starting an outside program, the synthesis library's
// window, and running a modal dialog. Tests derive from it to answer without a desktop.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "korvan/shell/form.h"
#include "platform/lomtan.h"

class QDialog;
class QWidget;

namespace korvan::shell {
class Session;
}

namespace korvan::registry {

class Services {
  public:
    explicit Services(shell::Session& shell) : shell_(shell) {}
    virtual ~Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    shell::Session& shell() { return shell_; }
    // The values last saved by one kind of form, for its history key (Ctrl+'); kept for the
    // program's run.
    shell::FieldHistory& history(const QString& form) { return histories_[form]; }

    // Today as a day number.
    virtual std::int32_t today();
    // CALENDAR(inDate, title, setDate): the chosen date, or inDate when cancelled.
    virtual std::int32_t calendar(QWidget* parent, std::int32_t inDate, const QString& title,
                                  std::int32_t setDate = 0);
    // BROWSETEMPFILE(fileName, sizeChars): the picked entry, or empty.
    virtual QString pickList(QWidget* parent, const QString& fileName, int sizeChars);
    // A file to open (filters in the file dialog's "Name (*.ext)" form, ";;" between them), or
    // nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QString& filters);
    // Starts a program with an argument list, without waiting for it; false when it could not
    // be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder);
    // VIEWLOMTANINFO: the synthesis library's window on the birth data.
    virtual void viewLomtanInfo(QWidget* parent, const platform::lomtan::PassGroup& pass);
    // VIEWLEVELINFO: the synthesis library's window on one node (1..12) of the twelve values.
    virtual void viewLevelInfo(QWidget* parent, const platform::lomtan::PassGroup& pass,
                               const std::array<double, platform::lomtan::kChannels>& values,
                               int node);
    // Runs a modal dialog; true when it was accepted.
    virtual bool exec(QDialog& dialog);

  private:
    shell::Session& shell_;
    std::map<QString, shell::FieldHistory> histories_;
};

}  // namespace korvan::registry
