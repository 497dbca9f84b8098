// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzApplication.h"

#include "Imaging.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void StartApplication(const char* program)
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc and argv for its lifetime, and would take its own options
    // out of libFuzzer's: it gets a command line of its own.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    new QGuiApplication(argc, argv);
    imaging::Startup();
}

void Fail(const char* target, const QString& fault)
{
    std::fprintf(stderr, "%s: %s\n", target, qPrintable(fault));
    std::abort();
}

} // namespace fuzz
