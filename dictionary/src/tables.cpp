// Diagnoses, cities, the ICD-10 catalogue and the interpretation knowledge base.

#include "dictionary/session.h"
#include "internal.h"

namespace dictionary {

using detail::cut;
using detail::failure;
using detail::keyOf;
using detail::needPatientData;
using detail::run;
using detail::WriteScope;
namespace text = platform::text;

namespace {

Status needFile(Session* s, FileKind kind) {
    // This returns the problem the session recorded for that file kind, or success when there is
    // none.
    if (const auto& p = s->problem(kind)) return *p;
    return {};
}

// Writes by id report this when they changed zero rows, meaning no row had that id.
Error gone(const char* table) {
    return Error{ErrorCode::NoRecord, table, {}, std::string(table) + ": the record is gone"};
}

// Runs a query and maps each row; the statement's parameters are bound by `bind`.
template <class Row, class Bind, class Map>
Result<std::vector<Row>> rows(Session* s, const char* table, const std::string& sqlText,
                              Bind&& bind, Map&& map) {
    // Each call compiles a fresh, uncached statement that is finalized when st goes out of scope.
    sql::Connection& c = s->connection();
    auto st = c.prepare(sqlText);
    // A prepare error keeps its code and message but gains the table name.
    if (!st) return Error{st.error().code, table, {}, st.error().message};
    bind(*st);
    std::vector<Row> out;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) out.push_back(map(*st));
    if (rc != SQLITE_DONE) return failure(c, table, "read");
    return out;
}

template <class Row>
Result<std::optional<Row>> first(Result<std::vector<Row>> all) {
    if (!all) return all.error();
    if (all->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(all->front()));
}

// --- diagnosis ---
constexpr const char* kDiag = "Diagnosis";
// The same column order serves INSERT, the UPDATE binding and SELECT. In a SELECT, id is
// prepended, which shifts every index by one.
constexpr const char* kDiagColumns =
    "number, number_key, firstdate, diagnosiscode, diagnosisname, firstname, type, lastdate, "
    "lastname, comment";

// Binds the ten columns in kDiagColumns order and returns the next free parameter index, 11, which
// update uses for its WHERE id.
int bindDiagnosis(sql::Statement& st, const DiagnosisRecord& r) {
    namespace w = width;
    int i = 1;
    st.bind(i++, cut(r.NUMBER, w::kNumber));
    // The stored key is computed by keyOf, the same function that ofPatient applies to its
    // argument, so lookups match on equal keys.
    st.bind(i++, keyOf(r.NUMBER, w::kNumber));
    st.bind(i++, r.FIRSTDATE);
    st.bind(i++, cut(r.DIAGNOSISCODE, w::kDiagnosisCode));
    st.bind(i++, cut(r.DIAGNOSISNAME, w::kDiagnosisName));
    st.bind(i++, cut(r.FIRSTNAME, w::kDiagnosisDoctor));
    st.bind(i++, int(r.TYPE));
    st.bind(i++, r.LASTDATE);
    st.bind(i++, cut(r.LASTNAME, w::kDiagnosisDoctor));
    st.bind(i++, cut(r.COMMENT, w::kDiagnosisComment));
    return i;
}

// The indices follow "SELECT id, " + kDiagColumns. Column 2, number_key, is skipped because it is
// derived from number.
Stored<DiagnosisRecord> readDiagnosis(const sql::Statement& st) {
    Stored<DiagnosisRecord> s;
    s.id = st.i64(0);
    DiagnosisRecord& r = s.record;
    r.NUMBER = st.text(1);
    r.FIRSTDATE = st.i32(3);
    r.DIAGNOSISCODE = st.text(4);
    r.DIAGNOSISNAME = st.text(5);
    r.FIRSTNAME = st.text(6);
    // Values above 255 are narrowed to 8 bits here.
    r.TYPE = static_cast<std::uint8_t>(st.i32(7));
    r.LASTDATE = st.i32(8);
    r.LASTNAME = st.text(9);
    r.COMMENT = st.text(10);
    return s;
}

// --- city ---
constexpr const char* kCity = "City";

// Binds f00, its key, then F01 to F05 in order, returning 8 as the index of update's WHERE id.
int bindCity(sql::Statement& st, const CityRecord& r) {
    int i = 1;
    st.bind(i++, cut(r.F00, width::kCity));
    st.bind(i++, keyOf(r.F00, width::kCity));
    for (std::int16_t v : {r.F01, r.F02, r.F03, r.F04, r.F05}) st.bind(i++, int(v));
    return i;
}

// The indices follow kCitySelect; column 2, f00_key, is skipped.
Stored<CityRecord> readCity(const sql::Statement& st) {
    Stored<CityRecord> s;
    s.id = st.i64(0);
    s.record.F00 = st.text(1);
    s.record.F01 = static_cast<std::int16_t>(st.i32(3));
    s.record.F02 = static_cast<std::int16_t>(st.i32(4));
    s.record.F03 = static_cast<std::int16_t>(st.i32(5));
    s.record.F04 = static_cast<std::int16_t>(st.i32(6));
    s.record.F05 = static_cast<std::int16_t>(st.i32(7));
    return s;
}

constexpr const char* kCitySelect =
    "SELECT id, f00, f00_key, f01, f02, f03, f04, f05 FROM city.city ";

// --- knowledge base ---
constexpr const char* kRubr = "RUBR";
constexpr const char* kOcenka = "OCENKA";
constexpr const char* kPnc = "PNC_OCENKA";
constexpr const char* kSpoc = "SPOC";
constexpr const char* kSpectr = "SPECTR";
constexpr const char* kFsys = "FSYS";

RubrRecord readRubr(const sql::Statement& st) {
    return {static_cast<std::int16_t>(st.i32(0)), st.text(1), st.text(2)};
}
OcenkaRecord readOcenka(const sql::Statement& st) {
    return {static_cast<std::int16_t>(st.i32(0)), static_cast<std::int16_t>(st.i32(1)), st.text(2),
            st.text(3)};
}
PncOcenkaRecord readPnc(const sql::Statement& st) {
    PncOcenkaRecord r;
    r.NUM_R = static_cast<std::int16_t>(st.i32(0));
    r.NUM_O = static_cast<std::int16_t>(st.i32(1));
    r.NUM_PNC = static_cast<std::int16_t>(st.i32(2));
    r.NAME_PNC = st.text(3);
    // memo1 to memo5 are columns 4 to 8, and memotxt1 to memotxt5 are columns 9 to 13, in
    // kPncSelect order.
    for (int k = 0; k < 5; ++k) r.MEMO[k] = st.text(4 + k);
    for (int k = 0; k < 5; ++k) r.MEMOTXT[k] = st.text(9 + k);
    return r;
}
SpocRecord readSpoc(const sql::Statement& st) {
    return {static_cast<std::int16_t>(st.i32(0)),
            static_cast<std::int16_t>(st.i32(1)),
            static_cast<std::int16_t>(st.i32(2)),
            st.text(3),
            st.text(4),
            st.text(5)};
}
SpectrRecord readSpectr(const sql::Statement& st) {
    SpectrRecord r;
    r.FREQUENCY = st.real(0);
    for (int k = 0; k < 4; ++k) r.NUMBERCHANELL[k] = st.i32(1 + k);
    for (int k = 0; k < 4; ++k) r.VALUECHANELL[k] = st.real(5 + k);
    // Columns 9 to 14 pair each memrtf with its w variant, and 15 to 20 do the same for memtxt.
    // For k = 1, for example, MEMRTF reads 11 (memrtf2), MEMRTFW 12, MEMTXT 17 (memtxt2) and
    // MEMTXTW 18.
    for (int k = 0; k < 3; ++k) {
        r.MEMRTF[k] = st.text(9 + 2 * k);
        r.MEMRTFW[k] = st.text(10 + 2 * k);
        r.MEMTXT[k] = st.text(15 + 2 * k);
        r.MEMTXTW[k] = st.text(16 + 2 * k);
    }
    return r;
}
FsysRecord readFsys(const sql::Statement& st) {
    return {st.i32(0),  st.text(1), st.text(2), st.text(3), st.text(4),
            st.text(5), st.text(6), st.text(7), st.text(8)};
}

// Each select ends in a space so that a WHERE clause can be appended directly.
constexpr const char* kRubrSelect = "SELECT num_r, name_r, mem FROM kb.rubr ";
constexpr const char* kOcenkaSelect = "SELECT num_r, num_o, nam_o, mem FROM kb.ocenka ";
constexpr const char* kPncSelect =
    "SELECT num_r, num_o, num_pnc, name_pnc, memo1, memo2, memo3, memo4, memo5, memotxt1, "
    "memotxt2, memotxt3, memotxt4, memotxt5 FROM kb.pnc_ocenka ";
constexpr const char* kSpocSelect =
    "SELECT num_r, num_o, num_s, subnam_o, mem, memtxt FROM kb.spoc ";
constexpr const char* kSpectrSelect =
    "SELECT frequency, numberchanell1, numberchanell2, numberchanell3, numberchanell4, "
    "valuechanell1, valuechanell2, valuechanell3, valuechanell4, memrtf1, memrtf1w, memrtf2, "
    "memrtf2w, memrtf3, memrtf3w, memtxt1, memtxt1w, memtxt2, memtxt2w, memtxt3, memtxt3w "
    "FROM kb.spectr ";
constexpr const char* kFsysSelect =
    "SELECT numberchanell, memrtfmp, memrtfmm, memrtfwp, memrtfwm, memtxtmp, memtxtmm, "
    "memtxtwp, memtxtwm FROM kb.fsys ";

// Stands in for bind in queries that have no parameters.
const auto noBind = [](sql::Statement&) {};

}  // namespace

// --- Diagnoses ------------------------------------------------------------------------------

Result<RowId> Diagnoses::insert(const DiagnosisRecord& record) {
    // Checks patient-data availability first, so nothing is prepared when the diagnosis file is
    // unavailable.
    if (Status st = needPatientData(s_, kDiag); !st) return st.error();
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kDiag);
    // The write runs inside the scope, and every failure below returns before commit.
    if (Status st = scope.begin(); !st) return st.error();
    auto st = c.prepare(std::string("INSERT INTO diag.diagnosis(") + kDiagColumns +
                        ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!st) return st.error();
    bindDiagnosis(*st, record);
    if (st->step() != SQLITE_DONE) return failure(c, kDiag, "insert");
    // The row id is read before commit, on the same connection that ran the insert.
    const RowId id = sqlite3_last_insert_rowid(c.handle());
    if (Status cm = scope.commit(); !cm) return cm.error();
    return id;
}

Status Diagnoses::update(RowId id, const DiagnosisRecord& record) {
    if (Status st = needPatientData(s_, kDiag); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kDiag);
    if (Status st = scope.begin(); !st) return st;
    auto st = c.prepare(
        "UPDATE diag.diagnosis SET number = ?, number_key = ?, firstdate = ?, diagnosiscode = ?, "
        "diagnosisname = ?, firstname = ?, type = ?, lastdate = ?, lastname = ?, comment = ? "
        "WHERE id = ?");
    if (!st) return st.error();
    // bindDiagnosis returns 11, so id fills the eleventh placeholder, the one in WHERE id.
    st->bind(bindDiagnosis(*st, record), id);
    if (st->step() != SQLITE_DONE) return failure(c, kDiag, "update");
    // sqlite3_changes counts the rows changed by this UPDATE. Zero means no row has that id, so
    // the change is not committed.
    if (sqlite3_changes(c.handle()) == 0) return gone(kDiag);
    return scope.commit();
}

Status Diagnoses::remove(RowId id) {
    if (Status st = needPatientData(s_, kDiag); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kDiag);
    if (Status st = scope.begin(); !st) return st;
    auto st = c.prepare("DELETE FROM diag.diagnosis WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, id);
    if (Status r = run(c, *st, kDiag, "delete"); !r) return r;
    if (sqlite3_changes(c.handle()) == 0) return gone(kDiag);
    return scope.commit();
}

Result<std::optional<Stored<DiagnosisRecord>>> Diagnoses::fetch(RowId id) {
    if (Status st = needPatientData(s_, kDiag); !st) return st.error();
    // The id is the primary key, so first sees at most one row.
    return first(rows<Stored<DiagnosisRecord>>(
        s_, kDiag, std::string("SELECT id, ") + kDiagColumns + " FROM diag.diagnosis WHERE id = ?",
        [&](sql::Statement& st) { st.bind(1, id); }, readDiagnosis));
}

Result<std::vector<Stored<DiagnosisRecord>>> Diagnoses::ofPatient(std::string_view number) {
    if (Status st = needPatientData(s_, kDiag); !st) return st.error();
    const std::string key = keyOf(number, width::kNumber);
    // With the key fixed by WHERE, rows come newest firstdate first, and ties fall back to id.
    return rows<Stored<DiagnosisRecord>>(
        s_, kDiag,
        std::string("SELECT id, ") + kDiagColumns +
            " FROM diag.diagnosis WHERE number_key = ? ORDER BY number_key, firstdate DESC, id",
        [&](sql::Statement& st) { st.bind(1, key); }, readDiagnosis);
}

// --- Cities ---------------------------------------------------------------------------------

Result<RowId> Cities::insert(const CityRecord& record) {
    // City writes open no WriteScope, so each statement stands on its own.
    if (Status st = needFile(s_, FileKind::City); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(
        "INSERT INTO city.city(f00, f00_key, f01, f02, f03, f04, f05) VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (!st) return st.error();
    bindCity(*st, record);
    if (st->step() != SQLITE_DONE) return failure(c, kCity, "insert");
    // The new row's id is taken from the connection right after the step.
    return RowId(sqlite3_last_insert_rowid(c.handle()));
}

Status Cities::update(RowId id, const CityRecord& record) {
    if (Status st = needFile(s_, FileKind::City); !st) return st;
    sql::Connection& c = s_->connection();
    auto st = c.prepare(
        "UPDATE city.city SET f00 = ?, f00_key = ?, f01 = ?, f02 = ?, f03 = ?, f04 = ?, f05 = ? "
        "WHERE id = ?");
    if (!st) return st.error();
    // bindCity returns 8, the index of the WHERE id placeholder.
    st->bind(bindCity(*st, record), id);
    if (st->step() != SQLITE_DONE) return failure(c, kCity, "update");
    // Zero changed rows means the id did not exist.
    if (sqlite3_changes(c.handle()) == 0) return gone(kCity);
    return {};
}

Status Cities::remove(RowId id) {
    if (Status st = needFile(s_, FileKind::City); !st) return st;
    sql::Connection& c = s_->connection();
    auto st = c.prepare("DELETE FROM city.city WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, id);
    if (Status r = run(c, *st, kCity, "delete"); !r) return r;
    if (sqlite3_changes(c.handle()) == 0) return gone(kCity);
    return {};
}

Result<std::optional<Stored<CityRecord>>> Cities::fetch(RowId id) {
    if (Status st = needFile(s_, FileKind::City); !st) return st.error();
    return first(rows<Stored<CityRecord>>(
        s_, kCity, std::string(kCitySelect) + "WHERE id = ?",
        [&](sql::Statement& st) { st.bind(1, id); }, readCity));
}

Result<std::optional<Stored<CityRecord>>> Cities::fetchByName(std::string_view name) {
    if (Status st = needFile(s_, FileKind::City); !st) return st.error();
    // The name goes through keyOf with the city width, the same function used when storing
    // f00_key.
    const std::string key = keyOf(name, width::kCity);
    return first(rows<Stored<CityRecord>>(
        s_, kCity, std::string(kCitySelect) + "WHERE f00_key = ? AND f00_key <> ''",
        [&](sql::Statement& st) { st.bind(1, key); }, readCity));
}

Result<std::vector<Stored<CityRecord>>> Cities::list(std::string_view namePrefix) {
    if (Status st = needFile(s_, FileKind::City); !st) return st.error();
    // The rows kept are those whose key lies in the half-open range from the prefix's key up to
    // prefixUpperBound of it, which selects keys beginning with that prefix. Rows with an empty
    // key are excluded, and the result is ordered by key, then id.
    const std::string low = keyOf(namePrefix, width::kCity);
    const std::string high = text::prefixUpperBound(low);
    return rows<Stored<CityRecord>>(
        s_, kCity,
        std::string(kCitySelect) +
            "WHERE f00_key <> '' AND f00_key >= ? AND f00_key < ? ORDER BY f00_key, id",
        [&](sql::Statement& st) { st.bind(1, low).bind(2, high); }, readCity);
}

// --- ICD-10 ---------------------------------------------------------------------------------

namespace {
constexpr const char* kMkb = "Mkb10";
Mkb10Record readMkb(const sql::Statement& st) {
    return {st.text(0), st.text(1), st.i32(2), st.real(3), static_cast<std::uint8_t>(st.i32(4))};
}
}  // namespace

Result<std::optional<Mkb10Record>> Mkb10Catalogue::fetchByCode(std::string_view code) {
    if (Status st = needFile(s_, FileKind::Mkb10); !st) return st.error();
    // The code is keyed with the same width as DiagnosisRecord's code, and the lookup matches
    // code_key.
    const std::string key = keyOf(code, width::kDiagnosisCode);
    return first(rows<Mkb10Record>(
        s_, kMkb,
        "SELECT diagnosiscode, diagnosisname, level, w, flag FROM mkb.mkb10 WHERE code_key = ?",
        [&](sql::Statement& st) { st.bind(1, key); }, readMkb));
}

Result<std::vector<Mkb10Record>> Mkb10Catalogue::all() {
    if (Status st = needFile(s_, FileKind::Mkb10); !st) return st.error();
    // ORDER BY id keeps rows in stored order.
    return rows<Mkb10Record>(
        s_, kMkb, "SELECT diagnosiscode, diagnosisname, level, w, flag FROM mkb.mkb10 ORDER BY id",
        noBind, readMkb);
}

// --- knowledge base -------------------------------------------------------------------------

Result<std::vector<RubrRecord>> KnowledgeBase::rubrics() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    // Rubric 0 is always excluded, here and in rubric().
    return rows<RubrRecord>(s_, kRubr,
                            std::string(kRubrSelect) + "WHERE num_r <> 0 ORDER BY num_r, id",
                            noBind, readRubr);
}

Result<std::optional<RubrRecord>> KnowledgeBase::rubric(std::int16_t numR) {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    // Asking for numR = 0 yields an empty optional even if such a row exists.
    return first(rows<RubrRecord>(
        s_, kRubr, std::string(kRubrSelect) + "WHERE num_r = ? AND num_r <> 0",
        [&](sql::Statement& st) { st.bind(1, int(numR)); }, readRubr));
}

Result<std::vector<OcenkaRecord>> KnowledgeBase::indicators(std::int16_t numR) {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<OcenkaRecord>(
        s_, kOcenka,
        std::string(kOcenkaSelect) +
            "WHERE num_r = ? AND (num_r <> 0 OR num_o <> 0) ORDER BY num_r, num_o, id",
        [&](sql::Statement& st) { st.bind(1, int(numR)); }, readOcenka);
}

Result<std::vector<OcenkaRecord>> KnowledgeBase::allIndicators() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<OcenkaRecord>(
        s_, kOcenka,
        std::string(kOcenkaSelect) + "WHERE (num_r <> 0 OR num_o <> 0) ORDER BY num_r, num_o, id",
        noBind, readOcenka);
}

Result<std::vector<PncOcenkaRecord>> KnowledgeBase::subItems(std::int16_t numR, std::int16_t numO) {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<PncOcenkaRecord>(
        s_, kPnc,
        std::string(kPncSelect) +
            "WHERE num_r = ? AND num_o = ? AND (num_r <> 0 OR num_o <> 0 OR num_pnc <> 0) "
            "ORDER BY num_r, num_o, num_pnc, id",
        [&](sql::Statement& st) { st.bind(1, int(numR)).bind(2, int(numO)); }, readPnc);
}

Result<std::vector<PncOcenkaRecord>> KnowledgeBase::allSubItems() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<PncOcenkaRecord>(
        s_, kPnc,
        std::string(kPncSelect) +
            "WHERE (num_r <> 0 OR num_o <> 0 OR num_pnc <> 0) ORDER BY num_r, num_o, num_pnc, id",
        noBind, readPnc);
}

Result<std::optional<SpocRecord>> KnowledgeBase::spoc(std::int16_t numR, std::int16_t numO,
                                                      std::int16_t numS) {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return first(rows<SpocRecord>(
        s_, kSpoc,
        std::string(kSpocSelect) +
            "WHERE num_r = ? AND num_o = ? AND num_s = ? AND (num_r <> 0 OR num_o <> 0 OR "
            "num_s <> 0) ORDER BY id LIMIT 1",
        [&](sql::Statement& st) { st.bind(1, int(numR)).bind(2, int(numO)).bind(3, int(numS)); },
        readSpoc));
}

Result<std::vector<SpocRecord>> KnowledgeBase::allSpoc() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<SpocRecord>(
        s_, kSpoc,
        std::string(kSpocSelect) +
            "WHERE (num_r <> 0 OR num_o <> 0 OR num_s <> 0) ORDER BY num_r, num_o, num_s, id",
        noBind, readSpoc);
}

Result<std::vector<SpectrRecord>> KnowledgeBase::spectr() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<SpectrRecord>(
        s_, kSpectr, std::string(kSpectrSelect) + "WHERE frequency <> 0 ORDER BY frequency, id",
        noBind, readSpectr);
}

Result<std::optional<FsysRecord>> KnowledgeBase::fsys(std::int32_t channel) {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return first(rows<FsysRecord>(
        s_, kFsys, std::string(kFsysSelect) + "WHERE numberchanell = ? AND numberchanell <> 0",
        [&](sql::Statement& st) { st.bind(1, channel); }, readFsys));
}

Result<std::vector<FsysRecord>> KnowledgeBase::allFsys() {
    if (Status st = needFile(s_, FileKind::Knowledge); !st) return st.error();
    return rows<FsysRecord>(
        s_, kFsys, std::string(kFsysSelect) + "WHERE numberchanell <> 0 ORDER BY numberchanell, id",
        noBind, readFsys);
}

}  // namespace dictionary
