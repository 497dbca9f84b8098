// SPDX-License-Identifier: GPL-3.0-or-later
#include "Imaging.h"

#include <QGuiApplication>
#include <QSet>

#include <atomic>
#include <mutex>

namespace imaging {

namespace {
// Counts live imaging objects in an atomic and keeps the startup tokens still out in a set under a
// mutex. Giving back the last token asserts that the count is zero, so the objects must go first.
std::atomic<int> g_liveObjects{0};

// The tokens handed out and not yet given back.
struct Tokens {
    std::mutex lock;
    StartupToken next = 1;
    QSet<StartupToken> running;
};
Tokens& RunningTokens()
{
    // Built on the first call; other threads calling meanwhile wait for it.
    static Tokens tokens;
    return tokens;
}
} // namespace

StartupToken Startup()
{
    Q_ASSERT_X(QGuiApplication::instance(), "imaging::Startup",
               "the font database needs a QGuiApplication");
    Tokens& tokens = RunningTokens();
    const std::lock_guard lock(tokens.lock);
    tokens.running.insert(tokens.next);
    // The value is read before the guard unlocks, so no two callers get the same token.
    return tokens.next++;
}

bool Shutdown(StartupToken token)
{
    Tokens& tokens = RunningTokens();
    const std::lock_guard lock(tokens.lock);
    // With 1 and 2 out, giving back 1 skips the count's check; giving back 2 makes it.
    if (!tokens.running.remove(token))
        return false;
    // The layer stops with its last user.
    Q_ASSERT_X(!tokens.running.isEmpty() || g_liveObjects == 0, "imaging::Shutdown",
               "imaging objects still alive");
    return true;
}

int LiveObjectCount()
{
    return g_liveObjects;
}

namespace detail {
void ObjectCreated()
{
    ++g_liveObjects;
}
void ObjectDestroyed()
{
    --g_liveObjects;
}
} // namespace detail

} // namespace imaging
