/*
 * Holds, as SQL text, the tables, indexes and triggers that each new database file is created
 * with. It returns them in a FileType together with the values that identify the file:
 * fileType(FileKind) covers this program's files and fileType(SiblingFile) covers the sibling
 * product's. The PERSONS and INSPECTION statements are parsed at compile time by declarations,
 * declares, declaresPersonColumns and declaresStoredIndices. They are compared with the column
 * walks of person_columns.h and inspections.h, so the static_asserts stop the build when a column
 * list and its statement drift apart. Both PERSONS variants share one piece of text for their key
 * indexes.
 */
#include "schema.h"

#include <array>
#include <string_view>
#include <type_traits>

#include "dictionary/inspections.h"
#include "person_columns.h"

namespace dictionary::schema {

namespace {

// The columns after id must keep the order and the types that detail::forEachStoredPersonColumn
// visits; the static_assert below checks this column by column. Every column is NOT NULL with no
// default, so each insert into this table must supply all of them.
constexpr const char* kPersonsTable = R"SQL(
CREATE TABLE persons(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL, number_key TEXT NOT NULL,
  an INTEGER NOT NULL,
  firstname TEXT NOT NULL, firstname_key TEXT NOT NULL,
  secondname TEXT NOT NULL, secondname_key TEXT NOT NULL,
  lastname TEXT NOT NULL, lastname_key TEXT NOT NULL,
  sex INTEGER NOT NULL, birthday INTEGER NOT NULL,
  birthdhour INTEGER NOT NULL, birthdmin INTEGER NOT NULL,
  f00 TEXT NOT NULL, f01 INTEGER NOT NULL, f02 INTEGER NOT NULL, f03 INTEGER NOT NULL,
  f04 INTEGER NOT NULL,
  lomtangroup BLOB NOT NULL,
  growth REAL NOT NULL, weight REAL NOT NULL, adc REAL NOT NULL, add_ REAL NOT NULL,
  rreal1 REAL NOT NULL, rreal2 REAL NOT NULL, rreal3 REAL NOT NULL, rreal4 REAL NOT NULL,
  rreal5 REAL NOT NULL,
  anamnez BLOB NOT NULL, anamnezk BLOB NOT NULL,
  anamnezdate INTEGER NOT NULL, lastinspectiondate INTEGER NOT NULL,
  homephone TEXT NOT NULL, workphone TEXT NOT NULL, fax TEXT NOT NULL,
  serieinsurancepolicy TEXT NOT NULL, numberinsurancepolicy TEXT NOT NULL,
  insurancecompany TEXT NOT NULL, dateinsurancepolicy INTEGER NOT NULL,
  seriepassport TEXT NOT NULL, numberpassport TEXT NOT NULL, doctor TEXT NOT NULL,
  theme TEXT NOT NULL, groupname TEXT NOT NULL, factor TEXT NOT NULL,
  factormode INTEGER NOT NULL,
  reserve1 TEXT NOT NULL, reserve2 TEXT NOT NULL, reserve3 TEXT NOT NULL,
  memopassport TEXT NOT NULL, address TEXT NOT NULL, comment TEXT NOT NULL);
)SQL";

// PERS:KEY1 = -NUMBER (unique, optional); PERS:KEY2 = +FIRSTNAME +SECONDNAME +LASTNAME
// +BIRTHDAY (unique); PERS:KEY3 = -AN (unique, optional, auto-numbered). Both products' PERSONS
// have these keys.
constexpr const char* kPersonsKeys = R"SQL(
CREATE UNIQUE INDEX persons_key1 ON persons(number_key DESC) WHERE number_key <> '';
CREATE UNIQUE INDEX persons_key2 ON persons(firstname_key, secondname_key, lastname_key,
                                            birthday);
CREATE UNIQUE INDEX persons_key3 ON persons(an DESC) WHERE an <> 0;
)SQL";

// The column declarations of a table's CREATE TABLE statement (which begins with `head`), in
// order, each without the blanks and line breaks around it; none when the statement is not
// there or has more than the room.
struct Declarations {
    // Room for 64 declarations. A statement with a 65th makes declarations() return an empty
    // result, which callers read as "not there".
    std::array<std::string_view, 64> items{};
    // How many entries of items are filled. It stays 0 when the head is missing, when the room
    // runs out or when the closing parenthesis is never reached.
    std::size_t count = 0;
};
// Splits at every ',' and ')' after the head, with no notion of quotes or nesting. It therefore
// serves only declarations that hold no comma or parenthesis of their own, which is true of every
// column of both PERSONS statements. For example, "CREATE TABLE persons(\n  id INTEGER PRIMARY
// KEY,\n  number TEXT NOT NULL, ..." gives "id INTEGER PRIMARY KEY" and then "number TEXT NOT
// NULL" as its first two items.
constexpr Declarations declarations(std::string_view ddl, std::string_view head) {
    Declarations d;
    // Only the first occurrence of the head counts, and scanning starts just past its opening
    // parenthesis.
    std::size_t at = ddl.find(head);
    if (at == std::string_view::npos) return d;
    at += head.size();
    // Strips only blanks and '\n'. A tab or '\r' around a declaration would stay and make the
    // exact comparisons fail.
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
        return s;
    };
    // `from` marks where the current declaration began, and `at` walks forward to the separator
    // that ends it.
    for (std::size_t from = at; at < ddl.size(); ++at) {
        if (ddl[at] != ',' && ddl[at] != ')') continue;
        // Too many declarations give the empty Declarations rather than a truncated list, so a
        // check can never pass on a partial column set.
        if (d.count == d.items.size()) return {};
        d.items[d.count++] = trimmed(ddl.substr(from, at - from));
        // The first ')' closes the column list. Text after it, such as the index statements, is
        // never read.
        if (ddl[at] == ')') return d;
        from = at + 1;
    }
    // The text ended without a ')', so nothing is reported.
    return {};
}

// A declaration of that column and type, NOT NULL, with nothing after it but a default.
constexpr bool declares(std::string_view declaration, std::string_view name,
                        std::string_view suffix, std::string_view type) {
    for (std::string_view part :
         {name, suffix, std::string_view(" "), type, std::string_view(" NOT NULL")}) {
        // substr(0, n) stops at the end of a shorter view, so a declaration that is too short
        // compares unequal instead of failing to evaluate.
        if (declaration.substr(0, part.size()) != part) return false;
        declaration.remove_prefix(part.size());
    }
    // " DEFAULT " is 9 characters. Any other trailing clause, such as PRIMARY KEY or REFERENCES,
    // is rejected.
    return declaration.empty() || declaration.substr(0, 9) == " DEFAULT ";
}

// A PERSONS table declares the row id, then the columns of the patient record
// (person_columns.h) in their order with their types, then `after` alone.
constexpr bool declaresPersonColumns(std::string_view ddl, std::string_view after = {}) {
    const Declarations d = declarations(ddl, "CREATE TABLE persons(");
    std::size_t i = 0;
    // d.count > 0 also covers a missing head and an overflowing list, where declarations()
    // returned nothing.
    bool ok = d.count > 0 && d.items[i++] == "id INTEGER PRIMARY KEY";
    detail::forEachStoredPersonColumn(
        detail::PersonColumns::All,
        [&](std::string_view name, std::string_view suffix, std::string_view type) {
            // Once ok is false, the && skips the remaining columns, and i < d.count keeps the
            // index inside items when the statement has fewer columns than the walk.
            ok = ok && i < d.count && declares(d.items[i++], name, suffix, type);
        });
    if (!after.empty()) ok = ok && i < d.count && d.items[i++] == after;
    return ok && i == d.count;
}
// Evaluated by the compiler, so a table that no longer matches the person columns cannot be built.
static_assert(declaresPersonColumns(kPersonsTable));

// The photo row shares the person's id. The cascade removes it together with its person only while
// foreign keys are enabled, which the session turns on for every patient-data connection.
constexpr const char* kPersonsPhoto = R"SQL(
CREATE TABLE persons_photo(
  id INTEGER PRIMARY KEY REFERENCES persons(id) ON DELETE CASCADE,
  photo BLOB NOT NULL);
)SQL";

// The partial indexes leave out rows whose key fields are all blank or 0. inspection_blob and
// inspection_indices each hold at most one row per examination, since their id is the
// examination's id, and they cascade away with it.
constexpr const char* kInspection = R"SQL(
CREATE TABLE inspection(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL, number_key TEXT NOT NULL,
  resdate INTEGER NOT NULL, restime INTEGER NOT NULL,
  doctor TEXT NOT NULL, theme TEXT NOT NULL, groupname TEXT NOT NULL, factor TEXT NOT NULL,
  factormode INTEGER NOT NULL,
  reserve1 TEXT NOT NULL, reserve2 TEXT NOT NULL, reserve3 TEXT NOT NULL,
  comment TEXT NOT NULL);
-- INSP:NUMBER_KEY = -NUMBER -RESDATE -RESTIME and INSP:RESDT_KEY = +RESDATE +RESTIME
-- (duplicates allowed, optional).
CREATE INDEX inspection_number_key ON inspection(number_key DESC, resdate DESC, restime DESC)
  WHERE number_key <> '' OR resdate <> 0 OR restime <> 0;
CREATE INDEX inspection_resdt_key ON inspection(resdate, restime)
  WHERE resdate <> 0 OR restime <> 0;
-- The analysis BLOB INSP:KORVANGROUP, exactly 781,025 bytes.
CREATE TABLE inspection_blob(
  id INTEGER PRIMARY KEY REFERENCES inspection(id) ON DELETE CASCADE,
  korvangroup BLOB NOT NULL);
-- The indices that lists, the retrospective search and the export read, copied from the
-- BLOB's KORVANGROUP in the transaction that stores it, so that nothing reads the BLOB to
-- list or search.
CREATE TABLE inspection_indices(
  id INTEGER PRIMARY KEY REFERENCES inspection(id) ON DELETE CASCADE,
  kgt_testingtime INTEGER NOT NULL, kgt_validtesting INTEGER NOT NULL,
  kgt_ntrue INTEGER NOT NULL, kgt_nn50 INTEGER NOT NULL, kgt_pnn50 REAL NOT NULL,
  kgt_css REAL NOT NULL, kgt_pars INTEGER NOT NULL,
  kgt_nsr1 INTEGER NOT NULL, kgt_nsr2 INTEGER NOT NULL, kgt_nsr3 INTEGER NOT NULL,
  kgt_nsr4 INTEGER NOT NULL, kgt_nsr5 INTEGER NOT NULL,
  kgt_mato REAL NOT NULL, kgt_sko REAL NOT NULL, kgt_rmssd REAL NOT NULL,
  kgt_sdsd REAL NOT NULL, kgt_cv REAL NOT NULL, kgt_as REAL NOT NULL, kgt_ex REAL NOT NULL,
  kgt_cd REAL NOT NULL, kgt_css_cd REAL NOT NULL, kgt_mo REAL NOT NULL, kgt_amo REAL NOT NULL,
  kgt_rrmin REAL NOT NULL, kgt_rrmax REAL NOT NULL, kgt_vr REAL NOT NULL,
  kgt_ivr REAL NOT NULL, kgt_papr REAL NOT NULL, kgt_vpr REAL NOT NULL, kgt_inb REAL NOT NULL,
  kgt_scatterheap REAL NOT NULL, kgt_k_30_15 REAL NOT NULL, kgt_tp REAL NOT NULL,
  kgt_so REAL NOT NULL, kgt_sm REAL NOT NULL, kgt_sd REAL NOT NULL,
  kgt_so_ms2 REAL NOT NULL, kgt_sm_ms2 REAL NOT NULL, kgt_sd_ms2 REAL NOT NULL,
  kgt_sm_sd REAL NOT NULL, kgt_ic REAL NOT NULL, kgt_iapnc REAL NOT NULL,
  kgt_tm REAL NOT NULL, kgt_td REAL NOT NULL,
  kgt_es INTEGER NOT NULL, kgt_gres INTEGER NOT NULL, kgt_artefacts INTEGER NOT NULL,
  kgt_blrr INTEGER NOT NULL);
)SQL";

// The table of indices declares the stored indices of the examination table, in their order
// and with their types: a column added to one and not the other does not build.
constexpr bool declaresStoredIndices(std::string_view ddl) {
    // A null pointer used only inside decltype, which never evaluates it. It lets the result type
    // of each accessor be named without a KorvanGroup object.
    const pulvek::KorvanGroup* none = nullptr;
    // The search starts at the indices table, so column names in the other statements of
    // kInspection before it are never matched.
    std::size_t from = ddl.find("CREATE TABLE inspection_indices(");
    bool ok = from != std::string_view::npos;
    // Each stored index brings its column name and an accessor. A floating-point result must be
    // declared REAL, and any other result type must be declared INTEGER.
    forEachStoredIndex([&](const char* column, auto at) {
        using T = std::remove_reference_t<decltype(at(*none))>;
        const std::string_view type =
            std::is_floating_point_v<T> ? " REAL NOT NULL" : " INTEGER NOT NULL";
        const std::string_view name = column;
        // The name is looked up only at or after the end of the previous match, so the columns
        // must appear in the order the walk visits them. The lookup is a plain substring search,
        // and the type check that follows decides whether the hit is the column.
        const std::size_t at_ = ok ? ddl.find(name, from) : std::string_view::npos;
        // The type text must follow the name immediately. For example, "kgt_pnn50" needs " REAL
        // NOT NULL" directly after it.
        ok = at_ != std::string_view::npos && ddl.substr(at_ + name.size(), type.size()) == type;
        // On success the next search starts just past this name. On failure ok stays false, and
        // the remaining columns are skipped by the `ok ?` above.
        if (ok) from = at_ + name.size();
    });
    return ok;
}
// Fails the build when the indices table and the stored-index walk differ in order or type.
static_assert(declaresStoredIndices(kInspection));

// DIAG:KEY1 is an ordinary, non-partial index, so rows with a blank number are indexed too and may
// repeat.
constexpr const char* kDiagnosis = R"SQL(
CREATE TABLE diagnosis(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL, number_key TEXT NOT NULL,
  firstdate INTEGER NOT NULL,
  diagnosiscode TEXT NOT NULL, diagnosisname TEXT NOT NULL, firstname TEXT NOT NULL,
  type INTEGER NOT NULL, lastdate INTEGER NOT NULL, lastname TEXT NOT NULL,
  comment TEXT NOT NULL);
-- DIAG:KEY1 = +NUMBER -FIRSTDATE (duplicates allowed).
CREATE INDEX diagnosis_key1 ON diagnosis(number_key, firstdate DESC);
)SQL";

// The unique index is not partial. Every row needs its own code_key, the blank one included, so
// two rows with an empty code_key collide as a duplicate of MKB:KEY1.
constexpr const char* kMkb10 = R"SQL(
CREATE TABLE mkb10(
  id INTEGER PRIMARY KEY,
  diagnosiscode TEXT NOT NULL, code_key TEXT NOT NULL,
  diagnosisname TEXT NOT NULL,
  level INTEGER NOT NULL, w REAL NOT NULL, flag INTEGER NOT NULL);
-- MKB:KEY1 = +DIAGNOSISCODE (unique). Row order (id) is the catalogue's tree order.
CREATE UNIQUE INDEX mkb10_key1 ON mkb10(code_key);
)SQL";

// The unique index is partial, so any number of cities may leave f00_key blank while every
// non-blank key is distinct.
constexpr const char* kCity = R"SQL(
CREATE TABLE city(
  id INTEGER PRIMARY KEY,
  f00 TEXT NOT NULL, f00_key TEXT NOT NULL,
  f01 INTEGER NOT NULL, f02 INTEGER NOT NULL, f03 INTEGER NOT NULL, f04 INTEGER NOT NULL,
  f05 INTEGER NOT NULL);
-- CITY:KEY1 = +F00 (unique, optional).
CREATE UNIQUE INDEX city_key1 ON city(f00_key) WHERE f00_key <> '';
)SQL";

// The cascades run through num_r and num_o values, not through ids or foreign keys. A trigger's
// own statements fire the next level's triggers. For example, deleting the rubr row with num_r 3
// deletes its ocenka rows, and each of those deletes fires ocenka_delete for its pnc_ocenka and
// spoc rows. Renumbering num_r from 3 to 5 updates ocenka, and ocenka_update then moves their
// children as well.
constexpr const char* kKnowledge = R"SQL(
CREATE TABLE rubr(
  id INTEGER PRIMARY KEY, num_r INTEGER NOT NULL, name_r TEXT NOT NULL, mem TEXT NOT NULL);
CREATE UNIQUE INDEX rubr_k ON rubr(num_r) WHERE num_r <> 0;
CREATE TABLE ocenka(
  id INTEGER PRIMARY KEY, num_r INTEGER NOT NULL, num_o INTEGER NOT NULL,
  nam_o TEXT NOT NULL, mem TEXT NOT NULL);
CREATE INDEX ocenka_k ON ocenka(num_r, num_o) WHERE num_r <> 0 OR num_o <> 0;
CREATE TABLE pnc_ocenka(
  id INTEGER PRIMARY KEY, num_r INTEGER NOT NULL, num_o INTEGER NOT NULL,
  num_pnc INTEGER NOT NULL, name_pnc TEXT NOT NULL,
  memo1 TEXT NOT NULL, memo2 TEXT NOT NULL, memo3 TEXT NOT NULL, memo4 TEXT NOT NULL,
  memo5 TEXT NOT NULL,
  memotxt1 TEXT NOT NULL, memotxt2 TEXT NOT NULL, memotxt3 TEXT NOT NULL,
  memotxt4 TEXT NOT NULL, memotxt5 TEXT NOT NULL);
CREATE INDEX pnc_ocenka_k ON pnc_ocenka(num_r, num_o, num_pnc)
  WHERE num_r <> 0 OR num_o <> 0 OR num_pnc <> 0;
CREATE TABLE spoc(
  id INTEGER PRIMARY KEY, num_r INTEGER NOT NULL, num_o INTEGER NOT NULL,
  num_s INTEGER NOT NULL, subnam_o TEXT NOT NULL, mem TEXT NOT NULL, memtxt TEXT NOT NULL);
CREATE INDEX spoc_k ON spoc(num_r, num_o, num_s) WHERE num_r <> 0 OR num_o <> 0 OR num_s <> 0;
CREATE TABLE spectr(
  id INTEGER PRIMARY KEY, frequency REAL NOT NULL,
  numberchanell1 INTEGER NOT NULL, numberchanell2 INTEGER NOT NULL,
  numberchanell3 INTEGER NOT NULL, numberchanell4 INTEGER NOT NULL,
  valuechanell1 REAL NOT NULL, valuechanell2 REAL NOT NULL, valuechanell3 REAL NOT NULL,
  valuechanell4 REAL NOT NULL,
  memrtf1 TEXT NOT NULL, memrtf1w TEXT NOT NULL, memrtf2 TEXT NOT NULL,
  memrtf2w TEXT NOT NULL, memrtf3 TEXT NOT NULL, memrtf3w TEXT NOT NULL,
  memtxt1 TEXT NOT NULL, memtxt1w TEXT NOT NULL, memtxt2 TEXT NOT NULL,
  memtxt2w TEXT NOT NULL, memtxt3 TEXT NOT NULL, memtxt3w TEXT NOT NULL);
CREATE UNIQUE INDEX spectr_key1 ON spectr(frequency) WHERE frequency <> 0;
CREATE TABLE fsys(
  id INTEGER PRIMARY KEY, numberchanell INTEGER NOT NULL,
  memrtfmp TEXT NOT NULL, memrtfmm TEXT NOT NULL, memrtfwp TEXT NOT NULL,
  memrtfwm TEXT NOT NULL,
  memtxtmp TEXT NOT NULL, memtxtmm TEXT NOT NULL, memtxtwp TEXT NOT NULL,
  memtxtwm TEXT NOT NULL);
CREATE UNIQUE INDEX fsys_key1 ON fsys(numberchanell) WHERE numberchanell <> 0;
-- Relations RUBR -> OCENKA -> (PNC_OCENKA, SPOC), cascading updates and deletes.
CREATE TRIGGER rubr_delete AFTER DELETE ON rubr BEGIN
  DELETE FROM ocenka WHERE num_r = old.num_r;
END;
CREATE TRIGGER rubr_update AFTER UPDATE OF num_r ON rubr WHEN old.num_r <> new.num_r BEGIN
  UPDATE ocenka SET num_r = new.num_r WHERE num_r = old.num_r;
END;
CREATE TRIGGER ocenka_delete AFTER DELETE ON ocenka BEGIN
  DELETE FROM pnc_ocenka WHERE num_r = old.num_r AND num_o = old.num_o;
  DELETE FROM spoc WHERE num_r = old.num_r AND num_o = old.num_o;
END;
CREATE TRIGGER ocenka_update AFTER UPDATE OF num_r, num_o ON ocenka
  WHEN old.num_r <> new.num_r OR old.num_o <> new.num_o BEGIN
  UPDATE pnc_ocenka SET num_r = new.num_r, num_o = new.num_o
    WHERE num_r = old.num_r AND num_o = old.num_o;
  UPDATE spoc SET num_r = new.num_r, num_o = new.num_o
    WHERE num_r = old.num_r AND num_o = old.num_o;
END;
)SQL";

// The sibling product's PERSONS: the same columns in the same order, every one with its empty
// value as default (the sibling product writes a few of them), and the photo in the row. Both
// statements stay as they are written here: SQLite keeps their text in every file's schema.
constexpr const char* kSiblingPersonsTable = R"SQL(
CREATE TABLE persons(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL DEFAULT '', number_key TEXT NOT NULL DEFAULT '',
  an INTEGER NOT NULL DEFAULT 0,
  firstname TEXT NOT NULL DEFAULT '', firstname_key TEXT NOT NULL DEFAULT '',
  secondname TEXT NOT NULL DEFAULT '', secondname_key TEXT NOT NULL DEFAULT '',
  lastname TEXT NOT NULL DEFAULT '', lastname_key TEXT NOT NULL DEFAULT '',
  sex INTEGER NOT NULL DEFAULT 0, birthday INTEGER NOT NULL DEFAULT 0,
  birthdhour INTEGER NOT NULL DEFAULT 0, birthdmin INTEGER NOT NULL DEFAULT 0,
  f00 TEXT NOT NULL DEFAULT '', f01 INTEGER NOT NULL DEFAULT 0, f02 INTEGER NOT NULL DEFAULT 0,
  f03 INTEGER NOT NULL DEFAULT 0, f04 INTEGER NOT NULL DEFAULT 0,
  lomtangroup BLOB NOT NULL,
  growth REAL NOT NULL DEFAULT 0, weight REAL NOT NULL DEFAULT 0, adc REAL NOT NULL DEFAULT 0,
  add_ REAL NOT NULL DEFAULT 0,
  rreal1 REAL NOT NULL DEFAULT 0, rreal2 REAL NOT NULL DEFAULT 0, rreal3 REAL NOT NULL DEFAULT 0,
  rreal4 REAL NOT NULL DEFAULT 0, rreal5 REAL NOT NULL DEFAULT 0,
  anamnez BLOB NOT NULL DEFAULT x'', anamnezk BLOB NOT NULL DEFAULT x'',
  anamnezdate INTEGER NOT NULL DEFAULT 0, lastinspectiondate INTEGER NOT NULL DEFAULT 0,
  homephone TEXT NOT NULL DEFAULT '', workphone TEXT NOT NULL DEFAULT '',
  fax TEXT NOT NULL DEFAULT '',
  serieinsurancepolicy TEXT NOT NULL DEFAULT '', numberinsurancepolicy TEXT NOT NULL DEFAULT '',
  insurancecompany TEXT NOT NULL DEFAULT '', dateinsurancepolicy INTEGER NOT NULL DEFAULT 0,
  seriepassport TEXT NOT NULL DEFAULT '', numberpassport TEXT NOT NULL DEFAULT '',
  doctor TEXT NOT NULL DEFAULT '',
  theme TEXT NOT NULL DEFAULT '', groupname TEXT NOT NULL DEFAULT '',
  factor TEXT NOT NULL DEFAULT '', factormode INTEGER NOT NULL DEFAULT 1,
  reserve1 TEXT NOT NULL DEFAULT '', reserve2 TEXT NOT NULL DEFAULT '',
  reserve3 TEXT NOT NULL DEFAULT '',
  memopassport TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',
  comment TEXT NOT NULL DEFAULT '', photo BLOB NOT NULL DEFAULT x'');
)SQL";
// The sibling table ends with the photo column, so that declaration is passed as the one allowed
// extra item. The DEFAULT clauses are accepted by declares().
static_assert(declaresPersonColumns(kSiblingPersonsTable, "photo BLOB NOT NULL DEFAULT x''"));

// The sibling product's INSPECTION: the reply record is kept as the 5,440 bytes that arrived;
// its date and time are copied beside it for the keys.
constexpr const char* kSiblingInspection = R"SQL(
CREATE TABLE inspection(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL, number_key TEXT NOT NULL,
  resdate INTEGER NOT NULL, restime INTEGER NOT NULL,
  importgroup BLOB NOT NULL,
  rezbyte2 BLOB NOT NULL, rezbyte3 BLOB NOT NULL, rezbyte4 BLOB NOT NULL,
  rezbyte7 BLOB NOT NULL, rezbyte121 BLOB NOT NULL, rezbyte121_1 BLOB NOT NULL,
  rezbyte122 BLOB NOT NULL,
  usebyte2 BLOB NOT NULL, usebyte3 BLOB NOT NULL, usebyte4 BLOB NOT NULL,
  usebyte7 BLOB NOT NULL, usebyte121 BLOB NOT NULL, usebyte121_1 BLOB NOT NULL,
  usebyte122 BLOB NOT NULL,
  numberprog INTEGER NOT NULL, price REAL NOT NULL, doctor TEXT NOT NULL,
  theme TEXT NOT NULL, groupname TEXT NOT NULL, factor TEXT NOT NULL,
  factormode INTEGER NOT NULL,
  reserve1 TEXT NOT NULL, reserve2 TEXT NOT NULL, reserve3 TEXT NOT NULL);
-- INSP:KEY1 = -NUMBER -RESDATE -RESTIME (primary, optional); INSP:KEY2 = NUMBERPROG and
-- INSP:KEY3 = RESDATE, RESTIME (duplicates, optional).
CREATE UNIQUE INDEX inspection_key1 ON inspection(number_key DESC, resdate DESC, restime DESC)
  WHERE number_key <> '' OR resdate <> 0 OR restime <> 0;
CREATE INDEX inspection_key2 ON inspection(numberprog) WHERE numberprog <> 0;
CREATE INDEX inspection_key3 ON inspection(resdate, restime) WHERE resdate <> 0 OR restime <> 0;
)SQL";

// THEMES, HEADINGS and LEVELS: the texts and pictures of the sibling product's report.
constexpr const char* kSiblingKnowledge = R"SQL(
CREATE TABLE themes(
  id INTEGER PRIMARY KEY,
  numbersection INTEGER NOT NULL, numbertheme INTEGER NOT NULL,
  nametheme TEXT NOT NULL, type INTEGER NOT NULL,
  descriptionthemem TEXT NOT NULL, rtfdescriptionthemem TEXT NOT NULL,
  descriptionthemew TEXT NOT NULL, rtfdescriptionthemew TEXT NOT NULL,
  picturem BLOB NOT NULL, picturew BLOB NOT NULL);
CREATE UNIQUE INDEX themes_key1 ON themes(numbersection, numbertheme);
CREATE TABLE headings(
  id INTEGER PRIMARY KEY,
  numbersection INTEGER NOT NULL, numbertheme INTEGER NOT NULL, numberheading INTEGER NOT NULL,
  nameheading TEXT NOT NULL, type INTEGER NOT NULL, graphtype INTEGER NOT NULL,
  descriptionheadingm TEXT NOT NULL, rtfdescriptionheadingm TEXT NOT NULL,
  descriptionheadingw TEXT NOT NULL, rtfdescriptionheadingw TEXT NOT NULL,
  picturem BLOB NOT NULL, picturew BLOB NOT NULL);
CREATE UNIQUE INDEX headings_key1 ON headings(numbersection, numbertheme, numberheading);
CREATE TABLE levels(
  id INTEGER PRIMARY KEY,
  numbersection INTEGER NOT NULL, numbertheme INTEGER NOT NULL, numberheading INTEGER NOT NULL,
  numberlevel INTEGER NOT NULL,
  namelevel TEXT NOT NULL, type INTEGER NOT NULL,
  descriptionlevelm TEXT NOT NULL, descriptionlevelw TEXT NOT NULL,
  rtflevelm TEXT NOT NULL, rtflevelw TEXT NOT NULL,
  picturem BLOB NOT NULL, picturew BLOB NOT NULL);
CREATE UNIQUE INDEX levels_key1 ON levels(numbersection, numbertheme, numberheading, numberlevel);
-- THEMES 1:n HEADINGS 1:n LEVELS, cascading updates and deletes.
CREATE TRIGGER themes_delete AFTER DELETE ON themes BEGIN
  DELETE FROM headings WHERE numbersection = old.numbersection AND numbertheme = old.numbertheme;
END;
CREATE TRIGGER themes_update AFTER UPDATE OF numbersection, numbertheme ON themes
  WHEN old.numbersection <> new.numbersection OR old.numbertheme <> new.numbertheme BEGIN
  UPDATE headings SET numbersection = new.numbersection, numbertheme = new.numbertheme
    WHERE numbersection = old.numbersection AND numbertheme = old.numbertheme;
END;
CREATE TRIGGER headings_delete AFTER DELETE ON headings BEGIN
  DELETE FROM levels WHERE numbersection = old.numbersection AND numbertheme = old.numbertheme
    AND numberheading = old.numberheading;
END;
CREATE TRIGGER headings_update AFTER UPDATE OF numbersection, numbertheme, numberheading
  ON headings WHEN old.numbersection <> new.numbersection OR old.numbertheme <> new.numbertheme
    OR old.numberheading <> new.numberheading BEGIN
  UPDATE levels SET numbersection = new.numbersection, numbertheme = new.numbertheme,
    numberheading = new.numberheading
    WHERE numbersection = old.numbersection AND numbertheme = old.numbertheme
      AND numberheading = old.numberheading;
END;
)SQL";

}  // namespace

// Leaves applicationId, metaTable, userVersion and checkReadOnly at the FileType defaults. The key
// indexes must follow the CREATE TABLE they index, which is why the PERSONS pieces are joined in
// this order.
FileType fileType(FileKind kind) {
    FileType t;
    t.kind = kindName(kind);
    t.owner = " of this program";
    t.label = tableLabel(kind);
    // There is no default branch, so a FileKind value missing from this switch returns a FileType
    // with empty ddl.
    switch (kind) {
        case FileKind::Persons:
            t.ddl = std::string(kPersonsTable) + kPersonsKeys + kPersonsPhoto;
            break;
        case FileKind::Inspection:
            t.ddl = kInspection;
            break;
        case FileKind::Diagnosis:
            t.ddl = kDiagnosis;
            break;
        case FileKind::Mkb10:
            t.ddl = kMkb10;
            break;
        case FileKind::City:
            t.ddl = kCity;
            break;
        case FileKind::Knowledge:
            t.ddl = kKnowledge;
            break;
    }
    return t;
}

// owner stays empty, so the messages add nothing after "is not a <kind> database". PERSONS reuses
// the same key statements, which fit because the sibling table declares the same key columns. No
// photo table is added, since the photo is a column of that table.
FileType fileType(sibling::SiblingFile file) {
    FileType t;
    t.applicationId = kSiblingApplicationId;
    t.metaTable = "dorsen_meta";
    t.label = sibling::fileLabel(file);
    t.userVersion = false;
    t.checkReadOnly = true;
    switch (file) {
        case sibling::SiblingFile::Persons:
            t.kind = "dorsen-persons";
            t.ddl = std::string(kSiblingPersonsTable) + kPersonsKeys;
            break;
        case sibling::SiblingFile::Inspection:
            t.kind = "dorsen-inspection";
            t.ddl = kSiblingInspection;
            break;
        case sibling::SiblingFile::Knowledge:
            t.kind = "dorsen-knowledge";
            t.ddl = kSiblingKnowledge;
            break;
    }
    return t;
}

}  // namespace dictionary::schema
