// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessLog.h"

// Passes log lines to one background thread through a bounded queue. Write queues or drops a line
// under the lock, while Drain swaps out the whole queue and writes it with the lock released, so
// slow output does not hold up Write. The destructor sets the stop flag, wakes the thread and
// waits for it to finish.
AccessLog::AccessLog(std::FILE* stream, std::atomic<quint64>& dropped, qsizetype bound)
    : m_stream(stream)
    , m_dropped(dropped)
    , m_bound(size_t(bound))
    , m_writer([this] { Drain(); })
{
}

AccessLog::~AccessLog()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_written.notify_one();
    m_writer.join();
}

void AccessLog::Write(QByteArray line)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_lines.size() >= m_bound) {
            ++m_dropped;
            return;
        }
        m_lines.push_back(std::move(line));
    }
    m_written.notify_one();
}

void AccessLog::Drain()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_written.wait(lock, [this] { return m_stopping || !m_lines.empty(); });
        // Empty here means stopping: lines still queued at the stop are written first, and the
        // next round ends the thread.
        if (m_lines.empty())
            return;
        std::deque<QByteArray> lines;
        lines.swap(m_lines);
        lock.unlock();
        for (const QByteArray& line : lines)
            std::fwrite(line.constData(), 1, size_t(line.size()), m_stream);
        std::fflush(m_stream);
        lock.lock();
    }
}
