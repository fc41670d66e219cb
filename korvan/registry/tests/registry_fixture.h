/*
 * Extends the shell's tables fixture with helpers that insert registry records straight into the
 * open tables, bypassing the windows under test. Patients, examinations and cities go in through
 * tables(); the ICD-10 catalogue is instead built as a file and the tables reset so the next
 * session attaches it. Every insert helper reports a failed insert as a non-fatal test failure and
 * returns 0, so a test keeps running and fails later on its own checks. smallCatalogue() supplies
 * the rows writeCatalogue() expects.
 */
#pragma once
// What the registry's window tests share: the main program's window fixture with its data
// folders, tables and scripted services (korvan/shell/testing), and the registry's own records:
// patients, examinations, the ICD-10 catalogue and cities.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/shell/testing/shell_fixture.h"

namespace korvan::registry::test {

namespace fs = std::filesystem;
using shell::testing::accepted;
using shell::testing::app;
using shell::testing::showActive;
using shell::testing::typeText;

class RegistryFixture : public shell::testing::TablesFixture {
  public:
    // Defaults let a test name only the number and surname; the birthday default is a day number
    // from dictionary::dayNumber, not a date string.
    dictionary::RowId addPatient(const std::string& number, const std::string& surname,
                                 const std::string& name = "Иван",
                                 const std::string& patronymic = "",
                                 std::int32_t birthday = dictionary::dayNumber(1970, 5, 20)) {
        dictionary::PersonRecord p;
        p.NUMBER = number;
        // The surname goes into FIRSTNAME, the given name into SECONDNAME and the patronymic into
        // LASTNAME.
        p.FIRSTNAME = surname;
        p.SECONDNAME = name;
        p.LASTNAME = patronymic;
        p.BIRTHDAY = birthday;
        auto id = tables().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        // ADD_FAILURE marks the test failed without stopping it, so 0 is returned in place of a
        // row id.
        return id ? *id : 0;
    }

    dictionary::RowId addExamination(const std::string& number, std::int32_t date,
                                     std::int32_t time, const std::string& comment = {}) {
        dictionary::InspectionRecord r;
        r.NUMBER = number;
        r.RESDATE = date;
        r.RESTIME = time;
        r.COMMENT = comment;
        // The empty second argument is passed through as is.
        auto id = tables().inspections().insert(r, {});
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }

    // The ICD-10 catalogue file from (code, level, name) rows in catalogue order.
    void writeCatalogue(const std::vector<dictionary::Mkb10Record>& rows) {
        auto b = dictionary::DatabaseBuilder::create(paths().mkb10, dictionary::FileKind::Mkb10);
        // ASSERT_TRUE in a void helper returns from this helper only, so on failure the
        // resetTables() below is skipped and the calling test continues.
        ASSERT_TRUE(b) << b.error().message;
        for (const auto& r : rows) ASSERT_TRUE((*b)->add(r));
        ASSERT_TRUE((*b)->finish(true));
        resetTables();  // sessions attach the catalogue when they open
    }

    dictionary::RowId addCity(const std::string& name, std::int16_t lonDeg, std::int16_t lonMin,
                              std::int16_t latDeg, std::int16_t latMin) {
        // Fields go in the order name, longitude degrees and minutes, latitude degrees and
        // minutes, then 0.
        auto id = tables().cities().insert({name, lonDeg, lonMin, latDeg, latMin, 0});
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }
};

// The ICD-10 fixture of the picker tests: two chapters with blocks, categories, subcategories.
inline std::vector<dictionary::Mkb10Record> smallCatalogue() {
    const std::tuple<const char*, int, const char*> rows[] = {
        {"I", 1, "НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ"},
        {"A00-09", 2, "КИШЕЧНЫЕ ИНФЕКЦИИ"},
        {"A00", 3, "Холера"},
        {"A00.0", 4, "Холера, вызванная холерным вибрионом 01, биовар cholerae"},
        {"A00.1", 4, "Холера, вызванная холерным вибрионом 01, биовар eltor"},
        {"A01", 3, "Тиф и паратиф"},
        {"A01.0", 4, "Брюшной тиф"},
        {"IX", 1, "БОЛЕЗНИ СИСТЕМЫ КРОВООБРАЩЕНИЯ"},
        {"I10-15", 2, "БОЛЕЗНИ, ХАРАКТЕРИЗУЮЩИЕСЯ ПОВЫШЕННЫМ КРОВЯНЫМ ДАВЛЕНИЕМ"},
        {"I10", 3, "Эссенциальная [первичная] гипертензия"},
        {"I11", 3, "Гипертензивная болезнь сердца"},
        {"I11.0", 4, "Гипертензивная болезнь сердца с застойной сердечной недостаточностью"},
        {"I20-25", 2, "ИШЕМИЧЕСКАЯ БОЛЕЗНЬ СЕРДЦА"},
        {"I20", 3, "Стенокардия [грудная жаба]"},
    };
    std::vector<dictionary::Mkb10Record> out;
    // Each (code, level, name) tuple is reordered into code, name, level plus two zeros, e.g.
    // {"A00", 3, "Холера"} becomes {"A00", "Холера", 3, 0, 0}.
    for (const auto& [code, level, name] : rows) out.push_back({code, name, level, 0, 0});
    return out;
}

}  // namespace korvan::registry::test
