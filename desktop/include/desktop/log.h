#pragma once
// The technical log. The operator reads what went wrong in words of his work; the text of the
// engine underneath (SQLite's, the operating system's) goes here instead: one line per failure
// with the time, the table or file, the operation and that text, appended to the log file in
// the working folder and printed on stderr. Records travel through Qt's logging (category
// "korvan.failure"), so any thread may write them and Qt's own warnings land in the same file.

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "dictionary/result.h"

namespace desktop {

Q_DECLARE_LOGGING_CATEGORY(failureLog)

// One failure: the table label or file, what was being done, and the engine's text.
struct FailureRecord {
    std::string where, operation, detail;
    bool operator==(const FailureRecord&) const = default;
};

// A data-layer error as a record: its table, and the operation and engine text that its
// message ("Persons: insert: UNIQUE constraint failed: persons.an") carries after the table;
// a message that does not begin with the table is the detail as it stands.
FailureRecord failureRecord(const dictionary::Error& error);

// Writes the record to the log: "table Persons, operation insert: UNIQUE constraint ...".
void logFailure(const FailureRecord& record);
void logFailure(const dictionary::Error& error);

// The line of one message in the log file: local time to the second, the category, the text.
QString logLine(const QDateTime& time, const char* category, const QString& message);

// While it lives, every message of the program from warnings up, and every failure record,
// is appended to the file (created when missing) and printed on stderr, one line each. The
// file is opened for each line only, so it is never held open. Only a regular file of that
// name takes the lines: a link there is not followed, a FIFO or a device is skipped (stderr
// still has the line). A file that cannot be opened for writing (a working folder on a
// read-only share) is named once on stderr with the reason. The handler it replaced comes
// back when it goes. One lives at a time (the program entry owns it).
class LogFile {
  public:
    explicit LogFile(std::filesystem::path path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void write(const QString& line) const;

    std::filesystem::path path_;
    QtMessageHandler previous_;
    mutable bool toldUnwritable_ = false;  // under the handler's lock
};

}  // namespace desktop
