#pragma once
// Files of a test's working folder read and written whole, and an INI file read straight from
// its lines (not through the settings class under test).

#include <QFile>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop::testing {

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

// The keys of one section of an INI file in file order.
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

// A window's place as the settings file keeps it, for a section of the test's own.
inline std::string placeText(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return "XPos=" + std::to_string(x) + "\nYPos=" + std::to_string(y) +
           "\nWidth=" + std::to_string(w) + "\nHeight=" + std::to_string(h) + "\n";
}

}  // namespace desktop::testing
