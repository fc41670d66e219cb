/*
 * Tests the seed tool end to end. They cover parsing of the record-style source texts, the ICD-10
 * CSV and city JSON imports read back through dictionary::Session, the knowledge check over a
 * built base, zipping the report template, and preparing the demo folder. Each test runs in its
 * own TestFolder. An import's builder must be finished before a Session opens the file it wrote.
 * The demo tests compare what the library stored with the demo sources, which readDemoSources
 * parses separately line by line.
 */
#include "seed/seed.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <map>
#include <set>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/testing/database_faults.h"
#include "exam/examination.h"
#include "test_folder.h"

using namespace seed;

namespace {

class Seed : public seed::test::TestFolder {
  protected:
    Seed() : TestFolder("kbseed_test_") {}
    // The project's own sources.
    static fs::path data() { return fs::path(KORVAN_SOURCE_DIR) / "data"; }
    // It uses EXPECT rather than ASSERT, so the folder is still returned when the build fails, and
    // the caller's own checks then report what is missing.
    fs::path buildShipped() {
        fs::path kb = root_ / "kb";
        fs::create_directories(kb);
        BuildOptions o;
        o.sourceDir = data();
        o.outDir = kb;
        std::vector<std::string> log;
        const Status st = buildKnowledge(o, log);
        EXPECT_TRUE(st) << (st ? "" : st.error().message);
        return kb;
    }
};

// The entries of a zip archive with their bytes, read with libzip.
std::vector<std::pair<std::string, std::string>> zipEntries(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> out;
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on opening. On failure, error
    // receives libzip's error code, which goes into the message.
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        ADD_FAILURE() << file << " is not a zip archive (" << error << ")";
        return out;
    }
    // Entries are read in index order, so comparing the results also checks the order in which the
    // archive was written.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the entry's uncompressed size, and the read must return exactly
        // that many bytes.
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, bytes.data(), bytes.size()), zip_int64_t(bytes.size()));
        zip_fclose(f);
        out.emplace_back(st.name, bytes);
    }
    zip_close(z);
    return out;
}

TEST_F(Seed, SourceRecordsJoinLinesIntoParagraphs) {
    const fs::path p =
        write("a.txt",
              "# comment\n@SPOC 1 0 -3\nSUBNAM_O: Короткий  \nMEM:\n  первая строка\n"
              "вторая строка\n\n\nновый абзац\n# не комментарий внутри текста\n\n"
              "@FSYS 5\nMEMTXTMP: одна строка\n");
    auto r = parseRecords(p);
    ASSERT_TRUE(r) << r.error().message;
    ASSERT_EQ(r->size(), 2u);
    const SourceRecord& a = (*r)[0];
    EXPECT_EQ(a.table, "SPOC");
    EXPECT_EQ(a.keys, (std::vector<long>{1, 0, -3}));
    EXPECT_EQ(a.field("SUBNAM_O"), "Короткий");
    EXPECT_EQ(a.field("MEM"),
              "первая строка вторая строка\r\nновый абзац # не комментарий внутри текста");
    EXPECT_EQ((*r)[1].field("MEMTXTMP"), "одна строка");
    EXPECT_EQ(a.where, "a.txt:2");
}

// The cases are, in order: a field before any record, a key that is not a number, a line that is
// neither a field nor a continuation, a field given twice (reported at its second line), and bytes
// that are not UTF-8. rfind(where, 0) == 0 checks that the message begins with file:line.
TEST_F(Seed, SourceMistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"MEM: text before any record\n", "x.txt:1"},
        {"@SPOC 1 x 2\n", "x.txt:1"},
        {"@SPOC 1 0 2\nloose text\n", "x.txt:2"},
        {"@SPOC 1 0 2\nMEM: a\nMEM: b\n", "x.txt:3"},
        {"@SPOC 1 0 2\nMEM: \xD2\xE5\xEC\xE0\n", "x.txt:2"},  // Windows-1251 bytes
    };
    for (const Case& c : cases) {
        auto r = parseRecords(write("x.txt", c.text));
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message.rfind(c.where, 0), 0u) << r.error().message;
    }
}

TEST_F(Seed, CatalogueCodesFitTheirSixCharacters) {
    // When both ends of a range share their letter, the second letter is dropped, so I10-I15
    // becomes I10-15. C00-D48 has different letters and stays seven characters long.
    EXPECT_EQ(catalogueCode("I10-I15"), "I10-15");
    EXPECT_EQ(catalogueCode("A00-A09"), "A00-09");
    EXPECT_EQ(catalogueCode("C00-D48"), "C00-D48");  // cut by the field on storing
    EXPECT_EQ(catalogueCode("I10"), "I10");
    EXPECT_EQ(catalogueCode("XVIII"), "XVIII");
}

// The rows are out of ID order, and the hierarchy comes from ID_PARENT. IX (1) is level 1, block 3
// is level 2, I10 and I11 under block 3 are level 3, and I11.0 under I11 is level 4. Block 5 has
// ACTUAL 0, and it is skipped together with its child I20. The code i10 repeats I10 regardless of
// case and is skipped too. Each row is followed by its own children, and doubled quotes in a name
// become one quote.
TEST_F(Seed, ReferenceImportFollowsTheParentLinksInCatalogueOrder) {
    // IDs out of order, a withdrawn block with its subtree, a repeated code.
    const fs::path csv =
        write("mkb.csv",
              "ID;REC_CODE;MKB_CODE;MKB_NAME;ID_PARENT;ADDL_CODE;ACTUAL;DATE\n"
              "1;09;\"IX\";\"БОЛЕЗНИ СИСТЕМЫ КРОВООБРАЩЕНИЯ\";;;1;\n"
              "30;0902I11;\"I11\";\"Гипертензивная болезнь с поражением сердца\";3;;1;\n"
              "3;0902;\"I10-I15\";\"БОЛЕЗНИ, \"\"ГИПЕРТЕНЗИВНЫЕ\"\"\";1;;1;\n"
              "4;0902I10;\"I10\";\"Эссенциальная гипертензия\";3;;1;\n"
              "5;0903;\"I20-I25\";\"ИШЕМИЧЕСКАЯ БОЛЕЗНЬ СЕРДЦА\";1;;0;\n"
              "6;0903I20;\"I20\";\"Стенокардия\";5;;1;\n"
              "31;0902I110;\"I11.0\";\"С сердечной недостаточностью\";30;;1;\n"
              "32;0902I10X;\"i10\";\"Повтор\";3;;1;\n");
    auto b = dictionary::DatabaseBuilder::create(root_ / "Mkb10.db", dictionary::FileKind::Mkb10);
    auto stats = importMkb10Reference(csv, **b);
    ASSERT_TRUE(stats) << stats.error().message;
    ASSERT_TRUE((*b)->finish(false));
    EXPECT_EQ(stats->rows, 5);
    // Only two skips are counted, so I20, dropped with its withdrawn block, does not add a skip of
    // its own.
    EXPECT_EQ(stats->skipped, 2);  // the withdrawn block (with its subtree) and the repeat
    auto s =
        dictionary::Session::openKnowledge(dictionary::tablePaths(root_.string(), root_.string()));
    auto all = (*s)->mkb10().all();
    ASSERT_TRUE(all);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& m : *all) got.push_back({m.DIAGNOSISCODE, m.LEVEL});
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"IX", 1}, {"I10-15", 2}, {"I10", 3}, {"I11", 3}, {"I11.0", 4}}));
    EXPECT_EQ((*all)[1].DIAGNOSISNAME, "БОЛЕЗНИ, \"ГИПЕРТЕНЗИВНЫЕ\"");
}

// The lowercase абакан repeats Абакан and is skipped, as is the city without coordinates, which
// leaves 2 rows. F01 and F02 hold the longitude's degrees and minutes, and F03 and F04 hold the
// latitude's.
TEST_F(Seed, CityImportTurnsDecimalDegreesIntoDegreesAndMinutes) {
    const fs::path json = write("c.json", R"([
      {"name": "Абакан", "coords": {"lat": "53.71667", "lon": "91.41667"}},
      {"name": "Край", "coords": {"lat": "43.9999", "lon": "-0.5"}},
      {"name": "абакан", "coords": {"lat": "1", "lon": "1"}},
      {"name": "Безкоординатный"}
    ])");
    auto b = dictionary::DatabaseBuilder::create(root_ / "City.db", dictionary::FileKind::City);
    auto stats = importCityReference(json, **b);
    ASSERT_TRUE(stats) << stats.error().message;
    ASSERT_TRUE((*b)->finish(false));
    EXPECT_EQ(stats->rows, 2);
    EXPECT_EQ(stats->skipped, 2);
    auto s =
        dictionary::Session::openKnowledge(dictionary::tablePaths(root_.string(), root_.string()));
    auto abakan = (*s)->cities().fetchByName("Абакан");
    ASSERT_TRUE(abakan->has_value());
    // 91.41667° = 91° 25.0002'; 53.71667° = 53° 43.0002'.
    EXPECT_EQ((*abakan)->record.F01, 91);
    EXPECT_EQ((*abakan)->record.F02, 25);
    EXPECT_EQ((*abakan)->record.F03, 53);
    EXPECT_EQ((*abakan)->record.F04, 43);
    auto edge = (*s)->cities().fetchByName("Край");
    // 43.9999° = 43° 59.994' rounds to 44° 00'; -0.5° is 0° 30' west.
    EXPECT_EQ((*edge)->record.F03, 44);
    EXPECT_EQ((*edge)->record.F04, 0);
    EXPECT_EQ((*edge)->record.F01, 0);
    EXPECT_EQ((*edge)->record.F02, 30);
}

TEST_F(Seed, TheShippedKnowledgeBaseLacksNothingTheWindowsLookUp) {
    const fs::path kb = buildShipped();
    const auto missing = checkKnowledge(kb);
    // A gtest failure message is streamed only when the check fails, so front() is reached only
    // when the list is not empty.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(Seed, CheckReportsEachMissingKey) {
    const fs::path kb = buildShipped();
    // Each SQL statement plants one fault: a deleted conclusion, an emptied name, a deleted
    // spectrum row, an emptied text, a deleted channel, and an indicator numbered 6. The spectrum
    // row is the one where frequency × 200 = 40, that is 0.2 Hz, which the check reports as 200
    // mHz.
    ASSERT_TRUE(dictionary::testing::runSql(
        kb / "Korvan_I.db",
        "DELETE FROM spoc WHERE num_r = 1 AND num_o = 0 AND num_s = 13;"
        "UPDATE spoc SET subnam_o = '' WHERE num_r = 1 AND num_o = 3 AND num_s = 2;"
        "DELETE FROM spectr WHERE round(frequency * 200) = 40;"
        "UPDATE fsys SET memtxtwm = '' WHERE numberchanell = 7;"
        "DELETE FROM fsys WHERE numberchanell = 12;"
        "INSERT INTO ocenka(num_r, num_o, nam_o, mem) VALUES(2, 6, 'x', '');"));
    fs::remove(kb / "doctor.txt");
    std::map<std::string, bool> expected = {
        {"SPOC 1,0,13: missing (conclusion text)", false},
        {"SPOC 1,3,2: SPO:SUBNAM_O empty", false},
        {"SPECTR 40 (200 mHz): missing", false},
        {"FSYS 7: FSY:MEMTXTWM empty", false},
        {"FSYS 12: missing", false},
        {"OCENKA 2,6: indicator outside the five criteria 1..5", false},
        {"doctor.txt: missing pick list", false},
    };
    const auto missing = checkKnowledge(kb);
    // Each reported line must be expected, and each expected line must be reported, so both extra
    // and missing reports fail.
    for (const auto& line : missing) {
        auto it = expected.find(line);
        EXPECT_NE(it, expected.end()) << "unexpected: " << line;
        if (it != expected.end()) it->second = true;
    }
    for (const auto& [line, seen] : expected) EXPECT_TRUE(seen) << "not reported: " << line;
}

TEST_F(Seed, CheckReportsAMissingKnowledgeBase) {
    fs::create_directories(root_ / "empty");
    // The check on an empty folder must not come back clean, and its first line names the missing
    // Korvan_I.db.
    const auto missing = checkKnowledge(root_ / "empty");
    ASSERT_FALSE(missing.empty());
    EXPECT_NE(missing.front().find("Korvan_I.db"), std::string::npos) << missing.front();
}

TEST_F(Seed, TheFullIcd10ReferenceKeepsItsHierarchy) {
    const fs::path csv =
        fs::path(KORVAN_SHARED_DATA) / "mkb10" / "mkb10-nsi-1.2.643.5.1.13.13.11.1005.csv";
    if (!fs::exists(csv)) GTEST_SKIP() << "shared reference data absent";
    auto b = dictionary::DatabaseBuilder::create(root_ / "Mkb10.db", dictionary::FileKind::Mkb10);
    auto stats = importMkb10Reference(csv, **b);
    ASSERT_TRUE(stats) << stats.error().message;
    ASSERT_TRUE((*b)->finish(false));
    EXPECT_GT(stats->rows, 14000);
    auto s =
        dictionary::Session::openKnowledge(dictionary::tablePaths(root_.string(), root_.string()));
    auto all = (*s)->mkb10().all();
    ASSERT_TRUE(all);
    // Every row sits at most one level below the row before it, and the path to I10.9 is
    // chapter IX, block I10-I15, category I10 in that order above it.
    int previous = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < all->size(); ++i) {
        ASSERT_LE((*all)[i].LEVEL, previous + 1) << (*all)[i].DIAGNOSISCODE;
        previous = (*all)[i].LEVEL;
        // at keeps the last row whose code is I10.
        if ((*all)[i].DIAGNOSISCODE == "I10") at = i;
    }
    // With at above 2, both the row before it and the walk back to the chapter stay inside the
    // list.
    ASSERT_GT(at, 2u);
    EXPECT_EQ((*all)[at].LEVEL, 3);
    EXPECT_EQ((*all)[at - 1].DIAGNOSISCODE, "I10-15");
    EXPECT_EQ((*all)[at - 1].LEVEL, 2);
    std::size_t chapter = at - 1;
    while ((*all)[chapter].LEVEL != 1) --chapter;
    EXPECT_EQ((*all)[chapter].DIAGNOSISCODE, "IX");
}

TEST_F(Seed, DemoFolderIsPreparedOnceAndNeverOverwritesUserData) {
    // The shipped sources with only the first demo patients (the whole demo is recorded by the
    // next test).
    const fs::path sources = root_ / "data";
    // The sources are copied so followup.txt can be cut to nothing, keeping only the patients in
    // patients.txt.
    fs::copy(data(), sources, fs::copy_options::recursive);
    write("data/demo/followup.txt", "# none\n");
    const fs::path demo = root_ / "demo";
    std::vector<std::string> log;
    ASSERT_TRUE(prepareDemo(demo, sources, log));
    EXPECT_TRUE(fs::exists(demo / "Korvan.INI"));
    EXPECT_TRUE(checkKnowledge(demo / "DataBase1").empty());
    std::size_t parts = 0;
    // Counting the regular files among the template's parts gives the number of zip entries
    // expected in Ostrel.doc.
    for (const auto& e : fs::recursive_directory_iterator(reportTemplateParts(data()))) {
        parts += e.is_regular_file();
    }
    EXPECT_EQ(zipEntries(demo / "Template" / "Ostrel.doc").size(), parts) << "the report template";
    {
        auto s = dictionary::Session::open(
            dictionary::tablePaths((demo / "DataBase").string(), (demo / "DataBase1").string()));
        ASSERT_TRUE(s);
        // The first preparation stores at least 3 patients.
        EXPECT_GE(*(*s)->persons().count(dictionary::PersonOrder::ByNumber), 3);
        auto first = (*s)->persons().fetchByNumber("00001/24/П");
        ASSERT_TRUE(first->has_value());
        // The birth place is expected to come from the city list.
        EXPECT_EQ((*first)->record.F00, "Москва") << "birth place from the city list";
        EXPECT_NE((*first)->record.LOMTANGROUP.REZULT121[0], 0.0) << "synthesis values stored";
        EXPECT_FALSE((*s)->diagnoses().ofPatient("00001/24/П")->empty());
        // The user's own patient, added afterwards.
        dictionary::PersonRecord mine;
        mine.NUMBER = "77777/24/П";
        mine.FIRSTNAME = "Пользовательский";
        // The user's patient is inserted inside this block, so the session is closed before the
        // files are read back below.
        ASSERT_TRUE((*s)->persons().insert(mine));
    }
    // After the first run the user changes things: a new INI, an extra Theme.txt line and a
    // clinic's own template. City.db is deleted so that the second run can show it only adds what
    // is missing.
    write("demo/Korvan.INI", "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=1\n");
    const std::string ini = slurp(demo / "Korvan.INI");
    const std::string persons = slurp(demo / "DataBase" / "Persons.db");
    const std::string theme = slurp(demo / "DataBase1" / "Theme.txt") + "Свой пункт\n";
    write("demo/DataBase1/Theme.txt", theme);
    fs::remove(demo / "DataBase1" / "City.db");
    write("demo/Template/Ostrel.doc", "the clinic's own template");

    log.clear();
    // The second run must keep each changed file byte for byte, including Persons.db with the
    // added patient, and only bring City.db back.
    ASSERT_TRUE(prepareDemo(demo, sources, log));
    EXPECT_EQ(slurp(demo / "Korvan.INI"), ini);
    EXPECT_EQ(slurp(demo / "DataBase" / "Persons.db"), persons);
    EXPECT_EQ(slurp(demo / "DataBase1" / "Theme.txt"), theme);
    EXPECT_EQ(slurp(demo / "Template" / "Ostrel.doc"), "the clinic's own template");
    EXPECT_TRUE(fs::exists(demo / "DataBase1" / "City.db")) << "what is missing comes back";
}

// The template archive must put [Content_Types].xml first, hold each part unchanged under its
// relative path and include the core parts. Writing it again must give the same archive and leave
// nothing else in its folder. A parts folder without content types must fail and leave no file
// behind.
TEST_F(Seed, ReportTemplateIsZippedFromItsParts) {
    const fs::path parts = reportTemplateParts(data());
    const fs::path out = reportTemplateFile(root_);
    ASSERT_TRUE(writeTemplate(parts, out));
    const auto entries = zipEntries(out);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].first, "[Content_Types].xml") << "the content types first";
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) {
        names.push_back(name);
        EXPECT_EQ(bytes, slurp(parts / name)) << name;
    }
    for (const char* part : {"_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/_rels/document.xml.rels", "docProps/core.xml"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
    }
    // Written again over the old one, and nothing left beside it.
    ASSERT_TRUE(writeTemplate(parts, out));
    EXPECT_EQ(zipEntries(out), entries);
    // Exactly one entry is allowed, so any temporary file left beside the template would fail this
    // check.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()),
              1);
    // Parts without their content types are no package.
    const fs::path bad =
        write("bad/word/document.xml", "<w:document/>").parent_path().parent_path();
    EXPECT_FALSE(writeTemplate(bad, root_ / "Bad.doc"));
    EXPECT_FALSE(fs::exists(root_ / "Bad.doc"));
}

// The demo records as the source texts state them, read line by line here.
struct SourceExamination {
    std::string number, date, time, device;
};
struct DemoSources {
    std::vector<std::string> patients;
    int diagnoses = 0;
    std::vector<SourceExamination> examinations;
};

// A line starting with @ opens a record of that table. Each DIAGNOSIS line is counted and each
// EXAMINATION line adds an entry. Lines of the form "key: value" fill in the current entry, and
// lines without ": " are ignored.
DemoSources readDemoSources(const fs::path& data) {
    DemoSources out;
    for (const char* name : {"patients.txt", "followup.txt"}) {
        std::ifstream in(data / "demo" / name);
        std::string line, table;
        while (std::getline(in, line)) {
            if (line.rfind('@', 0) == 0) {
                table = line.substr(1);
                if (table == "DIAGNOSIS") ++out.diagnoses;
                if (table == "EXAMINATION") out.examinations.emplace_back();
                continue;
            }
            const auto colon = line.find(": ");
            if (colon == std::string::npos) continue;
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            if (table == "PERSON" && key == "NUMBER") out.patients.push_back(value);
            if (table != "EXAMINATION") continue;
            SourceExamination& x = out.examinations.back();
            if (key == "NUMBER") x.number = value;
            if (key == "RESDATE") x.date = value;
            if (key == "RESTIME") x.time = value;
            if (key == "DEVICE") x.device = value;
        }
    }
    return out;
}

// A number of the device text ("hr=72" -> 72), or 0 when it is not there.
double deviceValue(const std::string& device, const std::string& key) {
    const auto at = device.find(key + "=");
    // The number is read from just after "key=": in "hr=72 premature=0.01", the key hr gives 72.
    return at == std::string::npos ? 0 : std::atof(device.c_str() + at + key.size() + 1);
}

TEST_F(Seed, DemoExaminationsAreRecordedByTheLibrary) {
    const fs::path demo = root_ / "demo";
    std::vector<std::string> log;
    ASSERT_TRUE(prepareDemo(demo, data(), log));
    const DemoSources sources = readDemoSources(data());
    ASSERT_EQ(sources.patients.size(), 12u);
    // The last log line must report the 12 patients and the same diagnosis and examination counts
    // the sources hold.
    EXPECT_EQ(log.back(), "DataBase: 12 demo patients, " + std::to_string(sources.diagnoses) +
                              " diagnoses, " + std::to_string(sources.examinations.size()) +
                              " examinations added");
    auto s = dictionary::Session::open(
        dictionary::tablePaths((demo / "DataBase").string(), (demo / "DataBase1").string()));
    ASSERT_TRUE(s);

    // Every examination of the sources, recorded from its own simulated heart and stored
    // under its own key: a test without premature or dropped beats has the rate its device
    // names, one with them shows them.
    for (const SourceExamination& src : sources.examinations) {
        SCOPED_TRACE(src.number + " " + src.date + " " + src.time);
        int d = 0, m = 0, y = 0, hh = 0, mm = 0;
        // The date is read as day.month.year and the time as hh:mm. Together with the number, they
        // form the key the examination is fetched by.
        ASSERT_EQ(std::sscanf(src.date.c_str(), "%d.%d.%d", &d, &m, &y), 3);
        ASSERT_EQ(std::sscanf(src.time.c_str(), "%d:%d", &hh, &mm), 2);
        auto row = (*s)->inspections().fetchByKey(src.number, dictionary::dayNumber(y, m, d),
                                                  dictionary::clockValue(hh, mm, 0));
        ASSERT_TRUE(row && row->has_value());
        auto groups = (*s)->inspections().readAnalysis((*row)->id);
        ASSERT_TRUE(groups) << groups.error().message;
        auto x = (*s)->inspections().readIndices((*row)->id);
        ASSERT_TRUE(x && x->has_value());
        // The indices row must match the MATO value stored in the analysis BLOB.
        EXPECT_EQ((**x).MATO, groups->korvan->MATO) << "the indices are the BLOB's";
        EXPECT_GE(groups->korvan->ZAKL, 1);
        EXPECT_FALSE(exam::storedValuesDamaged(*groups->korvan, groups->extremum))
            << "an analysis as the program makes it is not taken for damage";
        const double premature = deviceValue(src.device, "premature");
        const double dropped = deviceValue(src.device, "dropped");
        // Only a recording without premature or dropped beats has to show the device's rate,
        // within 2 beats.
        if (premature == 0 && dropped == 0) {
            EXPECT_NEAR((**x).CSS, deviceValue(src.device, "hr"), 2.0) << src.device;
        }
        // Premature beats from 0.008 up must show in ES, and dropped beats from 0.02 up must show
        // in VALIDTESTING.
        if (premature >= 0.008) {
            EXPECT_GT((**x).ES, 0) << src.device;
        }
        if (dropped >= 0.02) {
            EXPECT_GT((**x).VALIDTESTING, 0) << src.device;
        }
    }

    // A dozen patients of both sexes from a schoolboy to the very old, each with his
    // portrait and examinations over months, newest first.
    std::set<int> sexes;
    // Both bounds start beyond any real age, so the first patient sets both of them.
    int youngest = 200, oldest = 0;
    for (const std::string& number : sources.patients) {
        SCOPED_TRACE(number);
        auto p = (*s)->persons().fetchByNumber(number);
        ASSERT_TRUE(p && p->has_value());
        const dictionary::PersonRecord& r = (*p)->record;
        sexes.insert(r.SEX);
        // Age is counted in whole years at the last inspection.
        const int age = dictionary::wholeYears(r.BIRTHDAY, r.LASTINSPECTIONDATE);
        youngest = std::min(youngest, age);
        oldest = std::max(oldest, age);
        ASSERT_TRUE(r.PHOTO && r.PHOTO->size() > 1000);
        // FF D8 are the first two bytes of every JPEG file.
        EXPECT_EQ((*r.PHOTO)[0], 0xFF) << "a JPEG file";
        EXPECT_EQ((*r.PHOTO)[1], 0xD8);
        auto rows = (*s)->inspections().pageOfPatient(number, 0, 100);
        ASSERT_TRUE(rows);
        // One page of up to 100 rows is read, and each patient must have at least 4 examinations.
        ASSERT_GE(rows->size(), 4u);
        for (std::size_t i = 1; i < rows->size(); ++i) {
            EXPECT_GE((*rows)[i - 1].RESDATE, (*rows)[i].RESDATE) << "newest first";
        }
        // The newest and oldest RESDATE must lie at least 150 days apart.
        EXPECT_GE(rows->front().RESDATE - rows->back().RESDATE, 150) << "over months";
        // The person's last inspection date must equal the newest examination's date.
        EXPECT_EQ(rows->front().RESDATE, r.LASTINSPECTIONDATE);
    }
    EXPECT_EQ(sexes, (std::set<int>{1, 2}));
    EXPECT_LT(youngest, 16);
    EXPECT_GT(oldest, 75);
}

}  // namespace
