/*
 * Builds knowledge and MKB-10 files with DatabaseBuilder and checks what a Session reads back from
 * them. Each build calls create, then add per record, then finish, inside its own scope, so the
 * builder is gone before open() or Session::open touches the file. The tests cover key order and
 * duplicates on reading back, refused writes to these files, and folders whose names carry URI
 * characters. They also cover relations cascading within the knowledge file under plain SQL, and
 * finish keeping an existing file unless passed true.
 */
#include "dictionary/builder.h"
#include "dictionary/sqlite.h"
#include "dictionary/testing/database_faults.h"
#include "fixture.h"

namespace dictionary::testing {
namespace {

using KnowledgeFiles = Folders;

// Builds a text record keyed by its three numbers; MEM is made from the name, so every record
// carries a long text of its own.
SpocRecord spoc(std::int16_t r, std::int16_t o, std::int16_t s, const char* name) {
    SpocRecord x;
    x.NUM_R = r, x.NUM_O = o, x.NUM_S = s;
    x.SUBNAM_O = name;
    x.MEM = std::string(name) + " (полный текст)";
    return x;
}

TEST_F(KnowledgeFiles, BuiltFilesReadBackInKeyOrder) {
    {
        auto b = DatabaseBuilder::create(paths_.knowledge, FileKind::Knowledge);
        ASSERT_TRUE(b) << b.error().message;
        // NUM_R 0 asks the builder for a number: added after rubric 1, this one gets 2, as the
        // read-back checks.
        RubrRecord second{0, "Рекомендации", ""};
        RubrRecord first{1, "Состояние", "Оценка состояния"};
        ASSERT_TRUE((*b)->add(first));
        ASSERT_TRUE((*b)->add(second)) << "auto-numbered";
        // Indicators are added out of key order, so reading rubric 1 back shows sorting: 1,1
        // Частота comes before 1,2.
        ASSERT_TRUE((*b)->add(OcenkaRecord{1, 2, "Автоматизм", ""}));
        ASSERT_TRUE((*b)->add(OcenkaRecord{1, 1, "Частота", ""}));
        ASSERT_TRUE((*b)->add(spoc(1, 0, 7, "Первый")));
        ASSERT_TRUE((*b)->add(spoc(1, 0, 7, "Дубликат")));  // duplicates allowed
        ASSERT_TRUE((*b)->add(spoc(1, 1, 2, "Умеренная тахикардия")));
        PncOcenkaRecord p;
        p.NUM_R = 1, p.NUM_O = 1, p.NUM_PNC = 3, p.NAME_PNC = "HF";
        p.MEMO = {"a", "b", "c", "d", "e"};
        ASSERT_TRUE((*b)->add(p));
        SpectrRecord sp;
        sp.FREQUENCY = 0.1;
        sp.NUMBERCHANELL = {3, 7, 0, 0};
        sp.VALUECHANELL = {1.0, 0.5, 0, 0};
        sp.MEMTXT = {"сомат", "психо", "забол"};
        sp.MEMTXTW = {"сомат ж", "психо ж", "забол ж"};
        SpectrRecord low = sp;
        low.FREQUENCY = 0.005;
        ASSERT_TRUE((*b)->add(sp));
        ASSERT_TRUE((*b)->add(low));
        // A second record with the same FREQUENCY is refused under SPE:KEY1 while building, unlike
        // the duplicate texts above.
        auto dupFreq = (*b)->add(sp);
        ASSERT_FALSE(dupFreq);
        EXPECT_EQ(dupFreq.error().key, "SPE:KEY1");
        FsysRecord f;
        f.NUMBERCHANELL = 5;
        f.MEMTXTMP = "гипер м";
        ASSERT_TRUE((*b)->add(f));
        // A builder takes only records of its file's kind; this refusal does not spoil the build,
        // which still finishes.
        auto wrongKind = (*b)->add(Mkb10Record{"I10", "Гипертензия", 3, 0, 0});
        EXPECT_FALSE(wrongKind);
        // finish(false) only writes the file when nothing exists at that path yet.
        ASSERT_TRUE((*b)->finish(false));
    }
    auto s = open();
    auto kb = s->knowledge();
    auto rubrics = kb.rubrics();
    ASSERT_TRUE(rubrics) << rubrics.error().message;
    ASSERT_EQ(rubrics->size(), 2u);
    EXPECT_EQ((*rubrics)[1].NUM_R, 2);
    EXPECT_EQ((*rubrics)[1].NAME_R, "Рекомендации");
    auto ind = kb.indicators(1);
    ASSERT_EQ(ind->size(), 2u);
    EXPECT_EQ((*ind)[0].NAM_O, "Частота");
    auto text = kb.spoc(1, 0, 7);
    ASSERT_TRUE(text->has_value());
    EXPECT_EQ((*text)->SUBNAM_O, "Первый") << "the first of duplicates";
    EXPECT_FALSE(kb.spoc(1, 0, 8)->has_value());
    EXPECT_EQ(kb.subItems(1, 1)->at(0).MEMO[4], "e");
    auto spectr = kb.spectr();
    ASSERT_EQ(spectr->size(), 2u);
    // The spectrum reads back ascending by frequency, so low, added second, comes first.
    EXPECT_EQ((*spectr)[0].FREQUENCY, 0.005);
    EXPECT_EQ((*spectr)[1].NUMBERCHANELL[1], 7);
    EXPECT_EQ((*spectr)[1].MEMTXTW[2], "забол ж");
    EXPECT_EQ((*kb.fsys(5))->MEMTXTMP, "гипер м");
    EXPECT_FALSE(kb.fsys(6)->has_value());
}

TEST_F(KnowledgeFiles, AreReadOnlyForTheProgram) {
    {
        auto b = DatabaseBuilder::create(paths_.knowledge, FileKind::Knowledge);
        ASSERT_TRUE((*b)->add(RubrRecord{1, "Состояние", ""}));
        ASSERT_TRUE((*b)->finish(false));
    }
    auto s = open();
    // The session attaches the knowledge file as schema kb and cannot write to it; the failed
    // DELETE leaves the one rubric in place.
    auto st = s->connection().exec("DELETE FROM kb.rubr");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::ReadOnly);
    EXPECT_EQ(s->knowledge().rubrics()->size(), 1u);

    // A tool's knowledge-only session cannot change the cities either.
    auto kbOnly = Session::openKnowledge(paths_);
    ASSERT_TRUE(kbOnly);
    CityRecord c;
    c.F00 = "Тверь";
    auto r = (*kbOnly)->cities().insert(c);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::ReadOnly);
    // count fails rather than returning zero, since a knowledge-only session has no patient
    // tables.
    EXPECT_FALSE((*kbOnly)->persons().count(PersonOrder::ByName)) << "no patient data there";
}

TEST_F(KnowledgeFiles, AreFoundInFoldersWithAnyName) {
    // The read-only files are opened by URI, where '%', '?' and '#' have meanings of their own.
    const fs::path kb = root_ / "База знаний #2?%20";
    fs::create_directories(kb);
    // Only the knowledge folder gets the odd name, so the data files open as usual.
    const TablePaths paths = tablePaths((root_ / "DataBase").string(), kb.string());
    {
        auto b = DatabaseBuilder::create(paths.knowledge, FileKind::Knowledge);
        ASSERT_TRUE((*b)->add(RubrRecord{1, "Состояние", ""}));
        ASSERT_TRUE((*b)->finish(false));
    }
    auto s = Session::open(paths);
    ASSERT_TRUE(s) << s.error().message;
    auto rubrics = (*s)->knowledge().rubrics();
    ASSERT_TRUE(rubrics) << rubrics.error().message;
    EXPECT_EQ(rubrics->size(), 1u);
}

TEST_F(KnowledgeFiles, RelationsCascadeInsideTheKnowledgeFile) {
    {
        auto b = DatabaseBuilder::create(paths_.knowledge, FileKind::Knowledge);
        ASSERT_TRUE((*b)->add(RubrRecord{1, "Р1", ""}));
        ASSERT_TRUE((*b)->add(RubrRecord{2, "Р2", ""}));
        ASSERT_TRUE((*b)->add(OcenkaRecord{1, 1, "О11", ""}));
        ASSERT_TRUE((*b)->add(OcenkaRecord{2, 1, "О21", ""}));
        ASSERT_TRUE((*b)->add(spoc(1, 1, 1, "С111")));
        ASSERT_TRUE((*b)->add(spoc(2, 1, 1, "С211")));
        ASSERT_TRUE((*b)->finish(false));
    }
    // The seed tool's maintenance, done here with plain SQL.
    ASSERT_TRUE(
        runSql(paths_.knowledge,
               "UPDATE rubr SET num_r = 7 WHERE num_r = 2; DELETE FROM rubr WHERE num_r = 1;"));
    // runSql works on the file with no session involved. So rubric 1's children vanishing, and
    // rubric 2's following it to 7, comes from the file's own relations.
    auto s = open();
    EXPECT_TRUE(s->knowledge().indicators(1)->empty());
    EXPECT_FALSE(s->knowledge().spoc(1, 1, 1)->has_value());
    EXPECT_EQ(s->knowledge().indicators(7)->size(), 1u);
    EXPECT_EQ((*s->knowledge().spoc(7, 1, 1))->SUBNAM_O, "С211");
}

TEST_F(KnowledgeFiles, BuildingNeverReplacesAnExistingFileUnlessAsked) {
    // A file that is not a built catalogue already stands at the target path.
    put(paths_.mkb10, "a clinic's own catalogue");
    {
        auto b = DatabaseBuilder::create(paths_.mkb10, FileKind::Mkb10);
        ASSERT_TRUE((*b)->add(Mkb10Record{"I10", "Эссенциальная гипертензия", 3, 0, 0}));
        auto st = (*b)->finish(false);
        ASSERT_FALSE(st);
    }
    EXPECT_EQ(slurp(paths_.mkb10), "a clinic's own catalogue");
    // The failed finish must leave nothing of its own in the folder: Mkb10.db is the only entry.
    for (const auto& e : fs::directory_iterator(root_ / "DataBase1")) {
        EXPECT_EQ(e.path().filename(), "Mkb10.db") << "no temporary file left";
    }
    {
        auto b = DatabaseBuilder::create(paths_.mkb10, FileKind::Mkb10);
        ASSERT_TRUE((*b)->add(Mkb10Record{"I00-I99", "Болезни системы кровообращения", 1, 0, 0}));
        ASSERT_TRUE((*b)->add(Mkb10Record{"I10", "Эссенциальная гипертензия", 3, 0, 0}));
        // finish(true) replaces the existing file.
        ASSERT_TRUE((*b)->finish(true));
    }
    auto s = open();
    // The code lookup ignores letter case.
    auto code = s->mkb10().fetchByCode("i10");
    ASSERT_TRUE(code->has_value());
    EXPECT_EQ((*code)->DIAGNOSISCODE, "I10") << "the catalogue's letter case";
    auto all = s->mkb10().all();
    ASSERT_EQ(all->size(), 2u);
    // all() returns the row added first, the LEVEL 1 chapter, at index 0.
    EXPECT_EQ((*all)[0].LEVEL, 1) << "the catalogue's own order";
}

}  // namespace
}  // namespace dictionary::testing
