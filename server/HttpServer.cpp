// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpServer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <microhttpd.h>

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The library's memory for one connection: the head as read and its
// records. Above the limits below, so that a head past them is still read
// whole and refused by the service, in its own words; mapped lazily, so an
// idle connection costs a page or two of it.
constexpr size_t kConnectionMemory = 64 * 1024;
// The longest request target and header block the service reads (414, 431).
constexpr size_t kMostTarget = 16 * 1024;
constexpr size_t kMostHeaders = 16 * 1024;
// What a log line shows of a path and query.
constexpr qsizetype kLoggedTarget = 512;

// Bytes a terminal or a log reader could take for something else are written as \xNN.
QByteArray Escaped(const QByteArray& text)
{
    QByteArray escaped;
    for (const char c : text.left(kLoggedTarget)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7e || c == '"' || c == '\\')
            escaped += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            escaped += c;
    }
    if (text.size() > kLoggedTarget)
        escaped += "...";
    return escaped;
}

// The methods whose whole request is read before the answer, so that the
// connection stays open for the next one: those the service answers.
bool IsServed(const QByteArray& method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

//! What the framing of a request's head says.
struct Framing {
    int hosts = 0;
    QList<QByteArray> lengths; //!< each Content-Length as sent
    bool transferEncoding = false;
};

MHD_Result Note(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto& framing = *static_cast<Framing*>(cls);
    const QByteArrayView name(key);
    if (name.compare(MHD_HTTP_HEADER_HOST, Qt::CaseInsensitive) == 0)
        ++framing.hosts;
    else if (name.compare(MHD_HTTP_HEADER_CONTENT_LENGTH, Qt::CaseInsensitive) == 0)
        framing.lengths << QByteArray(value).trimmed();
    else if (name.compare(MHD_HTTP_HEADER_TRANSFER_ENCODING, Qt::CaseInsensitive) == 0)
        framing.transferEncoding = true;
    return MHD_YES;
}

HttpReply BadFraming(const QString& message)
{
    return HttpReply::Error(400, {}, message);
}

} // namespace

//! What a picture's connection waits for: the answer of a worker, or of the
//! deadline, whichever comes first.
struct HttpServer::Ticket {
    MHD_Connection* connection;
    std::mutex lock;
    bool answered = false;
    std::optional<HttpReply> reply;

    //! Gives the answer and wakes the connection; false when one was given already.
    bool Complete(HttpReply answer)
    {
        const std::lock_guard guard(lock);
        if (answered)
            return false;
        answered = true;
        reply = std::move(answer);
        MHD_resume_connection(connection);
        return true;
    }
    bool Answered()
    {
        const std::lock_guard guard(lock);
        return answered;
    }
};

//! One request, from its first line to its last byte sent.
struct HttpServer::Exchange {
    QByteArray target; //!< path and query as sent
    QByteArray method;
    QByteArray route;
    QByteArray format;
    QElapsedTimer timer;
    int status = 0;
    bool headersRead = false;
    HttpReply reply; //!< kept until sent: the library sends its body from here
    std::shared_ptr<Ticket> ticket;
};

HttpServer::HttpServer(SignatureService& service, AccessLog& log, Settings settings)
    : m_service(service)
    , m_log(log)
    , m_settings(settings)
    , m_watch(settings.headDeadline, [this] { m_service.Metrics().CountRejected("head_deadline"); })
{
}

HttpServer::~HttpServer()
{
    Stop();
}

bool HttpServer::Start(QString* error)
{
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
        &HttpServer::Answer, this, MHD_OPTION_LISTEN_SOCKET, m_settings.listenSocket,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        m_settings.idleSeconds, MHD_OPTION_CONNECTION_LIMIT, m_settings.connectionLimit,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, m_settings.connectionsPerClient,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpServer::Began, this, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpServer::Ended, this, MHD_OPTION_NOTIFY_CONNECTION, &HttpServer::Connected, this,
        MHD_OPTION_END);
    if (!m_daemon) {
        *error = QStringLiteral("the HTTP server could not start");
        return false;
    }
    m_watchdog = std::thread([this] { WatchDeadlines(); });
    return true;
}

void HttpServer::StopListening()
{
    if (!m_daemon || m_quiesced >= 0)
        return;
    const MHD_socket socket = MHD_quiesce_daemon(m_daemon);
    if (socket == MHD_INVALID_SOCKET)
        return;
    // Refuses new connections at once; closed once the daemon has stopped.
    shutdown(socket, SHUT_RDWR);
    m_quiesced = socket;
}

void HttpServer::Stop()
{
    {
        const std::lock_guard lock(m_deadlineLock);
        m_stopping = true;
    }
    m_deadlineChanged.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
    AnswerAllWaiting();
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    if (m_quiesced >= 0)
        close(m_quiesced);
    m_quiesced = -1;
}

void HttpServer::Connected(void* self, MHD_Connection* connection, void**,
                           MHD_ConnectionNotificationCode what)
{
    auto* server = static_cast<HttpServer*>(self);
    if (what == MHD_CONNECTION_NOTIFY_CLOSED) {
        server->m_watch.Closed(connection);
        return;
    }
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        server->m_watch.Opened(connection, info->connect_fd);
}

void* HttpServer::Began(void* self, const char* uri, MHD_Connection* connection)
{
    auto* server = static_cast<HttpServer*>(self);
    auto* exchange = new Exchange;
    exchange->target = uri;
    exchange->timer.start();
    ++server->m_exchanges;
    server->m_watch.HeadBegun(connection);
    // The service reads the query itself, strictly. The library would split
    // it into records of its own inside the connection's fixed memory, and
    // it never answers a request whose parameters outgrow that memory: the
    // connection just hangs. So the library is shown the query as empty,
    // ended right after its '?' in the line it hands over, which it reads
    // for the parameters next.
    if (char* mark = std::strchr(const_cast<char*>(uri), '?'))
        mark[1] = '\0';
    return exchange;
}

MHD_Result HttpServer::Answer(void* self, MHD_Connection* connection, const char*,
                              const char* method, const char* version, const char*,
                              size_t* uploadSize, void** context)
{
    auto* server = static_cast<HttpServer*>(self);
    auto& exchange = *static_cast<Exchange*>(*context);
    if (exchange.ticket) {
        // Woken by a worker or the deadline: the answer is there.
        std::optional<HttpReply> reply;
        {
            const std::lock_guard lock(exchange.ticket->lock);
            reply.swap(exchange.ticket->reply);
        }
        if (!reply)
            return MHD_YES;
        return server->Send(connection, exchange, std::move(*reply));
    }
    if (!exchange.headersRead) {
        exchange.headersRead = true;
        exchange.method = method;
        server->m_watch.HeadRead(connection);
        if (std::optional<HttpReply> refusal = Refusal(connection, exchange, version)) {
            // Answered before the rest: the library reads nothing more from
            // this connection, so the request must say it closes.
            return server->Send(connection, exchange,
                                std::move(refusal->With("Connection", "close")));
        }
        // The whole request first: an answer queued before it would end the
        // keep-alive. Any other method is answered (405) before its body, on a
        // connection closed after the answer.
        if (IsServed(exchange.method))
            return MHD_YES;
        return server->Dispatch(connection, exchange);
    }
    // Bodies are refused with the head: none is read.
    *uploadSize = 0;
    if (exchange.status != 0)
        return MHD_YES;
    return server->Dispatch(connection, exchange);
}

std::optional<HttpReply> HttpServer::Refusal(MHD_Connection* connection, const Exchange& exchange,
                                             const char* version)
{
    if (size_t(exchange.target.size()) > kMostTarget) {
        return HttpReply::Error(
            414, {}, QStringLiteral("the request target is longer than %1 bytes").arg(kMostTarget));
    }
    const MHD_ConnectionInfo* head =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    const size_t requestLine =
        size_t(exchange.method.size() + exchange.target.size()) + std::strlen(version) + 4;
    if (head && head->header_size > requestLine + kMostHeaders) {
        return HttpReply::Error(
            431, {},
            QStringLiteral("the header fields are longer than %1 bytes").arg(kMostHeaders));
    }
    Framing framing;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &Note, &framing);
    // RFC 9112: a server must refuse what a proxy before it may have read otherwise.
    if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 && framing.hosts != 1)
        return BadFraming(QStringLiteral("an HTTP/1.1 request names its Host once"));
    if (framing.hosts > 1)
        return BadFraming(QStringLiteral("the request names its Host more than once"));
    if (framing.transferEncoding && !framing.lengths.isEmpty()) {
        return BadFraming(
            QStringLiteral("a request has Transfer-Encoding or Content-Length, not both"));
    }
    bool hasBody = framing.transferEncoding;
    for (const QByteArray& length : framing.lengths) {
        bool isNumber = !length.isEmpty();
        for (const char c : length)
            isNumber = isNumber && c >= '0' && c <= '9';
        if (!isNumber || length != framing.lengths.first()) {
            return BadFraming(QStringLiteral("Content-Length is not one number"));
        }
        hasBody = hasBody || length.count('0') != length.size();
    }
    if (hasBody && IsServed(exchange.method)) {
        return BadFraming(
            QStringLiteral("a %1 request has no body").arg(QString::fromLatin1(exchange.method)));
    }
    return std::nullopt;
}

MHD_Result HttpServer::Dispatch(MHD_Connection* connection, Exchange& exchange)
{
    const qsizetype mark = exchange.target.indexOf('?');
    const auto header = [connection](const char* name) {
        return QByteArray(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name));
    };
    const SignatureService::Request request{exchange.method,
                                            mark < 0 ? exchange.target : exchange.target.left(mark),
                                            mark < 0 ? QByteArray() : exchange.target.mid(mark + 1),
                                            header(MHD_HTTP_HEADER_IF_NONE_MATCH),
                                            header(MHD_HTTP_HEADER_ACCEPT_ENCODING),
                                            header(MHD_HTTP_HEADER_RANGE),
                                            header(MHD_HTTP_HEADER_IF_RANGE),
                                            header(MHD_HTTP_HEADER_ORIGIN),
                                            header("Access-Control-Request-Method"),
                                            m_settings.routes};
    SignatureService::Answer answer;
    // Nothing thrown may cross into the C library that called us.
    try {
        answer = m_service.Handle(request);
    } catch (const std::exception& error) {
        return Send(connection, exchange,
                    HttpReply::Error(500, {}, QString::fromUtf8(error.what())));
    }
    exchange.route = answer.route;
    exchange.format = answer.format;
    if (answer.reply)
        return Send(connection, exchange, std::move(*answer.reply));

    auto ticket = std::make_shared<Ticket>();
    ticket->connection = connection;
    exchange.ticket = ticket;
    exchange.status = -1;
    // Suspended, then watched, then handed out: an answer, a deadline or a
    // drain may come at any moment after, and each finds the connection
    // waiting and known.
    MHD_suspend_connection(connection);
    Watch(ticket);
    try {
        answer.work({[ticket](HttpReply reply) { ticket->Complete(std::move(reply)); },
                     [ticket] { return !ticket->Answered(); }});
    } catch (const std::exception& error) {
        ticket->Complete(HttpReply::Error(500, {}, QString::fromUtf8(error.what())));
    }
    return MHD_YES;
}

MHD_Response* HttpServer::Response(const HttpReply& reply) const
{
    const QByteArrayView content = reply.Content();
    // The library never writes a buffer it is lent: the body's shared bytes
    // go out as they are, with no copy for this answer.
    MHD_Response* response = MHD_create_response_from_buffer(
        size_t(content.size()), const_cast<char*>(content.data()), MHD_RESPMEM_PERSISTENT);
    if (!response)
        return nullptr;
    bool written = true;
    for (const auto& [name, value] : reply.headers)
        written = written &&
                  MHD_add_response_header(response, name.constData(), value.constData()) == MHD_YES;
    written = written &&
              MHD_add_response_header(response, "X-Content-Type-Options", "nosniff") == MHD_YES;
    // Draining: a kept-alive connection would bring new requests.
    if (!m_service.IsReady() && reply.Header(MHD_HTTP_HEADER_CONNECTION).isEmpty())
        written = written &&
                  MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close") == MHD_YES;
    if (!written) {
        MHD_destroy_response(response);
        return nullptr;
    }
    return response;
}

MHD_Result HttpServer::Send(MHD_Connection* connection, Exchange& exchange, HttpReply reply)
{
    exchange.reply = std::move(reply);
    MHD_Response* response = Response(exchange.reply);
    if (!response) {
        // A header the library would not take: an error said whole, never an answer sent half.
        exchange.reply =
            HttpReply::Error(500, {}, QStringLiteral("the answer's headers could not be written"));
        response = Response(exchange.reply);
        if (!response)
            return MHD_NO;
    }
    exchange.status = exchange.reply.status;
    const MHD_Result queued = MHD_queue_response(connection, unsigned(exchange.status), response);
    MHD_destroy_response(response);
    return queued;
}

void HttpServer::Ended(void* self, MHD_Connection* connection, void** context,
                       MHD_RequestTerminationCode)
{
    auto* server = static_cast<HttpServer*>(self);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange)
        return;
    // A head the library answered itself, before the service saw it: its status as sent.
    if (exchange->status == 0) {
        if (const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS))
            exchange->status = int(info->http_status);
    }
    // An answer never sent (the client left first) is counted as none.
    if (exchange->status > 0) {
        server->m_service.Metrics().CountRequest(
            exchange->route.isEmpty() ? QByteArrayLiteral("other") : exchange->route,
            exchange->format, exchange->status);
    }
    server->Log(*exchange);
    server->m_watch.Answered(connection);
    delete exchange;
    *context = nullptr;
    --server->m_exchanges;
}

// The workers have stopped: whatever still waits for a picture gets none.
void HttpServer::AnswerAllWaiting()
{
    const std::lock_guard lock(m_deadlineLock);
    for (const auto& [deadline, waiting] : m_deadlines) {
        if (const std::shared_ptr<Ticket> ticket = waiting.lock())
            ticket->Complete(HttpReply::Error(503, {}, QStringLiteral("the service is stopping"))
                                 .With("Retry-After", "1"));
    }
    m_deadlines.clear();
}

void HttpServer::Watch(const std::shared_ptr<Ticket>& ticket)
{
    {
        const std::lock_guard lock(m_deadlineLock);
        m_deadlines.emplace(std::chrono::steady_clock::now() + m_settings.deadline, ticket);
    }
    m_deadlineChanged.notify_one();
}

void HttpServer::WatchDeadlines()
{
    std::unique_lock lock(m_deadlineLock);
    while (!m_stopping) {
        if (m_deadlines.empty()) {
            m_deadlineChanged.wait(lock);
            continue;
        }
        const auto next = m_deadlines.begin();
        if (m_deadlineChanged.wait_until(lock, next->first) != std::cv_status::timeout)
            continue;
        const auto now = std::chrono::steady_clock::now();
        while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
            const std::shared_ptr<Ticket> ticket = m_deadlines.begin()->second.lock();
            m_deadlines.erase(m_deadlines.begin());
            if (ticket && ticket->Complete(
                              HttpReply::Error(503, {}, QStringLiteral("the picture took too long"))
                                  .With("Retry-After", "1")))
                m_service.Metrics().CountRejected("deadline");
        }
    }
}

void HttpServer::Log(const Exchange& exchange)
{
    const bool bodiless = exchange.method == "HEAD" || exchange.status == 304;
    m_log.Write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' +
                (exchange.method.isEmpty() ? QByteArray("-") : Escaped(exchange.method)) + ' ' +
                Escaped(exchange.target) + ' ' + QByteArray::number(exchange.status) + ' ' +
                QByteArray::number(bodiless ? 0 : exchange.reply.Content().size()) + "B " +
                QByteArray::number(double(exchange.timer.nsecsElapsed()) / 1e6, 'f', 1) + "ms\n");
}
