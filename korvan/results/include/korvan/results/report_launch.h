#pragma once
// The results window's report button: the report generator `ostrel` is started on the shown
// examination with its key and the settings file as separate arguments (never through a
// shell), and the window waits until it ends. The generator tells the operator about its own
// failures; the window tells only what the generator cannot: that it was not found, could not
// be started, or ended abnormally.

#include <QString>
#include <QStringList>
#include <functional>

#include "dictionary/records.h"

namespace korvan::shell {
class Services;
}

namespace korvan::results {

class ResultsWindow;

// The generator's program name, looked up beside this program, then on the search path; never
// in the working folder, where a program of that name placed with the data would run instead.
inline constexpr const char* kReportProgram = "ostrel";

// The generator's arguments for an examination: the registration number without trailing
// blanks, the day number and the clock value as plain integers, and the settings file.
QStringList reportArguments(const dictionary::InspectionRecord& examination,
                            const QString& settingsFile);

// How a program that was waited for ended.
struct ProgramEnd {
    bool started = false;
    bool crashed = false;
    int exitCode = 0;
};
using ProgramRunner = std::function<ProgramEnd(const QString& program, const QStringList& arguments,
                                               const QString& workingFolder)>;

// Runs a program and returns when it has ended. Meanwhile the windows keep painting but take no
// input (what arrives is handled afterwards), and the cursor shows that the program works.
ProgramEnd runAndWait(const QString& program, const QStringList& arguments,
                      const QString& workingFolder);

// The action of the report button (ResultsHooks::startReport).
std::function<void(ResultsWindow&)> reportStarter(shell::Services& services,
                                                  ProgramRunner run = runAndWait);

}  // namespace korvan::results
