/*
 * Reads and writes patient records in main.persons, keeps each photo in its own row of
 * main.persons_photo, and keeps the examinations and diagnoses that share a patient's number in
 * step with it. Methods that touch the tables first require a session with patient data. Each
 * write opens a WriteScope, runs its statements and then commits, so an early return is undone.
 * count, page, rowOf and locate build their SQL from the same two pieces: an order (its selection,
 * its sort and a row-against-row "comes before" test) and an optional prefix filter on
 * firstname_key.
 */
#include "dictionary/session.h"
#include "internal.h"
#include "person_columns.h"

namespace dictionary {

using detail::cut;
using detail::failure;
using detail::keyOf;
using detail::needPatientData;
using detail::run;
using detail::WriteScope;
namespace text = platform::text;

namespace {

constexpr const char* kTable = "Persons";

constexpr auto kAll = detail::PersonColumns::All;

// How each order selects and sorts; `before` says that row a comes before row b.
struct OrderSql {
    const char* where;
    const char* orderBy;
    // This test matches orderBy, ties included, so rowOf can count the rows ahead of one row
    // without reading the pages.
    const char* before;
};

OrderSql orderSql(PersonOrder order) {
    switch (order) {
        // Descending by folded number, equal keys by ascending id; rows with a blank number are
        // left out.
        case PersonOrder::ByNumber:
            return {
                "number_key <> ''", "number_key DESC, id",
                "(a.number_key > b.number_key OR (a.number_key = b.number_key AND a.id < b.id))"};
        case PersonOrder::ByName:
            // Every row is listed; the nested test compares the three name keys, then birthday,
            // then id, one after another as ORDER BY does.
            return {"1", "firstname_key, secondname_key, lastname_key, birthday, id",
                    "(a.firstname_key < b.firstname_key OR (a.firstname_key = b.firstname_key AND "
                    "(a.secondname_key < b.secondname_key OR (a.secondname_key = b.secondname_key "
                    "AND (a.lastname_key < b.lastname_key OR (a.lastname_key = b.lastname_key AND "
                    "(a.birthday < b.birthday OR (a.birthday = b.birthday AND a.id < b.id))))))))"};
        case PersonOrder::ByRunningNumber:
            return {"an <> 0", "an DESC, id", "(a.an > b.an OR (a.an = b.an AND a.id < b.id))"};
    }
    // Reached only by a value outside the enumeration: all rows, by id.
    return {"1", "id", "a.id < b.id"};
}

// The filter's condition, and its two bounds when it has one.
struct FilterSql {
    std::string condition = "1";
    std::string low, high;
    bool active = false;
};

FilterSql filterSql(const PersonFilter& f) {
    FilterSql s;
    // The prefix is folded like the stored keys, so the match ignores letter case; a blank prefix
    // filters nothing and binds no parameters.
    const std::string key = text::sortKey(f.surnamePrefix);
    if (key.empty()) return s;
    // A half-open range on the folded key, from the prefix up to but not including
    // prefixUpperBound of it; low and high are bound in that order.
    s.condition = "firstname_key >= ? AND firstname_key < ?";
    s.low = key;
    s.high = text::prefixUpperBound(key);
    s.active = true;
    return s;
}

// Each statement that uses the filter puts its condition before its other parameters, so the
// filter binds from 1 and this returns where the rest begin.
int bindFilter(sql::Statement& st, const FilterSql& f, int i) {
    if (!f.active) return i;
    st.bind(i++, f.low);
    st.bind(i++, f.high);
    return i;
}

// The statement must yield one row; the filter's parameters come first, then each of `extra` in
// turn, as text.
Result<std::int64_t> countWhere(sql::Connection& c, const std::string& sqlText, const FilterSql& f,
                                const std::vector<std::string>& extra) {
    auto st = c.prepare(sqlText);
    if (!st) return st.error();
    int i = bindFilter(*st, f, 1);
    for (const std::string& v : extra) st->bind(i++, v);
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "count");
    return st->i64(0);
}

// The texts are bound first, then `number`, in the order `where` names their parameters. ORDER BY
// id LIMIT 1 takes the lowest id when several rows match; no match gives an empty optional, not an
// error.
Result<std::optional<Stored<PersonRecord>>> fetchWhere(Session* s, const std::string& where,
                                                       const std::vector<std::string>& texts,
                                                       std::optional<std::int64_t> number,
                                                       bool withPhoto) {
    if (Status st = needPatientData(s, kTable); !st) return st.error();
    sql::Connection& c = s->connection();
    auto st = c.prepare("SELECT id, " + detail::personColumnList(kAll) +
                        " FROM main.persons WHERE " + where + " ORDER BY id LIMIT 1");
    if (!st) return st.error();
    int i = 1;
    for (const std::string& t : texts) st->bind(i++, t);
    if (number) st->bind(i++, *number);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<Stored<PersonRecord>>();
    if (rc != SQLITE_ROW) return failure(c, kTable, "fetch");
    // readPerson starts at column 1 because the SELECT lists id before the person columns.
    Stored<PersonRecord> out{st->i64(0), detail::readPerson(*st, 1, kAll)};
    if (withPhoto) {
        auto ph = c.prepare("SELECT photo FROM main.persons_photo WHERE id = ?");
        if (!ph) return ph.error();
        ph->bind(1, out.id);
        const int prc = ph->step();
        if (prc == SQLITE_ROW) {
            out.record.PHOTO = ph->blob(0);
        } else if (prc == SQLITE_DONE) {
            // An empty photo, rather than an unset one, says the photo was asked for and there is
            // none; writePhoto reads an empty one as a delete.
            out.record.PHOTO = std::vector<std::uint8_t>();
        } else {
            return failure(c, kTable, "fetch photo");
        }
    }
    return std::optional<Stored<PersonRecord>>(std::move(out));
}

// An unset photo leaves the stored one as it is, an empty one deletes it, and any other replaces
// it.
Status writePhoto(sql::Connection& c, RowId id,
                  const std::optional<std::vector<std::uint8_t>>& photo) {
    if (!photo) return {};
    if (photo->empty()) {
        auto st = c.prepare("DELETE FROM main.persons_photo WHERE id = ?");
        if (!st) return st.error();
        st->bind(1, id);
        return run(c, *st, kTable, "delete photo");
    }
    auto st = c.prepare("INSERT OR REPLACE INTO main.persons_photo(id, photo) VALUES(?, ?)");
    if (!st) return st.error();
    st->bind(1, id).bindBlob(2, *photo);
    return run(c, *st, kTable, "store photo");
}

// The children of a patient follow his number: relation to DIAGNOSIS and INSPECTION by the
// 12-character number, letter case ignored. A blank number links nobody: patients without a
// number do not share each other's examinations.
Status cascadeNumber(sql::Connection& c, const std::string& oldKey, const std::string* newNumber) {
    if (oldKey.empty()) return {};
    const char* const children[] = {"insp.inspection", "diag.diagnosis"};
    for (const char* child : children) {
        std::string sqlText;
        if (newNumber) {
            sqlText = std::string("UPDATE ") + child +
                      " SET number = ?1, number_key = ?2 WHERE number_key = ?3";
        } else {
            sqlText = std::string("DELETE FROM ") + child + " WHERE number_key = ?3";
        }
        // The BLOB and index rows are found through inspection's number_key, so they must go
        // before the inspection rows themselves.
        if (!newNumber && std::string(child) == "insp.inspection") {
            // The examination's BLOB and indices go with it.
            for (const char* part : {"insp.inspection_blob", "insp.inspection_indices"}) {
                auto st = c.prepare(std::string("DELETE FROM ") + part +
                                    " WHERE id IN (SELECT id FROM insp.inspection WHERE "
                                    "number_key = ?1)");
                if (!st) return st.error();
                st->bind(1, oldKey);
                if (Status r = run(c, *st, "Inspection", "cascade delete"); !r) return r;
            }
        }
        // Both forms name the old key as ?3, so one binding serves the update and the delete; ?1
        // and ?2 are bound only for the update.
        auto st = c.prepare(sqlText);
        if (!st) return st.error();
        if (newNumber) {
            // The children get the number in the same cut form and key as PERSONS itself, so a
            // later cascade finds them by the new key.
            st->bind(1, cut(*newNumber, width::kNumber));
            st->bind(2, detail::keyOf(*newNumber, width::kNumber));
        }
        st->bind(3, oldKey);
        if (Status r = run(c, *st, child[0] == 'i' ? "Inspection" : "Diagnosis", "cascade"); !r) {
            return r;
        }
    }
    return {};
}

// Returns the stored number_key and, when asked, the number text. A missing row gives NoRecord,
// which stops update and remove before they write anything.
Result<std::string> storedNumber(sql::Connection& c, RowId id, std::string* numberText) {
    auto st = c.prepare("SELECT number_key, number FROM main.persons WHERE id = ?");
    if (!st) return st.error();
    st->bind(1, id);
    const int rc = st->step();
    if (rc == SQLITE_DONE) {
        return Error{ErrorCode::NoRecord, kTable, {}, "Persons: the record is gone"};
    }
    if (rc != SQLITE_ROW) return failure(c, kTable, "read");
    if (numberText) *numberText = st->text(1);
    return st->text(0);
}

}  // namespace

Result<std::int32_t> Persons::nextAutoNumber() {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    // One above the highest running number, or 1 on an empty table: with 3 and 7 stored, 8.
    auto st = s_->connection().prepare("SELECT coalesce(max(an), 0) + 1 FROM main.persons");
    if (!st) return st.error();
    if (st->step() != SQLITE_ROW) return failure(s_->connection(), kTable, "auto-number");
    return st->i32(0);
}

Result<RowId> Persons::insert(PersonRecord& record) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st.error();
    // A running number of 0 asks for the next one, which is written back into the caller's record.
    if (record.AN == 0) {
        // Auto-number inside the insert's transaction: no other writer runs meanwhile.
        auto next = nextAutoNumber();
        if (!next) return next.error();
        record.AN = *next;
    }
    auto st = c.prepare("INSERT INTO main.persons(" + detail::personColumnList(kAll) + ") VALUES(" +
                        detail::personPlaceholders(kAll) + ")");
    if (!st) return st.error();
    detail::bindPerson(*st, record, 1, kAll);
    if (st->step() != SQLITE_DONE) return failure(c, kTable, "insert");
    const RowId id = sqlite3_last_insert_rowid(c.handle());
    // Only a non-empty photo is written; an empty one would only delete a row that cannot exist
    // yet.
    if (record.PHOTO && !record.PHOTO->empty()) {
        if (Status p = writePhoto(c, id, record.PHOTO); !p) return p.error();
    }
    if (Status cm = scope.commit(); !cm) return cm.error();
    return id;
}

Status Persons::update(RowId id, const PersonRecord& record) {
    if (Status st = needPatientData(s_, kTable); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st;
    std::string oldNumber;
    // The old number is read before the UPDATE overwrites it, and its key finds the children to
    // move.
    auto oldKey = storedNumber(c, id, &oldNumber);
    if (!oldKey) return oldKey.error();
    auto st = c.prepare("UPDATE main.persons SET " + detail::personColumnList(kAll, " = ?") +
                        " WHERE id = ?");
    if (!st) return st.error();
    const int next = detail::bindPerson(*st, record, 1, kAll);
    // The id takes the parameter after the SET list, for WHERE id = ?.
    st->bind(next, id);
    if (st->step() != SQLITE_DONE) return failure(c, kTable, "update");
    const std::string newNumber = cut(record.NUMBER, width::kNumber);
    // Compares cut texts: a change in letter case alone still rewrites the children's number under
    // the same key, while added trailing blanks change nothing.
    if (newNumber != oldNumber) {
        if (Status r = cascadeNumber(c, *oldKey, &newNumber); !r) return r;
    }
    if (Status p = writePhoto(c, id, record.PHOTO); !p) return p;
    return scope.commit();
}

Status Persons::remove(RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st;
    sql::Connection& c = s_->connection();
    WriteScope scope(*s_, kTable);
    if (Status st = scope.begin(); !st) return st;
    auto oldKey = storedNumber(c, id, nullptr);
    if (!oldKey) return oldKey.error();
    // The children go first, found through the number still stored; the photo row goes before the
    // person row.
    if (Status r = cascadeNumber(c, *oldKey, nullptr); !r) return r;
    for (const char* sqlText :
         {"DELETE FROM main.persons_photo WHERE id = ?", "DELETE FROM main.persons WHERE id = ?"}) {
        auto st = c.prepare(sqlText);
        if (!st) return st.error();
        st->bind(1, id);
        if (Status r = run(c, *st, kTable, "delete"); !r) return r;
    }
    return scope.commit();
}

Result<std::optional<Stored<PersonRecord>>> Persons::fetch(RowId id, bool withPhoto) {
    return fetchWhere(s_, "id = ?", {}, id, withPhoto);
}

Result<std::optional<Stored<PersonRecord>>> Persons::fetchByNumber(std::string_view number,
                                                                   bool withPhoto) {
    const std::string key = keyOf(number, width::kNumber);
    // A blank number matches no row, so it is answered without a query; the query also excludes
    // blank keys.
    if (key.empty()) return std::optional<Stored<PersonRecord>>();  // blank: not in KEY1
    return fetchWhere(s_, "number_key = ? AND number_key <> ''", {key}, std::nullopt, withPhoto);
}

Result<std::optional<Stored<PersonRecord>>> Persons::fetchByName(std::string_view firstName,
                                                                 std::string_view secondName,
                                                                 std::string_view lastName,
                                                                 std::int32_t birthday) {
    // The names are compared by folded key (blank matches blank), birthday is bound as the
    // trailing number, and the photo is always read.
    return fetchWhere(s_,
                      "firstname_key = ? AND secondname_key = ? AND lastname_key = ? AND "
                      "birthday = ?",
                      {keyOf(firstName, width::kName), keyOf(secondName, width::kName),
                       keyOf(lastName, width::kName)},
                      birthday, true);
}

Result<std::int64_t> Persons::count(PersonOrder order, const PersonFilter& filter) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    const OrderSql o = orderSql(order);
    const FilterSql f = filterSql(filter);
    // With ByNumber and a prefix this runs "SELECT count(*) FROM main.persons WHERE number_key <>
    // '' AND firstname_key >= ? AND firstname_key < ?".
    return countWhere(
        s_->connection(),
        std::string("SELECT count(*) FROM main.persons WHERE ") + o.where + " AND " + f.condition,
        f, {});
}

Result<std::vector<PersonRow>> Persons::page(PersonOrder order, const PersonFilter& filter,
                                             std::int64_t offset, std::int64_t limit) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    const OrderSql o = orderSql(order);
    const FilterSql f = filterSql(filter);
    auto st = c.prepare(
        std::string("SELECT id, number, an, firstname, secondname, lastname, birthday, sex "
                    "FROM main.persons WHERE ") +
        o.where + " AND " + f.condition + " ORDER BY " + o.orderBy + " LIMIT ? OFFSET ?");
    if (!st) return st.error();
    int i = bindFilter(*st, f, 1);
    st->bind(i++, limit);
    st->bind(i++, offset);
    std::vector<PersonRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        rows.push_back({st->i64(0), st->text(1), st->i32(2), st->text(3), st->text(4), st->text(5),
                        st->i32(6), static_cast<std::uint8_t>(st->i32(7))});
    }
    if (rc != SQLITE_DONE) return failure(c, kTable, "list");
    return rows;
}

Result<std::int64_t> Persons::rowOf(PersonOrder order, const PersonFilter& filter, RowId id) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    sql::Connection& c = s_->connection();
    const OrderSql o = orderSql(order);
    const FilterSql f = filterSql(filter);
    {
        // A row outside the order's selection or the filter has no position: -1.
        auto in = c.prepare(std::string("SELECT 1 FROM main.persons WHERE ") + o.where + " AND " +
                            f.condition + " AND id = ?");
        if (!in) return in.error();
        const int i = bindFilter(*in, f, 1);
        in->bind(i, id);
        const int rc = in->step();
        if (rc == SQLITE_DONE) return std::int64_t(-1);
        if (rc != SQLITE_ROW) return failure(c, kTable, "position");
    }
    // Counts the selected rows that come before row b by the order's test, which is b's 0-based
    // position in the pages. ByRunningNumber with (id 1, an 9), (id 4, an 5), (id 7, an 5): for id
    // 7, id 1 has the higher number and id 4 the same number with a lower id, so 2.
    auto st = c.prepare(std::string("SELECT count(*) FROM (SELECT * FROM main.persons WHERE ") +
                        o.where + " AND " + f.condition +
                        ") AS a, (SELECT * FROM main.persons WHERE id = ?) AS b WHERE " + o.before);
    if (!st) return st.error();
    const int i = bindFilter(*st, f, 1);
    st->bind(i, id);
    if (st->step() != SQLITE_ROW) return failure(c, kTable, "position");
    return st->i64(0);
}

Result<std::int64_t> Persons::locate(PersonOrder order, const PersonFilter& filter,
                                     std::string_view locatorText) {
    if (Status st = needPatientData(s_, kTable); !st) return st.error();
    const OrderSql o = orderSql(order);
    const FilterSql f = filterSql(filter);
    std::string before;
    std::vector<std::string> values;
    // Each case gives the test for rows that sort before the first row matching the text; their
    // count is where that row stands in the pages.
    switch (order) {
        case PersonOrder::ByNumber:
            // Descending: the rows before are those above every number that begins with text.
            before = "number_key >= ?";
            values.push_back(text::prefixUpperBound(keyOf(locatorText, width::kNumber)));
            break;
        case PersonOrder::ByName:
            before = "firstname_key < ?";
            values.push_back(keyOf(locatorText, width::kName));
            break;
        case PersonOrder::ByRunningNumber:
            before = "an > ?";
            values.push_back(std::string(text::clip(locatorText)));
            break;
    }
    if (order == PersonOrder::ByRunningNumber) {
        auto st = s_->connection().prepare(std::string("SELECT count(*) FROM main.persons WHERE ") +
                                           o.where + " AND " + f.condition + " AND " + before);
        if (!st) return st.error();
        const int i = bindFilter(*st, f, 1);
        // The running number is compared as an integer. atoll reads the leading digits of the
        // clipped text, so "12" counts the rows with an above 12, and text with no leading digits
        // counts from 0.
        st->bind(i, std::int64_t(std::atoll(values[0].c_str())));
        if (st->step() != SQLITE_ROW) return failure(s_->connection(), kTable, "locate");
        return st->i64(0);
    }
    return countWhere(s_->connection(),
                      std::string("SELECT count(*) FROM main.persons WHERE ") + o.where + " AND " +
                          f.condition + " AND " + before,
                      f, values);
}

}  // namespace dictionary
