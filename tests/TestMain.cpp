// SPDX-License-Identifier: GPL-3.0-or-later
// Every test executable runs inside a real QApplication on the offscreen
// platform, with the imaging layer started, as the program itself does, and
// with settings of its own.
#include "Imaging.h"
#include "IsolatedSettings.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    IsolateSettings();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const imaging::StartupToken token = imaging::Startup();
    const int result = RUN_ALL_TESTS();
    imaging::Shutdown(token);
    return result;
}
