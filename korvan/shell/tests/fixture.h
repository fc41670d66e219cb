#pragma once
// What the shell's window tests share: one application object on the offscreen platform, a
// temporary working folder with its settings file, and scripted services.

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/settings.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/testing/application.h"
#include "platform/testing/temporary_folder.h"
#include "platform/virtual_time.h"

namespace korvan::shell::test {

// Lives until the process ends: destroying it among the exit-time destructors would run
// after Qt's own input-device objects are gone.
inline QApplication& app() {
    return platform::testing::application("korvan_shell_tests");
}

inline std::string readBytes(const std::filesystem::path& p) {
    QFile f(QString::fromStdString(p.string()));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    QFile f(QString::fromStdString(p.string()));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), qint64(bytes.size()));
}

// The lines of a text file without their line ends.
inline std::vector<std::string> lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    const std::string s = readBytes(p);
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

// The keys of one section of an INI file in file order, read straight from its lines.
inline std::vector<std::string> iniKeys(const std::filesystem::path& p,
                                        const std::string& section) {
    std::vector<std::string> keys;
    bool in = false;
    for (const std::string& l : lines(p)) {
        if (!l.empty() && l.front() == '[') {
            in = l == "[" + section + "]";
            continue;
        }
        const auto eq = l.find('=');
        if (in && eq != std::string::npos) keys.push_back(l.substr(0, eq));
    }
    return keys;
}

inline std::string iniValue(const std::filesystem::path& p, const std::string& section,
                            const std::string& key) {
    bool in = false;
    for (const std::string& l : lines(p)) {
        if (!l.empty() && l.front() == '[') {
            in = l == "[" + section + "]";
            continue;
        }
        if (in && l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
    }
    return "<absent>";
}

class ShellFixture {
  public:
    ShellFixture()
        : folder_(platform::testing::temporaryFolder()),
          settings(folder_ / "Korvan.INI"),
          timers(clock),
          session(settings, desktop, help, timers) {
        app();
        session.setWorkingFolder(folder_);
    }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path ini() const { return folder_ / "Korvan.INI"; }

  private:
    std::filesystem::path folder_;

  public:
    settings::Settings settings;
    desktop::ScriptedDesktop desktop{shell::kProductTitle};
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
    Session session;
};

// Day number of a calendar date, computed through Qt's Julian days (an independent reference):
// 1 January 1801 is day 4.
inline std::int32_t refDay(int y, int m, int d) {
    return std::int32_t(QDate(y, m, d).toJulianDay() - QDate(1801, 1, 1).toJulianDay() + 4);
}

}  // namespace korvan::shell::test
