#pragma once
// A fresh folder of the running test's own under the system's temporary folder, removed after
// the test. Named by the process and the test, so that tests run at the same time never share
// one; with the writing and reading of whole files in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace seed::test {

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
    // Writes `text` to the file `name` in the folder (making its folder), and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path root_;

  private:
    std::string prefix_;
};

}  // namespace seed::test
