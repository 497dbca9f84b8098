// SPDX-License-Identifier: GPL-3.0-or-later
// One design update in the main window as the user waits for it, at the large
// size: the name read from the edit box, the picture rendered, the preview
// scaled and every card of the style list drawn again, the window painted. Names are
// the longest the edit box takes, in the shapes that cost text layout most.
#include "CMainDialog.h"

#include "ResourceIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLongest = 32767;

QString Filled(const QString& pattern)
{
    return pattern.repeated(kLongest / pattern.size() + 1).left(kLongest);
}

void BM_DesignUpdate(benchmark::State& state, const QString& text)
{
    CMainDialog dialog;
    dialog.show();
    QCoreApplication::sendPostedEvents(&dialog);
    dialog.GetCommand(ID_SIZE_LARGE)->trigger();
    auto& edit = *qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_EDIT_NAME));
    const auto& list = *qobject_cast<CStyleListBox*>(dialog.GetDlgItem(IDC_LIST_STYLE));
    // A name the user has just changed: the style list must draw every card anew.
    QString variants[2] = {text, text};
    variants[1].back() = text.back() == u'名' ? QChar(u'字') : QChar(u'名');
    int round = 0;
    const int cardsBefore = list.RenderCount();
    for (auto _ : state) {
        edit.setText(variants[round++ % 2]);
        dialog.UpdateDesign();
        dialog.grab();
    }
    state.counters["characters"] = double(edit.text().size());
    state.counters["cards_per_update"] = double(list.RenderCount() - cardsBefore) / double(round);
}

BENCHMARK_CAPTURE(BM_DesignUpdate, ordinary_name, QStringLiteral("艺术签名"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_chinese, Filled(QStringLiteral("艺术签名")))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_unbroken_latin, Filled(QStringLiteral("W")))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_spaces, Filled(QStringLiteral(" ")))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_line_breaks, Filled(QStringLiteral("\n")))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignUpdate, longest_combining_marks,
                  QStringLiteral("签") +
                      Filled(QStringLiteral("\u0301\u0308\u0323")).left(kLongest - 1))
    ->Unit(benchmark::kMillisecond);

} // namespace
