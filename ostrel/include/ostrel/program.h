#pragma once
// The report generator as a program: `ostrel <number> <day number> <clock value> [<settings
// file>]`, run in the main program's working folder. It shows its progress window, makes the
// report of that examination, and ends; Word (our viewer stand-in) shows the saved report.
// What went wrong is told in a message box and the program ends with a non-zero status; a
// saved report that could not be shown is told with its file, and the status stays 0.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace desktop {
class Desktop;
}

namespace ostrel::app {

// The caption of its message boxes: the main program's title.
inline const QString kCaption = QStringLiteral("Корван - Трево");

// Exit statuses.
inline constexpr int kSaved = 0;
inline constexpr int kNoReport = 1;   // the operator was told why
inline constexpr int kNoRequest = 2;  // no or malformed arguments: nothing is shown

struct ProgramServices {
    desktop::Desktop& messages;
    std::filesystem::path workingFolder;
    // Shows the saved report: nothing when shown, else why not (the operator's words); empty:
    // the desktop's viewer.
    std::function<std::optional<std::string>(const std::filesystem::path&)> showDocument;
};

// `arguments` are those after the program's name.
int runProgram(const QStringList& arguments, const ProgramServices& services);

}  // namespace ostrel::app
