// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

//! Bounds the time from the first byte of a request's head to its last: a
//! client that trickles a byte now and then stays inside any idle time-out,
//! and would otherwise hold its connection for ever. A connection whose head
//! is late is shut down.
//!
//! The HTTP library's thread tells it what each connection does; it checks
//! them on a thread of its own, and shuts a socket down only while the
//! connection is known to it, so never a descriptor that was closed and
//! given to another.
class ConnectionWatch final {
public:
    using Clock = std::chrono::steady_clock;

    //! onLate runs (on the watch's thread) for each connection shut down.
    ConnectionWatch(std::chrono::milliseconds headDeadline, std::function<void()> onLate);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    //! A new connection on socket, waiting for its first request.
    void Opened(const void* connection, int socket);
    //! The request line has come: the head has begun, if it was not seen before.
    void HeadBegun(const void* connection);
    //! The whole head has come: no head deadline while the request is answered.
    void HeadRead(const void* connection);
    //! The answer is sent: the connection waits for its next request.
    void Answered(const void* connection);
    void Closed(const void* connection);

private:
    struct Watched {
        int socket = -1;
        bool awaitingHead = true;
        //! Bytes the connection had received when it began to wait for a head.
        quint64 mark = 0;
        //! When the first byte of the head came, once seen.
        std::optional<Clock::time_point> begun;
    };

    void Run();
    //! Whether bytes came since the mark: the next head has begun.
    static bool HasBegun(const Watched& watched);
    static quint64 BytesReceived(int socket);

    const std::chrono::milliseconds m_headDeadline;
    const std::chrono::milliseconds m_tick;
    const std::function<void()> m_onLate;
    std::mutex m_lock;
    std::condition_variable m_stop;
    bool m_stopping = false;
    QHash<const void*, Watched> m_connections;
    std::thread m_thread;
};
