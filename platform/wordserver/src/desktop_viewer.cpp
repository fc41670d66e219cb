/*
 * Shows a saved document with the desktop's default viewer through the opener. Each way the
 * opening can end becomes either nothing, when the document is shown, or a reason in Russian for
 * the operator. notShownMessage puts such a reason into a sentence, followed by the document's
 * absolute path.
 */
#include <string>

#include "platform/opener.h"
#include "platform/wordserver/word_server.h"

namespace platform::wordserver {

std::optional<std::string> openInDesktopViewer(const std::filesystem::path& file) {
    // A missing viewer is told at once; a viewer that opened may keep the opener waiting.
    const opener::Ending e = opener::open(std::filesystem::absolute(file).string(), 2000);
    switch (e.outcome) {
        case opener::Outcome::Taken:
            return std::nullopt;
        case opener::Outcome::NotStarted:
            return "не найдена программа xdg-open, которая открывает документы в программе "
                   "просмотра";
        case opener::Outcome::NoProgram:
            return "на компьютере нет программы для просмотра таких документов (xdg-open: код 3)";
        case opener::Outcome::ProgramFailed:
        case opener::Outcome::Failed:
            return "программа просмотра не открыла документ (xdg-open: код " +
                   std::to_string(e.exitCode) + ")";
        case opener::Outcome::Crashed:
            // A crash, and any outcome the switch does not name, gives the reason that the opener
            // was interrupted.
            break;
    }
    return "программа просмотра не открыла документ (xdg-open прервана)";
}

std::string notShownMessage(const std::filesystem::path& file, const std::string& reason) {
    // The reason is set into the sentence as it is; the path goes on a line of its own.
    return "Отчет сохранен, но показать его не удалось: " + reason +
           ".\nОтчет: " + std::filesystem::absolute(file).string();
}

}  // namespace platform::wordserver
