// The sibling product's tables: their lists and marks, the keys of patients and examinations,
// the reply record as stored, the refusal of files that are not the sibling product's, and its
// PERSONS as the main product's patient record.

#include "dictionary/sibling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

#include "dictionary/files.h"
#include "dictionary/sqlite.h"
#include "fixture.h"

namespace dictionary::sibling {
namespace {

namespace fs = std::filesystem;

// The data folder name is passed with a trailing blank, but it is created without one.
struct SiblingTables : testing::Folders {
    void SetUp() override {
        Folders::SetUp();
        paths = siblingPaths((root_ / "data ").string(), (root_ / "kb").string());
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "kb");
    }
    // On failure, create records a non-fatal failure with the error message and returns null.
    // Callers ASSERT on the pointer.
    std::unique_ptr<Database> create() {
        auto db = Database::create(paths);
        EXPECT_TRUE(db) << (db ? "" : db.error().message);
        return db ? std::move(*db) : nullptr;
    }
    // Builds a heading whose three key numbers are s, t and h and whose mark is type.
    static HeadingRecord heading(int s, int t, int h, const char* name, std::uint8_t type) {
        HeadingRecord r;
        r.NUMBERSECTION = s;
        r.NUMBERTHEME = t;
        r.NUMBERHEADING = h;
        r.NAMEHEADING = name;
        r.TYPE = type;
        return r;
    }
    SiblingPaths paths;
};

// Themes are inserted out of order, one with a negative number, and themes(2) returns section 2
// only, sorted: -1, 1, 5. headings(2, 1) is sorted by heading number in the same way.
TEST_F(SiblingTables, ListsFollowTheirKeysAndMarksTurnOver) {
    {
        auto db = create();
        ASSERT_TRUE(db);
        for (const auto& [s, t, name] : {std::tuple{2, 5, "Пятая"},
                                         {2, -1, "Минус первая"},
                                         {1, 1, "Первый раздел"},
                                         {2, 1, "Первая"}}) {
            ThemeRecord r;
            r.NUMBERSECTION = s;
            r.NUMBERTHEME = t;
            r.NAMETHEME = name;
            ASSERT_TRUE(db->insert(r));
        }
        for (const HeadingRecord& h :
             {heading(2, 1, 3, "В", 0), heading(2, 1, 1, "А", 1), heading(2, 1, 2, "Б", 2),
              heading(2, 5, 1, "Г", 0), heading(8, 1, 1, "Вне разделов", 1)}) {
            ASSERT_TRUE(db->insert(h));
        }
    }
    auto db = Database::open(paths);
    ASSERT_TRUE(db) << db.error().message;
    Database& d = **db;
    EXPECT_EQ(*d.themes(2),
              (std::vector<ThemeRow>{{2, -1, "Минус первая"}, {2, 1, "Первая"}, {2, 5, "Пятая"}}));
    EXPECT_TRUE(d.themes(3)->empty());
    EXPECT_EQ(
        *d.headings(2, 1),
        (std::vector<HeadingRow>{{{2, 1, 1}, "А", 1}, {{2, 1, 2}, "Б", 2}, {{2, 1, 3}, "В", 0}}));

    // 0 -> 1 -> 0; a mark of another value (shown as marked) is taken off, not kept on.
    struct Toggle {
        HeadingKey key;
        std::uint8_t expected;
    };
    // Heading 3 starts at 0 and goes 1, 0, 1. Heading 1 starts at 1 and goes to 0. Heading 2
    // starts at 2, goes to 0 because any non-zero mark is taken off, then goes to 1.
    for (const Toggle& t : {Toggle{{2, 1, 3}, 1}, Toggle{{2, 1, 3}, 0}, Toggle{{2, 1, 3}, 1},
                            Toggle{{2, 1, 1}, 0}, Toggle{{2, 1, 2}, 0}, Toggle{{2, 1, 2}, 1}}) {
        auto r = d.toggleMark(t.key);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ(*r, t.expected);
        // Re-reads the list so the returned mark is compared with the stored TYPE.
        const auto rows = *d.headings(t.key.NUMBERSECTION, t.key.NUMBERTHEME);
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const HeadingRow& h) { return h.key == t.key; });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->TYPE, t.expected) << "stored";
    }
    // Heading 9 does not exist, so the toggle fails with NoRecord instead of creating a row.
    const auto gone = d.toggleMark({2, 1, 9});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, ErrorCode::NoRecord);

    // Mark all and clear all reach every heading, of every section.
    ASSERT_TRUE(d.setAllMarks(1));
    for (const HeadingRow& h : *d.allHeadings()) EXPECT_EQ(h.TYPE, 1) << h.NAMEHEADING;
    ASSERT_TRUE(d.setAllMarks(0));
    for (const HeadingRow& h : *d.allHeadings()) EXPECT_EQ(h.TYPE, 0) << h.NAMEHEADING;
    EXPECT_EQ(d.allHeadings()->size(), 5u);
}

TEST_F(SiblingTables, PatientsAndExaminationsAreFoundByTheirKeysWithoutRegardToCase) {
    PersonRecord p;
    p.NUMBER = "mn-Ёж-12";
    p.FIRSTNAME = "Иванов";
    p.SEX = 1;
    p.BIRTHDAY = 70000;
    p.LOMTANGROUP.REZULT2[1][1] = 42.5;
    p.LOMTANGROUP.REZULT122[11] = -3.25;
    InspectionRecord x;
    x.NUMBER = p.NUMBER;
    x.IMPORTGROUP.RESDATE = 80000;
    x.IMPORTGROUP.RESTIME = 360001;
    x.IMPORTGROUP.REZULT4 = {1, 2, 3, 4};
    x.IMPORTGROUP.REZULT122[0] = 7.5;
    x.IMPORTGROUP.COMMENT = "Запись \"в покое\"";
    x.USEBYTE[3][1] = 1;
    x.REZBYTE[6][11] = {1, 2, 3};
    x.DOCTOR = "Петрова";
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert(p));
        ASSERT_TRUE(db->insert(x));
        InspectionRecord other = x;
        other.IMPORTGROUP.RESTIME = 360002;
        other.IMPORTGROUP.REZULT4 = {9, 9, 9, 9};
        ASSERT_TRUE(db->insert(other));
        // The second examination differs only in RESTIME and is accepted, while re-inserting x
        // fails. So the key spans number, date and time.
        const auto twice = db->insert(x);
        ASSERT_FALSE(twice);
        EXPECT_EQ(twice.error().code, ErrorCode::DuplicateKey);
    }
    auto db = Database::open(paths);
    ASSERT_TRUE(db) << db.error().message;
    // Every Latin and Cyrillic letter meets its own other case (M with m, N with n, Ё with ё).
    for (const char* number : {"mn-Ёж-12", "MN-ЁЖ-12", "Mn-ёж-12", "mN-ёЖ-12   "}) {
        auto found = (*db)->person(number);
        ASSERT_TRUE(found) << found.error().message;
        ASSERT_TRUE(found->has_value()) << number;
        EXPECT_EQ((*found)->LOMTANGROUP, p.LOMTANGROUP);
        auto exam = (*db)->inspection(number, 80000, 360001);
        ASSERT_TRUE(exam && exam->has_value()) << number;
        EXPECT_EQ((*exam)->IMPORTGROUP, x.IMPORTGROUP);
        EXPECT_EQ((*exam)->USEBYTE, x.USEBYTE);
        EXPECT_EQ((*exam)->REZBYTE, x.REZBYTE);
        EXPECT_EQ((*exam)->DOCTOR, "Петрова");
    }
    // Swapped letters, Е in place of Ё, the empty number and a prefix all miss. The match covers
    // the whole number, and Ё is not folded to Е.
    for (const char* number : {"nm-Ёж-12", "mn-Еж-12", "", "mn-Ёж-1"}) {
        EXPECT_FALSE((*db)->person(number)->has_value()) << number;
    }
    // A time or date one unit off finds nothing.
    EXPECT_FALSE((*db)->inspection("mn-Ёж-12", 80000, 360003)->has_value());
    EXPECT_FALSE((*db)->inspection("mn-Ёж-12", 80001, 360001)->has_value());
    // An upper-case number reaches the second examination by its own time.
    EXPECT_EQ((*(*db)->inspection("MN-ЁЖ-12", 80000, 360002))->IMPORTGROUP.REZULT4,
              (std::array<double, 4>{9, 9, 9, 9}));

    // The report generator's access cannot change patients or examinations.
    const auto write = (*db)->insert(p);
    ASSERT_FALSE(write);
    EXPECT_EQ(write.error().code, ErrorCode::ReadOnly);
}

// Of the patient record the sibling product keeps the numbers, the names, the birth data with the
// synthesis group computed from them and the comment, each in the column of its name, the
// other columns at their empty values; the report reads back what it keeps.
TEST_F(SiblingTables, PatientsKeepTheSharedMembersInTheColumnsOfTheirNames) {
    const PersonRecord all = testing::everyMemberSet();
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert(all));
    }
    // Each listed column expression is read straight from the persons file and compared with the
    // value expected there.
    for (const testing::StoredColumn& c : testing::kEveryMemberColumns) {
        EXPECT_EQ(testing::personsColumn(paths.persons, c.expression), c.sibling) << c.expression;
    }
    // kept starts from default members and copies only those the sibling keeps. Equality with the
    // read record means every other member comes back at its default.
    PersonRecord kept;
    kept.NUMBER = all.NUMBER;
    kept.AN = all.AN;
    kept.FIRSTNAME = all.FIRSTNAME;
    kept.SECONDNAME = all.SECONDNAME;
    kept.LASTNAME = all.LASTNAME;
    kept.SEX = all.SEX;
    kept.BIRTHDAY = all.BIRTHDAY;
    kept.BIRTHDHOUR = all.BIRTHDHOUR;
    kept.BIRTHDMIN = all.BIRTHDMIN;
    kept.F00 = all.F00;
    // The commas chain four assignments in one statement, with the same effect as separate lines.
    kept.F01 = all.F01, kept.F02 = all.F02, kept.F03 = all.F03, kept.F04 = all.F04;
    kept.LOMTANGROUP = all.LOMTANGROUP;
    kept.COMMENT = all.COMMENT;
    auto db = Database::open(paths);
    ASSERT_TRUE(db) << db.error().message;
    const auto found = (*db)->person("00001/24/п");
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ(**found, kept);
}

// Checks the record's bytes without the table code. The BLOB is 5440 bytes, with RESDATE as an
// int32 at offset 0 and the 8-byte doubles of REZULT2 row by row from offset 8. With {{10, 90},
// {80, 20}}, offset 16 holds 90 and offset 24 holds 80.
TEST_F(SiblingTables, TheReplyRecordIsKeptAsTheBytesThatArrived) {
    InspectionRecord x;
    x.NUMBER = "1";
    x.IMPORTGROUP.RESDATE = 81234;
    x.IMPORTGROUP.RESTIME = 4000001;
    x.IMPORTGROUP.REZULT2 = {{{10, 90}, {80, 20}}};
    x.IMPORTGROUP.COMMENT = "Комментарий";
    {
        auto db = create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->insert(x));
    }
    // Independently of the table code: the stored BLOB at the record's offsets.
    sql::Connection c;
    ASSERT_TRUE(c.open(paths.inspection.string(), SQLITE_OPEN_READONLY));
    auto st = c.prepare("SELECT importgroup FROM inspection");
    ASSERT_TRUE(st);
    ASSERT_EQ(st->step(), SQLITE_ROW);
    const auto blob = st->blob(0);
    ASSERT_EQ(blob.size(), 5440u);
    std::int32_t date = 0;
    // memcpy copies the bytes into an aligned variable instead of casting the pointer.
    std::memcpy(&date, blob.data(), 4);
    EXPECT_EQ(date, 81234);
    double v = 0;
    std::memcpy(&v, blob.data() + 8 + 8, 8);  // REZULT2[1,2]
    EXPECT_EQ(v, 90);
    std::memcpy(&v, blob.data() + 8 + 16, 8);  // REZULT2[2,1]
    EXPECT_EQ(v, 80);
    // "Комментарий" in Windows-1251, then blanks.
    EXPECT_EQ(blob[440], 0xCA);
    EXPECT_EQ(blob[450], 0xE9);
    EXPECT_EQ(blob[451], ' ');
    EXPECT_EQ(blob[5439], ' ');
}

// Each case damages only the Inspection file. Database::open must then fail with the expected
// code, name "Inspection" as the table, and leave the entry's bytes unchanged. "-" stands for an
// entry that is not a regular file.
TEST_F(SiblingTables, FilesThatAreNotTheSiblingProductsAreRefusedAndLeftAlone) {
    // The temporary Database is destroyed at the end of the statement, which leaves valid files
    // for the cases to damage.
    ASSERT_TRUE(create());
    const std::string persons = slurp(paths.persons);

    struct Case {
        const char* name;
        std::function<void()> damage;
        ErrorCode expected;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(paths.inspection); }, ErrorCode::FileMissing},
        {"a text file", [&] { put(paths.inspection, "not a database\n"); }, ErrorCode::NotOurFile},
        {"the main product's patient file",
         [&] {
             fs::remove(paths.inspection);
             // An ASSERT inside the lambda returns only from the lambda, but the failure is still
             // recorded.
             ASSERT_TRUE(createDatabaseFile(paths.inspection, FileKind::Persons));
         },
         ErrorCode::NotOurFile},
        {"the wrong file of ours",
         [&] {
             fs::remove(paths.inspection);
             // A valid file of ours, but the persons table copied in place of inspection.
             put(paths.inspection, persons);
         },
         ErrorCode::NotOurFile},
        {"a folder",
         [&] {
             fs::remove(paths.inspection);
             fs::create_directory(paths.inspection);
         },
         ErrorCode::NotOurFile},
    };
    for (const Case& c : cases) {
        c.damage();
        const auto before =
            fs::is_regular_file(paths.inspection) ? slurp(paths.inspection) : std::string("-");
        auto db = Database::open(paths);
        ASSERT_FALSE(db) << c.name;
        EXPECT_EQ(db.error().code, c.expected) << c.name << ": " << db.error().message;
        EXPECT_EQ(db.error().table, "Inspection") << c.name;
        const auto after =
            fs::is_regular_file(paths.inspection) ? slurp(paths.inspection) : std::string("-");
        EXPECT_EQ(before, after) << c.name;
        std::error_code ec;
        // The error_code overload removes a file or folder without throwing, and does nothing when
        // the entry is missing.
        fs::remove_all(paths.inspection, ec);
    }
    // Creating never replaces what is there.
    const auto again = Database::create(paths);
    ASSERT_FALSE(again);
    EXPECT_EQ(slurp(paths.persons), persons);
}

// The inner block closes the database before a raw connection overwrites both records with
// zero-filled BLOBs of the wrong size. The reads then report Damaged instead of returning records.
TEST_F(SiblingTables, ADamagedReplyRecordIsReportedNotRead) {
    {
        auto db = create();
        InspectionRecord x;
        x.NUMBER = "1";
        ASSERT_TRUE(db->insert(x));
        PersonRecord p;
        p.NUMBER = "1";
        ASSERT_TRUE(db->insert(p));
    }
    sql::Connection c;
    ASSERT_TRUE(c.open(paths.inspection.string(), SQLITE_OPEN_READWRITE));
    ASSERT_TRUE(c.exec("UPDATE inspection SET importgroup = zeroblob(5000)"));
    // ATTACH lets the one connection update the persons file too.
    ASSERT_TRUE(c.exec("ATTACH '" + paths.persons.string() + "' AS p"));
    ASSERT_TRUE(c.exec("UPDATE p.persons SET lomtangroup = zeroblob(10)"));
    auto db = Database::open(paths);
    ASSERT_TRUE(db);
    const auto exam = (*db)->inspection("1", 0, 0);
    ASSERT_FALSE(exam);
    EXPECT_EQ(exam.error().code, ErrorCode::Damaged);
    const auto person = (*db)->person("1");
    ASSERT_FALSE(person);
    EXPECT_EQ(person.error().code, ErrorCode::Damaged);
}

// What a table holds as SQLite reads it back: every column (name, type, NOT NULL), every index
// with its statement.
struct Declared {
    // Each column is (name, declared type, NOT NULL flag 0 or 1) in column order. Each index is
    // (name, SQL) sorted by name, and the defaulted == compares both lists.
    std::vector<std::tuple<std::string, std::string, int>> columns;
    std::vector<std::pair<std::string, std::string>> indexes;
    bool operator==(const Declared&) const = default;
};

Declared declared(const fs::path& file, const std::string& table) {
    Declared d;
    sql::Connection c;
    EXPECT_TRUE(c.open(file.string(), SQLITE_OPEN_READONLY));
    // "notnull" is quoted because NOTNULL is an SQLite keyword.
    auto st = c.prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid");
    if (!st) {
        ADD_FAILURE() << file;
        return d;
    }
    st->bind(1, table);
    while (st->step() == SQLITE_ROW) d.columns.emplace_back(st->text(0), st->text(1), st->i32(2));
    st = c.prepare(
        "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 ORDER BY name");
    if (!st) {
        ADD_FAILURE() << file;
        return d;
    }
    st->bind(1, table);
    while (st->step() == SQLITE_ROW) d.indexes.emplace_back(st->text(0), st->text(1));
    return d;
}

// One patient record for both products: the sibling product's PERSONS has the main product's
// fields in their order (and its photo in the row instead of a table beside it), its keys,
// and stores a record cut to the same widths with the same key values.
TEST_F(SiblingTables, PersonsIsTheMainProductsPatientRecord) {
    auto sibling = create();
    ASSERT_TRUE(sibling);
    auto main = open();
    ASSERT_TRUE(main);

    Declared declaredBySibling = declared(paths.persons, "persons");
    const Declared declaredByMain = declared(paths_.persons, "persons");
    ASSERT_FALSE(declaredBySibling.columns.empty());
    // The sibling's one extra column, photo, must come last as BLOB NOT NULL. It is dropped before
    // the comparison, so every other column and all indexes must equal the main product's.
    EXPECT_EQ(declaredBySibling.columns.back(),
              std::make_tuple(std::string("photo"), std::string("BLOB"), 1));
    declaredBySibling.columns.pop_back();
    EXPECT_EQ(declaredBySibling, declaredByMain);
    EXPECT_EQ(declaredByMain.indexes.size(), 3u);

    // Longer than every field, Cyrillic, trailing blanks: both keep the same cut and keys.
    PersonRecord p;
    // Both products must cut fields by characters, not bytes. NUMBER keeps its first 12
    // characters, "Пациент-0000", FIRSTNAME keeps 19, and the 10010-character comment keeps 10000.
    p.NUMBER = "Пациент-000012345  ";
    p.FIRSTNAME = "Константинопольский-Длинный";
    p.SECONDNAME = "Вольдемар-Александр-Иоанн";
    p.LASTNAME = "Александрович-Младший-Первый";
    p.F00 = "Петропавловск-Камчатский";
    p.SEX = 2;
    p.BIRTHDAY = 70000;
    p.COMMENT = std::string(10010, 'x');
    ASSERT_TRUE(sibling->insert(p));
    ASSERT_TRUE(testing::add(*main, p));
    // Reads the first row's twelve columns as text, key columns included, so that the two files
    // can be compared value by value.
    const auto stored = [&](const fs::path& file) {
        sql::Connection c;
        EXPECT_TRUE(c.open(file.string(), SQLITE_OPEN_READONLY));
        auto st = c.prepare(
            "SELECT number, number_key, firstname, firstname_key, secondname, secondname_key, "
            "lastname, lastname_key, sex, birthday, f00, comment FROM persons");
        std::vector<std::string> values;
        if (!st || st->step() != SQLITE_ROW) {
            ADD_FAILURE() << "no patient in " << file;
            return values;
        }
        // The 12 matches the number of columns in the SELECT list.
        for (int i = 0; i < 12; ++i) values.push_back(st->text(i));
        return values;
    };
    const auto byMain = stored(paths_.persons);
    EXPECT_EQ(stored(paths.persons), byMain);
    EXPECT_EQ(byMain[0], "Пациент-0000");
    EXPECT_EQ(byMain[2], "Константинопольский");
    EXPECT_EQ(byMain[11].size(), 10000u);
}

}  // namespace
}  // namespace dictionary::sibling
