#pragma once
// A fresh pair of data folders per test, and small record factories.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dictionary/session.h"

namespace dictionary::testing {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("dict_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        paths_ = tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
    }
    void TearDown() override { fs::remove_all(root_); }

    std::unique_ptr<Session> open() {
        auto s = Session::open(paths_);
        if (!s) ADD_FAILURE() << s.error().message;
        return s ? std::move(s.value()) : nullptr;
    }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void put(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }

    fs::path root_;
    TablePaths paths_;
};

inline PersonRecord person(std::string number, std::string first, std::string second = "Иван",
                           std::string last = "Иванович", std::int32_t birthday = 65000) {
    PersonRecord p;
    p.NUMBER = std::move(number);
    p.FIRSTNAME = std::move(first);
    p.SECONDNAME = std::move(second);
    p.LASTNAME = std::move(last);
    p.BIRTHDAY = birthday;
    return p;
}

// Inserts a patient given by value (insert fills in the running number of its argument).
inline Result<RowId> add(Session& s, PersonRecord p) {
    return s.persons().insert(p);
}

inline InspectionRecord inspection(std::string number, std::int32_t date, std::int32_t time) {
    InspectionRecord r;
    r.NUMBER = std::move(number);
    r.RESDATE = date;
    r.RESTIME = time;
    return r;
}

inline DiagnosisRecord diagnosis(std::string number, std::string code) {
    DiagnosisRecord d;
    d.NUMBER = std::move(number);
    d.DIAGNOSISCODE = std::move(code);
    d.FIRSTDATE = 80000;
    return d;
}

}  // namespace dictionary::testing
