/*
 * Opens and holds one SQLite connection per session. The PERSONS file is the main database, the
 * inspection and diagnosis files are attached as insp and diag, and the city, mkb10 and knowledge
 * files are attached as city, mkb and kb. Patient-data files are checked or created before the
 * connection is made, and the full check is recorded per process in CheckedFiles. A knowledge file
 * that cannot be opened is recorded per kind in problems_ instead of failing the session.
 * Transaction and WriteScope both call regainWriting before their first write, and failure turns
 * SQLite errors into Errors that name the violated key.
 */
#include "dictionary/session.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "internal.h"

namespace fs = std::filesystem;

namespace dictionary {

using detail::failure;

namespace detail {

// Runs only while a begin() succeeded and no commit() did. A nested scope undoes just its own
// savepoint and leaves the outer transaction running, while a top-level scope rolls everything
// back. Errors are ignored because a destructor cannot report them.
WriteScope::~WriteScope() {
    if (!open_) return;
    if (nested_) {
        (void)c_.exec("ROLLBACK TO korvan_write; RELEASE korvan_write");
    } else {
        (void)c_.exec("ROLLBACK");
    }
}

Status WriteScope::begin() {
    // Nested when a transaction is already open, for example one from Session::begin.
    // regainWriting is asked only outside one, since it may replace the connection.
    nested_ = c_.inTransaction();
    if (!nested_) session_.regainWriting();
    // BEGIN IMMEDIATE takes the write lock at once, so a file held by another writer fails here,
    // after the busy timeout, rather than at the first statement.
    Status s = c_.exec(nested_ ? "SAVEPOINT korvan_write" : "BEGIN IMMEDIATE");
    if (!s) return Error{s.error().code, table_, {}, "begin write: " + s.error().message};
    open_ = true;
    return {};
}

Status WriteScope::commit() {
    // Releasing a savepoint only folds its changes into the outer transaction, so nothing is
    // stored until that one commits. On failure open_ stays true, and the destructor rolls back.
    Status s = c_.exec(nested_ ? "RELEASE korvan_write" : "COMMIT");
    if (!s) return Error{s.error().code, table_, {}, "commit: " + s.error().message};
    open_ = false;
    return {};
}

// Maps a unique-constraint message to the key of its column. For example, "UNIQUE constraint
// failed: persons.number_key" gives PERS:KEY1. The loop does not stop at the first hit, so when
// several listed columns appear, the last one in the table wins.
Error failure(sql::Connection& c, std::string_view table, std::string_view what) {
    Error e = c.lastError(table, what);
    if (e.code == ErrorCode::DuplicateKey) {
        // "UNIQUE constraint failed: persons.number_key": name the key of that column.
        const std::string msg = sqlite3_errmsg(c.handle());
        struct KeyName {
            const char* column;
            const char* key;
        };
        static const KeyName keys[] = {
            {"persons.number_key", "PERS:KEY1"}, {"persons.firstname_key", "PERS:KEY2"},
            {"persons.an", "PERS:KEY3"},         {"city.f00_key", "CITY:KEY1"},
            {"mkb10.code_key", "MKB:KEY1"},      {"rubr.num_r", "RUB:K"},
            {"spectr.frequency", "SPE:KEY1"},    {"fsys.numberchanell", "FSY:KEY1"},
        };
        for (const KeyName& k : keys) {
            if (msg.find(k.column) != std::string::npos) e.key = k.key;
        }
        // A duplicate whose message names none of the listed columns is reported as an invalid
        // value with no key.
        if (e.key.empty()) e.code = ErrorCode::InvalidValue;  // another constraint
    }
    return e;
}

// SQLITE_ROW counts as success too, so a statement that returns rows is stepped only once here.
Status run(sql::Connection& c, sql::Statement& st, std::string_view table, std::string_view what) {
    const int rc = st.step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failure(c, table, what);
    return {};
}

// '%', '?' and '#' would start an escape, the query or the fragment of a URI, so they are
// percent-encoded. Every other character passes unchanged. For example, /data/a#1.db read-only
// becomes "file:/data/a%231.db?mode=ro".
std::string fileUri(const fs::path& p, bool readOnly) {
    std::string uri = "file:";
    for (char ch : fs::absolute(p).string()) {
        if (ch == '%')
            uri += "%25";
        else if (ch == '?')
            uri += "%3F";
        else if (ch == '#')
            uri += "%23";
        else
            uri += ch;
    }
    return readOnly ? uri + "?mode=ro" : uri;
}

}  // namespace detail

namespace {

// Checks a writable file of ours, creating it when missing; an existing patient-data file is
// quick-checked, so that a damaged page is found before it is read as data.
// The full check runs once per file and process, until it passes: every window opens its own
// session, and reading each page again at every opening would make windows slow on a large
// database.
class CheckedFiles {
  public:
    // Shared by every session in the process, and the mutex guards each lookup and insertion.
    static bool contains(const fs::path& path) {
        std::lock_guard lock(mutex());
        return names().count(key(path)) > 0;
    }
    static void add(const fs::path& path) {
        std::lock_guard lock(mutex());
        names().insert(key(path));
    }

  private:
    // weakly_canonical makes different spellings of one file a single entry. If it fails, the path
    // text as given is used.
    static std::string key(const fs::path& path) {
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(path, ec);
        return ec ? path.string() : canonical.string();
    }
    // A function-local static, created on first use and shared by all callers.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::set<std::string>& names() {
        static std::set<std::string> n;
        return n;
    }
};

// The full integrity check runs only when asked for and while this path has not yet passed one.
// Only a passing full check is recorded, so a file that failed is checked in full again next time.
Status ensureFile(const fs::path& path, FileKind kind, const OpenOptions& options,
                  bool quickCheck) {
    const bool full = quickCheck && !CheckedFiles::contains(path);
    Status s =
        full ? checkDatabaseIntegrity(path, kind, options) : checkDatabaseFile(path, kind, options);
    if (s && full) CheckedFiles::add(path);
    // Creation is tried only for a missing file. Any other outcome, success or error, is returned
    // as it is.
    if (s || s.error().code != ErrorCode::FileMissing) return s;
    Status created = createDatabaseFile(path, kind);
    if (created) return {};
    // Someone else may have created it meanwhile; what is there now decides.
    Status again = checkDatabaseFile(path, kind, options);
    // If the file still does not check, the creation error is reported rather than the error from
    // the second check.
    return again ? again : created;
}

// A bare file name lives in the current folder. An error from the file system counts as "no
// folder".
bool isFolder(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

// The file name is bound as a parameter, but the alias is pasted into the SQL text, so it must be
// a plain identifier, as every caller's fixed alias is.
Status attach(sql::Connection& c, const std::string& name, const std::string& alias,
              FileKind kind) {
    auto st = c.prepare("ATTACH DATABASE ?1 AS " + alias);
    if (!st) return st.error();
    st->bind(1, name);
    if (st->step() != SQLITE_DONE) return failure(c, tableLabel(kind), "attach " + name);
    return {};
}

Error folderMissing(const fs::path& file, FileKind kind) {
    return Error{ErrorCode::FolderMissing,
                 tableLabel(kind),
                 {},
                 "folder " + file.parent_path().string() + " does not exist"};
}

// Indexes the per-kind problem arrays by enumerator value. The local array in regainWriting has
// six slots, one per FileKind case of schema::fileType.
int slot(FileKind k) {
    return static_cast<int>(k);
}

}  // namespace

Session::Session() : db_(std::make_unique<sql::Connection>()) {}
Session::~Session() = default;

// Engaged when that kind's file could not be checked, created or attached for this session.
const std::optional<Error>& Session::problem(FileKind kind) const {
    return problems_[slot(kind)];
}

// Each knowledge file is handled on its own: a failure is stored in problems under its kind and
// never stops the others or the session. Only the city file may be written, and only when
// cityWritable is set. The others are checked without being created and are attached through a
// read-only URI.
static void openKnowledgeFiles(sql::Connection& c, const TablePaths& paths,
                               const OpenOptions& options, bool cityWritable,
                               std::optional<Error>* problems) {
    struct File {
        FileKind kind;
        const fs::path* path;
        const char* alias;
    };
    const File files[] = {{FileKind::City, &paths.city, "city"},
                          {FileKind::Mkb10, &paths.mkb10, "mkb"},
                          {FileKind::Knowledge, &paths.knowledge, "kb"}};
    for (const File& f : files) {
        if (!isFolder(*f.path)) {
            problems[slot(f.kind)] = folderMissing(*f.path, f.kind);
            continue;
        }
        const bool writable = cityWritable && f.kind == FileKind::City;
        Status st = writable ? ensureFile(*f.path, f.kind, options, /*quickCheck=*/false)
                             : checkDatabaseFile(*f.path, f.kind, options);
        if (st) {
            st = attach(c, writable ? f.path->string() : detail::fileUri(*f.path, true), f.alias,
                        f.kind);
        }
        if (!st) problems[slot(f.kind)] = st.error();
    }
}

namespace {

// The patient-data files (checked, or created, before) on the connection, with the
// knowledge-base files beside them.
Status connectPatientData(sql::Connection& c, const TablePaths& paths, const OpenOptions& options,
                          std::optional<Error>* problems) {
    // Opened without SQLITE_OPEN_CREATE, so the PERSONS file must already exist. Session::open
    // ensures this before calling.
    if (Status st = c.open(paths.persons.string(), SQLITE_OPEN_READWRITE); !st) {
        return Error{st.error().code, "Persons", {}, st.error().message};
    }
    // sqlite3_busy_timeout takes milliseconds, so the count of lockWait is used as milliseconds.
    sqlite3_busy_timeout(c.handle(), int(options.lockWait.count()));  // the lock-recovery time
    // Needed for the ON DELETE CASCADE of the photo, BLOB and index tables. SQLite leaves foreign
    // keys off on a new connection.
    if (Status st = c.exec("PRAGMA foreign_keys = ON"); !st) return st.error();
    // Unlike the knowledge files, a patient-data file that cannot be attached fails the whole
    // connection.
    if (Status st = attach(c, paths.inspection.string(), "insp", FileKind::Inspection); !st) {
        return st.error();
    }
    if (Status st = attach(c, paths.diagnosis.string(), "diag", FileKind::Diagnosis); !st) {
        return st.error();
    }
    openKnowledgeFiles(c, paths, options, /*cityWritable=*/true, problems);
    return {};
}

// The schema name on the connection ("main" or the alias), the file's kind, and the TablePaths
// member that holds its path.
struct PatientFile {
    const char* schema;
    FileKind kind;
    fs::path TablePaths::*path;
};
const PatientFile kPatientFiles[] = {{"main", FileKind::Persons, &TablePaths::persons},
                                     {"insp", FileKind::Inspection, &TablePaths::inspection},
                                     {"diag", FileKind::Diagnosis, &TablePaths::diagnosis}};

// The first patient-data file that SQLite opened for reading only (it falls back to that
// silently when the file or its folder cannot be written); null when there is none.
const PatientFile* readOnlyFile(sql::Connection& c) {
    // sqlite3_db_readonly returns 1 for read-only, 0 for writable and -1 for an unknown schema
    // name, and only 1 counts here.
    for (const PatientFile& f : kPatientFiles) {
        if (sqlite3_db_readonly(c.handle(), f.schema) == 1) return &f;
    }
    return nullptr;
}

}  // namespace

// The folder of PERSONS must exist. The three patient-data files are then checked, or created when
// missing, before connecting, so the connection never creates a file. Any failure here returns an
// error and no session. Knowledge-file problems are instead kept in problems_.
Result<std::unique_ptr<Session>> Session::open(const TablePaths& paths,
                                               const OpenOptions& options) {
    std::unique_ptr<Session> s(new Session());
    s->paths_ = paths;
    s->options_ = options;
    if (!isFolder(paths.persons)) return folderMissing(paths.persons, FileKind::Persons);
    for (auto [path, kind] : {std::pair{&paths.persons, FileKind::Persons},
                              std::pair{&paths.inspection, FileKind::Inspection},
                              std::pair{&paths.diagnosis, FileKind::Diagnosis}}) {
        if (Status st = ensureFile(*path, kind, options, /*quickCheck=*/true); !st) {
            return st.error();
        }
    }
    if (Status st = connectPatientData(*s->db_, paths, options, s->problems_); !st) {
        return st.error();
    }
    s->patientData_ = true;
    return s;
}

// The main database is an empty in-memory one, so the knowledge files can be attached read-only.
// patientData_ stays false, which makes regainWriting and checkWriteAccess do nothing for this
// session.
Result<std::unique_ptr<Session>> Session::openKnowledge(const TablePaths& paths,
                                                        const OpenOptions& options) {
    std::unique_ptr<Session> s(new Session());
    s->paths_ = paths;
    s->options_ = options;
    sql::Connection& c = *s->db_;
    if (Status st = c.open(":memory:", SQLITE_OPEN_READWRITE); !st) return st.error();
    sqlite3_busy_timeout(c.handle(), int(options.lockWait.count()));
    openKnowledgeFiles(c, paths, options, /*cityWritable=*/false, s->problems_);
    return s;
}

// Only one top-level transaction at a time. A second begin() fails instead of nesting; nesting is
// what WriteScope's savepoints are for.
Result<Transaction> Session::begin() {
    if (db_->inTransaction()) {
        return Error{ErrorCode::InvalidValue, {}, {}, "a transaction is already open"};
    }
    regainWriting();
    if (Status st = db_->exec("BEGIN IMMEDIATE"); !st) return st.error();
    return Transaction(this);
}

// Builds a complete fresh connection and moves it in only when it connects and none of its
// patient-data files is read-only. The knowledge files are re-attached with it, so their problems
// are replaced as well.
void Session::regainWriting() {
    if (!patientData_ || db_->inTransaction() || !readOnlyFile(*db_)) return;
    sql::Connection fresh;
    std::optional<Error> problems[6];
    // Still unwritable, or not to be opened at all: the connection stays as it is, and the
    // write reports why.
    if (!connectPatientData(fresh, paths_, options_, problems) || readOnlyFile(fresh)) return;
    // In place: the tables' objects hold the connection by reference.
    *db_ = std::move(fresh);
    // The fresh connection's problems take the place of the old ones, slot by slot.
    for (int k = 0; k < 6; ++k) problems_[k] = std::move(problems[k]);
}

// Tests two things: whether SQLite opened a patient-data file read-only, and whether the folder of
// each file can be written. The second matters because a write creates its journal beside the
// file. A file whose file-system handle cannot be obtained is skipped, and a failed access query
// leaves writable at 1, which counts as writable.
Status Session::checkWriteAccess() {
    if (!patientData_) return {};
    regainWriting();
    if (const PatientFile* f = readOnlyFile(*db_)) {
        const std::string label = tableLabel(f->kind);
        return Error{ErrorCode::ReadOnly,
                     label,
                     {},
                     label + ": open: " + (paths_.*(f->path)).string() +
                         " can only be read (the file or its folder cannot be written)"};
    }
    for (const PatientFile& f : kPatientFiles) {
        // Every write makes its journal beside the file: the folder is asked through the file
        // system the connection writes with.
        sqlite3_vfs* vfs = nullptr;
        if (sqlite3_file_control(db_->handle(), f.schema, SQLITE_FCNTL_VFS_POINTER, &vfs) !=
                SQLITE_OK ||
            !vfs) {
            continue;
        }
        const std::string folder = fs::absolute(paths_.*(f.path)).parent_path().string();
        int writable = 1;
        if (vfs->xAccess(vfs, folder.c_str(), SQLITE_ACCESS_READWRITE, &writable) == SQLITE_OK &&
            !writable) {
            const std::string label = tableLabel(f.kind);
            return Error{ErrorCode::ReadOnly,
                         label,
                         {},
                         label + ": open: the folder " + folder + " cannot be written"};
        }
    }
    return {};
}

// The moved-from transaction is left with no session, so its destructor does nothing.
Transaction::Transaction(Transaction&& o) noexcept : session_(std::exchange(o.session_, nullptr)) {}

// A transaction that was never committed is rolled back when it goes out of scope.
Transaction::~Transaction() {
    rollback();
}

// If COMMIT fails, session_ is kept, so the destructor still rolls back.
Status Transaction::commit() {
    if (!session_) return Error{ErrorCode::InvalidValue, {}, {}, "no transaction"};
    Status st = session_->db_->exec("COMMIT");
    if (!st) return st;
    session_ = nullptr;
    return {};
}

// ROLLBACK is sent only while the connection still has a transaction open. session_ is cleared
// either way, so later calls do nothing.
void Transaction::rollback() {
    if (!session_) return;
    if (session_->db_->inTransaction()) (void)session_->db_->exec("ROLLBACK");
    session_ = nullptr;
}

}  // namespace dictionary
