/*
 * Checks how Session::open treats the data folder and files, and how the patient table stores,
 * keys and links its records. Opening creates missing data files but never a missing data folder
 * or the knowledge file. It refuses a file it does not recognise at a data path, leaving its bytes
 * and write time as they were. Patients go through persons(), with examinations and diagnoses
 * attached by patient number compared without letter case: deleting or renumbering a patient
 * reaches those rows, while deleting a patient with a blank number takes none. Several tests read
 * the files outside the session, with personsColumn, slurp or queryNumber, to check what is really
 * stored, and the last test shows writes joining a transaction opened by begin().
 */
#include <vector>

#include "dictionary/dates.h"
#include "dictionary/testing/database_faults.h"
#include "fixture.h"

namespace dictionary::testing {
namespace {

using DataFiles = Folders;

TEST_F(DataFiles, MissingFilesAreCreatedOnFirstUse) {
    auto s = open();
    ASSERT_TRUE(s);
    // open creates each of these four data files that was missing.
    for (const fs::path* p :
         {&paths_.persons, &paths_.inspection, &paths_.diagnosis, &paths_.city}) {
        EXPECT_TRUE(fs::exists(*p)) << *p;
    }
    // checkDatabaseFile accepts a created file only as its own kind.
    EXPECT_TRUE(checkDatabaseFile(paths_.inspection, FileKind::Inspection));
    EXPECT_FALSE(checkDatabaseFile(paths_.inspection, FileKind::Persons)) << "kinds are told apart";
    // The shipped knowledge base is never made up: its absence is reported by its tables.
    EXPECT_FALSE(fs::exists(paths_.knowledge));
    // The session still opens; problem() holds why the knowledge file is unusable, and its reads
    // return the same code.
    ASSERT_TRUE(s->problem(FileKind::Knowledge));
    EXPECT_EQ(s->problem(FileKind::Knowledge)->code, ErrorCode::FileMissing);
    auto rub = s->knowledge().rubrics();
    ASSERT_FALSE(rub);
    EXPECT_EQ(rub.error().code, ErrorCode::FileMissing);
}

TEST_F(DataFiles, AFileThatIsNotOursIsReportedAndLeftUntouched) {
    const fs::path foreignPath = root_ / "foreign.db";  // another program's SQLite database
    ASSERT_TRUE(runSql(foreignPath, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"));
    // An empty file is refused as well rather than taken for a new database, and a real SQLite
    // database without these tables fares no better.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text file", "Korvan examinations, do not delete\n"},
        {"empty file", ""},
        {"SQLite database of another program", slurp(foreignPath)},
    };
    for (const Case& c : cases) {
        put(paths_.inspection, c.bytes);
        // The write time taken before the open shows that nothing was written, not even by the
        // failed attempt.
        const auto before = fs::last_write_time(paths_.inspection);
        auto s = Session::open(paths_);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error().code, ErrorCode::NotOurFile) << c.name;
        EXPECT_NE(s.error().message.find("Korvan.db"), std::string::npos) << s.error().message;
        EXPECT_EQ(slurp(paths_.inspection), c.bytes) << c.name;
        EXPECT_EQ(fs::last_write_time(paths_.inspection), before) << c.name;
    }
}

TEST_F(DataFiles, AForeignKnowledgeFileFailsOnlyItsTables) {
    put(paths_.knowledge, "not a knowledge base");
    auto s = open();
    ASSERT_TRUE(s) << "the registry still opens";
    auto rub = s->knowledge().rubrics();
    ASSERT_FALSE(rub);
    EXPECT_EQ(rub.error().code, ErrorCode::NotOurFile);
    EXPECT_EQ(slurp(paths_.knowledge), "not a knowledge base");
    // Patient tables in the same session keep working.
    EXPECT_TRUE(s->persons().count(PersonOrder::ByNumber));
}

TEST_F(DataFiles, AMissingDataFolderIsReportedAndNotCreated) {
    fs::remove_all(root_ / "DataBase");
    auto s = Session::open(paths_);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, ErrorCode::FolderMissing);
    EXPECT_FALSE(fs::exists(root_ / "DataBase"));
}

using PersonsTable = Folders;

TEST_F(PersonsTable, StoresEveryFieldAndCutsTextToTheFieldWidth) {
    auto s = open();
    // The second argument is 27 characters, more than its field holds.
    PersonRecord p = person("00001/24/П", "Константинопольский-Длинный", "Ян", "", 70000);
    p.SEX = 2;
    p.BIRTHDHOUR = 23;
    p.BIRTHDMIN = 5;
    p.F00 = "Москва";
    p.F01 = 37, p.F02 = 37, p.F03 = 55, p.F04 = 45;
    p.LOMTANGROUP.REZULT122[11] = 42.5;
    p.GROWTH = 181.5;
    p.RREAL[4] = -1;
    p.ANAMNEZ[11][19] = 7;
    p.ANAMNEZK[0][0] = 1;
    p.LASTINSPECTIONDATE = 81000;
    p.HOMEPHONE = "4951234567";
    p.THEME = "Стресс-тест и ещё";  // 17 characters into 10
    p.FACTORMODE = 3;
    p.ADDRESS = "г. Москва, ул. Тверская, д. 1   ";
    // 12000 characters against a stored width of 10000.
    p.COMMENT = std::string(12000, 'x');
    p.PHOTO = std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0};
    // insert takes the record by reference and writes the assigned running number AN back into it.
    auto id = s->persons().insert(p);
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_EQ(p.AN, 1) << "the first running number";

    auto got = s->persons().fetch(*id);
    ASSERT_TRUE(got && got->has_value());
    // The expected record is the input with each text cut to its width. Widths count characters,
    // not UTF-8 bytes, so THEME keeps the ten characters Стресс-тес, and ADDRESS loses its
    // trailing blanks.
    PersonRecord expected = p;
    expected.FIRSTNAME = "Константинопольский";  // 19 characters of a CSTRING(20)
    expected.THEME = "Стресс-тес";
    expected.ADDRESS = "г. Москва, ул. Тверская, д. 1";
    expected.COMMENT = std::string(10000, 'x');
    EXPECT_EQ((*got)->record, expected);

    // withPhoto false leaves PHOTO unset rather than empty, so an unloaded photo is told apart
    // from an empty one.
    auto noPhoto = s->persons().fetch(*id, /*withPhoto=*/false);
    EXPECT_FALSE((*noPhoto)->record.PHOTO.has_value());
    auto byNumber = s->persons().fetchByNumber("00001/24/п");
    ASSERT_TRUE(byNumber && byNumber->has_value()) << "the number key ignores letter case";
    EXPECT_EQ((*byNumber)->id, *id);
}

// Each member of the patient record lands in the column of its name, as the sibling product and
// any other program reading the file find it, whether the patient is stored new or changed to
// it, and comes back as it went in.
TEST_F(PersonsTable, EveryMemberIsStoredInTheColumnOfItsName) {
    const PersonRecord p = everyMemberSet();
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "inserted");
        // Deleting the file gives each round an empty table.
        fs::remove(paths_.persons);
        auto s = open();
        ASSERT_TRUE(s);
        RowId id = 0;
        if (changed) {
            // The changed round stores a default record first and then overwrites every member
            // with update, so a member written only by insert would show up here.
            PersonRecord blank;
            auto inserted = s->persons().insert(blank);
            ASSERT_TRUE(inserted) << inserted.error().message;
            id = *inserted;
            ASSERT_TRUE(s->persons().update(id, p));
        } else {
            PersonRecord copy = p;
            auto inserted = s->persons().insert(copy);
            ASSERT_TRUE(inserted) << inserted.error().message;
            id = *inserted;
        }
        // personsColumn reads each column straight from the file by its SQL expression, apart from
        // the session, and it must match c.main.
        for (const StoredColumn& c : kEveryMemberColumns) {
            EXPECT_EQ(personsColumn(paths_.persons, c.expression), c.main) << c.expression;
        }
        auto got = s->persons().fetch(id, /*withPhoto=*/false);
        ASSERT_TRUE(got && got->has_value());
        EXPECT_EQ((*got)->record, p);
    }
}

TEST_F(PersonsTable, UniqueKeysFoldCyrillicCase) {
    auto s = open();
    ASSERT_TRUE(add(*s, person("1", "Иванов")));
    struct Case {
        const char* name;
        PersonRecord record;
        const char* refusedBy;  // nullptr: accepted
    } cases[] = {
        {"same names in capitals", person("2", "ИВАНОВ", "ИВАН", "ИВАНОВИЧ"), "PERS:KEY2"},
        {"same names with trailing blanks", person("3", "Иванов  ", "иван"), "PERS:KEY2"},
        {"another birthday", person("4", "Иванов", "Иван", "Иванович", 65001), nullptr},
        {"repeat of the one just accepted", person("5", "иванов", "Иван", "Иванович", 65001),
         "PERS:KEY2"},
        {"Ё in the name", person("6", "Иванов", "Пётр"), nullptr},
        {"Е in the name", person("7", "Иванов", "Петр"), nullptr},
        {"number in the other case", person("1", "Петров"), "PERS:KEY1"},
    };
    // insert may write the running number back into c.record, hence the non-const reference. Пётр
    // and Петр both pass, so KEY2 folds letter case and trailing blanks but keeps Ё apart from Е.
    for (Case& c : cases) {
        auto r = s->persons().insert(c.record);
        if (!c.refusedBy) {
            EXPECT_TRUE(r) << c.name << ": " << (r ? "" : r.error().message);
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, ErrorCode::DuplicateKey) << c.name;
        EXPECT_EQ(r.error().key, c.refusedBy) << c.name;
    }
    // The first Иванов and the three accepted cases make four.
    EXPECT_EQ(*s->persons().count(PersonOrder::ByName), 4);
}

TEST_F(PersonsTable, BlankNumbersMayRepeatAndStayOutOfTheNumberOrder) {
    auto s = open();
    ASSERT_TRUE(add(*s, person("", "Аксенов")));
    // Blanks alone count as a blank number, so this repeats the empty one without breaking KEY1.
    ASSERT_TRUE(add(*s, person("  ", "Борисов")));
    ASSERT_TRUE(add(*s, person("9", "Васильев")));
    // Only Васильев has a number, while the name order holds all three.
    EXPECT_EQ(*s->persons().count(PersonOrder::ByNumber), 1);
    EXPECT_EQ(*s->persons().count(PersonOrder::ByName), 3);
    // An empty number finds no one, though two patients have one.
    EXPECT_FALSE(s->persons().fetchByNumber("")->has_value());
}

TEST_F(PersonsTable, RunningNumbersFollowTheHighest) {
    auto s = open();
    PersonRecord a = person("a", "А");
    // An explicit running number is kept; the next is the highest plus one, 41 + 1 = 42, which
    // insert gives b.
    a.AN = 41;
    ASSERT_TRUE(s->persons().insert(a));
    EXPECT_EQ(*s->persons().nextAutoNumber(), 42);
    PersonRecord b = person("b", "Б");
    ASSERT_TRUE(s->persons().insert(b));
    EXPECT_EQ(b.AN, 42);
    PersonRecord dup = person("c", "В");
    dup.AN = 41;
    auto r = s->persons().insert(dup);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().key, "PERS:KEY3");
}

TEST_F(PersonsTable, DeletingAPatientTakesHisDiagnosesAndExaminationsAndNoOneElses) {
    auto s = open();
    PersonRecord a = person("00001/24/П", "Абрамов");
    PersonRecord b = person("00002/24/П", "Борисов");
    auto ida = s->persons().insert(a);
    auto idb = s->persons().insert(b);
    ASSERT_TRUE(ida && idb);
    // Every examination is stored with the same default-constructed AnalysisGroups, passed by
    // pointer.
    const AnalysisGroups zero;
    for (int k = 0; k < 3; ++k) {
        // One of them typed with the number in lower case: the relation ignores letter case.
        ASSERT_TRUE(s->inspections().insert(
            inspection(k ? "00001/24/П" : "00001/24/п", 80000 + k, 1), &zero));
    }
    ASSERT_TRUE(s->inspections().insert(inspection("00002/24/П", 80000, 1), &zero));
    ASSERT_TRUE(s->diagnoses().insert(diagnosis("00001/24/П", "I10")));
    ASSERT_TRUE(s->diagnoses().insert(diagnosis("00002/24/П", "I20.0")));

    ASSERT_TRUE(s->persons().remove(*ida));
    EXPECT_FALSE(s->persons().fetch(*ida)->has_value());
    // Only the deleted patient's rows go; Борисов keeps his examination and diagnosis.
    EXPECT_EQ(*s->inspections().countOfPatient("00001/24/П"), 0);
    EXPECT_TRUE(s->diagnoses().ofPatient("00001/24/П")->empty());
    EXPECT_EQ(*s->inspections().countOfPatient("00002/24/П"), 1);
    EXPECT_EQ(s->diagnoses().ofPatient("00002/24/П")->size(), 1u);
    // The session is closed before the files are read directly with queryNumber.
    s.reset();
    // Nothing of the deleted examinations is left behind in the file.
    EXPECT_EQ(queryNumber(paths_.inspection, "SELECT count(*) FROM inspection"), 1);
    // The tables inspection_blob and inspection_indices lose the deleted examinations' rows too.
    EXPECT_EQ(queryNumber(paths_.inspection, "SELECT count(*) FROM inspection_blob"), 1);
    EXPECT_EQ(queryNumber(paths_.inspection, "SELECT count(*) FROM inspection_indices"), 1);
    EXPECT_EQ(queryNumber(paths_.diagnosis, "SELECT count(*) FROM diagnosis"), 1);
}

TEST_F(PersonsTable, PatientsWithoutNumberDoNotShareExaminations) {
    auto s = open();
    auto a = add(*s, person("", "Абрамов"));
    ASSERT_TRUE(add(*s, person("", "Борисов")));
    // An examination with a blank number belongs to no one: removing a patient with a blank number
    // leaves it in place.
    ASSERT_TRUE(s->inspections().insert(inspection("", 80000, 1), {}));
    ASSERT_TRUE(s->persons().remove(*a));
    EXPECT_EQ(*s->inspections().countOfPatient(""), 1);
}

TEST_F(PersonsTable, ChangingTheNumberCarriesItToTheChildren) {
    auto s = open();
    PersonRecord a = person("00001/24/П", "Абрамов");
    auto id = s->persons().insert(a);
    ASSERT_TRUE(s->inspections().insert(inspection("00001/24/П", 80000, 1), {}));
    ASSERT_TRUE(s->diagnoses().insert(diagnosis("00001/24/П", "I10")));
    // This examination's number belongs to no patient; renumbering Абрамов must leave it alone.
    ASSERT_TRUE(s->inspections().insert(inspection("00009/24/П", 80000, 1), {}));

    a.NUMBER = "00001/24/Н";
    ASSERT_TRUE(s->persons().update(*id, a));
    EXPECT_EQ(*s->inspections().countOfPatient("00001/24/П"), 0);
    auto rows = s->inspections().pageOfPatient("00001/24/Н", 0, 10);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].NUMBER, "00001/24/Н");
    EXPECT_EQ(s->diagnoses().ofPatient("00001/24/Н")->at(0).record.NUMBER, "00001/24/Н");
    EXPECT_EQ(*s->inspections().countOfPatient("00009/24/П"), 1);

    a.NUMBER = "00001/24/н";  // only the letter case changes: the children follow the text
    ASSERT_TRUE(s->persons().update(*id, a));
    // Looking up with the earlier letter case still finds the row, now holding the new text.
    EXPECT_EQ(s->inspections().pageOfPatient("00001/24/Н", 0, 10)->at(0).NUMBER, "00001/24/н");

    PersonRecord b = person("00002/24/П", "Борисов");
    auto idb = s->persons().insert(b);
    b.NUMBER = "00001/24/Н";  // taken by Абрамов, whatever the case
    // The refused update moves nothing: the diagnosis stays under Абрамов's number.
    auto r = s->persons().update(*idb, b);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().key, "PERS:KEY1");
    EXPECT_EQ(s->diagnoses().ofPatient("00001/24/н")->size(), 1u);
}

TEST_F(PersonsTable, PhotoIsKeptUnlessReplacedOrRemoved) {
    auto s = open();
    PersonRecord p = person("1", "Фотов");
    p.PHOTO = std::vector<std::uint8_t>{1, 2, 3};
    auto id = s->persons().insert(p);
    // An unset PHOTO on update keeps the stored photo; an empty vector replaces it with an empty
    // one.
    p.PHOTO.reset();
    p.COMMENT = "changed";
    ASSERT_TRUE(s->persons().update(*id, p));
    EXPECT_EQ(*(*s->persons().fetch(*id))->record.PHOTO, (std::vector<std::uint8_t>{1, 2, 3}));
    p.PHOTO = std::vector<std::uint8_t>{};
    ASSERT_TRUE(s->persons().update(*id, p));
    EXPECT_TRUE((*s->persons().fetch(*id))->record.PHOTO->empty());
}

TEST_F(PersonsTable, ChangingOrDeletingAVanishedRecordIsReported) {
    auto s = open();
    PersonRecord p = person("1", "Пропавший");
    auto id = s->persons().insert(p);
    // Once the record is gone, update and remove on its id both report NoRecord.
    ASSERT_TRUE(s->persons().remove(*id));
    auto u = s->persons().update(*id, p);
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().code, ErrorCode::NoRecord);
    auto d = s->persons().remove(*id);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().code, ErrorCode::NoRecord);
}

using Transactions = Folders;

TEST_F(Transactions, WritesJoinAnOpenTransactionAndGoWithItsRollback) {
    auto s = open();
    {
        // t holds the transaction for its scope; add goes through the session and joins it without
        // being given t.
        auto t = s->begin();
        ASSERT_TRUE(t);
        ASSERT_TRUE(add(*s, person("1", "Временный")));
        // The duplicate number is refused inside the transaction without undoing the earlier add.
        auto dup = add(*s, person("1", "Другой"));
        ASSERT_FALSE(dup) << "a refused write inside the transaction";
        EXPECT_EQ(*s->persons().count(PersonOrder::ByName), 1) << "undoes only itself";
        // no commit: rolled back on leaving the scope
    }
    EXPECT_EQ(*s->persons().count(PersonOrder::ByName), 0);
    {
        auto t = s->begin();
        ASSERT_TRUE(add(*s, person("2", "Постоянный")));
        // Committing before the scope ends keeps the patient.
        ASSERT_TRUE(t->commit());
    }
    auto other = open();  // another window's session sees the committed patient
    EXPECT_EQ(*other->persons().count(PersonOrder::ByName), 1);
}

}  // namespace
}  // namespace dictionary::testing
