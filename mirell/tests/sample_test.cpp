// The sibling product's sample as the seed tool makes it: what the demo folder gets, that a
// second run changes nothing, that a source fault leaves no half-filled files, and the template.

#include <gtest/gtest.h>

#include <cmath>

#include "kbseed/seed.h"
#include "kbseed/sibling.h"
#include "mirell/command_line.h"
#include "mirell/tables.h"
#include "support.h"

using namespace mirell;
namespace fs = std::filesystem;

namespace {

TEST(MirellSample, TheDemoFolderHoldsTheSiblingProductsSample) {
    const fs::path folder = mirelltest::sampleFolder();
    const ReportSettings settings = readReportSettings(folder / "Dorsen.INI");
    EXPECT_EQ(settings, (ReportSettings{"Dorsen/DataBase", "Dorsen/DataBase1", 1, 1}));
    auto db = Database::open(
        siblingPaths((folder / settings.workDir).string(), (folder / settings.workDir1).string()));
    ASSERT_TRUE(db) << db.error().message;

    // Two patients with synthesis results, each with one examination and its reply record.
    struct Patient {
        const char* number;
        const char* surname;
        std::uint8_t sex;
        std::int32_t date, time;
        std::vector<std::uint8_t> excludedSection4, excludedSection5;
    };
    const Patient patients[] = {
        {mirelltest::kMan,
         "Соколов",
         1,
         mirelltest::kManDate,
         mirelltest::kManTime,
         {0, 0, 0, 0, 0, 0, 0},
         std::vector<std::uint8_t>(12, 0)},
        {mirelltest::kWoman,
         "Орлова",
         2,
         mirelltest::kWomanDate,
         mirelltest::kWomanTime,
         {0, 1, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Patient& p : patients) {
        auto person = (*db)->person(p.number);
        ASSERT_TRUE(person && *person) << p.number;
        EXPECT_EQ((*person)->FIRSTNAME, p.surname);
        EXPECT_EQ((*person)->SEX, p.sex);
        EXPECT_NE((*person)->LOMTANGROUP, platform::lomtan::LomtanGroup{}) << "synthesis results";
        auto exam = (*db)->inspection(p.number, p.date, p.time);
        ASSERT_TRUE(exam && *exam) << p.number;
        const korvan::dict::ImportGroup& reply = (*exam)->IMPORTGROUP;
        EXPECT_EQ(reply.RESDATE, p.date);
        EXPECT_EQ(reply.RESTIME, p.time);
        double sum = 0;
        for (double v : reply.REZULT122) {
            EXPECT_TRUE(std::isfinite(v));
            sum += std::fabs(v);
        }
        EXPECT_GT(sum, 0) << "channel values of a recorded test";
        EXPECT_EQ((*exam)->USEBYTE[3], p.excludedSection4);
        EXPECT_EQ((*exam)->USEBYTE[4], p.excludedSection5);
    }

    // The knowledge base: every section has a theme with headings; pictures are stored whole.
    for (int s = 1; s <= 7; ++s) EXPECT_FALSE((*db)->themes(s)->empty()) << s;
    auto heading = (*db)->heading({1, 1, 1});
    ASSERT_TRUE(heading && *heading);
    EXPECT_EQ((*heading)->PICTUREM, std::vector<std::uint8_t>([&] {
                  const std::string b = wordtest::readFile(fs::path(KORVAN_SOURCE_DIR) /
                                                           "data/sibling/pictures/male.png");
                  return std::vector<std::uint8_t>(b.begin(), b.end());
              }()));
    auto level = (*db)->level({7, 1, 1}, 3);
    ASSERT_TRUE(level && *level);
    EXPECT_EQ((*level)->DESCRIPTIONLEVELM, "Канал желудка (E): \"ровный\" уровень.");
    EXPECT_FALSE((*(*db)->level({7, 1, 1}, 7)).has_value());

    // The template is a package whose main part holds the placeholders.
    const auto doc = wordtest::parsePart(folder / "Template" / "Mirell.doc", "word/document.xml");
    std::string text;
    for (const std::string& p : wordtest::paragraphs(doc)) text += p + "\n";
    for (const char* placeholder : {"Fio1", "Fio2", "Fio3", "Sex", "Data1", "Data2", "Time2"}) {
        EXPECT_NE(text.find(placeholder), std::string::npos) << placeholder;
    }
    EXPECT_EQ(wordtest::partNames(folder / "Template" / "Mirell.doc").front(),
              "[Content_Types].xml");
}

TEST(MirellSample, ASecondRunKeepsWhatIsThere) {
    wordtest::TempDir dir;
    const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    mirelltest::mainKnowledgeBase(dir.path);
    ASSERT_TRUE(kbseed::prepareSiblingDemo(dir.path, source, log));
    const fs::path knowledge = dir / "Dorsen/DataBase1/Dorsen_I.db";
    wordtest::writeFile(dir / "Dorsen.INI", "[Config]\nWorkDir=Elsewhere\n");
    const std::string before = wordtest::readFile(knowledge);
    const std::string templ = wordtest::readFile(dir / "Template/Mirell.doc");
    log.clear();
    ASSERT_TRUE(kbseed::prepareSiblingDemo(dir.path, source, log));
    EXPECT_EQ(wordtest::readFile(dir / "Dorsen.INI"), "[Config]\nWorkDir=Elsewhere\n");
    EXPECT_EQ(wordtest::readFile(knowledge), before);
    EXPECT_EQ(wordtest::readFile(dir / "Template/Mirell.doc"), templ);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Dorsen.INI: kept as it is", "Template/Mirell.doc: kept as it is",
                       "Dorsen/DataBase, Dorsen/DataBase1: kept as they are"}));
}

TEST(MirellSample, ASourceFaultLeavesNoHalfFilledFiles) {
    wordtest::TempDir dir;
    const fs::path real = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    mirelltest::mainKnowledgeBase(dir.path);
    // A source folder whose patients name a city the knowledge base does not have.
    const fs::path source = dir / "source";
    fs::create_directories(source);
    fs::copy(real / "sibling", source / "sibling", fs::copy_options::recursive);
    fs::copy(real / "templates", source / "templates", fs::copy_options::recursive);
    std::string patients = wordtest::readFile(source / "sibling/patients.txt");
    patients.replace(patients.find("CITY: Казань"), std::string("CITY: Казань").size(),
                     "CITY: Атлантида");
    wordtest::writeFile(source / "sibling/patients.txt", patients);
    const auto r = kbseed::prepareSiblingDemo(dir.path, source, log);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("Атлантида"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("patients.txt:"), std::string::npos) << r.error().message;
    for (const char* f : {"Dorsen/DataBase/Persons.db", "Dorsen/DataBase/Inspection.db",
                          "Dorsen/DataBase1/Dorsen_I.db"}) {
        EXPECT_FALSE(fs::exists(dir / f)) << f;
    }
    // Mended, the next run makes the sample.
    fs::remove_all(source / "sibling");
    fs::copy(real / "sibling", source / "sibling", fs::copy_options::recursive);
    ASSERT_TRUE(kbseed::prepareSiblingDemo(dir.path, source, log));
    EXPECT_TRUE(fs::exists(dir / "Dorsen/DataBase1/Dorsen_I.db"));
}

}  // namespace
