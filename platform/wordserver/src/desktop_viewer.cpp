#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/wordserver/word_server.h"

extern char** environ;

namespace platform::wordserver {

std::optional<std::string> openInDesktopViewer(const std::filesystem::path& file) {
    const std::string path = std::filesystem::absolute(file).string();
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return "не найдена программа xdg-open, которая открывает документы в программе просмотра";
    // A missing viewer is told at once; a viewer that opened may keep the opener waiting.
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 2000; waited += 20) {
        done = waitpid(pid, &status, WNOHANG);
        if (done != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaped, never waited for
        return std::nullopt;
    }
    if (done < 0) return std::nullopt;  // not ours to reap any more: nothing known
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return "на компьютере нет программы для просмотра таких документов (xdg-open: код 3)";
    if (WIFEXITED(status))
        return "программа просмотра не открыла документ (xdg-open: код " +
               std::to_string(WEXITSTATUS(status)) + ")";
    return "программа просмотра не открыла документ (xdg-open прервана)";
}

std::string notShownMessage(const std::filesystem::path& file, const std::string& reason) {
    return "Отчет сохранен, но показать его не удалось: " + reason +
           ".\nОтчет: " + std::filesystem::absolute(file).string();
}

}  // namespace platform::wordserver
