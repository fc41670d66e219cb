#pragma once
// A fresh folder of the running test's own under the system's temporary folder, removed after
// the test. Named by the process and the test, so that tests run at the same time never share
// one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace kbseed_tests {

class TestFolder : public ::testing::Test {
  protected:
    explicit TestFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                (prefix_ + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;

  private:
    std::string prefix_;
};

}  // namespace kbseed_tests
