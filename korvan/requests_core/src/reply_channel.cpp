#include "korvan/requests_core/reply_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstring>

namespace korvan::requests {
namespace {

constexpr const char* kClosedUntaken = "the caller closed the connection without taking it";

// A sender that goes on writing past one message is not ours; its bytes are not kept.
constexpr qsizetype kMostBytesKept = 64 * 1024;

void put32(QByteArray& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[qsizetype(at) + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t get32(const QByteArray& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[qsizetype(at) + i])) << (8 * i);
    return v;
}

// Why `folder` may not hold the sockets (empty when it may): it must be a folder itself, not a
// link, of this user, and closed to everyone else, so that no other user can put a socket of
// our name in it.
QString unsafeFolder(const QString& folder) {
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
    if (st.st_uid != ::geteuid()) return QStringLiteral("%1 belongs to another user").arg(folder);
    if ((st.st_mode & 077) != 0) return QStringLiteral("%1 is open to other users").arg(folder);
    return {};
}

// After the whole message: our side is closed for writing, and the caller closes its own once
// it has taken everything. Closing with bytes untaken resets the connection instead.
// `left` gives the milliseconds left, 0 once the time is up.
QString awaitTaken(int fd, const std::function<int()>& left) {
    if (::shutdown(fd, SHUT_WR) != 0) {
        return QStringLiteral("not closed (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    while (true) {
        pollfd p{fd, POLLIN, 0};
        const int wait = left();
        const int ready = wait > 0 ? ::poll(&p, 1, wait) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return QStringLiteral("the caller did not take it in time");
        char scrap[256];
        const ssize_t n = ::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT);
        if (n == 0) return {};
        if (n > 0) continue;  // not part of the exchange: passed over
        if (errno == EINTR || errno == EAGAIN) continue;
        if (errno == ECONNRESET || errno == EPIPE) return QString::fromLatin1(kClosedUntaken);
        return QStringLiteral("not confirmed (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// The user and process at the other end of a connected local socket, as the system tells them.
std::optional<ucred> peerOf(qintptr socketDescriptor) {
    if (socketDescriptor < 0) return std::nullopt;
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return std::nullopt;
    return cred;
}

}  // namespace

QString replySocketName(std::int32_t handle) {
    return QStringLiteral("korvan-reply-%1").arg(handle);
}

std::optional<QString> replyFolder(bool create, QString* problem) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && unsafeFolder(runtime).isEmpty()) {
        return QDir::cleanPath(runtime);
    }
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("korvan-%1").arg(::geteuid()));
    if (create && ::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        if (problem) {
            *problem =
                QStringLiteral("%1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return std::nullopt;
    }
    if (const QString why = unsafeFolder(own); !why.isEmpty()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    return own;
}

std::optional<QString> replySocketPath(std::int32_t handle, bool create, QString* problem) {
    const auto folder = replyFolder(create, problem);
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(replySocketName(handle));
}

QByteArray encodeReply(std::uint32_t wParam, const dictionary::ImportGroup& group) {
    QByteArray m(qsizetype(kReplyMessageBytes), '\0');
    put32(m, 0, wParam);
    put32(m, 4, std::uint32_t(dictionary::kImportGroupBytes));
    std::array<std::uint8_t, dictionary::kImportGroupBytes> record{};
    dictionary::writeBytes(group, record);
    std::memcpy(m.data() + kReplyHeaderBytes, record.data(), record.size());
    return m;
}

std::optional<dictionary::ImportGroup> ReceivedReply::group() const {
    if (declaredBytes != dictionary::kImportGroupBytes || record.size() != qsizetype(declaredBytes))
        return std::nullopt;
    return dictionary::readImportGroup(std::span<const std::uint8_t, dictionary::kImportGroupBytes>(
        reinterpret_cast<const std::uint8_t*>(record.constData()), dictionary::kImportGroupBytes));
}

std::optional<ReceivedReply> decodeReply(const QByteArray& message) {
    if (message.size() < qsizetype(kReplyHeaderBytes)) return std::nullopt;
    ReceivedReply r;
    r.wParam = get32(message, 0);
    r.declaredBytes = get32(message, 4);
    r.record = message.mid(qsizetype(kReplyHeaderBytes));
    return r;
}

bool peerIsThisUser(qintptr socketDescriptor) {
    const auto peer = peerOf(socketDescriptor);
    return peer && peer->uid == ::geteuid();
}

SendOutcome sendReply(std::int32_t handle, std::uint32_t wParam,
                      const dictionary::ImportGroup& group, std::chrono::milliseconds limit) {
    const QString name = replySocketName(handle);
    QElapsedTimer clock;
    clock.start();
    // Never 0 or -1: Qt waits forever for -1 and some waits treat 0 as "do not wait at all".
    const auto left = [&]() -> int {
        return int(std::max<qint64>(1, qint64(limit.count()) - clock.elapsed()));
    };
    const auto expired = [&] { return clock.elapsed() >= qint64(limit.count()); };
    const auto failed = [&](const QString& what) {
        return SendOutcome{false, (QStringLiteral("reply to %1: ").arg(name) + what).toStdString()};
    };

    QString unusable;
    const auto path = replySocketPath(handle, false, &unusable);
    if (!path) return failed(QStringLiteral("no folder for it (%1)").arg(unusable));
    QLocalSocket socket;
    socket.connectToServer(*path, QIODevice::WriteOnly);
    if (socket.state() != QLocalSocket::ConnectedState && !socket.waitForConnected(left()))
        return failed(QStringLiteral("no connection (%1)").arg(socket.errorString()));
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return failed(QStringLiteral("the listening process belongs to another user"));
    }
    const QByteArray message = encodeReply(wParam, group);
    if (socket.write(message) != message.size()) {
        socket.abort();
        return failed(QStringLiteral("not written (%1)").arg(socket.errorString()));
    }
    while (socket.bytesToWrite() > 0) {
        if (expired() || !socket.waitForBytesWritten(left())) {
            const bool closed = socket.error() == QLocalSocket::PeerClosedError;
            const QString why = socket.errorString();
            socket.abort();
            if (closed) return failed(QString::fromLatin1(kClosedUntaken));
            return failed(QStringLiteral("the caller did not take it in time (%1)").arg(why));
        }
    }
    // Written is not taken: a caller that accepts and closes at once loses what the system
    // holds for it, and only its close, after it read everything, says it has the reply.
    const QString notTaken = awaitTaken(int(socket.socketDescriptor()), [&] {
        return int(std::max<qint64>(0, qint64(limit.count()) - clock.elapsed()));
    });
    socket.abort();
    if (!notTaken.isEmpty()) return failed(notTaken);
    return {true, {}};
}

ReplyListener::ReplyListener(std::int32_t handle, QObject* parent)
    : QObject(parent), handle_(handle) {
    connect(&server_, &QLocalServer::newConnection, this, &ReplyListener::accept);
}

ReplyListener::~ReplyListener() {
    close();
}

bool ReplyListener::listen(QString* problem) {
    const auto path = replySocketPath(handle_, true, problem);
    if (!path) return false;
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file of this name can only be a dead listener's: the handle is ours, and the
    // folder is closed to other users.
    QLocalServer::removeServer(*path);
    if (server_.listen(*path)) return true;
    if (problem) *problem = server_.errorString();
    return false;
}

void ReplyListener::close() {
    if (server_.isListening()) server_.close();
    auto open = std::move(pending_);
    pending_.clear();
    for (auto& [socket, bytes] : open) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void ReplyListener::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        const auto peer = peerOf(socket->socketDescriptor());
        if (!peer || peer->uid != ::geteuid() || (onlyFrom_ != 0 && peer->pid != onlyFrom_)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        pending_[socket];
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        readFrom(socket);
        if (socket->state() == QLocalSocket::UnconnectedState) finish(socket);
    }
}

void ReplyListener::readFrom(QLocalSocket* socket) {
    auto it = pending_.find(socket);
    if (it == pending_.end()) return;
    const QByteArray more = socket->readAll();
    if (it->second.size() + more.size() > kMostBytesKept) {
        pending_.erase(it);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    it->second += more;
}

void ReplyListener::finish(QLocalSocket* socket) {
    auto it = pending_.find(socket);
    if (it == pending_.end()) return;
    it->second += socket->readAll();
    const QByteArray message = it->second;
    pending_.erase(it);
    socket->deleteLater();
    if (reply_) return;  // sent once: later messages are not the reply
    // Only a whole record as announced is the reply (group() reads nothing else): a shorter or
    // longer message (another process's, or one cut off) neither counts nor hides the real one.
    auto r = decodeReply(message);
    if (r && r->group()) {
        reply_ = std::move(r);
        emit replyArrived();
    }
}

bool ReplyListener::waitForReply(int ms) {
    if (reply_) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &ReplyListener::replyArrived, &loop, &QEventLoop::quit);
    timer.start(std::max(0, ms));
    loop.exec();
    return bool(reply_);
}

}  // namespace korvan::requests
