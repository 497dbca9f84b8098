// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps what the program remembers between runs out of the user's own
// configuration: a test's settings live in a folder of its own, gone when it ends.
#pragma once

#include <QTemporaryDir>

//! Points the configuration folder (XDG_CONFIG_HOME) at a new empty folder.
//! Call before the application object exists and before any QSettings.
inline void IsolateSettings()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no folder for the test's settings: %s", qPrintable(folder.errorString()));
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
}
