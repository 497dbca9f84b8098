// SPDX-License-Identifier: GPL-3.0-or-later
// One design update in the main window as the user waits for it: the name
// read from the edit box, the picture rendered, the preview scaled and every
// card of the style list drawn again, the window painted. An ordinary name at
// every size must take one frame (16 ms); the longest names the edit box
// takes, in the shapes that cost text layout most, 100 ms at the large size.
#include "CMainDialog.h"
#include "Goals.h"
#include "ResourceIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kLongest = 32767;

QString Filled(const QString& pattern)
{
    return pattern.repeated(kLongest / pattern.size() + 1).left(kLongest);
}

constexpr int kSizeCommands[] = {ID_SIZE_SMALL, ID_SIZE_MEDIUM, ID_SIZE_LARGE};
constexpr const char* kSizeNames[] = {"small", "medium", "large"};

void BM_DesignUpdate(benchmark::State& state, const QString& text, int preset, const char* kind,
                     double frameMs)
{
    CMainDialog dialog;
    dialog.show();
    QCoreApplication::sendPostedEvents(&dialog);
    dialog.GetCommand(kSizeCommands[preset])->trigger();
    auto& edit = *dialog.findChild<QLineEdit*>("nameEdit");
    const auto& list = *dialog.findChild<CStyleListBox*>("styleList");
    // A name the user has just changed: the style list must draw every card anew.
    QString variants[2] = {text, text};
    variants[1].back() = text.back() == u'名' ? QChar(u'字') : QChar(u'名');
    int round = 0;
    const int cardsBefore = list.RenderCount();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.setText(variants[round++ % 2]);
        dialog.UpdateDesign();
        dialog.grab();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["characters"] = double(edit.text().size());
    state.counters["cards_per_update"] = double(list.RenderCount() - cardsBefore) / double(round);
    std::sort(times.begin(), times.end());
    goals::Record(std::string("design update, ") + kind + ", " + kSizeNames[preset],
                  times[times.size() / 2], frameMs, "ms", 1.0);
}

const QString kOrdinary = QStringLiteral("艺术签名");

BENCHMARK_CAPTURE(BM_DesignUpdate, ordinary_name_small, kOrdinary, 0, "ordinary name", 16)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, ordinary_name_medium, kOrdinary, 1, "ordinary name", 16)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, ordinary_name_large, kOrdinary, 2, "ordinary name", 16)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_chinese, Filled(QStringLiteral("艺术签名")), 2,
                  "longest Chinese", 100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_unbroken_latin, Filled(QStringLiteral("W")), 2,
                  "longest unbroken Latin", 100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_spaces, Filled(QStringLiteral(" ")), 2, "longest spaces",
                  100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_line_breaks, Filled(QStringLiteral("\n")), 2,
                  "longest line breaks", 100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_combining_marks,
                  QStringLiteral("签") +
                      Filled(QStringLiteral("\u0301\u0308\u0323")).left(kLongest - 1),
                  2, "longest combining marks", 100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
