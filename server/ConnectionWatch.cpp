// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionWatch.h"

// The kernel's own tcp_info: the C library's lacks the byte counts.
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

namespace {

// How often heads are looked at: a late head is shut down at most a tick or
// two past its deadline.
constexpr std::chrono::milliseconds kLongestTick{250};

} // namespace

// The tick is a quarter of the deadline, held between 10 and 250 ms: 400 ms gives 100, ten seconds
// gives 250. The thread is the last member, so all that Run uses exists before it starts.
ConnectionWatch::ConnectionWatch(std::chrono::milliseconds headDeadline,
                                 std::function<void()> onLate)
    : m_headDeadline(headDeadline)
    , m_tick(std::min(kLongestTick, std::max(std::chrono::milliseconds(10), headDeadline / 4)))
    , m_onLate(std::move(onLate))
    , m_thread([this] { Run(); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    {
        // Under the lock the flag cannot change between Run's test of it and its wait, so the
        // wake-up is not missed.
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

void ConnectionWatch::Opened(const void* connection, int socket)
{
    const std::lock_guard lock(m_lock);
    // Its first byte begins the first head.
    m_connections.insert(connection, Watched{socket, true, 0, std::nullopt});
}

void ConnectionWatch::HeadBegun(const void* connection)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_connections.find(connection);
    // Keeps the earlier time if Run has already noticed the first bytes.
    if (found != m_connections.end() && found->awaitingHead && !found->begun)
        found->begun = Clock::now();
}

void ConnectionWatch::HeadRead(const void* connection)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_connections.find(connection);
    if (found != m_connections.end())
        found->awaitingHead = false;
}

void ConnectionWatch::Answered(const void* connection)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    found->awaitingHead = true;
    found->begun.reset();
    // Bytes of the requests so far are counted in the mark, so that only later ones begin the next
    // head.
    found->mark = BytesReceived(found->socket);
}

void ConnectionWatch::Closed(const void* connection)
{
    // Waits out a check in progress; once the entry is gone, Run no longer touches this socket.
    const std::lock_guard lock(m_lock);
    m_connections.remove(connection);
}

quint64 ConnectionWatch::BytesReceived(int socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    // A kernel may fill in less of the structure than the header declares. Without the count the
    // answer is 0, and a head then begins only through HeadBegun.
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return 0;
    return info.tcpi_bytes_received;
}

bool ConnectionWatch::HasBegun(const Watched& watched)
{
    return BytesReceived(watched.socket) > watched.mark;
}

void ConnectionWatch::Run()
{
    std::unique_lock lock(m_lock);
    // The wait releases the lock. It gives false when a tick has passed and true once stopping,
    // which ends the loop.
    while (!m_stop.wait_for(lock, m_tick, [this] { return m_stopping; })) {
        const Clock::time_point now = Clock::now();
        int late = 0;
        for (Watched& watched : m_connections) {
            if (!watched.awaitingHead)
                continue;
            if (!watched.begun) {
                // The time noted is that of this tick, not of the byte itself, so the deadline can
                // run up to about a tick longer.
                if (HasBegun(watched))
                    watched.begun = now;
                continue;
            }
            if (now - *watched.begun < m_headDeadline)
                continue;
            // The library sees the end of the stream and closes the connection itself.
            shutdown(watched.socket, SHUT_RDWR);
            // Keeps the connection from being counted again on later ticks before Closed removes
            // it.
            watched.awaitingHead = false;
            ++late;
        }
        // onLate runs without the lock, so it may call back into the watch without a deadlock, and
        // a slow one does not hold up the HTTP thread.
        lock.unlock();
        for (int i = 0; i < late; ++i)
            m_onLate();
        lock.lock();
    }
}
