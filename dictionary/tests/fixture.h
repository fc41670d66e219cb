/*
 * Gives each test its own root under the system temporary directory, holding the folders DataBase
 * and DataBase1, builds the TablePaths from them, and deletes the whole root afterwards. Helpers
 * open a session on those paths, read and overwrite whole files as raw bytes, and build patient,
 * examination and diagnosis records with fixed values. A table of the column values expected for a
 * fully filled patient, and a reader of one such value from a persons file, let tests check what
 * actually reached the disk.
 */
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
#include "dictionary/sqlite.h"

namespace dictionary::testing {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root's name joins the process id with the suite and test names, so no two tests or
        // concurrent processes share it; remove_all first clears whatever an earlier run of the
        // same test left behind.
        root_ = fs::temp_directory_path() /
                ("dict_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "DataBase");
        fs::create_directories(root_ / "DataBase1");
        // Both data folders are passed as strings, and every table file path used by the tests
        // comes from here.
        paths_ = tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // A failed open is recorded as a non-fatal failure with its message and returns nullptr, so
    // callers must still check the pointer.
    std::unique_ptr<Session> open() {
        auto s = Session::open(paths_);
        if (!s) ADD_FAILURE() << s.error().message;
        return s ? std::move(s.value()) : nullptr;
    }

    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void put(const fs::path& p, const std::string& bytes) {
        // The stream is a temporary, so the file is truncated, written, flushed and closed by the
        // end of this statement, before any later read or open of it.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    fs::path root_;
    TablePaths paths_;
};

// Callers give the number and first name, and the other names and the birthday fall back to fixed
// defaults.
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

// A patient with every member of the record but the photo set to a value of its own.
inline PersonRecord everyMemberSet() {
    PersonRecord p;
    p.NUMBER = "00001/24/П";
    p.AN = 77;
    p.FIRSTNAME = "Фамилия";
    p.SECONDNAME = "Имя";
    p.LASTNAME = "Отчество";
    p.SEX = 2;
    p.BIRTHDAY = 70001;
    p.BIRTHDHOUR = 13;
    p.BIRTHDMIN = 14;
    p.F00 = "Город";
    p.F01 = 15, p.F02 = -16, p.F03 = 17, p.F04 = -18;
    // Only one cell of the group is set; it shows up as the first 8 bytes of the stored column in
    // the table below.
    p.LOMTANGROUP.REZULT2[0][0] = 0.5;
    p.GROWTH = 181.5, p.WEIGHT = 72.25, p.ADC = 120.5, p.ADD = 80.75;
    p.RREAL = {1.5, 2.5, 3.5, 4.5, 5.5};
    p.ANAMNEZ[0][1] = 3;
    p.ANAMNEZK[11][19] = 9;
    p.ANAMNEZDATE = 80001;
    p.LASTINSPECTIONDATE = 80002;
    p.HOMEPHONE = "111", p.WORKPHONE = "222", p.FAX = "333";
    p.SERIEINSURANCEPOLICY = "С1", p.NUMBERINSURANCEPOLICY = "С2";
    p.INSURANCECOMPANY = "Страховщик";
    p.DATEINSURANCEPOLICY = 80003;
    p.SERIEPASSPORT = "П1", p.NUMBERPASSPORT = "П2";
    p.DOCTOR = "Врач";
    p.THEME = "Тема", p.GROUPNAME = "Группа", p.FACTOR = "Фактор";
    p.FACTORMODE = 3;
    p.RESERVE1 = "Р1", p.RESERVE2 = "Р2", p.RESERVE3 = "Р3";
    p.MEMOPASSPORT = "Выдан";
    p.ADDRESS = "Адрес";
    p.COMMENT = "Комментарий";
    return p;
}

// How the row of that patient holds him, column by column, as any program reading the file
// finds it (an expression over the row, as text): in the main product's table, and in the
// sibling product's, which keeps only some of the members and the others at their empty values.
struct StoredColumn {
    // An SQL expression over the persons row, which personsColumn wraps in CAST(... AS TEXT),
    // followed by the text expected in each product's table.
    const char* expression;
    const char* main;
    const char* sibling;
};
// The sibling column keeps the number, the three names, sex, the birth fields, f00 to f04, the
// group and the comment; growth through reserve3 read there as 0, 0.0 or empty, except factormode,
// which is 1.
inline constexpr StoredColumn kEveryMemberColumns[] = {
    {"number", "00001/24/П", "00001/24/П"},
    {"an", "77", "77"},
    {"firstname", "Фамилия", "Фамилия"},
    {"secondname", "Имя", "Имя"},
    {"lastname", "Отчество", "Отчество"},
    {"sex", "2", "2"},
    {"birthday", "70001", "70001"},
    {"birthdhour", "13", "13"},
    {"birthdmin", "14", "14"},
    {"f00", "Город", "Город"},
    {"f01", "15", "15"},
    {"f02", "-16", "-16"},
    {"f03", "17", "17"},
    {"f04", "-18", "-18"},
    {"length(lomtangroup)", "544", "544"},
    {"hex(substr(lomtangroup, 1, 8))", "000000000000E03F", "000000000000E03F"},  // 0.5
    {"growth", "181.5", "0.0"},
    {"weight", "72.25", "0.0"},
    {"adc", "120.5", "0.0"},
    {"add_", "80.75", "0.0"},
    {"rreal1", "1.5", "0.0"},
    {"rreal2", "2.5", "0.0"},
    {"rreal3", "3.5", "0.0"},
    {"rreal4", "4.5", "0.0"},
    {"rreal5", "5.5", "0.0"},
    {"length(anamnez)", "240", "0"},
    {"hex(substr(anamnez, 2, 1))", "03", ""},
    {"length(anamnezk)", "240", "0"},
    {"hex(substr(anamnezk, 240, 1))", "09", ""},
    {"anamnezdate", "80001", "0"},
    {"lastinspectiondate", "80002", "0"},
    {"homephone", "111", ""},
    {"workphone", "222", ""},
    {"fax", "333", ""},
    {"serieinsurancepolicy", "С1", ""},
    {"numberinsurancepolicy", "С2", ""},
    {"insurancecompany", "Страховщик", ""},
    {"dateinsurancepolicy", "80003", "0"},
    {"seriepassport", "П1", ""},
    {"numberpassport", "П2", ""},
    {"doctor", "Врач", ""},
    {"theme", "Тема", ""},
    {"groupname", "Группа", ""},
    {"factor", "Фактор", ""},
    {"factormode", "3", "1"},
    {"reserve1", "Р1", ""},
    {"reserve2", "Р2", ""},
    {"reserve3", "Р3", ""},
    {"memopassport", "Выдан", ""},
    {"address", "Адрес", ""},
    {"comment", "Комментарий", "Комментарий"},
};

// The value of an expression over the one row of PERSONS in the file, as text.
inline std::string personsColumn(const fs::path& file, const std::string& expression) {
    sql::Connection c;
    // Opened read-only so the check cannot change the file; on failure a failure is recorded and
    // an empty string is returned, which fails the caller's comparison unless empty was expected.
    if (!c.open(file.string(), SQLITE_OPEN_READONLY)) {
        ADD_FAILURE() << "cannot open " << file;
        return {};
    }
    // The expression is placed into the statement text as is, so it must be valid SQL over
    // persons; only the first row is read.
    auto st = c.prepare("SELECT CAST(" + expression + " AS TEXT) FROM persons");
    if (!st || st->step() != SQLITE_ROW) {
        ADD_FAILURE() << expression << ": no row in " << file;
        return {};
    }
    return st->text(0);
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
    // Every diagnosis gets the same first date, 80000.
    d.FIRSTDATE = 80000;
    return d;
}

}  // namespace dictionary::testing
