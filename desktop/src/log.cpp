#include "desktop/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace desktop {

Q_LOGGING_CATEGORY(failureLog, "korvan.failure")

namespace {

// The handler is a plain function: the file it writes to is the one LogFile alive.
std::mutex gMutex;
const LogFile* gActive = nullptr;

std::string_view afterPrefix(std::string_view text, std::string_view prefix) {
    if (!prefix.empty() && text.size() > prefix.size() + 1 &&
        text.substr(0, prefix.size()) == prefix && text.substr(prefix.size(), 2) == ": ") {
        return text.substr(prefix.size() + 2);
    }
    return text;
}

}  // namespace

FailureRecord failureRecord(const dictionary::Error& error) {
    FailureRecord r;
    r.where = error.table;
    // The data layer writes "<table>: <operation>: <engine text>"; other texts stay whole.
    std::string_view rest = afterPrefix(error.message, error.table);
    const std::size_t colon = rest.find(": ");
    if (rest.size() != error.message.size() && colon != std::string_view::npos) {
        r.operation = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 2);
    }
    r.detail = std::string(rest);
    return r;
}

void logFailure(const FailureRecord& record) {
    QString text;
    if (!record.where.empty())
        text += QStringLiteral("table %1").arg(QString::fromStdString(record.where));
    if (!record.operation.empty()) {
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += QStringLiteral("operation %1").arg(QString::fromStdString(record.operation));
    }
    if (!text.isEmpty()) text += QStringLiteral(": ");
    text += QString::fromStdString(record.detail);
    qCWarning(failureLog).noquote() << text;
}

void logFailure(const dictionary::Error& error) {
    logFailure(failureRecord(error));
}

QString logLine(const QDateTime& time, const char* category, const QString& message) {
    return QStringLiteral("%1 %2: %3")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QString::fromUtf8(category),
             message);
}

LogFile::LogFile(std::filesystem::path path) : path_(std::move(path)) {
    std::lock_guard lock(gMutex);
    gActive = this;
    previous_ = qInstallMessageHandler(&LogFile::handle);
}

LogFile::~LogFile() {
    std::lock_guard lock(gMutex);
    qInstallMessageHandler(previous_);
    if (gActive == this) gActive = nullptr;
}

void LogFile::write(const QString& line) const {
    const QByteArray bytes = line.toUtf8() + '\n';
    // Appended to a regular file of that name only: a link there is not followed (the lines
    // would land in whatever file it points at), and a FIFO or a device is not waited for.
    const int fd = ::open(
        path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd < 0 && !toldUnwritable_) {
        // A working folder on a read-only share: stderr still gets every line; it says once
        // why the file does not.
        toldUnwritable_ = true;
        const QByteArray note = logLine(QDateTime::currentDateTime(), "korvan.log",
                                        QStringLiteral("the log file %1 cannot be written (%2); "
                                                       "the lines go to stderr only")
                                            .arg(QString::fromStdString(path_.string()),
                                                 QString::fromLocal8Bit(std::strerror(openError))))
                                    .toUtf8() +
                                '\n';
        std::fwrite(note.constData(), 1, std::size_t(note.size()), stderr);
    }
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n =
                    ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += n;
            }
        }
        ::close(fd);
    }
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void LogFile::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    std::lock_guard lock(gMutex);
    if (!gActive) return;
    if (type == QtDebugMsg || type == QtInfoMsg) {
        // Traces are not failures: they go where they went before.
        if (gActive->previous_) gActive->previous_(type, context, message);
        return;
    }
    gActive->write(logLine(QDateTime::currentDateTime(),
                           context.category ? context.category : "default", message));
}

}  // namespace desktop
