#pragma once
// Outcomes of data-dictionary operations. A failure carries a code the windows can turn into
// their own message, the table label and key concerned, and a technical message naming the
// operation and file. "Not found" is not a failure: fetches return an empty optional.

#include <string>

#include "platform/result.h"

namespace dictionary {

enum class ErrorCode {
    DuplicateKey,   // a unique key already holds that value (key names it)
    NotOurFile,     // a file in a data folder is not a database of ours; it was left untouched
    FileMissing,    // a file that is never created by the program (knowledge base) is absent
    FolderMissing,  // the data folder does not exist
    ReadOnly,       // the table is read-only here (knowledge base, ICD-10 catalogue), or its
                    // file or folder cannot be written
    Busy,           // another program held the file locked longer than the lock-recovery time
    Damaged,        // a database of ours with a damaged page; it was left untouched
    BadBlob,        // the analysis BLOB is not the stored 781,025-byte layout
    InvalidValue,   // a value that the table cannot hold
    NoRecord,       // the record to change or delete is gone
    Io,             // the operating system or the database engine failed
};

struct Error {
    ErrorCode code = ErrorCode::Io;
    std::string table;    // label: "Persons", "Inspection", ...
    std::string key;      // key label for DuplicateKey: "PERS:KEY2", ...
    std::string message;  // technical text for logs and detail views
};

template <class T>
using Result = platform::Result<T, Error>;
using Status = Result<void>;

}  // namespace dictionary
