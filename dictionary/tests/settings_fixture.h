/*
 * Gives each test a private temporary folder, named from the process id and the running test's
 * name. The folder is cleared before the test and removed after it. Helpers in the fixture write
 * and read the settings file there byte for byte.
 */
#pragma once
// A settings file of the running test's own, in a fresh folder removed after the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dictionary/settings.h"

namespace dictionary::settings::testing {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("settings_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run with the same pid and test name, so every test
        // starts without a file.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / kFileName; }
    // Binary mode keeps line ends exactly as given, and the stream truncates any previous content.
    void put(const std::string& s) const { std::ofstream(file(), std::ios::binary) << s; }
    std::string get() const {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

}  // namespace dictionary::settings::testing
