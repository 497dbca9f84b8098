// SPDX-License-Identifier: GPL-3.0-or-later
#include "Imaging.h"

#include "ImageEncoders.h"

#include <QGuiApplication>

#include <atomic>

namespace imaging {

namespace {
std::atomic<int> g_liveObjects{0};
std::atomic<StartupToken> g_nextToken{1};
} // namespace

StartupToken Startup()
{
    Q_ASSERT_X(QGuiApplication::instance(), "imaging::Startup",
               "the font database needs a QGuiApplication");
    GetImageEncoders(); // builds the codec table once, before any save
    return g_nextToken++;
}

void Shutdown(StartupToken token)
{
    Q_UNUSED(token);
    Q_ASSERT_X(g_liveObjects == 0, "imaging::Shutdown", "imaging objects still alive");
}

int LiveObjectCount() { return g_liveObjects; }

namespace detail {
void ObjectCreated() { ++g_liveObjects; }
void ObjectDestroyed() { --g_liveObjects; }
} // namespace detail

} // namespace imaging
