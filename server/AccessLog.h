// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

//! The log of answers, written by a thread of its own: a slow terminal or a
//! pipe nobody reads must never hold the thread that serves every
//! connection. Lines past the bound of the queue are dropped and counted.
class AccessLog final {
public:
    //! Writes to stream; counts the lines it drops in dropped.
    AccessLog(std::FILE* stream, std::atomic<quint64>& dropped, qsizetype bound = 4096);
    //! Writes every line queued, then stops.
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    //! Queues a whole line (with its line end); dropped when the queue is full.
    void Write(QByteArray line);

private:
    void Drain();

    std::FILE* const m_stream;
    std::atomic<quint64>& m_dropped;
    const size_t m_bound;
    std::mutex m_lock;
    std::condition_variable m_written;
    std::deque<QByteArray> m_lines;
    bool m_stopping = false;
    std::thread m_writer;
};
