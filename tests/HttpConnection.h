// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

//! One answer as it came over the wire.
struct HttpAnswer {
    int status = 0;                       //!< 0 when no whole answer came
    QMap<QByteArray, QByteArray> headers; //!< names in lower case
    QByteArray body;

    QByteArray Header(const char* name) const { return headers.value(QByteArray(name)); }
};

//! A client connection to the service on the loopback address, speaking
//! HTTP/1.1 byte for byte, so that tests can send what no well-behaved
//! client would: a request cut short, a huge line, a method not served.
class HttpConnection final {
public:
    explicit HttpConnection(int port);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool IsOpen() const { return m_socket >= 0; }
    bool Send(const QByteArray& bytes);
    //! Reads one answer; a HEAD's or a 304's has no body whatever its length says.
    HttpAnswer Read(bool head = false);
    //! Takes at most most bytes of what has come, waiting for none: a slow reader.
    void ReadSome(qsizetype most);
    //! Whether the server has closed its side (all that came before is kept).
    bool Closed();
    //! Sends a request for target and reads its answer, the connection kept alive.
    HttpAnswer Request(const QByteArray& method, const QByteArray& target,
                       const QList<QByteArray>& headers = {});

    //! One request on a connection of its own.
    static HttpAnswer Get(int port, const QByteArray& target,
                          const QList<QByteArray>& headers = {});

private:
    bool Fill();

    int m_socket = -1;
    QByteArray m_buffer;
};
