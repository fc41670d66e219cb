#pragma once
// The report generator as a program: `ostrel <number> <day number> <clock value> [<settings
// file>]`, run in the main program's working folder. It shows its progress window, makes the
// report of that examination, and ends; Word (our viewer stand-in) shows the saved report.
// What went wrong is told in a message box and the program ends with a non-zero status.

#include <QStringList>
#include <filesystem>
#include <functional>

namespace korvan::shell {
class MessageBoxService;
}

namespace ostrel::app {

// Exit statuses.
inline constexpr int kSaved = 0;
inline constexpr int kNoReport = 1;   // the operator was told why
inline constexpr int kNoRequest = 2;  // no or malformed arguments: nothing is shown

struct ProgramServices {
    korvan::shell::MessageBoxService& messages;
    std::filesystem::path workingFolder;
    // Shows the saved report; empty: the desktop's viewer.
    std::function<void(const std::filesystem::path&)> showDocument;
};

// `arguments` are those after the program's name.
int runProgram(const QStringList& arguments, const ProgramServices& services);

}  // namespace ostrel::app
