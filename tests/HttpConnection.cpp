// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Long enough for any render here; only a hung server reaches it.
constexpr int kWaitMilliseconds = 60'000;

} // namespace

// Connects to the loopback address at once; a failed connect closes the socket and puts m_socket
// back to -1, the one mark of "no connection" that the other methods test before using it.
HttpConnection::HttpConnection(int port)
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_socket >= 0 &&
        ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(m_socket);
        m_socket = -1;
    }
}

HttpConnection::~HttpConnection()
{
    if (m_socket >= 0)
        close(m_socket);
}

bool HttpConnection::Send(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL
        // turns a write to a closed peer into an error here, where SIGPIPE would end the test
        // process.
        const ssize_t n =
            ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return m_socket >= 0;
}

bool HttpConnection::Fill()
{
    // The time limit applies to each wait, not to a whole answer: every arrival starts it afresh.
    pollfd ready{m_socket, POLLIN, 0};
    if (m_socket < 0 || poll(&ready, 1, kWaitMilliseconds) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
    // 0 means the server closed its side, so no more can come.
    if (n <= 0)
        return false;
    m_buffer.append(chunk, n);
    return true;
}

HttpAnswer HttpConnection::Read(bool head)
{
    HttpAnswer answer;
    qsizetype end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        if (!Fill())
            return answer;
    }
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() takes off.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2)
        return answer;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            answer.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                  lines[i].mid(colon + 1).trimmed());
    }
    const int status = statusLine[1].toInt();
    // A missing length converts to 0, giving an empty body.
    const qsizetype length =
        head || status == 304 ? 0 : answer.Header("content-length").toLongLong();
    // If the body is cut short, the headers are returned but status stays 0.
    while (m_buffer.size() < length) {
        if (!Fill())
            return answer;
    }
    answer.body = m_buffer.left(length);
    // Bytes past this body stay buffered for the next Read().
    m_buffer.remove(0, length);
    answer.status = status;
    return answer;
}

void HttpConnection::ReadSome(qsizetype most)
{
    // Left unfilled because only the n bytes received are appended.
    QByteArray chunk(most, Qt::Uninitialized);
    const ssize_t n =
        m_socket < 0 ? -1 : ::recv(m_socket, chunk.data(), size_t(most), MSG_DONTWAIT);
    if (n > 0)
        m_buffer.append(chunk.constData(), n);
}

bool HttpConnection::Closed()
{
    char byte = 0;
    // MSG_PEEK leaves the byte in the socket, so unread data makes this false even if the server
    // has already closed.
    const ssize_t n = m_socket < 0 ? 0 : ::recv(m_socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

HttpAnswer HttpConnection::Request(const QByteArray& method, const QByteArray& target,
                                   const QList<QByteArray>& headers)
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const QByteArray& header : headers)
        request += header + "\r\n";
    // The added empty line ends the headers, so callers pass each header without a line ending.
    if (!Send(request + "\r\n"))
        return {};
    return Read(method == "HEAD");
}

HttpAnswer HttpConnection::Get(int port, const QByteArray& target, const QList<QByteArray>& headers)
{
    // Closed by the destructor once the answer is read.
    HttpConnection connection(port);
    return connection.Request("GET", target, headers);
}
