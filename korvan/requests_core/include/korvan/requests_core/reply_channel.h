#pragma once
// The reply to a calling program. The caller listens on a local socket named after the
// handle it wrote into the request ("korvan-reply-<Handle>" in the user's own runtime folder,
// where no other user can create a file, see replyFolder); when the frame closes the program
// connects, checks that the listener runs as the same user, sends one message: the wParam (4
// bytes), the record's length (4 bytes, 5,440) and the record, little-endian, and closes its
// side; the caller takes the message and closes its own, which tells the program that the
// reply arrived. Every step has a time limit, so a caller that is gone, hung or slow never
// holds the program's exit.

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/import_group.h"

class QLocalSocket;

namespace korvan::requests {

inline constexpr std::size_t kReplyHeaderBytes = 8;
inline constexpr std::size_t kReplyMessageBytes = kReplyHeaderBytes + dictionary::kImportGroupBytes;
// How long the closing frame may spend on the reply at most.
inline constexpr std::chrono::milliseconds kReplyTimeLimit{5000};

// "korvan-reply-<handle>".
QString replySocketName(std::int32_t handle);

// The folder of the reply sockets: $XDG_RUNTIME_DIR when it is a folder of this user that no
// one else may enter, else "korvan-<uid>" in the temporary folder ($TMPDIR, else /tmp), made
// for this user alone (0700) when `create` and missing. Nothing, with the reason, when that
// folder is missing, is not a folder (a link), belongs to another user or is open to others.
std::optional<QString> replyFolder(bool create, QString* problem = nullptr);
// The socket of a handle in that folder.
std::optional<QString> replySocketPath(std::int32_t handle, bool create,
                                       QString* problem = nullptr);

// The message: wParam, the record's length, the record's bytes.
QByteArray encodeReply(std::uint32_t wParam, const dictionary::ImportGroup& group);

struct ReceivedReply {
    std::uint32_t wParam = 0;
    std::uint32_t declaredBytes = 0;  // the length the sender announced
    QByteArray record;                // the record's bytes as they arrived
    // The record read back, when exactly 5,440 bytes arrived as announced.
    std::optional<dictionary::ImportGroup> group() const;
};
// A message as it arrived (the sender closed after it); nullopt when not even its header came.
std::optional<ReceivedReply> decodeReply(const QByteArray& message);

struct SendOutcome {
    bool delivered = false;
    std::string problem;  // why not, for the log
};
// Connects to the caller's socket, checks its owner, sends the message and waits for the
// caller to close its side having taken it, all within `limit`. A caller that closes without
// taking the whole message (or does not close within the limit) is a failure.
SendOutcome sendReply(std::int32_t handle, std::uint32_t wParam,
                      const dictionary::ImportGroup& group,
                      std::chrono::milliseconds limit = kReplyTimeLimit);

// True when the process at the other end of the connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// The caller's end: listens on the socket of a handle and keeps the first well-formed message
// (a whole record of 5,440 bytes, as announced) that a process of this user sends, or only
// the one process set by acceptOnlyFrom. Works with the event loop of the thread it lives on.
class ReplyListener final : public QObject {
    Q_OBJECT
  public:
    explicit ReplyListener(std::int32_t handle, QObject* parent = nullptr);
    ~ReplyListener() override;

    // Starts listening in replyFolder (a socket left behind by a dead listener of the same
    // name is removed first); false with the reason when it cannot.
    bool listen(QString* problem = nullptr);
    // From now on only connections of that process are taken (others are dropped unread).
    void acceptOnlyFrom(qint64 pid) { onlyFrom_ = pid; }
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
    qint64 onlyFrom_ = 0;  // 0: any process of this user
    QLocalServer server_;
    std::map<QLocalSocket*, QByteArray> pending_;
    std::optional<ReceivedReply> reply_;
};

}  // namespace korvan::requests
