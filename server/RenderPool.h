// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CSignatureDesign;

//! A fixed number of worker threads, each drawing with a design of its own
//! (its settings and picture; the catalogue is shared),
//! and a bounded queue in front of them: work beyond both is refused at once
//! rather than left to pile up.
class RenderPool final {
public:
    using Work = std::function<void(CSignatureDesign& design)>;
    using DesignFactory = std::function<std::unique_ptr<CSignatureDesign>()>;

    //! Makes the designs on the calling thread and starts the workers.
    RenderPool(int workers, int queue, const DesignFactory& makeDesign);
    //! Finishes the work running and drops the work still queued.
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    //! Queues work; false when every worker is busy and the queue is full.
    bool Submit(Work work);

    //! Works waiting for a worker.
    int Queued() const;

private:
    void Serve(CSignatureDesign& design);

    const size_t m_capacity;
    mutable std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<Work> m_queue;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::unique_ptr<CSignatureDesign>> m_designs;
    std::vector<std::thread> m_threads;
};
