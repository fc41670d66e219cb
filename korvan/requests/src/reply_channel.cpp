/*
 * Carries one reply message over a local socket named after a numeric handle. sendReply connects,
 * checks that the listening process runs as the same user, writes a fixed-size message and waits,
 * within a time limit, until all of it is written. On the other end, ReplyListener accepts
 * connections only from the same user, gathers each connection's bytes until it disconnects and
 * keeps the first message that decodes. A message holds two little-endian 32-bit words at offsets
 * 0 and 4 (wParam and the record's byte count), followed by the import-group record.
 */
#include "korvan/requests/reply_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstring>

namespace korvan::requests {
namespace {

// A sender that goes on writing past one message is not ours; its bytes are not kept.
constexpr qsizetype kMostBytesKept = 64 * 1024;

// Least significant byte first: 0x01020304 is stored as bytes 04 03 02 01.
void put32(QByteArray& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[qsizetype(at) + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint32_t get32(const QByteArray& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[qsizetype(at) + i])) << (8 * i);
    return v;
}

}  // namespace

QString replySocketName(std::int32_t handle) {
    return QStringLiteral("korvan-reply-%1").arg(handle);
}

QByteArray encodeReply(std::uint32_t wParam, const dict::ImportGroup& group) {
    // Zero-filled, so any byte that is not written below stays zero.
    QByteArray m(qsizetype(kReplyMessageBytes), '\0');
    put32(m, 0, wParam);
    put32(m, 4, std::uint32_t(dict::kImportGroupBytes));
    std::array<std::uint8_t, dict::kImportGroupBytes> record{};
    dict::writeBytes(group, record);
    std::memcpy(m.data() + kReplyHeaderBytes, record.data(), record.size());
    return m;
}

std::optional<dict::ImportGroup> ReceivedReply::group() const {
    // Only an exact match yields a group: the declared size and the bytes actually received after
    // the header must both equal the record size. A truncated or padded message gives nullopt.
    if (declaredBytes != dict::kImportGroupBytes || record.size() != qsizetype(declaredBytes))
        return std::nullopt;
    return dict::readImportGroup(std::span<const std::uint8_t, dict::kImportGroupBytes>(
        reinterpret_cast<const std::uint8_t*>(record.constData()), dict::kImportGroupBytes));
}

std::optional<ReceivedReply> decodeReply(const QByteArray& message) {
    // Only the header length is checked here. A header-only message decodes with an empty record,
    // and group() rejects it later.
    if (message.size() < qsizetype(kReplyHeaderBytes)) return std::nullopt;
    ReceivedReply r;
    r.wParam = get32(message, 0);
    r.declaredBytes = get32(message, 4);
    r.record = message.mid(qsizetype(kReplyHeaderBytes));
    return r;
}

bool peerIsThisUser(qintptr socketDescriptor) {
    // SO_PEERCRED gives the credentials of the process on the other end. Any failure to read them
    // counts as a different user.
    if (socketDescriptor < 0) return false;
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

SendOutcome sendReply(std::int32_t handle, std::uint32_t wParam, const dict::ImportGroup& group,
                      std::chrono::milliseconds limit) {
    const QString name = replySocketName(handle);
    QElapsedTimer clock;
    clock.start();
    // Never 0 or -1: Qt waits forever for -1 and some waits treat 0 as "do not wait at all".
    const auto left = [&]() -> int {
        // With a limit of 500 ms: 480 ms elapsed leaves 20, and 600 ms elapsed still gives 1.
        return int(std::max<qint64>(1, qint64(limit.count()) - clock.elapsed()));
    };
    const auto expired = [&] { return clock.elapsed() >= qint64(limit.count()); };
    const auto failed = [&](const QString& what) {
        return SendOutcome{false, (QStringLiteral("reply to %1: ").arg(name) + what).toStdString()};
    };

    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    // connectToServer may already have connected by the time it returns, in which case there is no
    // wait.
    if (socket.state() != QLocalSocket::ConnectedState && !socket.waitForConnected(left()))
        return failed(QStringLiteral("no connection (%1)").arg(socket.errorString()));
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return failed(QStringLiteral("the listening process belongs to another user"));
    }
    const QByteArray message = encodeReply(wParam, group);
    // A partial write counts as a failure as well.
    if (socket.write(message) != message.size()) {
        socket.abort();
        return failed(QStringLiteral("not written (%1)").arg(socket.errorString()));
    }
    // waitForBytesWritten can return after writing only part, hence the loop. expired ends it once
    // the limit is spent, since left() never goes below 1.
    while (socket.bytesToWrite() > 0) {
        if (expired() || !socket.waitForBytesWritten(left())) {
            socket.abort();
            return failed(QStringLiteral("the caller did not take it in time (%1)")
                              .arg(socket.errorString()));
        }
    }
    socket.disconnectFromServer();
    // If the disconnect cannot complete at once, abort drops the connection. The message has
    // already been written in full by this point.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.abort();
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
    const QString name = replySocketName(handle_);
    // UserAccessOption restricts the socket file to the current user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file of this name can only be a dead listener's: the handle is ours.
    QLocalServer::removeServer(name);
    if (server_.listen(name)) return true;
    if (problem) *problem = server_.errorString();
    return false;
}

void ReplyListener::close() {
    if (server_.isListening()) server_.close();
    // The map is moved out and emptied first. If abort emits signals, readFrom and finish then
    // find nothing, and disconnect(this) has already cut the lambdas.
    auto open = std::move(pending_);
    pending_.clear();
    for (auto& [socket, bytes] : open) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void ReplyListener::accept() {
    // Drains every queued connection on each signal.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Inserts an empty buffer for the socket, which marks it as one being read.
        pending_[socket];
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        // Bytes that arrived before the signals were connected are read now. A peer that has
        // already disconnected is finished here, because its disconnected signal may have passed.
        readFrom(socket);
        if (socket->state() == QLocalSocket::UnconnectedState) finish(socket);
    }
}

void ReplyListener::readFrom(QLocalSocket* socket) {
    auto it = pending_.find(socket);
    if (it == pending_.end()) return;
    const QByteArray more = socket->readAll();
    // Example: 60 KiB held plus 8 KiB more exceeds 64 KiB, so the connection is dropped and
    // nothing from it is decoded.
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
    // Picks up bytes that were still buffered when the peer disconnected.
    it->second += socket->readAll();
    // Copied before erase, which destroys the stored buffer.
    const QByteArray message = it->second;
    pending_.erase(it);
    socket->deleteLater();
    if (reply_) return;  // sent once: later messages are not the reply
    // A message too short for the header is dropped, and the listener goes on waiting.
    if (auto r = decodeReply(message)) {
        reply_ = std::move(r);
        emit replyArrived();
    }
}

// Runs a nested event loop, so accept, readFrom and finish can run on this thread while it waits.
// It returns false if ms pass without a reply. A negative ms is treated as 0.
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
