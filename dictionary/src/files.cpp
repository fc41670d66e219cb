#include "dictionary/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/sqlite.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "schema.h"

namespace fs = std::filesystem;

namespace dictionary {
namespace {

using schema::FileType;

Error notOurs(const fs::path& path, const FileType& type, const std::string& why) {
    return Error{ErrorCode::NotOurFile,
                 type.label,
                 {},
                 path.string() + " is not a " + type.kind + " database" + type.owner + " (" + why +
                     "); the file was left untouched"};
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

}  // namespace

const char* kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Persons:
            return "persons";
        case FileKind::Inspection:
            return "inspection";
        case FileKind::Diagnosis:
            return "diagnosis";
        case FileKind::Mkb10:
            return "mkb10";
        case FileKind::City:
            return "city";
        case FileKind::Knowledge:
            return "knowledge";
    }
    return "";
}

const char* tableLabel(FileKind kind) {
    switch (kind) {
        case FileKind::Persons:
            return "Persons";
        case FileKind::Inspection:
            return "Inspection";
        case FileKind::Diagnosis:
            return "Diagnosis";
        case FileKind::Mkb10:
            return "Mkb10";
        case FileKind::City:
            return "City";
        case FileKind::Knowledge:
            return "Korvan_I";
    }
    return "";
}

TablePaths tablePaths(std::string_view workDir, std::string_view workDir1) {
    const fs::path data(std::string(platform::text::clip(workDir)));
    const fs::path kb(std::string(platform::text::clip(workDir1)));
    return {data / "Persons.db", data / "Diagnosis.db", data / "Korvan.db",
            kb / "Mkb10.db",     kb / "City.db",        kb / "Korvan_I.db"};
}

fs::path pickListPath(std::string_view workDir1, std::string_view fileName) {
    return fs::path(std::string(platform::text::clip(workDir1))) /
           std::string(platform::text::clip(fileName));
}

namespace {

Error damaged(const fs::path& path, const FileType& type, const std::string& why) {
    return Error{ErrorCode::Damaged,
                 type.label,
                 {},
                 path.string() + " is a damaged " + type.kind + " database (" + why +
                     "); the file was left untouched"};
}

Error locked(const fs::path& path, const FileType& type, const OpenOptions& options) {
    return Error{ErrorCode::Busy,
                 type.label,
                 {},
                 path.string() + " is locked by another program (waited " +
                     std::to_string(options.lockWait.count()) + " ms)"};
}

// What a failed read of a file whose header is ours means: a lock, damage, or (anything
// else) a file of another program.
Error readFailure(const fs::path& path, const FileType& type, const OpenOptions& options,
                  const Error& e) {
    if (e.code == ErrorCode::Busy) return locked(path, type, options);
    if (e.code == ErrorCode::Damaged) return damaged(path, type, e.message);
    return notOurs(path, type, e.message);
}

}  // namespace

Status schema::checkFile(const fs::path& path, const FileType& type, const OpenOptions& options,
                         bool quickCheck) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        return Error{ErrorCode::FileMissing, type.label, {}, path.string() + " not found"};
    }
    if (!fs::is_regular_file(status)) return notOurs(path, type, "not a regular file");

    // The 100-byte database header: magic text, then the application id at offset 68.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Error{ErrorCode::Io, type.label, {}, path.string() + ": " + std::strerror(errno)};
    }
    std::array<unsigned char, 100> header{};
    const ssize_t n = ::read(fd, header.data(), header.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(header.size())) return notOurs(path, type, "too short");
    if (std::memcmp(header.data(), "SQLite format 3\0", 16) != 0) {
        return notOurs(path, type, "not an SQLite database");
    }
    if (bigEndian32(header.data() + 68) != static_cast<std::uint32_t>(type.applicationId)) {
        return notOurs(path, type, "another application's database");
    }

    // Read-write when allowed (and the file is not another product's), so that a transaction
    // cut short by a crash is rolled back from its journal before the kind is read (the header
    // already says the file is ours). From here on a failure is a lock or damage unless the
    // file lacks what ours hold.
    sql::Connection c;
    if (type.checkReadOnly || !c.open(path.string(), SQLITE_OPEN_READWRITE)) {
        if (auto r = c.open(path.string(), SQLITE_OPEN_READONLY); !r) {
            return readFailure(path, type, options, r.error());
        }
    }
    sqlite3_busy_timeout(c.handle(), int(options.lockWait.count()));
    auto st = c.prepare(std::string("SELECT kind, version FROM ") + type.metaTable);
    if (!st) {
        if (st.error().code == ErrorCode::Busy || st.error().code == ErrorCode::Damaged) {
            return readFailure(path, type, options, st.error());
        }
        return notOurs(path, type, "no kind recorded");
    }
    const int rc = st->step();
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE) return notOurs(path, type, "no kind recorded");
        return readFailure(path, type, options, c.lastError(type.label, "read its kind"));
    }
    const std::string storedKind = st->text(0);
    const int version = st->i32(1);
    st = sql::Statement();
    if (storedKind != type.kind) return notOurs(path, type, "it holds " + storedKind);
    if (version > kVersion) {
        return notOurs(path, type, "written by a newer version (" + std::to_string(version) + ")");
    }
    if (!quickCheck) return {};

    // The analysis BLOBs are most of an examination file's pages (781,025 bytes each): checking
    // them would read gigabytes at every start. Their table is left out; a damaged BLOB page is
    // still reported as damage when that examination is read.
    auto tables = c.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'inspection_blob' "
        "ORDER BY name");
    if (!tables) return readFailure(path, type, options, tables.error());
    std::vector<std::string> names;
    for (int rc = tables->step(); rc == SQLITE_ROW; rc = tables->step()) {
        names.push_back(tables->text(0));
    }
    tables = sql::Statement();
    for (const std::string& table : names) {
        auto qc = c.prepare("PRAGMA quick_check(\"" + table + "\")");
        if (!qc) return readFailure(path, type, options, qc.error());
        const int qrc = qc->step();
        if (qrc != SQLITE_ROW) {
            const Error e = c.lastError(type.label, "quick check");
            // Any failure of the check itself other than a lock means pages it could not read.
            if (e.code == ErrorCode::Busy) return locked(path, type, options);
            return damaged(path, type, e.message);
        }
        const std::string verdict = qc->text(0);
        if (verdict != "ok") return damaged(path, type, verdict);
    }
    return {};
}

Status checkDatabaseFile(const fs::path& path, FileKind kind, const OpenOptions& options) {
    return schema::checkFile(path, schema::fileType(kind), options, /*quickCheck=*/false);
}

Status checkDatabaseIntegrity(const fs::path& path, FileKind kind, const OpenOptions& options) {
    return schema::checkFile(path, schema::fileType(kind), options, /*quickCheck=*/true);
}

Status createDatabaseFile(const fs::path& path, FileKind kind) {
    return schema::createFile(path, schema::fileType(kind));
}

Status schema::createFile(const fs::path& path, const FileType& type) {
    // Built in a new file of our own beside the target (never a file or a link that was there),
    // then linked into place: link() fails when the target exists, so a file that appeared
    // meanwhile is never replaced.
    int err = 0;
    const std::optional<fs::path> created =
        platform::text::createTemporaryBeside(path, ".new", &err);
    if (!created) {
        return Error{
            ErrorCode::Io, type.label, {}, "create " + path.string() + ": " + std::strerror(err)};
    }
    const fs::path& tmp = *created;
    const auto fail = [&](const std::string& what) {
        std::error_code ec;
        fs::remove(tmp, ec);
        fs::path journal = tmp;
        journal += "-journal";
        fs::remove(journal, ec);
        return Error{ErrorCode::Io, type.label, {}, "create " + path.string() + ": " + what};
    };
    {
        sql::Connection c;
        if (auto s = c.open(tmp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !s) {
            return fail(s.error().message);
        }
        const std::string meta = type.metaTable;
        std::string script =
            "BEGIN;\nPRAGMA application_id = " + std::to_string(type.applicationId) + ";\n";
        if (type.userVersion) script += "PRAGMA user_version = " + std::to_string(kVersion) + ";\n";
        script += "CREATE TABLE " + meta + "(kind TEXT NOT NULL, version INTEGER NOT NULL);\n";
        script += "INSERT INTO " + meta + " VALUES('" + type.kind + "', " +
                  std::to_string(kVersion) + ");\n";
        script += type.ddl;
        script += "\nCOMMIT;";
        if (auto s = c.exec(script); !s) return fail(s.error().message);
    }
    if (const int err =
            platform::text::putInPlace(tmp, path, platform::text::Placement::KeepExisting)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        if (err == EEXIST) {
            return Error{ErrorCode::Io,
                         type.label,
                         {},
                         "create " + path.string() + ": a file of that name already exists"};
        }
        return Error{
            ErrorCode::Io, type.label, {}, "create " + path.string() + ": " + std::strerror(err)};
    }
    return {};
}

}  // namespace dictionary
