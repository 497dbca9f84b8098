// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchRenderer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// Draws and saves the entries of a batch on several threads and gathers what became of them in one
// report. Run makes one design per worker, and the workers take entries from a shared counter
// until none are left or a stop is asked for. RenderAndSave turns one entry into an outcome using
// the worker's own design, and Record files that outcome in the shared report under a lock.
// Results are listed in the order they finish, not in batch order.
BatchRenderer::BatchRenderer(Settings settings, DesignFactory makeDesign)
    : m_settings(std::move(settings))
    , m_makeDesign(std::move(makeDesign))
{
}

// An exception must not leave a worker thread, where it would end the whole
// process: the name fails with the reason and the other names go on.
BatchRenderer::Drawn BatchRenderer::RenderAndSave(CSignatureDesign& design,
                                                  const BatchPlan::Entry& entry) const
{
    DesignSettings named = m_settings.design;
    named.text = entry.name;
    design.SetSettings(named);
    try {
        design.RenderSignature();
        const QString cutOff = design.CutOffText();
        // In strict mode a name that would lose characters is refused before saving, so no file is
        // written for it.
        if (m_settings.strict && !cutOff.isEmpty())
            return {{imaging::Result::Failure(QStringLiteral("too long to fit whole")), entry.path},
                    cutOff,
                    true};
        return {design.SaveSignatureTo(entry.path, m_settings.format,
                                       m_settings.overwrite
                                           ? CSignatureDesign::Existing::ReplaceName
                                           : CSignatureDesign::Existing::Keep),
                cutOff};
    } catch (const std::bad_alloc&) {
        return {{imaging::Result::Failure(QStringLiteral("out of memory")), entry.path}, {}};
    } catch (const std::exception& error) {
        return {{imaging::Result::Failure(QString::fromUtf8(error.what())), entry.path}, {}};
    }
}

// Touches the shared report without locking, so the caller must hold the lock. A refused name goes
// into cut alone, not into failures, which the count at the end of Run relies on.
void BatchRenderer::Record(const BatchPlan::Entry& entry, const Drawn& drawn, Report& report)
{
    const CSignatureDesign::SaveOutcome& outcome = drawn.outcome;
    if (outcome.result)
        report.written << outcome.strPath;
    else if (!drawn.refused)
        report.failures << outcome.strPath + QStringLiteral(": ") + outcome.result.Error();
    if (!drawn.cutOff.isEmpty())
        report.cut << Cut{entry.line, entry.name, drawn.cutOff, !drawn.refused};
}

BatchRenderer::Report BatchRenderer::Run(const QList<BatchPlan::Entry>& entries,
                                         const Progress& progress,
                                         const StopCheck& stopRequested) const
{
    const int total = int(entries.size());
    // hardware_concurrency may return 0, and an empty batch has total 0; both still give one
    // worker. With 8 processors and 3 names, 3 workers start.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(total, 1));
    // The designs share one catalogue; each keeps only its settings and picture.
    std::vector<std::unique_ptr<CSignatureDesign>> designs;
    for (int i = 0; i < workers; ++i)
        designs.push_back(m_makeDesign());

    Report report;
    // A standard lock, which ThreadSanitizer follows: Qt's own is not instrumented.
    std::mutex reportLock;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    // Returning total ends the calling worker's loop. A stop is noticed only between names, so a
    // picture already begun is finished.
    const auto nextName = [&] {
        if (stopRequested && stopRequested())
            return total;
        return std::min(int(next++), total);
    };
    auto work = [&](CSignatureDesign& design) {
        for (int i = nextName(); i < total; i = nextName()) {
            const Drawn drawn = RenderAndSave(design, entries[i]);
            {
                const std::lock_guard lock(reportLock);
                Record(entries[i], drawn, report);
            }
            // Called outside the lock and from several threads at once, so the callback must bear
            // that, and counts may arrive out of order.
            if (progress)
                progress(++done, total);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work, std::ref(*designs[i]));
    // The calling thread is the first worker.
    work(*designs[0]);
    for (std::thread& thread : threads)
        thread.join();
    const auto refused = std::count_if(report.cut.cbegin(), report.cut.cend(),
                                       [](const Cut& cut) { return !cut.written; });
    // With 10 names, 6 written, 1 failed and 1 refused, 2 were not started.
    report.notStarted = total - int(report.written.size() + report.failures.size() + refused);
    return report;
}
