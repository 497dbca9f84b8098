// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpServer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <microhttpd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// A request line or header block past this is refused (414, 431) before it is read on.
constexpr size_t kConnectionMemory = 16 * 1024;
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

HttpServer::HttpServer(SignatureService& service, Settings settings)
    : m_service(service)
    , m_settings(settings)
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
        MHD_OPTION_URI_LOG_CALLBACK, &HttpServer::Began, this, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpServer::Ended, this, MHD_OPTION_END);
    if (!m_daemon) {
        *error = QStringLiteral("the HTTP server could not start");
        return false;
    }
    m_watchdog = std::thread([this] { WatchDeadlines(); });
    return true;
}

void HttpServer::StopListening()
{
    if (!m_daemon)
        return;
    const MHD_socket socket = MHD_quiesce_daemon(m_daemon);
    if (socket != MHD_INVALID_SOCKET)
        close(socket);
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
}

void* HttpServer::Began(void* self, const char* uri, MHD_Connection*)
{
    auto* exchange = new Exchange;
    exchange->target = uri;
    exchange->timer.start();
    ++static_cast<HttpServer*>(self)->m_exchanges;
    return exchange;
}

MHD_Result HttpServer::Answer(void* self, MHD_Connection* connection, const char*,
                              const char* method, const char*, const char*, size_t* uploadSize,
                              void** context)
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
    const bool readable = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 ||
                          std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    // A body is never read: any other method is answered (405) before it, on
    // a connection closed after the answer.
    *uploadSize = 0;
    if (exchange.status != 0)
        return MHD_YES;
    // The whole request first: an answer queued before it would end the keep-alive.
    if (readable && !exchange.headersRead) {
        exchange.headersRead = true;
        return MHD_YES;
    }
    return server->Dispatch(connection, exchange, method);
}

MHD_Result HttpServer::Dispatch(MHD_Connection* connection, Exchange& exchange, const char* method)
{
    exchange.method = method;
    const qsizetype mark = exchange.target.indexOf('?');
    const char* ifNoneMatch =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    SignatureService::Answer answer;
    // Nothing thrown may cross into the C library that called us.
    try {
        answer = m_service.Handle(
            {exchange.method, mark < 0 ? exchange.target : exchange.target.left(mark),
             mark < 0 ? QByteArray() : exchange.target.mid(mark + 1), QByteArray(ifNoneMatch)});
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
    MHD_suspend_connection(connection);
    const bool taken =
        m_service.Submit([ticket, work = std::move(answer.work)](CSignatureDesign& design) {
            // Past its deadline while it waited: nobody is waiting for it now.
            if (!ticket->Answered())
                ticket->Complete(work(design));
        });
    if (!taken) {
        m_service.Metrics().CountRejected("queue_full");
        ticket->Complete(HttpReply::Error(503, {}, QStringLiteral("every worker is busy"))
                             .With("Retry-After", "1"));
    } else {
        Watch(ticket);
    }
    return MHD_YES;
}

MHD_Result HttpServer::Send(MHD_Connection* connection, Exchange& exchange, HttpReply reply)
{
    exchange.reply = std::move(reply);
    exchange.status = exchange.reply.status;
    MHD_Response* response = MHD_create_response_from_buffer(
        size_t(exchange.reply.body.size()), exchange.reply.body.data(), MHD_RESPMEM_PERSISTENT);
    if (!response)
        return MHD_NO;
    for (const auto& [name, value] : exchange.reply.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    // Draining: a kept-alive connection would bring new requests.
    if (!m_service.IsReady())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(exchange.status), response);
    MHD_destroy_response(response);
    return queued;
}

void HttpServer::Ended(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode)
{
    auto* server = static_cast<HttpServer*>(self);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange)
        return;
    // An answer never sent (the client left first) is counted as none.
    if (exchange->status > 0) {
        server->m_service.Metrics().CountRequest(exchange->route, exchange->format,
                                                 exchange->status);
    }
    server->Log(*exchange);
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

void HttpServer::Log(const Exchange& exchange) const
{
    const QByteArray line =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' +
        (exchange.method.isEmpty() ? QByteArray("-") : Escaped(exchange.method)) + ' ' +
        Escaped(exchange.target) + ' ' + QByteArray::number(exchange.status) + ' ' +
        QByteArray::number(exchange.method == "HEAD" ? 0 : exchange.reply.body.size()) + "B " +
        QByteArray::number(double(exchange.timer.nsecsElapsed()) / 1e6, 'f', 1) + "ms\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}
