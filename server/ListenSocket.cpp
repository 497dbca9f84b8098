// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Opens the TCP socket the server listens on and tells which address it got. OpenListenSocket has
// getaddrinfo turn the numeric host and port into a socket address, then creates, binds and
// listens in one chain that stops at its first failure. On success the caller owns the descriptor
// and can pass it to ListenAddress, which asks the system for the bound address, so a requested
// port 0 shows as the port really taken.
constexpr int kBacklog = 1024;

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

int OpenListenSocket(const QString& host, int port, QString* error)
{
    addrinfo hints{};
    // Either family is taken; the address found decides whether the socket is IPv4 or IPv6.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // A number, never a name looked up elsewhere.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(host.toLatin1().constData(),
                                   QByteArray::number(port).constData(), &hints, &found);
    if (looked != 0) {
        *error = QStringLiteral("%1 is not a numeric address: %2")
                     .arg(host, QString::fromLocal8Bit(gai_strerror(looked)));
        return -1;
    }
    // Setting both flags at creation leaves no moment in which a child process could inherit the
    // descriptor.
    const int socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    // SO_REUSEADDR counts only if set before bind; it lets a restarted server bind while old
    // connections linger in TIME_WAIT.
    const bool listening =
        socket >= 0 && setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(socket, found->ai_addr, found->ai_addrlen) == 0 && listen(socket, kBacklog) == 0;
    freeaddrinfo(found);
    if (!listening) {
        *error = QStringLiteral("cannot listen on %1 port %2: %3")
                     .arg(host)
                     .arg(port)
                     .arg(SystemError());
        if (socket >= 0)
            close(socket);
        return -1;
    }
    return socket;
}

QString ListenAddress(int socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, port,
                    sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    const QString shown = QString::fromLatin1(host);
    return (address.ss_family == AF_INET6 ? QLatin1Char('[') + shown + QLatin1Char(']') : shown) +
           QLatin1Char(':') + QString::fromLatin1(port);
}
