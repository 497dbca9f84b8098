// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <atomic>

namespace {

// Written by the handler, which may run on any thread at any moment: a
// lock-free atomic is all it may touch.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

void Note(int signal)
{
    int none = 0;
    g_received.compare_exchange_strong(none, signal);
}

} // namespace

StopSignals::StopSignals()
{
    g_received = 0;
    struct sigaction noting {};
    noting.sa_handler = Note;
    sigemptyset(&noting.sa_mask);
    // Writes of the pictures and of the progress go on as if nothing happened.
    noting.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &noting, &m_previous[i]);
}

StopSignals::~StopSignals()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
}

int StopSignals::Received()
{
    return g_received.load();
}

QString StopSignals::Name(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("signal %1").arg(signal);
}
