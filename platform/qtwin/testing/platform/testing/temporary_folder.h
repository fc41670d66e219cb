#pragma once
// A new empty folder of a test's own, removed when the process ends (the tests' windows and
// tables may still hold files in it until then).

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform::testing {

inline std::filesystem::path temporaryFolder() {
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path().toStdString();
}

}  // namespace platform::testing
