/*
 * Stores, reads, deletes, lists and searches examinations in insp.inspection, with an optional
 * analysis BLOB in insp.inspection_blob and stored indices in insp.inspection_indices, all under
 * the same row id. Every public method first checks needPatientData. Writes run inside a
 * WriteScope that is begun before the statements and committed after them, so any error returns
 * before the commit. A patient's examinations are found by number_key, the keyOf of the number,
 * together with the kInNumberKey condition. search counts the matching rows, then streams them in
 * batches to a SearchSink, and a progress handler lets the sink stop the engine mid-statement.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "dictionary/session.h"
#include "internal.h"

namespace dictionary {

using detail::cut;
using detail::failure;
using detail::keyOf;
using detail::needPatientData;
using detail::run;
using detail::WriteScope;

namespace {

constexpr const char* kTable = "Inspection";

// The order in which bindRecord binds and readRecord reads, and the thirteen placeholders of the
// insert; the comment must stay last because kRecordColumns drops it.
constexpr const char* kColumns =
    "number, number_key, resdate, restime, doctor, theme, groupname, factor, factormode, "
    "reserve1, reserve2, reserve3, comment";

// The optional-key condition, written as the partial indexes state it so they are used.
constexpr const char* kInNumberKey = "(number_key <> '' OR resdate <> 0 OR restime <> 0)";

// Visits the indices of x in the order of their columns.
template <class X, class F>
void forEachIndex(X& x, F&& f) {
    // Only the accessor is used: at(x) yields the field of x for that column, and the column name
    // is ignored.
    forEachStoredIndex([&](const char*, auto at) { f(at(x)); });
}

// The index columns, separated by commas, each after `prefix`.
std::string indexColumns(std::string_view prefix = {}) {
    // With the prefix "x.", each name comes out as "x.name", in stored index order.
    std::string list;
    forEachStoredIndex([&](const char* column, auto) {
        if (!list.empty()) list += ", ";
        list.append(prefix).append(column);
    });
    return list;
}

// How many columns a list names.
constexpr int columnCount(std::string_view list) {
    // Counts commas plus one; kPatientColumns has four commas and so gives 5.
    return int(std::count(list.begin(), list.end(), ',')) + 1;
}

// The first `count` columns of a list (all when negative), each after `prefix`.
std::string prefixed(std::string_view list, std::string_view prefix, int count = -1) {
    std::string out;
    // Each name taken lowers count, so the default of -1 never reaches zero and every name is
    // taken; prefixed("a, b, c", "i.", 2) gives "i.a, i.b".
    for (std::size_t pos = 0; pos < list.size() && count != 0; --count) {
        std::size_t end = list.find(',', pos);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(pos, end - pos);
        // The spaces after each comma are dropped; for an all-space name, npos is clamped to the
        // name's size.
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        if (!out.empty()) out += ", ";
        out.append(prefix).append(name);
        pos = end + 1;
    }
    return out;
}

// The search's row: the examination's id, its record without the comment (the last column),
// its patient's names, whether it has indices, then the indices.
constexpr const char* kPatientColumns = "firstname, secondname, lastname, birthday, sex";
constexpr const char* kNoPatient = "NULL, NULL, NULL, NULL, NULL";
// With 13 columns, the search row is laid out as id at 0, the 12 record columns at 1 to 12, the
// names at 13 to 17, the flag at 18 and the indices from 19.
constexpr int kRecordColumns = columnCount(kColumns) - 1;
constexpr int kNamesAt = 1 + kRecordColumns;
constexpr int kHasIndicesAt = kNamesAt + columnCount(kPatientColumns);
constexpr int kIndicesAt = kHasIndicesAt + 1;
// The NULL list must be as wide as the names so that the positions after it hold whether or not
// the join is made.
static_assert(columnCount(kNoPatient) == columnCount(kPatientColumns));

// Reads the indices from column `first` on in stored order: reals as doubles, every other field as
// a 64-bit integer cast to its type, with no type or range check.
ExaminationIndices readIndexColumns(const sql::Statement& st, int first) {
    ExaminationIndices x;
    int i = first;
    forEachIndex(x, [&](auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        if constexpr (std::is_floating_point_v<T>) {
            v = st.real(i++);
        } else {
            v = static_cast<T>(st.i64(i++));
        }
    });
    return x;
}

// Binds the record in kColumns order and returns the next free placeholder, which update uses for
// its id; number_key is bound as keyOf of the number, not the number itself.
int bindRecord(sql::Statement& st, const InspectionRecord& r, int first) {
    namespace w = width;
    int i = first;
    st.bind(i++, cut(r.NUMBER, w::kNumber));
    st.bind(i++, keyOf(r.NUMBER, w::kNumber));
    st.bind(i++, r.RESDATE);
    st.bind(i++, r.RESTIME);
    i = detail::bindAttributes(st, r, i);
    st.bind(i++, cut(r.COMMENT, w::kInspectionComment));
    return i;
}

// The skipped column is number_key, which is derived from the number and has no field in the
// record; search passes withComment false because its statement selects no comment.
InspectionRecord readRecord(const sql::Statement& st, int first, bool withComment = true) {
    InspectionRecord r;
    int i = first;
    r.NUMBER = st.text(i++);
    ++i;
    r.RESDATE = st.i32(i++);
    r.RESTIME = st.i32(i++);
    i = detail::readAttributes(st, r, i);
    if (withComment) r.COMMENT = st.text(i++);
    return r;
}

// Also used with size 0 when an examination has no BLOB row at all.
Error badBlob(std::size_t size) {
    return Error{ErrorCode::BadBlob,
                 kTable,
                 {},
                 "Inspection: the analysis BLOB holds " + std::to_string(size) +
                     " bytes instead of " + std::to_string(pulvek::kAnalysisBlobBytes)};
}

// Binds the key first when one is given, then a and b as intCount asks; fetch binds only the id at
// 1, while fetchByKey binds the key at 1, resdate at 2 and restime at 3. Only the first row is
// read, and no row gives an empty optional.
Result<std::optional<Stored<InspectionRecord>>> fetchOne(Session* s, const std::string& where,
                                                         const std::string* key, std::int64_t a,
                                                         std::int64_t b, int intCount) {
    sql::Connection& c = s->connection();
    auto st =
        c.prepare(std::string("SELECT id, ") + kColumns + " FROM insp.inspection WHERE " + where);
    if (!st) return st.error();
    int i = 1;
    if (key) st->bind(i++, *key);
    if (intCount > 0) st->bind(i++, a);
    if (intCount > 1) st->bind(i++, b);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<Stored<InspectionRecord>>();
    if (rc != SQLITE_ROW) return failure(c, kTable, "fetch");
    return std::optional<Stored<InspectionRecord>>(
        Stored<InspectionRecord>{st->i64(0), readRecord(*st, 1)});
}

}  // namespace

namespace detail {

// Takes no transaction of its own, so the caller must hold one. The BLOB and index rows are
// written only when indices is given, under the id the record insert produced.
Result<RowId> storeExamination(sql::Connection& c, const InspectionRecord& record,
                               std::span<const std::uint8_t> blob,
                               const ExaminationIndices* indices) {
    auto st = c.prepare(std::string("INSERT INTO insp.inspection(") + kColumns +
                        ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!st) return st.error();
    bindRecord(*st, record, 1);
    if (st->step() != SQLITE_DONE) return failure(c, kTable, "insert");
    // Read right after the insert on the same connection, so it is the new examination's id.
    const RowId id = sqlite3_last_insert_rowid(c.handle());
    if (indices) {
        auto b = c.prepare("INSERT INTO insp.inspection_blob(id, korvangroup) VALUES(?, ?)");
        if (!b) return b.error();
        b->bind(1, id).bindBlob(2, blob);
        if (Status r = run(c, *b, kTable, "store BLOB"); !r) return r.error();
        std::string marks;
        // One placeholder per stored index, following the id's own.
        for (int k = 0; k < kStoredIndexCount; ++k) marks += ", ?";
        auto x = c.prepare("INSERT INTO insp.inspection_indices(id, " + indexColumns() +
                           ") VALUES(?" + marks + ")");
        if (!x) return x.error();
        x->bind(1, id);
        int i = 2;
        forEachIndex(*indices, [&](auto v) {
            using T = decltype(v);
            if constexpr (std::is_floating_point_v<T>) {
                x->bind(i++, double(v));
            } else {
                x->bind(i++, std::int64_t(v));
            }
        });
        if (Status r = run(c, *x, kTable, "store indices"); !r) return r.error();
    }
    return id;
}

}  // namespace detail

ExaminationIndices ExaminationIndices::of(const pulvek::KorvanGroup& g) {
    ExaminationIndices x;
    // Copies each stored index from the group through the same accessor that names its column.
    forEachStoredIndex([&](const char*, auto at) { at(x) = at(g); });
    return x;
}

namespace {

// Checks the session, begins the write, stores, and commits; any failure returns before the
// commit.
Result<RowId> store(Session* s, const InspectionRecord& record, std::span<const std::uint8_t> blob,
                    const ExaminationIndices* indices) {
    if (Status st = needPatientData(s, kTable); !st) return st.error();
    sql::Connection& c = s->connection();
    WriteScope scope(*s, kTable);
    if (Status st = scope.begin(); !st) return st.error();
    auto id = detail::storeExamination(c, record, blob, indices);
    if (!id) return id.error();
    if (Status cm = scope.commit(); !cm) return cm.error();
    return *id;
}

// An examination's BLOB, its indices and its row, the row last: the caller reads from the
// connection whether that last delete found it.
Status deleteRows(sql::Connection& c, RowId id) {
    // Stops at the first failing delete. A missing BLOB or index row is not an error.
    for (const char* sqlText : {"DELETE FROM insp.inspection_blob WHERE id = ?",
                                "DELETE FROM insp.inspection_indices WHERE id = ?",
                                "DELETE FROM insp.inspection WHERE id = ?"}) {
        auto st = c.prepare(sqlText);
        if (!st) return st.error();
        st->bind(1, id);
        if (Status r = run(c, *st, kTable, "delete"); !r) return r;
    }
    return {};
}

}  // namespace

Result<RowId> Inspections::insert(const InspectionRecord& record, const AnalysisGroups* analysis) {
    // Without analysis groups, no BLOB or index rows are written.
    if (!analysis) return store(s_, record, {}, nullptr);
    // Built before the transaction starts: the bytes and the indices of the same groups.
    const std::vector<std::uint8_t> blob =
        pulvek::encodeAnalysisBlob(*analysis->korvan, analysis->extremum);
    const ExaminationIndices indices = ExaminationIndices::of(*analysis->korvan);
    return store(s_, record, blob, &indices);
}

// An id with no row makes the update change nothing, which is reported as NoRecord before the
// commit.
Status Inspections::update(RowId id, const InspectionRecord& record) {
    if (Status st = needPatientData(s_, kTable); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st;
    auto st = c.prepare(
        "UPDATE insp.inspection SET number = ?, number_key = ?, resdate = ?, restime = ?, "
        "doctor = ?, theme = ?, groupname = ?, factor = ?, factormode = ?, reserve1 = ?, "
        "reserve2 = ?, reserve3 = ?, comment = ? WHERE id = ?");
    if (!st) return st.error();
    const int next = bindRecord(*st, record, 1);
    st->bind(next, id);
    if (st->step() != SQLITE_DONE) return failure(c, kTable, "update");
    if (sqlite3_changes(c.handle()) == 0) {
        return Error{ErrorCode::NoRecord, kTable, {}, "Inspection: the record is gone"};
    }
    return scope.commit();
}

// Gives the record as the stored columns would hold it, with each text cut to its column's width.
InspectionRecord Inspections::asStored(InspectionRecord r) {
    r.NUMBER = cut(r.NUMBER, width::kNumber);
    r.DOCTOR = cut(r.DOCTOR, width::kDoctor);
    for (std::string* a :
         {&r.THEME, &r.GROUPNAME, &r.FACTOR, &r.RESERVE1, &r.RESERVE2, &r.RESERVE3}) {
        *a = cut(*a, width::kAttribute);
    }
    r.COMMENT = cut(r.COMMENT, width::kInspectionComment);
    return r;
}

Status Inspections::remove(RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st;
    if (Status r = deleteRows(c, id); !r) return r;
    // Counts only the last delete, the examination's own row. When it found nothing, NoRecord
    // returns before the commit.
    if (sqlite3_changes(c.handle()) == 0) {
        return Error{ErrorCode::NoRecord, kTable, {}, "Inspection: the record is gone"};
    }
    return scope.commit();
}

Result<bool> Inspections::removeListed(const InspectionRow& row) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st.error();
    // Checked inside the write transaction: no other writer can delete the row, or store
    // another under its freed id, between the check and the delete.
    {
        auto find = c.prepare(
            "SELECT 1 FROM insp.inspection WHERE id = ? AND number_key = ? AND resdate = ? AND "
            "restime = ?");
        if (!find) return find.error();
        find->bind(1, row.id)
            .bind(2, keyOf(row.NUMBER, width::kNumber))
            .bind(3, row.RESDATE)
            .bind(4, row.RESTIME);
        const int rc = find->step();
        // The row is gone or no longer has this key, date and time, so false is returned and
        // nothing is deleted.
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) return failure(c, kTable, "find the listed examination");
    }
    // The deletes' changes are not checked, since the row was found in this same transaction.
    if (Status r = deleteRows(c, row.id); !r) return r.error();
    if (Status st = scope.commit(); !st) return st.error();
    return true;
}

Result<std::optional<Stored<InspectionRecord>>> Inspections::fetch(RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    return fetchOne(s_, "id = ?", nullptr, id, 0, 1);
}

Result<std::optional<Stored<InspectionRecord>>> Inspections::fetchByKey(std::string_view number,
                                                                        std::int32_t resdate,
                                                                        std::int32_t restime) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    // Among examinations sharing the key, date and time, the one with the lowest id is returned.
    const std::string key = keyOf(number, width::kNumber);
    return fetchOne(s_,
                    std::string("number_key = ? AND resdate = ? AND restime = ? AND ") +
                        kInNumberKey + " ORDER BY id LIMIT 1",
                    &key, resdate, restime, 2);
}

Result<std::vector<std::uint8_t>> Inspections::readBlob(RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare("SELECT korvangroup FROM insp.inspection_blob WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, id);
    const int rc = st->step();
    // A missing BLOB row is reported as a BLOB of 0 bytes, not as an empty result.
    if (rc == SQLITE_DONE) return badBlob(0);
    if (rc != SQLITE_ROW) return failure(c, kTable, "read BLOB");
    std::vector<std::uint8_t> blob = st->blob(0);
    // Any size other than kAnalysisBlobBytes is refused before decoding.
    if (blob.size() != pulvek::kAnalysisBlobBytes) return badBlob(blob.size());
    return blob;
}

Result<AnalysisGroups> Inspections::readAnalysis(RowId id) {
    auto blob = readBlob(id);
    if (!blob) return blob.error();
    std::optional<AnalysisGroups> groups = pulvek::decodeAnalysisBlob(*blob);
    // A BLOB of the right size that still fails to decode is reported with its size.
    if (!groups) return badBlob(blob->size());
    return std::move(*groups);
}

// An examination without an index row gives an empty optional; the values are read unchecked,
// unlike in search.
Result<std::optional<ExaminationIndices>> Inspections::readIndices(RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare("SELECT " + indexColumns() + " FROM insp.inspection_indices WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, id);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<ExaminationIndices>();
    if (rc != SQLITE_ROW) return failure(c, kTable, "read indices");
    return std::optional<ExaminationIndices>(readIndexColumns(*st, 0));
}

Result<std::int64_t> Inspections::countOfPatient(std::string_view number) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(std::string("SELECT count(*) FROM insp.inspection WHERE number_key = ? "
                                    "AND ") +
                        kInNumberKey);
    if (!st) return st.error();
    st->bind(1, keyOf(number, width::kNumber));
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "count");
    return st->i64(0);
}

// Newest first, and by id among equal dates and times. The descending number_key is constant under
// the equality, but it keeps the same ORDER BY text as search.
Result<std::vector<InspectionRow>> Inspections::pageOfPatient(std::string_view number,
                                                              std::int64_t offset,
                                                              std::int64_t limit) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(std::string("SELECT id, number, resdate, restime FROM insp.inspection "
                                    "WHERE number_key = ? AND ") +
                        kInNumberKey +
                        " ORDER BY number_key DESC, resdate DESC, restime DESC, id "
                        "LIMIT ? OFFSET ?");
    if (!st) return st.error();
    st->bind(1, keyOf(number, width::kNumber)).bind(2, limit).bind(3, offset);
    std::vector<InspectionRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        rows.push_back({st->i64(0), st->text(1), st->i32(2), st->i32(3)});
    }
    if (rc != SQLITE_DONE) return failure(c, kTable, "list");
    return rows;
}

// Returns the zero-based place of id in pageOfPatient's order: the count of the patient's rows
// with a later date, a later time on the same date, or a lower id at the same date and time. For
// ids 1, 2 and 3 dated 5, 5 and 3 with equal times, id 2 gives 1. -1 means the id is not the
// patient's or fails kInNumberKey.
Result<std::int64_t> Inspections::rowOfPatient(std::string_view number, RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(
        std::string("SELECT count(*) FROM insp.inspection AS a, (SELECT * FROM insp.inspection "
                    "WHERE id = ?1 AND number_key = ?2) AS b WHERE a.number_key = ?2 AND "
                    "(a.number_key <> '' OR a.resdate <> 0 OR a.restime <> 0) AND "
                    "(a.resdate > b.resdate OR (a.resdate = b.resdate AND (a.restime > b.restime "
                    "OR (a.restime = b.restime AND a.id < b.id)))) "
                    "UNION ALL SELECT count(*) FROM insp.inspection WHERE id = ?1 AND "
                    "number_key = ?2 AND ") +
        kInNumberKey);
    if (!st) return st.error();
    // The numbered placeholders ?1 and ?2 are each bound once and used in both halves of the
    // union.
    st->bind(1, id).bind(2, keyOf(number, width::kNumber));
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "position");
    const std::int64_t before = st->i64(0);
    // The second row, from the second half of the union, tells whether the examination itself
    // qualifies.
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "position");
    if (st->i64(0) == 0) return std::int64_t(-1);
    return before;
}

// The count of later dates is the offset of the first row on or before resdate in pageOfPatient's
// order; dates 9, 7, 7 and 4 with resdate 7 give 1.
Result<std::int64_t> Inspections::locateDateOfPatient(std::string_view number,
                                                      std::int32_t resdate) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(std::string("SELECT count(*) FROM insp.inspection WHERE number_key = ? "
                                    "AND resdate > ? AND ") +
                        kInNumberKey);
    if (!st) return st.error();
    st->bind(1, keyOf(number, width::kNumber)).bind(2, resdate);
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "locate");
    return st->i64(0);
}

// Oldest first across all patients. Only rows whose date and time are both zero are left out, so
// rows with a blank key but a date are listed.
Result<std::vector<InspectionRow>> Inspections::pageByDate(std::int64_t offset,
                                                           std::int64_t limit) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    auto st = c.prepare(
        "SELECT id, number, resdate, restime FROM insp.inspection WHERE (resdate <> 0 OR "
        "restime <> 0) ORDER BY resdate, restime, id LIMIT ? OFFSET ?");
    if (!st) return st.error();
    st->bind(1, limit).bind(2, offset);
    std::vector<InspectionRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        rows.push_back({st->i64(0), st->text(1), st->i32(2), st->i32(3)});
    }
    if (rc != SQLITE_DONE) return failure(c, kTable, "list");
    return rows;
}

namespace {

// The conditions of the criteria, each with its value, in a fixed order; the SQL text holds only
// column names and placeholders.
struct Conditions {
    // Starts with the same optional-key condition, prefixed by i.; each criterion appends " AND"
    // with one placeholder and pushes its value, so values stay in placeholder order.
    std::string where = "(i.number_key <> '' OR i.resdate <> 0 OR i.restime <> 0)";
    std::vector<std::variant<std::int64_t, std::string>> values;
    // Set when any criterion reads the patient's table, so the patient join is needed.
    bool needsPatient = false;

    explicit Conditions(const SearchCriteria& k) {
        // Text is cut to the column's width, so it can equal what storage cut.
        const auto text = [&](const std::optional<std::string>& v, const char* column, int w) {
            if (!v) return;
            where += std::string(" AND ") + column + " = ?";
            values.emplace_back(cut(*v, w));
        };
        const auto number = [&](const auto& v, const char* cond) {
            if (!v) return;
            where += std::string(" AND ") + cond;
            values.emplace_back(std::int64_t(*v));
        };
        // Matches by the key, not the raw number, in the same way the examinations are stored.
        if (k.number) {
            // The patient's examinations by the key they are related to him by.
            where += " AND i.number_key = ?";
            values.emplace_back(keyOf(*k.number, width::kNumber));
        }
        number(k.resdateFrom, "i.resdate >= ?");
        number(k.resdateTo, "i.resdate <= ?");
        number(k.restimeFrom, "i.restime >= ?");
        number(k.restimeTo, "i.restime <= ?");
        number(k.birthdayFrom, "p.birthday >= ?");
        number(k.birthdayTo, "p.birthday <= ?");
        text(k.theme, "i.theme", width::kAttribute);
        text(k.groupName, "i.groupname", width::kAttribute);
        text(k.factor, "i.factor", width::kAttribute);
        number(k.factorMode, "i.factormode = ?");
        text(k.reserve1, "i.reserve1", width::kAttribute);
        text(k.reserve2, "i.reserve2", width::kAttribute);
        text(k.reserve3, "i.reserve3", width::kAttribute);
        number(k.sex, "p.sex = ?");
        needsPatient = k.birthdayFrom || k.birthdayTo || k.sex;
    }

    // Alternative 0 binds as an integer and alternative 1 as text, from placeholder 1 upwards.
    void bind(sql::Statement& st) const {
        int i = 1;
        for (const auto& v : values) {
            if (v.index() == 0)
                st.bind(i++, std::get<0>(v));
            else
                st.bind(i++, std::get<1>(v));
        }
    }
};

// Unregistered patients still join, with NULL columns, and blank keys never match a person; a
// criterion on p then drops the NULL rows.
constexpr const char* kJoinPatient =
    " LEFT JOIN main.persons AS p ON p.number_key = i.number_key AND p.number_key <> ''";

// The index columns as the statement reads them, each checked: integers must be integers within
// their field's range, reals finite numbers. Anything else (a damaged or hand-edited file) makes
// the examination's indices unreadable. Each column is one read of its value, type and number
// taken from it.
bool readCheckedIndices(const sql::Statement& st, int first, ExaminationIndices& x) {
    int i = first;
    bool ok = true;
    forEachIndex(x, [&](auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        sqlite3_value* value = st.value(i++);
        const int type = sqlite3_value_type(value);
        if constexpr (std::is_floating_point_v<T>) {
            // A real field also accepts an integer-typed value, which is converted to double.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                ok = false;
                // This return ends only the current column; the later columns are still visited,
                // and ok stays false.
                return;
            }
            v = sqlite3_value_double(value);
            if (!std::isfinite(v)) ok = false;
        } else {
            if (type != SQLITE_INTEGER) {
                ok = false;
                return;
            }
            const std::int64_t raw = sqlite3_value_int64(value);
            // The value must fit the field's type; for an 8-bit unsigned field, 300 or -1 fails.
            if (raw < std::int64_t(std::numeric_limits<T>::min()) ||
                raw > std::int64_t(std::numeric_limits<T>::max())) {
                ok = false;
                return;
            }
            v = static_cast<T>(raw);
        }
    });
    return ok;
}

// Asked by the engine every few thousand steps of its program while a statement runs.
int stopHandler(void* sink) {
    // A nonzero answer makes the engine abandon the running statement, so its step returns
    // SQLITE_INTERRUPT.
    return static_cast<SearchSink*>(sink)->stopRequested() ? 1 : 0;
}

// Keeps the stop handler installed for the life of one search.
class StopHandlerScope {
  public:
    StopHandlerScope(sql::Connection& c, SearchSink& sink) : c_(c) {
        // The handler is called after every 2000 virtual machine instructions; the sink must
        // outlive this scope.
        sqlite3_progress_handler(c_.handle(), 2000, &stopHandler, &sink);
    }
    // Removes the handler so that later statements on the connection are not stopped through this
    // sink.
    ~StopHandlerScope() { sqlite3_progress_handler(c_.handle(), 0, nullptr, nullptr); }
    StopHandlerScope(const StopHandlerScope&) = delete;
    StopHandlerScope& operator=(const StopHandlerScope&) = delete;

  private:
    sql::Connection& c_;
};

bool isInterrupt(int rc) {
    // Masks an extended result code down to its primary code.
    return (rc & 0xFF) == SQLITE_INTERRUPT;
}

}  // namespace

// Counts the matches and reports the total to started, then steps through the ordered rows, fills
// each SearchRow and hands full batches to take. A stop request, a false answer from take or an
// interrupt sets stopped; only a real engine error returns an error.
Result<SearchOutcome> Inspections::search(const SearchCriteria& criteria, SearchSink& sink,
                                          std::size_t batchRows) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    // A batch size of 0 is treated as 1.
    if (batchRows == 0) batchRows = 1;
    sql::Connection& c = s_->connection();
    const Conditions cond(criteria);
    SearchOutcome out;
    StopHandlerScope handler(c, sink);

    // How many pass the criteria, for the caller's progress.
    std::int64_t total = 0;
    {
        auto count =
            c.prepareKept(std::string("SELECT count(*) FROM insp.inspection AS i") +
                          (cond.needsPatient ? kJoinPatient : "") + " WHERE " + cond.where);
        if (!count) return count.error();
        cond.bind(*count);
        const int rc = count->step();
        // A stop during the count returns before started is called.
        if (isInterrupt(rc)) {
            out.stopped = true;
            return out;
        }
        if (rc != SQLITE_ROW) return failure(c, kTable, "search");
        total = count->i64(0);
        sink.started(total);
    }

    // A patient's examinations come one after another in this order, so his names are read once,
    // when the number changes, rather than joined to each of them. Criteria on the patient keep
    // the join, which they filter on.
    const bool joined = cond.needsPatient;
    // Selects the id, the 12 record columns without the comment, the patient's names (or NULLs
    // when not joined), a flag for an existing index row, and the indices.
    auto st = c.prepareKept(
        "SELECT i.id, " + prefixed(kColumns, "i.", kRecordColumns) + ", " +
        (joined ? prefixed(kPatientColumns, "p.") : kNoPatient) + ", x.id IS NOT NULL, " +
        indexColumns("x.") + " FROM insp.inspection AS i" + (joined ? kJoinPatient : "") +
        " LEFT JOIN insp.inspection_indices AS x ON x.id = i.id WHERE " + cond.where +
        " ORDER BY i.number_key DESC, i.resdate DESC, i.restime DESC, i.id");
    if (!st) return st.error();
    cond.bind(*st);
    sql::Statement patient;
    // Prepared once and reset for each new key.
    if (!joined) {
        auto p = c.prepareKept(std::string("SELECT ") + kPatientColumns +
                               " FROM main.persons WHERE number_key = ? AND number_key <> ''");
        if (!p) return p.error();
        patient = std::move(*p);
    }
    // The names of the patient last read (blank when he is not registered), and his key.
    struct Names {
        bool read = false;
        std::string key, FIRSTNAME, SECONDNAME, LASTNAME;
        std::int32_t BIRTHDAY = 0;
        std::uint8_t SEX = 0;
    } names;
    // Each batch is allocated once, at its full size.
    const std::size_t batchSize =
        std::min(batchRows, std::size_t(std::max<std::int64_t>(total, 1)));
    std::vector<SearchRow> batch;
    batch.reserve(batchSize);
    // Counts the rows as delivered before handing them over, then refills the moved-from vector's
    // reservation and returns the sink's answer.
    const auto hand = [&]() {
        out.delivered += std::int64_t(batch.size());
        const bool more = sink.take(std::move(batch));
        batch.clear();
        batch.reserve(batchSize);
        return more;
    };
    int rc = SQLITE_DONE;
    while (true) {
        // Checked before each step as well as by the progress handler.
        if (sink.stopRequested()) {
            out.stopped = true;
            break;
        }
        if ((rc = st->step()) != SQLITE_ROW) break;
        SearchRow r;
        // Rows without an index row, or with indices that fail the checks, are counted as skipped
        // and never delivered; the total passed to started still includes them.
        if (st->i32(kHasIndicesAt) == 0 || !readCheckedIndices(*st, kIndicesAt, r.indices)) {
            ++out.skipped;
            continue;
        }
        r.id = st->i64(0);
        r.inspection = readRecord(*st, 1, /*withComment=*/false);
        if (joined) {
            r.FIRSTNAME = st->text(kNamesAt);
            r.SECONDNAME = st->text(kNamesAt + 1);
            r.LASTNAME = st->text(kNamesAt + 2);
            r.BIRTHDAY = st->i32(kNamesAt + 3);
            r.SEX = static_cast<std::uint8_t>(st->i32(kNamesAt + 4));
        } else {
            // Column 2 is number_key, the key the patient statement matches.
            std::string key = st->text(2);
            if (!names.read || key != names.key) {
                patient.reset();
                patient.bind(1, key);
                // The names are reset before the lookup, so an unregistered patient gets blank
                // names and a zero birthday and sex.
                names = Names{};
                names.read = true;
                names.key = std::move(key);
                // rc is reused: an error breaks out and is reported below, while SQLITE_DONE lets
                // the loop go on.
                rc = patient.step();
                if (rc == SQLITE_ROW) {
                    names.FIRSTNAME = patient.text(0);
                    names.SECONDNAME = patient.text(1);
                    names.LASTNAME = patient.text(2);
                    names.BIRTHDAY = patient.i32(3);
                    names.SEX = static_cast<std::uint8_t>(patient.i32(4));
                } else if (rc != SQLITE_DONE) {
                    break;
                }
            }
            r.FIRSTNAME = names.FIRSTNAME;
            r.SECONDNAME = names.SECONDNAME;
            r.LASTNAME = names.LASTNAME;
            r.BIRTHDAY = names.BIRTHDAY;
            r.SEX = names.SEX;
        }
        batch.push_back(std::move(r));
        // When take answers false, the search stops at once; nothing is pending, since the batch
        // was just handed over.
        if (batch.size() >= batchRows && !hand()) {
            out.stopped = true;
            return out;
        }
    }
    // An interrupt is a stop, not a failure; the rows already read are still handed over below.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (!isInterrupt(rc)) return failure(c, kTable, "search");
        out.stopped = true;
    }
    // Rows read before a stop are still the caller's.
    if (!batch.empty() && !hand()) out.stopped = true;
    return out;
}

Result<SearchResult> Inspections::search(const SearchCriteria& criteria) {
    // Gathers every batch into one vector and always asks for more.
    struct Collect final : SearchSink {
        std::vector<SearchRow> rows;
        bool take(std::vector<SearchRow>&& batch) override {
            for (SearchRow& r : batch) rows.push_back(std::move(r));
            return true;
        }
    } collect;
    auto outcome = search(criteria, collect, 1024);
    if (!outcome) return outcome.error();
    // The stopped flag is not part of the result; only the rows and the skipped count are
    // returned.
    return SearchResult{std::move(collect.rows), outcome->skipped};
}

}  // namespace dictionary
