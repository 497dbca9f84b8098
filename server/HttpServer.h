// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessLog.h"
#include "ConnectionWatch.h"
#include "SignatureService.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <microhttpd.h>

//! The service on libmicrohttpd: one thread polls every connection with
//! epoll and answers what needs no drawing; a picture to draw suspends its
//! connection, goes to a worker and resumes it with the answer, so that no
//! connection ever waits on another's picture.
//!
//! Before a request reaches the routes, the server checks what the library
//! lets through: the size of the head, the framing of RFC 9112 (Host, one
//! Content-Length, never with Transfer-Encoding, no body on a read), and
//! answers a fault in the service's JSON, closing the connection.
class HttpServer final {
public:
    struct Settings {
        int listenSocket = -1; //!< bound and listening; the server owns it from Start()
        std::chrono::milliseconds deadline{10000};
        //! From the first byte of a request's head to its last.
        std::chrono::milliseconds headDeadline{10000};
        unsigned idleSeconds = 10;
        unsigned connectionLimit = 1024;
        unsigned connectionsPerClient = 0; //!< from one address at once; 0: no limit
        SignatureService::Routes routes = SignatureService::Routes::All;
    };

    HttpServer(SignatureService& service, AccessLog& log, Settings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool Start(QString* error);
    //! Takes no new connection; the ones open go on.
    void StopListening();
    //! Requests begun and not yet answered in full.
    int Exchanges() const { return m_exchanges; }
    //! Ends every connection; the workers must have stopped.
    void Stop();

    struct Exchange;
    struct Ticket;

private:
    static void* Began(void* self, const char* uri, MHD_Connection* connection);
    static MHD_Result Answer(void* self, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char* upload,
                             size_t* uploadSize, void** context);
    static void Ended(void* self, MHD_Connection* connection, void** context,
                      MHD_RequestTerminationCode why);
    static void Connected(void* self, MHD_Connection* connection, void** socketContext,
                          MHD_ConnectionNotificationCode what);

    //! The answer to a request the routes must not see, or nothing.
    static std::optional<HttpReply> Refusal(MHD_Connection* connection, const Exchange& exchange,
                                            const char* version);
    MHD_Result Dispatch(MHD_Connection* connection, Exchange& exchange);
    MHD_Result Send(MHD_Connection* connection, Exchange& exchange, HttpReply reply);
    MHD_Response* Response(const HttpReply& reply) const;
    void AnswerAllWaiting();
    void Watch(const std::shared_ptr<Ticket>& ticket);
    void WatchDeadlines();
    void Log(const Exchange& exchange);

    SignatureService& m_service;
    AccessLog& m_log;
    const Settings m_settings;
    MHD_Daemon* m_daemon = nullptr;
    //! The listening socket once the daemon lets go of it: shut down at once,
    //! closed only after the daemon has stopped, as the library asks.
    int m_quiesced = -1;
    std::atomic<int> m_exchanges{0};
    ConnectionWatch m_watch;

    std::mutex m_deadlineLock;
    std::condition_variable m_deadlineChanged;
    std::multimap<std::chrono::steady_clock::time_point, std::weak_ptr<Ticket>> m_deadlines;
    bool m_stopping = false;
    std::thread m_watchdog;
};
