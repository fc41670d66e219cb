/*
 * Opens three SQLite files of a sibling product (patients, examinations and the knowledge base) on
 * one connection and reads and writes their records. The knowledge base is the main database and
 * its tables are named bare, while persons and inspection are reached through the aliases p and i
 * set up by connect. open first checks each file's schema and attaches the patient files
 * read-only; create builds the three files and attaches them writable. Reads return an empty
 * optional when no row matches and a Damaged error when a stored blob has the wrong length.
 * Inserts cut text to the column widths, and toggleMark and transaction run their work between
 * BEGIN IMMEDIATE and COMMIT, rolling back on any failure.
 */
#include "dictionary/sibling.h"

#include <sqlite3.h>

#include <span>

#include "dictionary/sqlite.h"
#include "internal.h"
#include "person_columns.h"
#include "platform/text.h"
#include "schema.h"

namespace fs = std::filesystem;

namespace dictionary::sibling {

namespace {

using detail::cut;
using detail::fileUri;
using detail::keyOf;

// The columns of the patient record that this product keeps.
constexpr auto kPersonColumns = detail::PersonColumns::Sibling;

// The file label is both the error's file field and the prefix of its text, as in "Persons:
// message". The third field is left empty.
Error fail(SiblingFile f, ErrorCode code, const std::string& message) {
    return Error{code, fileLabel(f), {}, std::string(fileLabel(f)) + ": " + message};
}

}  // namespace

// The knowledge base is labelled by its file name, matching the name siblingPaths gives it. A
// value outside the enum yields an empty label.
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

// The patient and examination files live in workDir and the knowledge base in workDir1, each
// folder clipped before use.
SiblingPaths siblingPaths(std::string_view workDir, std::string_view workDir1) {
    const fs::path data(std::string(platform::text::clip(workDir)));
    const fs::path kb(std::string(platform::text::clip(workDir1)));
    return {data / "Persons.db", data / "Inspection.db", kb / "Dorsen_I.db"};
}

// Each section s gets kSectionLevels[s] zero triples and as many zero use bytes, so a fresh record
// already has the lengths that insert requires.
InspectionRecord::InspectionRecord() {
    for (std::size_t s = 0; s < kSectionLevels.size(); ++s) {
        REZBYTE[s].assign(std::size_t(kSectionLevels[s]), {0, 0, 0});
        USEBYTE[s].assign(std::size_t(kSectionLevels[s]), 0);
    }
}

// One connection: the knowledge base as the main database, PERSONS and INSPECTION attached as
// "p" and "i", so that a write over several files commits in one transaction.
struct Database::Impl {
    sql::Connection c;

    // Turns the connection's last error into an Error tagged with the file label and the
    // operation.
    Error failure(SiblingFile f, std::string_view what) { return c.lastError(fileLabel(f), what); }
    // A single step suffices for INSERT and UPDATE. SQLITE_ROW also counts as success, and any
    // other code becomes the connection's error.
    Status run(sql::Statement& st, SiblingFile f, std::string_view what) {
        const int rc = st.step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failure(f, what);
        return {};
    }
};

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

namespace {

// The knowledge base is opened read-write as the main database, and the other two files are
// attached to it. sqlite3_busy_timeout takes milliseconds, so lockWait's count is used as a
// millisecond figure for how long a locked file is waited on.
Result<std::unique_ptr<sql::Connection>> connect(const SiblingPaths& paths, bool readOnlyPatients,
                                                 const OpenOptions& options) {
    auto c = std::make_unique<sql::Connection>();
    if (auto s = c->open(fileUri(paths.knowledge, false), SQLITE_OPEN_READWRITE); !s) {
        return fail(SiblingFile::Knowledge, s.error().code, s.error().message);
    }
    sqlite3_busy_timeout(c->handle(), int(options.lockWait.count()));
    const struct {
        const fs::path* path;
        const char* alias;
        SiblingFile file;
    } attached[] = {{&paths.persons, "p", SiblingFile::Persons},
                    {&paths.inspection, "i", SiblingFile::Inspection}};
    for (const auto& a : attached) {
        // The alias comes from the fixed table above, so it is spliced into the text, while the
        // path is bound as a parameter.
        auto st = c->prepare(std::string("ATTACH DATABASE ?1 AS ") + a.alias);
        if (!st) return fail(a.file, st.error().code, st.error().message);
        // readOnlyPatients decides whether the URI for the persons and inspection files asks for
        // read-only access.
        st->bind(1, fileUri(*a.path, readOnlyPatients));
        // A failed attach returns at once. The connection is destroyed with the unique_ptr when it
        // goes out of scope.
        if (st->step() != SQLITE_DONE) return c->lastError(fileLabel(a.file), "attach");
    }
    return c;
}

}  // namespace

Result<std::unique_ptr<Database>> Database::open(const SiblingPaths& paths,
                                                 const OpenOptions& options) {
    // All three files are checked before any connection is made, so a schema problem is reported
    // against the file that has it.
    for (const auto& [path, file] : {std::pair{&paths.persons, SiblingFile::Persons},
                                     std::pair{&paths.inspection, SiblingFile::Inspection},
                                     std::pair{&paths.knowledge, SiblingFile::Knowledge}}) {
        if (Status s = schema::checkFile(*path, schema::fileType(file), options, false); !s) {
            return s.error();
        }
    }
    // open always attaches the patient files read-only, while the knowledge base stays writable
    // for marks and inserts.
    auto c = connect(paths, true, options);
    if (!c) return c.error();
    auto impl = std::make_unique<Impl>();
    // The connection is moved out of its unique_ptr into the Impl, which then owns it for the
    // Database's lifetime.
    impl->c = std::move(**c);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

// Each file is created first, then connected with default options and the patient files attached
// writable.
Result<std::unique_ptr<Database>> Database::create(const SiblingPaths& paths) {
    for (const auto& [path, file] : {std::pair{&paths.persons, SiblingFile::Persons},
                                     std::pair{&paths.inspection, SiblingFile::Inspection},
                                     std::pair{&paths.knowledge, SiblingFile::Knowledge}}) {
        if (Status s = schema::createFile(*path, schema::fileType(file)); !s) return s.error();
    }
    auto c = connect(paths, false, {});
    if (!c) return c.error();
    auto impl = std::make_unique<Impl>();
    impl->c = std::move(**c);
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

// A step code other than SQLITE_DONE after the rows ends the call with an error, and the rows
// already read are dropped.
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

// where is spliced into the query, and values are bound in order to ?1, ?2 and so on. An empty
// where with no values selects every heading.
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

Result<std::vector<HeadingRow>> Database::headings(std::int32_t section, std::int32_t theme) {
    return headingRows(impl_->c, "WHERE numbersection = ?1 AND numbertheme = ?2", {section, theme});
}

Result<std::vector<HeadingRow>> Database::allHeadings() {
    return headingRows(impl_->c, "", {});
}

Result<std::uint8_t> Database::toggleMark(const HeadingKey& key) {
    // Read and written in one immediate transaction: the mark turned over is the one stored now,
    // even when the sibling product changed it since the list was read.
    if (auto s = impl_->c.exec("BEGIN IMMEDIATE"); !s) {
        // No transaction was opened, so nothing is rolled back here.
        return fail(SiblingFile::Knowledge, s.error().code, "mark: " + s.error().message);
    }
    // ROLLBACK's own result is ignored so that the error that caused it is the one returned.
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
    if (rc == SQLITE_DONE) {
        // The message names the key, as in "mark: the heading 1.2.3 is gone".
        return rollback(fail(SiblingFile::Knowledge, ErrorCode::NoRecord,
                             "mark: the heading " + std::to_string(key.NUMBERSECTION) + "." +
                                 std::to_string(key.NUMBERTHEME) + "." +
                                 std::to_string(key.NUMBERHEADING) + " is gone"));
    }
    if (rc != SQLITE_ROW) return rollback(impl_->failure(SiblingFile::Knowledge, "mark"));
    // Any nonzero stored mark turns to 0 and zero turns to 1, so a stored 2 becomes 0.
    const std::uint8_t type = st->i64(0) != 0 ? 0 : 1;
    // Finalizes the SELECT before the UPDATE and COMMIT run, so no statement stays active on the
    // connection.
    st = sql::Statement();
    auto up = impl_->c.prepare(
        "UPDATE headings SET type = ?4 WHERE numbersection = ?1 AND numbertheme = ?2 AND "
        "numberheading = ?3");
    if (!up) return rollback(impl_->failure(SiblingFile::Knowledge, "mark"));
    up->bind(1, key.NUMBERSECTION).bind(2, key.NUMBERTHEME).bind(3, key.NUMBERHEADING);
    up->bind(4, int(type));
    if (Status s = impl_->run(*up, SiblingFile::Knowledge, "mark"); !s) return rollback(s.error());
    up = sql::Statement();
    if (auto s = impl_->c.exec("COMMIT"); !s) {
        return rollback(fail(SiblingFile::Knowledge, s.error().code, "mark: " + s.error().message));
    }
    // Returns the mark now stored, not the old one.
    return type;
}

// A single UPDATE over the whole table, run without an explicit transaction.
Status Database::setAllMarks(std::uint8_t type) {
    auto st = impl_->c.prepare("UPDATE headings SET type = ?1");
    if (!st) return impl_->failure(SiblingFile::Knowledge, "mark all");
    st->bind(1, int(type));
    return impl_->run(*st, SiblingFile::Knowledge, "mark all");
}

// A key with no row yields an empty optional rather than an error. The key fields of the record
// are copied from the argument.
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

// As with heading, a missing row is an empty optional, and the key and level number are taken from
// the arguments.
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

// The lookup uses the same keyOf form that insert stores in number_key. The empty-key condition
// keeps a number whose key is empty from matching any stored row.
Result<std::optional<PersonRecord>> Database::person(std::string_view number) {
    auto st = impl_->c.prepare("SELECT " + detail::personColumnList(kPersonColumns) +
                               " FROM p.persons WHERE number_key = ?1 AND number_key <> ''");
    if (!st) return impl_->failure(SiblingFile::Persons, "read");
    st->bind(1, keyOf(number, dictionary::width::kNumber));
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<PersonRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Persons, "read");
    detail::MisfitBlob misfit;
    PersonRecord p = detail::readPerson(*st, 0, kPersonColumns, &misfit);
    // The report is built on the synthesis group: one that is not whole is damage, not zeros.
    if (misfit.column) {
        return fail(SiblingFile::Persons, ErrorCode::Damaged,
                    std::string("column ") + misfit.column + " of patient " + p.NUMBER + " has " +
                        std::to_string(misfit.bytes) + " bytes, not " +
                        std::to_string(misfit.expected));
    }
    return std::optional(std::move(p));
}

namespace {

// Index s in both tables is section s, which pairs each column with kSectionLevels[s] in
// inspection and insert.
constexpr const char* kRezbyteColumns[7] = {"rezbyte2",   "rezbyte3",     "rezbyte4",  "rezbyte7",
                                            "rezbyte121", "rezbyte121_1", "rezbyte122"};
constexpr const char* kUsebyteColumns[7] = {"usebyte2",   "usebyte3",     "usebyte4",  "usebyte7",
                                            "usebyte121", "usebyte121_1", "usebyte122"};

}  // namespace

Result<std::optional<InspectionRecord>> Database::inspection(std::string_view number,
                                                             std::int32_t date, std::int32_t time) {
    // The result column order is fixed: 0 number, 1 importgroup, 2 to 8 rezbyte, 9 to 15 usebyte,
    // 16 to 25 the plain fields, and 26 and 27 resdate and restime. Every index read below depends
    // on it.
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
    st->bind(1, keyOf(number, dictionary::width::kNumber)).bind(2, date).bind(3, time);
    const int rc = st->step();
    if (rc == SQLITE_DONE) return std::optional<InspectionRecord>();
    if (rc != SQLITE_ROW) return impl_->failure(SiblingFile::Inspection, "read");
    InspectionRecord r;
    r.NUMBER = st->text(0);
    const auto damaged = [&](const std::string& what, std::size_t have, std::size_t want) {
        return fail(SiblingFile::Inspection, ErrorCode::Damaged,
                    what + " of the examination of " + r.NUMBER + " has " + std::to_string(have) +
                        " bytes, not " + std::to_string(want));
    };
    const Blob group = st->blob(1);
    // The import group must be exactly kImportGroupBytes long before it is viewed as a fixed-size
    // span.
    if (group.size() != kImportGroupBytes) {
        return damaged("INSP:IMPORTGROUP", group.size(), kImportGroupBytes);
    }
    r.IMPORTGROUP = readImportGroup(
        std::span<const std::uint8_t, kImportGroupBytes>(group.data(), group.size()));
    for (int s = 0; s < 7; ++s) {
        const std::size_t levels = std::size_t(kSectionLevels[std::size_t(s)]);
        const Blob rez = st->blob(2 + s);
        // Each level takes three bytes, so a section of 10 levels needs a 30-byte blob.
        if (rez.size() != 3 * levels) return damaged(kRezbyteColumns[s], rez.size(), 3 * levels);
        for (std::size_t l = 0; l < levels; ++l) {
            // Level l takes bytes 3l, 3l+1 and 3l+2.
            r.REZBYTE[std::size_t(s)][l] = {rez[3 * l], rez[3 * l + 1], rez[3 * l + 2]};
        }
        const Blob use = st->blob(9 + s);
        // Use bytes are one per level and are copied whole.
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

// Text fields are cut to the column widths before binding, and the pictures are bound as blobs.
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

// Same pattern as the theme insert, with the heading key in parameters 1 to 3.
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

// The level number joins the heading key in parameters 1 to 4.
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

Status Database::insert(const PersonRecord& p) {
    // The column list and the placeholders come from the same kPersonColumns set, so they line up
    // with bindPerson starting at parameter 1.
    auto st = impl_->c.prepare("INSERT INTO p.persons(" + detail::personColumnList(kPersonColumns) +
                               ") VALUES(" + detail::personPlaceholders(kPersonColumns) + ")");
    if (!st) return impl_->failure(SiblingFile::Persons, "insert");
    detail::bindPerson(*st, p, 1, kPersonColumns);
    return impl_->run(*st, SiblingFile::Persons, "insert");
}

Status Database::insert(const InspectionRecord& r) {
    // Parameters are numbered as follows: 1 to 5 for the key, dates and group; 6 to 12 for the
    // rezbyte blobs; 13 to 19 for the usebyte blobs; and 20 to 29 for the ten plain fields. n is
    // 30 once the text is built.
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
    // NUMBER is stored cut to width and number_key in the keyOf form that person and inspection
    // look up by.
    st->bind(1, cut(r.NUMBER, dictionary::width::kNumber))
        .bind(2, keyOf(r.NUMBER, dictionary::width::kNumber));
    st->bind(3, r.IMPORTGROUP.RESDATE).bind(4, r.IMPORTGROUP.RESTIME);
    // The import group is serialized into a fixed array of kImportGroupBytes before binding.
    std::array<std::uint8_t, kImportGroupBytes> group{};
    writeBytes(r.IMPORTGROUP, group);
    st->bindBlob(5, group);
    for (int s = 0; s < 7; ++s) {
        const std::size_t levels = std::size_t(kSectionLevels[std::size_t(s)]);
        // Both vectors must have exactly kSectionLevels[s] entries. Otherwise the call returns
        // InvalidValue before the statement is stepped.
        if (r.REZBYTE[std::size_t(s)].size() != levels ||
            r.USEBYTE[std::size_t(s)].size() != levels) {
            return fail(SiblingFile::Inspection, ErrorCode::InvalidValue,
                        std::string("insert: ") + kUsebyteColumns[s] + " needs " +
                            std::to_string(levels) + " levels");
        }
        Blob rez;
        // Flattens the triples in level order, the inverse of the split in inspection.
        for (const auto& l : r.REZBYTE[std::size_t(s)]) rez.insert(rez.end(), l.begin(), l.end());
        st->bindBlob(6 + s, rez);
        st->bindBlob(13 + s, r.USEBYTE[std::size_t(s)]);
    }
    st->bind(20, r.NUMBERPROG)
        .bind(21, r.PRICE)
        .bind(22, cut(r.DOCTOR, dictionary::width::kDoctor));
    st->bind(23, cut(r.THEME, dictionary::width::kAttribute))
        .bind(24, cut(r.GROUPNAME, dictionary::width::kAttribute));
    st->bind(25, cut(r.FACTOR, dictionary::width::kAttribute)).bind(26, int(r.FACTORMODE));
    st->bind(27, cut(r.RESERVE1, dictionary::width::kAttribute))
        .bind(28, cut(r.RESERVE2, dictionary::width::kAttribute));
    st->bind(29, cut(r.RESERVE3, dictionary::width::kAttribute));
    return impl_->run(*st, SiblingFile::Inspection, "insert");
}

// work runs inside BEGIN IMMEDIATE. If work fails, or COMMIT fails, the transaction is rolled back
// and that failure is returned. If BEGIN itself fails, work never runs.
Status Database::transaction(const std::function<Status()>& work) {
    if (auto s = impl_->c.exec("BEGIN IMMEDIATE"); !s) return s;
    Status result = work();
    if (result) result = impl_->c.exec("COMMIT");
    if (!result) (void)impl_->c.exec("ROLLBACK");
    return result;
}

}  // namespace dictionary::sibling
