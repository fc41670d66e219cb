#pragma once
// Where the tables live and how their files are told apart from anything else. Each record
// file is one SQLite database with the base name of the original file and the extension .db:
// the patient-data folder holds Persons.db, Korvan.db (examinations) and Diagnosis.db, the
// knowledge-base folder Mkb10.db, City.db and Korvan_I.db (the six interpretation tables).
// A database of ours carries our application id and names its kind; any other file in its
// place is reported and never written, overwritten or recreated.

#include <chrono>
#include <filesystem>
#include <string_view>

#include "dictionary/result.h"

namespace dictionary {

enum class FileKind { Persons, Inspection, Diagnosis, Mkb10, City, Knowledge };

// The kind's name as stored in the file and used in messages ("persons", ...).
const char* kindName(FileKind kind);
// The table label under which errors of that file are reported ("Persons", ...).
const char* tableLabel(FileKind kind);

struct TablePaths {
    std::filesystem::path persons;     // WorkDir/Persons.db
    std::filesystem::path diagnosis;   // WorkDir/Diagnosis.db
    std::filesystem::path inspection;  // WorkDir/Korvan.db
    std::filesystem::path mkb10;       // WorkDir1/Mkb10.db
    std::filesystem::path city;        // WorkDir1/City.db
    std::filesystem::path knowledge;   // WorkDir1/Korvan_I.db
    bool operator==(const TablePaths&) const = default;
};

// The paths from the two data folders (trailing blanks of the folders ignored).
TablePaths tablePaths(std::string_view workDir, std::string_view workDir1);
// A pick list of the knowledge-base folder ("Theme.txt", "doctor.txt", ...).
std::filesystem::path pickListPath(std::string_view workDir1, std::string_view fileName);

// How a connection meets another workstation: it waits up to `lockWait` (the lock-recovery
// time) for a lock to go before it reports the file Busy.
struct OpenOptions {
    std::chrono::milliseconds lockWait{10000};
};

// Ok when the file is a database of ours of that kind; FileMissing when absent; Busy when
// another program keeps it locked longer than the lock wait; Damaged when it is ours (by its
// header) but its first pages cannot be read; NotOurFile (with the reason) otherwise. Reads
// the file, never writes it (a transaction cut short by a crash is rolled back from its
// journal, as any connection would).
Status checkDatabaseFile(const std::filesystem::path& path, FileKind kind,
                         const OpenOptions& options = {});
// checkDatabaseFile, then SQLite's quick check of every page: Damaged when a page is bad, so
// that it is found before it is read as data.
Status checkDatabaseIntegrity(const std::filesystem::path& path, FileKind kind,
                              const OpenOptions& options = {});

// Creates an empty database of that kind. The file appears complete or not at all, and an
// existing file (of any content) is never replaced: that is reported as an error.
Status createDatabaseFile(const std::filesystem::path& path, FileKind kind);

}  // namespace dictionary
