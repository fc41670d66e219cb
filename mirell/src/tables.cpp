/*
 * Creates, validates and opens three SQLite files of a sibling product, then reads and writes
 * their records through one connection. The files are a persons file, an inspection file and a
 * knowledge base. check accepts a file only if its application id and its single dorsen_meta row
 * name the expected kind. createFile builds each file under a temporary name and links it into
 * place only if nothing already has the target name. Database keeps one connection with the
 * knowledge base as main and the other two attached as "p" and "i". Stored text is first cut to
 * fixed widths and matched by sort keys, and fixed-size byte groups are length-checked on every
 * read.
 */
#include "mirell/tables.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "dictionary/sqlite.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace mirell {

namespace sql = korvan::dict::sql;

namespace {

// "DRSN": the application id of the sibling product's files, apart from the main product's.
constexpr std::int32_t kApplicationId = 0x4452534E;
// Written into dorsen_meta when a file is created. check rejects only a larger recorded version,
// so files recording this version or an older one open.
constexpr int kVersion = 1;

// The value stored in dorsen_meta.kind at creation and compared by check. A mismatch there means a
// file of another kind sits at this path. Any value not listed falls through to the final return.
const char* kindName(SiblingFile f) {
    switch (f) {
        case SiblingFile::Persons:
            return "dorsen-persons";
        case SiblingFile::Inspection:
            return "dorsen-inspection";
        case SiblingFile::Knowledge:
            return "dorsen-knowledge";
    }
    return "";
}

// PERSONS: the main product's patient record, every field with its empty value as default (the
// report reads a few of them; the sibling product writes them all).
constexpr const char* kPersonsDdl = R"SQL(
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
-- PERS:KEY1 = -NUMBER (unique, optional); PERS:KEY2 = names and birthday (unique);
-- PERS:KEY3 = -AN (unique, optional).
CREATE UNIQUE INDEX persons_key1 ON persons(number_key DESC) WHERE number_key <> '';
CREATE UNIQUE INDEX persons_key2 ON persons(firstname_key, secondname_key, lastname_key,
                                            birthday);
CREATE UNIQUE INDEX persons_key3 ON persons(an DESC) WHERE an <> 0;
)SQL";

// INSPECTION: the reply record is kept as the 5,440 bytes that arrived; its date and time are
// copied beside it for the keys.
constexpr const char* kInspectionDdl = R"SQL(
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

// Children are tied to their parents only by the number columns; there are no foreign keys.
// Deleting theme 2.5 deletes every heading with numbersection 2 and numbertheme 5, and those
// deletes on headings fire headings_delete, which removes their levels. Renumbering theme 2.5 to
// 2.6 likewise moves its headings, and headings_update carries their levels along.
constexpr const char* kKnowledgeDdl = R"SQL(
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

// Picks the schema script that createFile appends after the dorsen_meta setup.
const char* ddl(SiblingFile f) {
    switch (f) {
        case SiblingFile::Persons:
            return kPersonsDdl;
        case SiblingFile::Inspection:
            return kInspectionDdl;
        case SiblingFile::Knowledge:
            return kKnowledgeDdl;
    }
    return "";
}

// Keeps at most width characters via leftChars, then applies clip. Every stored text column passes
// through here, so no value exceeds its column width.
std::string cut(std::string_view s, int width) {
    return std::string(platform::text::clip(platform::text::leftChars(s, std::size_t(width))));
}
// The sort key is computed from the cut text, so a key always matches the stored value. Lookups
// pass the search string through the same call, so a longer search string still finds the record
// stored under its cut form.
std::string keyOf(std::string_view s, int width) {
    return platform::text::sortKey(cut(s, width));
}

// The file's label becomes the Error's source and prefixes the message, e.g. "Persons: ...".
Error fail(SiblingFile f, ErrorCode code, const std::string& message) {
    return Error{code, fileLabel(f), {}, std::string(fileLabel(f)) + ": " + message};
}

// The file's URI ('%', '?' and '#' escaped), read-only when asked.
std::string uriOf(const fs::path& p, bool readOnly) {
    // Builds a SQLite URI filename from the absolute path. In a URI, '%' starts an escape, '?'
    // starts the query and '#' the fragment, so these three are percent-encoded: "/w/a#b.db"
    // becomes "file:/w/a%23b.db".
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
    // "?mode=ro" is added only for a read-only open.
    return readOnly ? uri + "?mode=ro" : uri;
}

// Ok when the file is a sibling database of that kind. Reads, never writes.
Status check(const fs::path& path, SiblingFile f, const korvan::dict::OpenOptions& options) {
    // The error_code overload does not throw. A path whose status cannot be read is reported as
    // FileMissing, the same as an absent one.
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        return fail(f, ErrorCode::FileMissing, path.string() + " not found");
    }
    // Every rejection of a file that exists goes through here. The message can say the file was
    // left untouched because check opens it read-only.
    const auto notOurs = [&](const std::string& why) {
        return fail(f, ErrorCode::NotOurFile,
                    path.string() + " is not a " + kindName(f) + " database (" + why +
                        "); the file was left untouched");
    };
    // Directories, devices and the like are refused before SQLite is asked to open them.
    if (!fs::is_regular_file(status)) return notOurs("not a regular file");
    sql::Connection c;
    // The read-only URI and the read-only flag are both used, so this open neither creates nor
    // changes the file.
    if (auto s = c.open(uriOf(path, true), SQLITE_OPEN_READONLY); !s) {
        return fail(f, s.error().code, s.error().message);
    }
    // sqlite3_busy_timeout takes milliseconds; the count of options.lockWait is passed as that
    // number.
    sqlite3_busy_timeout(c.handle(), int(options.lockWait.count()));
    auto id = c.prepare("PRAGMA application_id");
    if (!id) {
        // A locked or corrupt file is still a file of ours, so Busy and Damaged pass through with
        // their own codes. Any other failure to prepare counts as not a sibling database.
        if (id.error().code == ErrorCode::Busy || id.error().code == ErrorCode::Damaged) {
            return fail(f, id.error().code, path.string() + ": " + id.error().message);
        }
        return notOurs(id.error().message);
    }
    if (const int rc = id->step(); rc != SQLITE_ROW) {
        const Error e = c.lastError(fileLabel(f), "read its header");
        if (e.code == ErrorCode::Busy || e.code == ErrorCode::Damaged) return e;
        return notOurs(e.message);
    }
    // A plain SQLite database has application_id 0, which differs from kApplicationId, so it is
    // rejected here.
    if (id->i32(0) != kApplicationId) return notOurs("another application's file");
    id = sql::Statement();
    auto kind = c.prepare("SELECT kind, version FROM dorsen_meta");
    // A missing dorsen_meta table makes prepare fail, and an empty one makes step return something
    // other than a row. Both cases are reported as no kind recorded.
    if (!kind || kind->step() != SQLITE_ROW) return notOurs("no kind recorded");
    // If the Persons path holds an inspection file, this returns "it holds dorsen-inspection".
    if (kind->text(0) != kindName(f)) return notOurs("it holds " + kind->text(0));
    if (kind->i32(1) > kVersion) return notOurs("written by a newer version");
    return {};
}

// A new file of that kind, complete or not at all; an existing file is never replaced.
Status createFile(const fs::path& path, SiblingFile f) {
    // A new file of our own, never a file or a link that was there, for SQLite to fill.
    int err = 0;
    // Gets a new file of its own beside the target, with the ".new" suffix. On failure, err
    // receives the system error number, which strerror turns into the message.
    const std::optional<fs::path> created =
        platform::text::createTemporaryBeside(path, ".new", &err);
    if (!created)
        return fail(f, ErrorCode::Io, "create " + path.string() + ": " + std::strerror(err));
    const fs::path tmp = *created;
    // Every failure after the temporary exists goes through here. The temporary is removed first,
    // with any removal error ignored, so no half-built file stays behind.
    const auto failed = [&](const std::string& what) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return fail(f, ErrorCode::Io, "create " + path.string() + ": " + what);
    };
    {
        // The inner scope closes the connection before putInPlace runs, so the file is fully
        // written and closed when it is linked into place.
        sql::Connection c;
        if (auto s = c.open(tmp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !s) {
            return failed(s.error().message);
        }
        // One transaction sets the application id, creates dorsen_meta with its single row, and
        // runs the kind's schema. For Persons the row inserted is ('dorsen-persons', 1). Nothing
        // is committed unless every statement succeeds.
        std::string script = "BEGIN;\nPRAGMA application_id = " + std::to_string(kApplicationId) +
                             ";\nCREATE TABLE dorsen_meta(kind TEXT NOT NULL, version INTEGER "
                             "NOT NULL);\nINSERT INTO dorsen_meta VALUES('" +
                             kindName(f) + "', " + std::to_string(kVersion) + ");\n" + ddl(f) +
                             "\nCOMMIT;";
        if (auto s = c.exec(script); !s) return failed(s.error().message);
    }
    // Linked into place, so a file that appeared meanwhile stays as it is.
    if (const int err =
            platform::text::putInPlace(tmp, path, platform::text::Placement::KeepExisting)) {
        // With KeepExisting, EEXIST means a file took the target name meanwhile; it gets a plain
        // message. Any other error number is passed through strerror.
        return failed(err == EEXIST ? "a file of that name already exists" : std::strerror(err));
    }
    return {};
}

// Copies the bytes into a Blob; insert uses this to store each USEBYTE vector.
Blob bytesOf(std::span<const std::uint8_t> s) {
    return Blob(s.begin(), s.end());
}

}  // namespace

// Used in messages and as the Error source for each file. The Knowledge label matches the
// Dorsen_I.db name that siblingPaths builds.
const char* fileLabel(SiblingFile file) {
    switch (file) {
        case SiblingFile::Persons:
            return "Persons";
        case SiblingFile::Inspection:
            return "Inspection";
        case SiblingFile::Knowledge:
            return "Dorsen_I";
    }
    return "";
}

SiblingPaths siblingPaths(std::string_view workDir, std::string_view workDir1) {
    const fs::path data(std::string(platform::text::clip(workDir)));
    const fs::path kb(std::string(platform::text::clip(workDir1)));
    return {data / "Persons.db", data / "Inspection.db", kb / "Dorsen_I.db"};
}

// Sizes each section by kSectionLevels, filling REZBYTE with zero triples and USEBYTE with zeros.
// A default-built record therefore passes insert's per-section size check.
InspectionRecord::InspectionRecord() {
    for (std::size_t s = 0; s < kSectionLevels.size(); ++s) {
        REZBYTE[s].assign(std::size_t(kSectionLevels[s]), {0, 0, 0});
        USEBYTE[s].assign(std::size_t(kSectionLevels[s]), 0);
    }
}

// One connection: the knowledge base as the main database, PERSONS and INSPECTION attached as
// "p" and "i", so that a write over several files commits in one transaction.
struct Database::Impl {
    // Filled by open or create with a connection that already has both files attached.
    sql::Connection c;

    // Reads the connection's last error and labels it with the file the failing operation touched.
    Error failure(SiblingFile f, std::string_view what) {
        Error e = c.lastError(fileLabel(f), what);
        return e;
    }
    // Steps once; a finished statement and a returned row both count as success. Any row produced
    // is not read.
    Status run(sql::Statement& st, SiblingFile f, std::string_view what) {
        const int rc = st.step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failure(f, what);
        return {};
    }
};

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

namespace {

// The knowledge base is always opened read-write as main. Persons and inspection are attached with
// a read-only URI when readOnlyPatients is set. The busy timeout is set before attaching, so it
// covers waits on the attached files too.
Result<std::unique_ptr<sql::Connection>> connect(const SiblingPaths& paths, bool readOnlyPatients,
                                                 const korvan::dict::OpenOptions& options) {
    auto c = std::make_unique<sql::Connection>();
    if (auto s = c->open(uriOf(paths.knowledge, false), SQLITE_OPEN_READWRITE); !s) {
        return fail(SiblingFile::Knowledge, s.error().code, s.error().message);
    }
    sqlite3_busy_timeout(c->handle(), int(options.lockWait.count()));
    // The aliases "p" and "i" are the schema names that every query on persons and inspection
    // uses. The file path is bound as ?1, and only the fixed alias is placed in the SQL text.
    const struct {
        const fs::path* path;
        const char* alias;
        SiblingFile file;
    } attached[] = {{&paths.persons, "p", SiblingFile::Persons},
                    {&paths.inspection, "i", SiblingFile::Inspection}};
    for (const auto& a : attached) {
        auto st = c->prepare(std::string("ATTACH DATABASE ?1 AS ") + a.alias);
        if (!st) return fail(a.file, st.error().code, st.error().message);
        st->bind(1, uriOf(*a.path, readOnlyPatients));
        // A failed attach is reported under the attached file's label, not under Knowledge.
        if (st->step() != SQLITE_DONE) return c->lastError(fileLabel(a.file), "attach");
    }
    return c;
}

}  // namespace

// All three files are checked in the order persons, inspection, knowledge, so the first bad one is
// the one reported and nothing is attached unless all pass. Patients are attached read-only, so
// writes to p.persons or i.inspection through an opened Database fail, while knowledge-base writes
// succeed.
Result<std::unique_ptr<Database>> Database::open(const SiblingPaths& paths,
                                                 const korvan::dict::OpenOptions& options) {
    for (const auto& [path, file] : {std::pair{&paths.persons, SiblingFile::Persons},
                                     std::pair{&paths.inspection, SiblingFile::Inspection},
                                     std::pair{&paths.knowledge, SiblingFile::Knowledge}}) {
        if (Status s = check(*path, file, options); !s) return s.error();
    }
    auto c = connect(paths, true, options);
    if (!c) return c.error();
    auto impl = std::make_unique<Impl>();
    // Moves the connection out of its unique_ptr into Impl, which then owns it for the Database's
    // lifetime.
    impl->c = std::move(**c);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

// Creates the files in order and stops at the first failure; files created before the failing one
// stay in place. The attach uses default options and leaves patients writable.
Result<std::unique_ptr<Database>> Database::create(const SiblingPaths& paths) {
    for (const auto& [path, file] : {std::pair{&paths.persons, SiblingFile::Persons},
                                     std::pair{&paths.inspection, SiblingFile::Inspection},
                                     std::pair{&paths.knowledge, SiblingFile::Knowledge}}) {
        if (Status s = createFile(*path, file); !s) return s.error();
    }
    auto c = connect(paths, false, {});
    if (!c) return c.error();
    auto impl = std::make_unique<Impl>();
    impl->c = std::move(**c);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

// Returns one section's themes in theme-number order. A step result other than a row or done fails
// the whole call, and rows already read are discarded.
Result<std::vector<ThemeRow>> Database::themes(std::int32_t section) {
    auto st = impl_->c.prepare(
        "SELECT numbersection, numbertheme, nametheme FROM themes WHERE numbersection = ?1 "
        "ORDER BY numbersection, numbertheme");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "themes");
    st->bind(1, section);
    std::vector<ThemeRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) rows.push_back({st->i32(0), st->i32(1), st->text(2)});
    if (rc != SQLITE_DONE) return impl_->failure(SiblingFile::Knowledge, "themes");
    return rows;
}

namespace {

// The where text is appended to the SQL, and values are bound to ?1, ?2, … in list order. The
// placeholders in where must therefore be numbered in the order the values are given. An empty
// where with no values selects every heading. The stored type is narrowed to uint8.
Result<std::vector<HeadingRow>> headingRows(sql::Connection& c, const std::string& where,
                                            std::initializer_list<std::int32_t> values) {
    auto st = c.prepare(
        "SELECT numbersection, numbertheme, numberheading, nameheading, type FROM headings " +
        where + " ORDER BY numbersection, numbertheme, numberheading");
    if (!st) return c.lastError(fileLabel(SiblingFile::Knowledge), "headings");
    int i = 1;
    for (std::int32_t v : values) st->bind(i++, v);
    std::vector<HeadingRow> rows;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        rows.push_back({{st->i32(0), st->i32(1), st->i32(2)},
                        st->text(3),
                        static_cast<std::uint8_t>(st->i64(4))});
    }
    if (rc != SQLITE_DONE) return c.lastError(fileLabel(SiblingFile::Knowledge), "headings");
    return rows;
}

}  // namespace

// Headings of one theme, bound as ?1 = section and ?2 = theme.
Result<std::vector<HeadingRow>> Database::headings(std::int32_t section, std::int32_t theme) {
    return headingRows(impl_->c, "WHERE numbersection = ?1 AND numbertheme = ?2", {section, theme});
}

// Every heading in the knowledge base, in key order.
Result<std::vector<HeadingRow>> Database::allHeadings() {
    return headingRows(impl_->c, "", {});
}

Result<std::uint8_t> Database::toggleMark(const HeadingKey& key) {
    // Read and written in one immediate transaction: the mark turned over is the one stored now,
    // even when the sibling product changed it since the list was read.
    if (auto s = impl_->c.exec("BEGIN IMMEDIATE"); !s) {
        return fail(SiblingFile::Knowledge, s.error().code, "mark: " + s.error().message);
    }
    // ROLLBACK's own result is ignored, and the error that caused it is returned.
    const auto rollback = [&](Error e) {
        (void)impl_->c.exec("ROLLBACK");
        return e;
    };
    auto st = impl_->c.prepare(
        "SELECT type FROM headings WHERE numbersection = ?1 AND numbertheme = ?2 AND "
        "numberheading = ?3");
    if (!st) return rollback(impl_->failure(SiblingFile::Knowledge, "mark"));
    st->bind(1, key.NUMBERSECTION).bind(2, key.NUMBERTHEME).bind(3, key.NUMBERHEADING);
    const int rc = st->step();
    // No row means the heading was deleted after the list was read. That is reported as NoRecord
    // naming the key, e.g. "2.5.7".
    if (rc == SQLITE_DONE) {
        return rollback(fail(SiblingFile::Knowledge, ErrorCode::NoRecord,
                             "mark: the heading " + std::to_string(key.NUMBERSECTION) + "." +
                                 std::to_string(key.NUMBERTHEME) + "." +
                                 std::to_string(key.NUMBERHEADING) + " is gone"));
    }
    // Any other step result is a database error, reported after rolling back.
    if (rc != SQLITE_ROW) return rollback(impl_->failure(SiblingFile::Knowledge, "mark"));
    // Any nonzero stored mark turns to 0 and a zero mark turns to 1. Stored 2 becomes 0; stored 0
    // becomes 1.
    const std::uint8_t type = st->i64(0) != 0 ? 0 : 1;
    // The read statement is released before the update is prepared.
    st = sql::Statement();
    auto up = impl_->c.prepare(
        "UPDATE headings SET type = ?4 WHERE numbersection = ?1 AND numbertheme = ?2 AND "
        "numberheading = ?3");
    if (!up) return rollback(impl_->failure(SiblingFile::Knowledge, "mark"));
    up->bind(1, key.NUMBERSECTION).bind(2, key.NUMBERTHEME).bind(3, key.NUMBERHEADING);
    up->bind(4, int(type));
    if (Status s = impl_->run(*up, SiblingFile::Knowledge, "mark"); !s) return rollback(s.error());
    // Releases the update statement so none of this call's statements stays open at COMMIT.
    up = sql::Statement();
    // A failed COMMIT is rolled back, so the transaction never stays open after this call.
    if (auto s = impl_->c.exec("COMMIT"); !s) {
        return rollback(fail(SiblingFile::Knowledge, s.error().code, "mark: " + s.error().message));
    }
    return type;
}

// Sets every heading's type in one statement, which is atomic by itself. Inside transaction, it
// commits with the caller's other writes.
Status Database::setAllMarks(std::uint8_t type) {
    auto st = impl_->c.prepare("UPDATE headings SET type = ?1");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "mark all");
    st->bind(1, int(type));
    return impl_->run(*st, SiblingFile::Knowledge, "mark all");
}

// An empty optional means no heading has that key; an error result means the read itself failed.
// The key fields are copied from the argument, not read back.
Result<std::optional<HeadingRecord>> Database::heading(const HeadingKey& key) {
    auto st = impl_->c.prepare(
        "SELECT nameheading, type, graphtype, descriptionheadingm, rtfdescriptionheadingm, "
        "descriptionheadingw, rtfdescriptionheadingw, picturem, picturew FROM headings "
        "WHERE numbersection = ?1 AND numbertheme = ?2 AND numberheading = ?3");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "heading");
    st->bind(1, key.NUMBERSECTION).bind(2, key.NUMBERTHEME).bind(3, key.NUMBERHEADING);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<HeadingRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Knowledge, "heading");
    HeadingRecord h;
    h.NUMBERSECTION = key.NUMBERSECTION;
    h.NUMBERTHEME = key.NUMBERTHEME;
    h.NUMBERHEADING = key.NUMBERHEADING;
    h.NAMEHEADING = st->text(0);
    h.TYPE = static_cast<std::uint8_t>(st->i64(1));
    h.GRAPHTYPE = static_cast<std::uint8_t>(st->i64(2));
    h.DESCRIPTIONHEADINGM = st->text(3);
    h.RTFDESCRIPTIONHEADINGM = st->text(4);
    h.DESCRIPTIONHEADINGW = st->text(5);
    h.RTFDESCRIPTIONHEADINGW = st->text(6);
    h.PICTUREM = st->blob(7);
    h.PICTUREW = st->blob(8);
    return std::optional(std::move(h));
}

// Same pattern as heading, with the level number as the fourth key column.
Result<std::optional<LevelRecord>> Database::level(const HeadingKey& key, std::int32_t level) {
    auto st = impl_->c.prepare(
        "SELECT namelevel, type, descriptionlevelm, descriptionlevelw, rtflevelm, rtflevelw, "
        "picturem, picturew FROM levels WHERE numbersection = ?1 AND numbertheme = ?2 AND "
        "numberheading = ?3 AND numberlevel = ?4");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "level");
    st->bind(1, key.NUMBERSECTION).bind(2, key.NUMBERTHEME).bind(3, key.NUMBERHEADING);
    st->bind(4, level);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<LevelRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Knowledge, "level");
    LevelRecord l;
    l.NUMBERSECTION = key.NUMBERSECTION;
    l.NUMBERTHEME = key.NUMBERTHEME;
    l.NUMBERHEADING = key.NUMBERHEADING;
    l.NUMBERLEVEL = level;
    l.NAMELEVEL = st->text(0);
    l.TYPE = static_cast<std::uint8_t>(st->i64(1));
    l.DESCRIPTIONLEVELM = st->text(2);
    l.DESCRIPTIONLEVELW = st->text(3);
    l.RTFLEVELM = st->text(4);
    l.RTFLEVELW = st->text(5);
    l.PICTUREM = st->blob(6);
    l.PICTUREW = st->blob(7);
    return std::optional(std::move(l));
}

// Finds a patient by the sort key of the cut number. The number_key <> '' condition repeats
// persons_key1's partial-index condition, so patients stored without a number never match.
Result<std::optional<PersonRecord>> Database::person(std::string_view number) {
    auto st = impl_->c.prepare(
        "SELECT number, an, firstname, secondname, lastname, sex, birthday, birthdhour, "
        "birthdmin, f00, f01, f02, f03, f04, lomtangroup, comment FROM p.persons "
        "WHERE number_key = ?1 AND number_key <> ''");
    if (!st) return impl_->failure(SiblingFile::Persons, "read");
    st->bind(1, keyOf(number, width::kNumber));
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<PersonRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Persons, "read");
    PersonRecord p;
    p.NUMBER = st->text(0);
    p.AN = st->i32(1);
    p.FIRSTNAME = st->text(2);
    p.SECONDNAME = st->text(3);
    p.LASTNAME = st->text(4);
    p.SEX = static_cast<std::uint8_t>(st->i64(5));
    p.BIRTHDAY = st->i32(6);
    p.BIRTHDHOUR = static_cast<std::uint8_t>(st->i64(7));
    p.BIRTHDMIN = static_cast<std::uint8_t>(st->i64(8));
    p.F00 = st->text(9);
    p.F01 = static_cast<std::int16_t>(st->i64(10));
    p.F02 = static_cast<std::int16_t>(st->i64(11));
    p.F03 = static_cast<std::int16_t>(st->i64(12));
    p.F04 = static_cast<std::int16_t>(st->i64(13));
    const Blob group = st->blob(14);
    // The group must be exactly kLomtanGroupBytes long; any other length is reported as Damaged
    // with both counts. The fixed-extent span built below also requires this size.
    if (group.size() != platform::lomtan::kLomtanGroupBytes) {
        return fail(SiblingFile::Persons, ErrorCode::Damaged,
                    "the synthesis group of patient " + p.NUMBER + " has " +
                        std::to_string(group.size()) + " bytes, not " +
                        std::to_string(platform::lomtan::kLomtanGroupBytes));
    }
    p.LOMTANGROUP = platform::lomtan::readLomtanGroup(
        std::span<const std::uint8_t, platform::lomtan::kLomtanGroupBytes>(group.data(),
                                                                           group.size()));
    p.COMMENT = st->text(15);
    return std::optional(std::move(p));
}

namespace {

// The position s in these arrays is the section index. The SELECT and INSERT column lists are
// built from them, so result columns 2+s and 9+s, and parameters 6+s and 13+s, depend on this
// order and count.
constexpr const char* kRezbyteColumns[7] = {"rezbyte2",   "rezbyte3",     "rezbyte4",  "rezbyte7",
                                            "rezbyte121", "rezbyte121_1", "rezbyte122"};
constexpr const char* kUsebyteColumns[7] = {"usebyte2",   "usebyte3",     "usebyte4",  "usebyte7",
                                            "usebyte121", "usebyte121_1", "usebyte122"};

}  // namespace

// Result columns: 0 number, 1 importgroup, 2–8 REZBYTE, 9–15 USEBYTE, 16–25 the scalar fields,
// 26–27 resdate and restime. Unlike person, the lookup has no non-empty-key condition.
Result<std::optional<InspectionRecord>> Database::inspection(std::string_view number,
                                                             std::int32_t date, std::int32_t time) {
    std::string columns = "number, importgroup";
    for (const char* c : kRezbyteColumns) columns += std::string(", ") + c;
    for (const char* c : kUsebyteColumns) columns += std::string(", ") + c;
    columns +=
        ", numberprog, price, doctor, theme, groupname, factor, factormode, reserve1, reserve2, "
        "reserve3, resdate, restime";
    auto st = impl_->c.prepare("SELECT " + columns +
                               " FROM i.inspection WHERE number_key = ?1 AND resdate = ?2 AND "
                               "restime = ?3");
    if (!st) return impl_->failure(SiblingFile::Inspection, "read");
    st->bind(1, keyOf(number, width::kNumber)).bind(2, date).bind(3, time);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<InspectionRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Inspection, "read");
    InspectionRecord r;
    r.NUMBER = st->text(0);
    // Uses r.NUMBER in its message, which is why the number is read before any size check.
    const auto damaged = [&](const std::string& what, std::size_t have, std::size_t want) {
        return fail(SiblingFile::Inspection, ErrorCode::Damaged,
                    what + " of the examination of " + r.NUMBER + " has " + std::to_string(have) +
                        " bytes, not " + std::to_string(want));
    };
    const Blob group = st->blob(1);
    if (group.size() != korvan::dict::kImportGroupBytes) {
        return damaged("INSP:IMPORTGROUP", group.size(), korvan::dict::kImportGroupBytes);
    }
    r.IMPORTGROUP = korvan::dict::readImportGroup(
        std::span<const std::uint8_t, korvan::dict::kImportGroupBytes>(group.data(), group.size()));
    // A section with 10 levels needs a 30-byte REZBYTE blob, and level l's triple is bytes 3l,
    // 3l+1 and 3l+2. Its USEBYTE blob needs exactly 10 bytes. The loop reads kSectionLevels[0..6].
    for (int s = 0; s < 7; ++s) {
        const std::size_t levels = std::size_t(kSectionLevels[std::size_t(s)]);
        const Blob rez = st->blob(2 + s);
        if (rez.size() != 3 * levels) return damaged(kRezbyteColumns[s], rez.size(), 3 * levels);
        for (std::size_t l = 0; l < levels; ++l) {
            r.REZBYTE[std::size_t(s)][l] = {rez[3 * l], rez[3 * l + 1], rez[3 * l + 2]};
        }
        const Blob use = st->blob(9 + s);
        if (use.size() != levels) return damaged(kUsebyteColumns[s], use.size(), levels);
        r.USEBYTE[std::size_t(s)] = use;
    }
    r.NUMBERPROG = st->i32(16);
    r.PRICE = st->real(17);
    r.DOCTOR = st->text(18);
    r.THEME = st->text(19);
    r.GROUPNAME = st->text(20);
    r.FACTOR = st->text(21);
    r.FACTORMODE = static_cast<std::uint8_t>(st->i64(22));
    r.RESERVE1 = st->text(23);
    r.RESERVE2 = st->text(24);
    r.RESERVE3 = st->text(25);
    // The key's columns are what the record was found by.
    r.IMPORTGROUP.RESDATE = st->i32(26);
    r.IMPORTGROUP.RESTIME = st->i32(27);
    return std::optional(std::move(r));
}

// Text is cut to the column widths before binding. A second theme with the same section and theme
// numbers fails on themes_key1, and run reports that as a SQLite error.
Status Database::insert(const ThemeRecord& t) {
    auto st = impl_->c.prepare(
        "INSERT INTO themes(numbersection, numbertheme, nametheme, type, descriptionthemem, "
        "rtfdescriptionthemem, descriptionthemew, rtfdescriptionthemew, picturem, picturew) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "insert theme");
    st->bind(1, t.NUMBERSECTION).bind(2, t.NUMBERTHEME).bind(3, cut(t.NAMETHEME, width::kName));
    st->bind(4, int(t.TYPE)).bind(5, cut(t.DESCRIPTIONTHEMEM, width::kMemo));
    st->bind(6, cut(t.RTFDESCRIPTIONTHEMEM, width::kRtfMemo));
    st->bind(7, cut(t.DESCRIPTIONTHEMEW, width::kMemo));
    st->bind(8, cut(t.RTFDESCRIPTIONTHEMEW, width::kRtfMemo));
    st->bindBlob(9, t.PICTUREM).bindBlob(10, t.PICTUREW);
    return impl_->run(*st, SiblingFile::Knowledge, "insert theme");
}

// Nothing checks that the parent theme exists, since the tables have no foreign keys. A duplicate
// heading key fails on headings_key1.
Status Database::insert(const HeadingRecord& h) {
    auto st = impl_->c.prepare(
        "INSERT INTO headings(numbersection, numbertheme, numberheading, nameheading, type, "
        "graphtype, descriptionheadingm, rtfdescriptionheadingm, descriptionheadingw, "
        "rtfdescriptionheadingw, picturem, picturew) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "insert heading");
    st->bind(1, h.NUMBERSECTION).bind(2, h.NUMBERTHEME).bind(3, h.NUMBERHEADING);
    st->bind(4, cut(h.NAMEHEADING, width::kName)).bind(5, int(h.TYPE)).bind(6, int(h.GRAPHTYPE));
    st->bind(7, cut(h.DESCRIPTIONHEADINGM, width::kMemo));
    st->bind(8, cut(h.RTFDESCRIPTIONHEADINGM, width::kRtfMemo));
    st->bind(9, cut(h.DESCRIPTIONHEADINGW, width::kMemo));
    st->bind(10, cut(h.RTFDESCRIPTIONHEADINGW, width::kRtfMemo));
    st->bindBlob(11, h.PICTUREM).bindBlob(12, h.PICTUREW);
    return impl_->run(*st, SiblingFile::Knowledge, "insert heading");
}

// As with headings, the parent heading is not checked. A duplicate level key fails on levels_key1.
Status Database::insert(const LevelRecord& l) {
    auto st = impl_->c.prepare(
        "INSERT INTO levels(numbersection, numbertheme, numberheading, numberlevel, namelevel, "
        "type, descriptionlevelm, descriptionlevelw, rtflevelm, rtflevelw, picturem, picturew) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "insert level");
    st->bind(1, l.NUMBERSECTION).bind(2, l.NUMBERTHEME).bind(3, l.NUMBERHEADING);
    st->bind(4, l.NUMBERLEVEL).bind(5, cut(l.NAMELEVEL, width::kName)).bind(6, int(l.TYPE));
    st->bind(7, cut(l.DESCRIPTIONLEVELM, width::kMemo));
    st->bind(8, cut(l.DESCRIPTIONLEVELW, width::kMemo));
    st->bind(9, cut(l.RTFLEVELM, width::kRtfMemo)).bind(10, cut(l.RTFLEVELW, width::kRtfMemo));
    st->bindBlob(11, l.PICTUREM).bindBlob(12, l.PICTUREW);
    return impl_->run(*st, SiblingFile::Knowledge, "insert level");
}

// Each name and the number are stored twice: cut, and as the key of the same cut. Duplicate names
// with the same birthday fail on persons_key2, and a repeated nonzero AN fails on persons_key3.
// Columns not listed take their DDL defaults.
Status Database::insert(const PersonRecord& p) {
    auto st = impl_->c.prepare(
        "INSERT INTO p.persons(number, number_key, an, firstname, firstname_key, secondname, "
        "secondname_key, lastname, lastname_key, sex, birthday, birthdhour, birthdmin, f00, f01, "
        "f02, f03, f04, lomtangroup, comment) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
        "?19, ?20)");
    if (!st) return impl_->failure(SiblingFile::Persons, "insert");
    st->bind(1, cut(p.NUMBER, width::kNumber)).bind(2, keyOf(p.NUMBER, width::kNumber));
    st->bind(3, p.AN);
    st->bind(4, cut(p.FIRSTNAME, width::kPersonName));
    st->bind(5, keyOf(p.FIRSTNAME, width::kPersonName));
    st->bind(6, cut(p.SECONDNAME, width::kPersonName));
    st->bind(7, keyOf(p.SECONDNAME, width::kPersonName));
    st->bind(8, cut(p.LASTNAME, width::kPersonName));
    st->bind(9, keyOf(p.LASTNAME, width::kPersonName));
    st->bind(10, int(p.SEX)).bind(11, p.BIRTHDAY).bind(12, int(p.BIRTHDHOUR));
    st->bind(13, int(p.BIRTHDMIN)).bind(14, cut(p.F00, 20)).bind(15, int(p.F01));
    st->bind(16, int(p.F02)).bind(17, int(p.F03)).bind(18, int(p.F04));
    // The buffer is zero-filled before writeBytes fills it with the group.
    std::array<std::uint8_t, platform::lomtan::kLomtanGroupBytes> group{};
    platform::lomtan::writeBytes(p.LOMTANGROUP, group);
    st->bindBlob(19, group).bind(20, cut(p.COMMENT, 10000));
    return impl_->run(*st, SiblingFile::Persons, "insert");
}

// Placeholders ?1–?5 are the fixed columns, ?6–?12 REZBYTE, ?13–?19 USEBYTE and ?20–?29 the ten
// trailing columns; n ends at 30. The bind calls below use these same numbers.
Status Database::insert(const InspectionRecord& r) {
    std::string columns = "number, number_key, resdate, restime, importgroup";
    std::string values = "?1, ?2, ?3, ?4, ?5";
    int n = 6;
    for (const char* c : kRezbyteColumns) {
        columns += std::string(", ") + c;
        values += ", ?" + std::to_string(n++);
    }
    for (const char* c : kUsebyteColumns) {
        columns += std::string(", ") + c;
        values += ", ?" + std::to_string(n++);
    }
    columns +=
        ", numberprog, price, doctor, theme, groupname, factor, factormode, reserve1, reserve2, "
        "reserve3";
    for (int i = 0; i < 10; ++i) values += ", ?" + std::to_string(n++);
    auto st = impl_->c.prepare("INSERT INTO i.inspection(" + columns + ") VALUES(" + values + ")");
    if (!st) return impl_->failure(SiblingFile::Inspection, "insert");
    st->bind(1, cut(r.NUMBER, width::kNumber)).bind(2, keyOf(r.NUMBER, width::kNumber));
    st->bind(3, r.IMPORTGROUP.RESDATE).bind(4, r.IMPORTGROUP.RESTIME);
    std::array<std::uint8_t, korvan::dict::kImportGroupBytes> group{};
    korvan::dict::writeBytes(r.IMPORTGROUP, group);
    st->bindBlob(5, group);
    for (int s = 0; s < 7; ++s) {
        const std::size_t levels = std::size_t(kSectionLevels[std::size_t(s)]);
        // Both vectors are checked before binding, and a wrong size is reported as InvalidValue.
        // The message names the section's USEBYTE column even when it is REZBYTE that has the
        // wrong size.
        if (r.REZBYTE[std::size_t(s)].size() != levels ||
            r.USEBYTE[std::size_t(s)].size() != levels) {
            return fail(SiblingFile::Inspection, ErrorCode::InvalidValue,
                        std::string("insert: ") + kUsebyteColumns[s] + " needs " +
                            std::to_string(levels) + " levels");
        }
        Blob rez;
        // Triples are laid out in level order, three bytes each, which is the layout inspection
        // splits when reading.
        for (const auto& l : r.REZBYTE[std::size_t(s)]) rez.insert(rez.end(), l.begin(), l.end());
        st->bindBlob(6 + s, rez);
        st->bindBlob(13 + s, bytesOf(r.USEBYTE[std::size_t(s)]));
    }
    st->bind(20, r.NUMBERPROG).bind(21, r.PRICE).bind(22, cut(r.DOCTOR, width::kDoctor));
    st->bind(23, cut(r.THEME, width::kAttribute)).bind(24, cut(r.GROUPNAME, width::kAttribute));
    st->bind(25, cut(r.FACTOR, width::kAttribute)).bind(26, int(r.FACTORMODE));
    st->bind(27, cut(r.RESERVE1, width::kAttribute)).bind(28, cut(r.RESERVE2, width::kAttribute));
    st->bind(29, cut(r.RESERVE3, width::kAttribute));
    return impl_->run(*st, SiblingFile::Inspection, "insert");
}

// Commits only if work succeeds, and rolls back if work or COMMIT fails; the first failure is
// returned. work must not call transaction or toggleMark, because SQLite refuses a BEGIN inside an
// open transaction.
Status Database::transaction(const std::function<Status()>& work) {
    if (auto s = impl_->c.exec("BEGIN IMMEDIATE"); !s) return s;
    Status result = work();
    if (result) result = impl_->c.exec("COMMIT");
    if (!result) (void)impl_->c.exec("ROLLBACK");
    return result;
}

}  // namespace mirell
