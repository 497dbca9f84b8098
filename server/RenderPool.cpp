// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderPool.h"

#include "CSignatureDesign.h"

// Runs drawing work on a fixed set of threads. Submit queues work under m_lock and wakes one Serve
// loop, which takes the oldest, counts it in m_busy and runs it unlocked on its own design. The
// constructor makes the designs before it starts a thread, because the threads hold references
// into m_designs, which must not grow afterwards.
RenderPool::RenderPool(int workers, int queue, const DesignFactory& makeDesign)
    : m_capacity(size_t(workers) + size_t(queue))
{
    for (int i = 0; i < workers; ++i)
        m_designs.push_back(makeDesign());
    for (auto& design : m_designs)
        m_threads.emplace_back([this, &design] { Serve(*design); });
}

RenderPool::~RenderPool()
{
    {
        const std::lock_guard lock(m_lock);
        // Set under the lock, so a worker about to wait cannot miss it.
        m_stopping = true;
        m_queue.clear();
    }
    m_ready.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool RenderPool::Submit(Work work)
{
    {
        const std::lock_guard lock(m_lock);
        // With 4 workers and a queue of 16, the 21st unfinished work is refused.
        if (m_stopping || m_busy + m_queue.size() >= m_capacity)
            return false;
        m_queue.push_back(std::move(work));
    }
    m_ready.notify_one();
    return true;
}

int RenderPool::Queued() const
{
    const std::lock_guard lock(m_lock);
    return int(m_queue.size());
}

void RenderPool::Serve(CSignatureDesign& design)
{
    for (;;) {
        Work work;
        {
            std::unique_lock lock(m_lock);
            m_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
        }
        // The work answers its own failures: nothing it throws may end the process.
        work(design);
        const std::lock_guard lock(m_lock);
        --m_busy;
    }
}
