#pragma once
// Helpers shared by the table objects' implementations.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/session.h"
#include "dictionary/sqlite.h"
#include "platform/text.h"

namespace dictionary::detail {

// A value as a field of `width` characters holds it: cut to the width, trailing blanks off.
inline std::string cut(std::string_view s, int width) {
    return std::string(platform::text::clip(platform::text::leftChars(s, std::size_t(width))));
}
// The folded key column of a text field of that width.
inline std::string keyOf(std::string_view s, int width) {
    return platform::text::sortKey(cut(s, width));
}

// The examination's attributes, bound and read in the order its table stores them: DOCTOR,
// THEME, GROUPNAME, FACTOR, FACTORMODE, RESERVE1, RESERVE2, RESERVE3. Each returns the next
// column.
template <class Record>
int bindAttributes(sql::Statement& st, const Record& r, int i) {
    st.bind(i++, cut(r.DOCTOR, width::kDoctor));
    for (const std::string* a : {&r.THEME, &r.GROUPNAME, &r.FACTOR}) {
        st.bind(i++, cut(*a, width::kAttribute));
    }
    st.bind(i++, int(r.FACTORMODE));
    for (const std::string* a : {&r.RESERVE1, &r.RESERVE2, &r.RESERVE3}) {
        st.bind(i++, cut(*a, width::kAttribute));
    }
    return i;
}
template <class Record>
int readAttributes(const sql::Statement& st, Record& r, int i) {
    r.DOCTOR = st.text(i++);
    for (std::string* a : {&r.THEME, &r.GROUPNAME, &r.FACTOR}) *a = st.text(i++);
    r.FACTORMODE = static_cast<std::uint8_t>(st.i32(i++));
    for (std::string* a : {&r.RESERVE1, &r.RESERVE2, &r.RESERVE3}) *a = st.text(i++);
    return i;
}

// A write joins the caller's transaction through a savepoint, or runs in its own immediate
// transaction, on a connection that can write when its files can (Session::regainWriting);
// unless committed it is undone. Its errors name the table written, so that a lock met at the
// start of a write is logged with it.
class WriteScope {
  public:
    WriteScope(Session& s, std::string_view table)
        : session_(s), c_(s.connection()), table_(table) {}
    ~WriteScope();
    Status begin();
    Status commit();

  private:
    Session& session_;
    sql::Connection& c_;
    std::string table_;
    bool open_ = false;
    bool nested_ = false;
};

// Turns the connection's last error into an Error of the table, naming the unique key when a
// duplicate was refused.
Error failure(sql::Connection& c, std::string_view table, std::string_view what);

// The file's URI for SQLite ('%', '?' and '#' escaped), read-only when asked: attached files
// are named by URI, so that a read-only one stays read-only.
std::string fileUri(const std::filesystem::path& p, bool readOnly);

// Runs a prepared statement that returns no rows.
Status run(sql::Connection& c, sql::Statement& st, std::string_view table, std::string_view what);

// Stores an examination row, its BLOB and (when given) its indices with the insert's own
// statements, inside the caller's write scope. Inspections::insert passes the indices read from
// the groups whose BLOB it stores; the benchmark generator passes them with a placeholder BLOB.
Result<RowId> storeExamination(sql::Connection& c, const InspectionRecord& record,
                               std::span<const std::uint8_t> blob,
                               const ExaminationIndices* indices);

// Patient tables need a session opened on the patient-data folder.
inline Status needPatientData(const Session* s, const char* table) {
    if (s->hasPatientData()) return {};
    return Error{ErrorCode::FileMissing, table, {}, "this session has no patient data"};
}

}  // namespace dictionary::detail
