#pragma once
// A reply socket served by hand, for callers that misbehave: bound at a path and listening,
// with the address a sender connects to.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

namespace korvan::requests::testing {

struct RawSocket {
    int fd = -1;
    sockaddr_un address{};
    bool connect(int client) const {
        return ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
};

// Listening at `path` with that backlog; a socket file left there is removed first.
inline RawSocket listeningAt(const QString& path, int backlog) {
    RawSocket s;
    QFile::remove(path);
    s.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_GE(s.fd, 0);
    s.address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(s.address.sun_path, native.constData(), std::size_t(native.size()));
    EXPECT_EQ(::bind(s.fd, reinterpret_cast<sockaddr*>(&s.address), sizeof s.address), 0);
    EXPECT_EQ(::listen(s.fd, backlog), 0);
    return s;
}

}  // namespace korvan::requests::testing
