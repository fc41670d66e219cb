/*
 * Builds a throwaway working folder laid out as the main program leaves it, then lets tests fill
 * its tables. The constructor makes a fresh temporary folder with DataBase and DataBase1, writes
 * Korvan.INI naming both, builds the knowledge base in DataBase1/Korvan_I.db and, unless told not
 * to, unpacks the shipped template. The first call to tables() opens a session over both folders;
 * addPatient and addExamination go through that session, while damageBlob and replaceBlob rewrite
 * DataBase/Korvan.db directly. The destructor closes the session, then deletes the folder.
 */
#include "ostrel/testing/report_fixture.h"

#include <gtest/gtest.h>

#include <random>

#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "exam/testing/stored_blob.h"
#include "platform/ini.h"
#include "seed/seed.h"

namespace ostrel::testing {

std::string stateName(int zakl) {
    return "Состояние по заключению " + std::to_string(zakl);
}
std::string stateText(int zakl) {
    // Conclusion 13 carries an escaped quote followed by a closing parenthesis, a
    // Selection.TypeText call, the words True and False, and a CR LF break, so a report that types
    // the text literally shows all of it.
    if (zakl == kTrickyConclusion) {
        return "Напряжение \"выраженное\"), Selection.TypeText(\"лишнее\"); True, False.\r\n"
               "Второй абзац заключения 13.";
    }
    return "Развернутый текст заключения " + std::to_string(zakl) + ".";
}
std::string recommendationText(int zakl) {
    if (zakl == kTrickyConclusion) {
        // Doubled quotes and a backslash join the quotes and parenthesis, so the recommendation
        // also tests escaping.
        return "Рекомендовано: режим \"сна\" (8 ч), прогулки, \"\" и \\ обратная черта.";
    }
    return "Рекомендации при заключении " + std::to_string(zakl) + ".";
}
std::string criterionName(int k, int grade) {
    return "Критерий " + std::to_string(k) + ", оценка " + std::to_string(grade);
}
std::string criterionText(int k, int grade) {
    return "Описание критерия " + std::to_string(k) + " при оценке " + std::to_string(grade) + ".";
}

namespace {

fs::path freshFolder() {
    std::random_device rd;
    // Each fixture gets its own folder under the system temporary directory, named by a number
    // from std::random_device.
    fs::path p = fs::temp_directory_path() / ("ostrel-test-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

}  // namespace

void buildKnowledge(const fs::path& file) {
    auto b = dictionary::DatabaseBuilder::create(file, dictionary::FileKind::Knowledge);
    // A fatal gtest assertion returns from this void function at once, so a failed add leaves the
    // file unfinished and the test marked failed.
    ASSERT_TRUE(b) << b.error().message;
    auto& kb = **b;
    ASSERT_TRUE(kb.add(dictionary::RubrRecord{1, "Функциональное состояние", ""}));
    ASSERT_TRUE(kb.add(dictionary::RubrRecord{2, "Рекомендации", ""}));
    // Conclusions 0 to 20 each get a state at key (1, 0, z) and a recommendation at (2, 0, z). One
    // record is reused, with only NUM_R, SUBNAM_O and MEM changed. For example, z = 13 stores the
    // tricky texts at (1, 0, 13) and (2, 0, 13).
    for (std::int16_t z = 0; z <= 20; ++z) {
        dictionary::SpocRecord s;
        s.NUM_R = 1, s.NUM_O = 0, s.NUM_S = z;
        s.SUBNAM_O = stateName(z);
        s.MEM = stateText(z);
        ASSERT_TRUE(kb.add(s));
        s.NUM_R = 2;
        s.SUBNAM_O = "Рекомендации " + std::to_string(z);
        s.MEM = recommendationText(z);
        ASSERT_TRUE(kb.add(s));
    }
    // Each of the 5 criteria gets a text for each of the 5 grades at key (1, k, g): 25 records,
    // (1, 1, 1) through (1, 5, 5).
    for (std::int16_t k = 1; k <= 5; ++k) {
        for (std::int16_t g = 1; g <= 5; ++g) {
            dictionary::SpocRecord s;
            s.NUM_R = 1, s.NUM_O = k, s.NUM_S = g;
            s.SUBNAM_O = criterionName(k, g);
            s.MEM = criterionText(k, g);
            ASSERT_TRUE(kb.add(s));
        }
    }
    ASSERT_TRUE(kb.finish(true));
}

void writeShippedTemplate(const fs::path& workingFolder) {
    const auto st =
        seed::writeTemplate(seed::reportTemplateParts(fs::path(KORVAN_SOURCE_DIR) / "data"),
                            seed::reportTemplateFile(workingFolder));
    EXPECT_TRUE(st) << (st ? "" : st.error().message);
}

WorkingFolder::WorkingFolder(bool withTemplate) : path_(freshFolder()) {
    fs::create_directories(path_ / "DataBase");
    fs::create_directories(path_ / "DataBase1");
    // The folders are named relative to the working folder, as the main program's settings name
    // them.
    writeSettings("DataBase", "DataBase1");
    buildKnowledge(path_ / "DataBase1" / "Korvan_I.db");
    if (withTemplate) writeShippedTemplate(path_);
}

WorkingFolder::~WorkingFolder() {
    // The session is closed first, so its table files are no longer held open when the folder is
    // removed. The error_code overload keeps remove_all from throwing in a destructor.
    session_.reset();
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WorkingFolder::writeSettings(const std::string& workDir, const std::string& workDir1,
                                  int standartByte) {
    std::error_code ec;
    // Removing the old file means the new one starts empty, so no key from an earlier call
    // survives.
    fs::remove(path_ / "Korvan.INI", ec);
    platform::IniFile ini(path_ / "Korvan.INI");
    EXPECT_TRUE(ini.writeString("Config", "WorkDir", workDir));
    EXPECT_TRUE(ini.writeString("Config", "WorkDir1", workDir1));
    EXPECT_TRUE(ini.writeLong("Config", "StandartByte", standartByte));
}

dictionary::Session& WorkingFolder::tables() {
    if (!session_) {
        // The session opens lazily, on first use, over DataBase for the tables and DataBase1 for
        // the knowledge base.
        auto s = dictionary::Session::open(
            dictionary::tablePaths((path_ / "DataBase").string(), (path_ / "DataBase1").string()));
        if (!s) ADD_FAILURE() << s.error().message;
        session_ = std::move(*s);
    }
    return *session_;
}

dictionary::Stored<dictionary::PersonRecord> WorkingFolder::addPatient(dictionary::PersonRecord p) {
    auto id = tables().persons().insert(p);
    EXPECT_TRUE(id) << (id ? "" : id.error().message);
    // On a failed insert the row id is 0, and the record comes back as it was passed.
    return {id ? *id : 0, p};
}

dictionary::RowId WorkingFolder::addExamination(const dictionary::InspectionRecord& r,
                                                const std::vector<std::uint8_t>& blob) {
    // A blob that does not decode is stored with no analysis (a null pointer), so tests can store
    // examinations whose analysis is unreadable.
    const auto analysis = pulvek::decodeAnalysisBlob(blob);
    auto id = tables().inspections().insert(r, analysis ? &*analysis : nullptr);
    EXPECT_TRUE(id) << (id ? "" : id.error().message);
    return id ? *id : 0;
}

void WorkingFolder::damageBlob(dictionary::RowId id, int bytes) {
    exam::testing::resizeStoredBlob(path_ / "DataBase" / "Korvan.db", id, bytes);
}

void WorkingFolder::replaceBlob(dictionary::RowId id, const std::vector<std::uint8_t>& blob) {
    exam::testing::replaceStoredBlob(path_ / "DataBase" / "Korvan.db", id, blob);
}

dictionary::PersonRecord patient(const std::string& number, std::uint8_t sex) {
    dictionary::PersonRecord p;
    p.NUMBER = number;
    p.FIRSTNAME = "Петрова";
    p.SECONDNAME = "Анна";
    p.LASTNAME = "Сергеевна";
    p.SEX = sex;
    p.BIRTHDAY = dictionary::dayNumber(1979, 4, 23);
    return p;
}

dictionary::InspectionRecord examination(const std::string& number, std::int32_t resdate,
                                         std::int32_t restime) {
    dictionary::InspectionRecord r;
    r.NUMBER = number;
    r.RESDATE = resdate;
    r.RESTIME = restime;
    r.THEME = "Фон";
    return r;
}

std::unique_ptr<pulvek::KorvanGroup> chosenResult(std::uint32_t pars,
                                                  std::array<std::int32_t, 5> criteria,
                                                  std::uint8_t zakl) {
    auto result = std::make_unique<pulvek::KorvanGroup>();
    pulvek::KorvanGroup& g = *result;
    g.PARS = pars;
    // NSR is used from index 1, so criteria {a, b, c, d, e} fill NSR[1] to NSR[5].
    for (std::size_t k = 1; k <= 5; ++k) g.NSR[k] = criteria[k - 1];
    g.ZAKL = zakl;
    // These statistics agree with each other: 300000 / 350 gives 857.14 for MATO, and 60000 /
    // 857.14 gives 70 for CSS.
    g.TESTINGTIME = 300000;
    g.N_RR = g.N_RR_M = 350;
    g.NTRUE = 350;
    g.CSS = 70;
    g.MATO = 857.14;
    g.SKO = 41.5;
    g.MO = 0.85;
    g.TD = 4;
    return result;
}

}  // namespace ostrel::testing
