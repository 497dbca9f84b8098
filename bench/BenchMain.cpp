// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks run on the offscreen platform with the imaging layer started, as
// the command-line renderer does, inside a QApplication so that the main
// window can be measured too.
#include "Goals.h"
#include "Imaging.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    const imaging::StartupToken token = imaging::Startup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    imaging::Shutdown(token);
    goals::Print();
    return 0;
}
