#pragma once
// The reply to a calling program. The caller listens on a local socket named after the
// handle it wrote into the request ("korvan-reply-<Handle>" in the temporary folder, open to
// its own user only); when the frame closes the program connects, checks that the listener
// runs as the same user, and sends one message: the wParam (4 bytes), the record's length (4
// bytes, 5,440) and the record, little-endian. Every step has a time limit, so a caller that
// is gone, hung or slow never holds the program's exit.

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/import_group.h"

class QLocalSocket;

namespace korvan::requests {

inline constexpr std::size_t kReplyHeaderBytes = 8;
inline constexpr std::size_t kReplyMessageBytes = kReplyHeaderBytes + dict::kImportGroupBytes;
// How long the closing frame may spend on the reply at most.
inline constexpr std::chrono::milliseconds kReplyTimeLimit{5000};

// "korvan-reply-<handle>".
QString replySocketName(std::int32_t handle);

// The message: wParam, the record's length, the record's bytes.
QByteArray encodeReply(std::uint32_t wParam, const dict::ImportGroup& group);

struct ReceivedReply {
    std::uint32_t wParam = 0;
    std::uint32_t declaredBytes = 0;  // the length the sender announced
    QByteArray record;                // the record's bytes as they arrived
    // The record read back, when exactly 5,440 bytes arrived as announced.
    std::optional<dict::ImportGroup> group() const;
};
// A message as it arrived (the sender closed after it); nullopt when not even its header came.
std::optional<ReceivedReply> decodeReply(const QByteArray& message);

struct SendOutcome {
    bool delivered = false;
    std::string problem;  // why not, for the log
};
// Connects to the caller's socket, checks its owner and sends the message, all within `limit`.
SendOutcome sendReply(std::int32_t handle, std::uint32_t wParam, const dict::ImportGroup& group,
                      std::chrono::milliseconds limit = kReplyTimeLimit);

// True when the process at the other end of the connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// The caller's end: listens on the socket of a handle and keeps the first whole message that a
// process of this user sends. Works with the event loop of the thread it lives on.
class ReplyListener final : public QObject {
    Q_OBJECT
  public:
    explicit ReplyListener(std::int32_t handle, QObject* parent = nullptr);
    ~ReplyListener() override;

    // Starts listening (a socket left behind by a dead listener of the same name is removed
    // first); false with the reason when it cannot.
    bool listen(QString* problem = nullptr);
    // Stops listening and removes the socket: a sender from now on finds nobody.
    void close();
    bool isListening() const { return server_.isListening(); }
    QString fullServerName() const { return server_.fullServerName(); }

    const std::optional<ReceivedReply>& reply() const { return reply_; }
    // Runs the event loop until a reply has arrived or `ms` have passed; true when it has.
    bool waitForReply(int ms);

  signals:
    void replyArrived();

  private:
    void accept();
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket);

    std::int32_t handle_;
    QLocalServer server_;
    std::map<QLocalSocket*, QByteArray> pending_;
    std::optional<ReceivedReply> reply_;
};

}  // namespace korvan::requests
