#pragma once
// The data dictionary: one Session is one database connection, owned by one window (or one
// worker) at a time; a window session opens its own. Through it the table objects insert,
// change, delete, fetch by key and read ordered, ranged pages. Every write runs in a
// transaction (the caller's, when one is open, else its own), and the relations cascade
// inside it: deleting a patient deletes his diagnoses and examinations, changing his number
// changes theirs, and a crash in the middle leaves either all of it or none.
//
// Lists never load memos of other rows or any BLOB: pages carry the fields lists show, and
// the search reads the examination indices stored beside the BLOB.

#include <memory>
#include <optional>

#include "dictionary/files.h"
#include "dictionary/inspections.h"
#include "dictionary/persons.h"
#include "dictionary/result.h"
#include "dictionary/tables.h"

namespace dictionary {

namespace sql {
class Connection;
}

class Session;

// A transaction over every file of the session: rolled back unless committed. Writes made
// through the table objects while it is open join it.
class Transaction {
  public:
    Transaction(Transaction&& o) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();
    Status commit();
    void rollback();

  private:
    friend class Session;
    explicit Transaction(Session* s) : session_(s) {}
    Session* session_;
};

class Session {
  public:
    // Opens the tables of both folders. The patient-data files are created when missing
    // (the folder must exist); City.db likewise in the knowledge-base folder. Mkb10.db and
    // Korvan_I.db are opened read-only; when one is missing or unusable the session still
    // opens and its tables report the problem when used. A file that is not a database of
    // ours fails the open (patient data) or its tables (knowledge base), untouched; so does a
    // file that another program keeps locked longer than the lock wait (Busy), and an
    // existing patient-data file that SQLite's quick check finds damaged (Damaged). The open
    // may thus wait for the lock wait and read every page: windows run it off their thread.
    static Result<std::unique_ptr<Session>> open(const TablePaths& paths,
                                                 const OpenOptions& options = {});
    // Only the knowledge-base folder (ICD-10, cities read-only, interpretation tables), for
    // tools and report programs that read nothing else.
    static Result<std::unique_ptr<Session>> openKnowledge(const TablePaths& paths,
                                                          const OpenOptions& options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Persons persons() { return Persons(this); }
    Inspections inspections() { return Inspections(this); }
    Diagnoses diagnoses() { return Diagnoses(this); }
    Cities cities() { return Cities(this); }
    Mkb10Catalogue mkb10() { return Mkb10Catalogue(this); }
    KnowledgeBase knowledge() { return KnowledgeBase(this); }

    // Begins a transaction over every file (waits up to the lock-recovery time for other
    // writers).
    Result<Transaction> begin();

    // Whether the patient-data files can be written: ReadOnly, naming the file or its folder,
    // when SQLite could open a file for reading only or the folder takes no journal. A file
    // opened read-only is opened again first (as before every write), so a folder made
    // writable since the session opened answers Ok.
    Status checkWriteAccess();
    // Opens the connection again when SQLite opened a patient-data file for reading only (the
    // file or its folder could not be written then) and it can be written now; every write
    // outside a transaction does this first, so a save refused for a read-only folder succeeds
    // once the folder is writable, without a new session. Nothing happens inside a
    // transaction.
    void regainWriting();

    // The problem of a knowledge-base file, if any (for a status line at opening).
    const std::optional<Error>& problem(FileKind kind) const;

    // The files it was opened on (a worker opens its own session on them).
    const TablePaths& paths() const { return paths_; }

    sql::Connection& connection() { return *db_; }
    // False for a knowledge-only session: its patient tables report an error.
    bool hasPatientData() const { return patientData_; }

  private:
    Session();
    friend class Transaction;
    std::unique_ptr<sql::Connection> db_;
    std::optional<Error> problems_[6];
    TablePaths paths_;
    OpenOptions options_;
    bool patientData_ = false;
};

}  // namespace dictionary
