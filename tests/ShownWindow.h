// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user first sees it: shown, painted, then updated.
#pragma once

#include "CMainDialog.h"

#include <QCoreApplication>
#include <QTest>

//! Shows the window and lets its loop run what follows: the first paint on
//! exposure, then the first design update that waits for it.
inline bool ShowAndUpdate(CMainDialog& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QCoreApplication::sendPostedEvents(&window);
    QCoreApplication::processEvents();
    return true;
}
