// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters each of the six styles lacks, as the window asks on every
// keystroke, beside laying the same text out once in one style's font: the
// least a keystroke already costs.
#include "CSignatureDesign.h"

#include "Font.h"

#include <QTextLayout>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLongest = 32767;

QString Longest(const QString& pattern)
{
    return pattern.repeated(kLongest / pattern.size() + 1).left(kLongest);
}

const CSignatureDesign& Design()
{
    static const CSignatureDesign design;
    return design;
}

void BM_MissingInAllStyles(benchmark::State& state, const QString& text)
{
    const CSignatureDesign& design = Design();
    for (auto _ : state) {
        for (int style = 0; style < design.m_nStyleCount; ++style)
            benchmark::DoNotOptimize(design.MissingCharacters(text, style));
    }
    state.counters["characters"] = double(text.size());
}

void BM_LayoutOnceBaseline(benchmark::State& state, const QString& text)
{
    const imaging::Font font(Design().StyleAt(0).fontFamily, 20);
    for (auto _ : state) {
        QTextLayout layout(text, font.QtFont());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        benchmark::DoNotOptimize(line.naturalTextWidth());
    }
    state.counters["characters"] = double(text.size());
}

const QString kOrdinary = QStringLiteral("王玥");
const QString kLongestMixed = Longest(QStringLiteral("王玥張國榮 José Müller 赟喆"));

BENCHMARK_CAPTURE(BM_MissingInAllStyles, ordinary_name, kOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayoutOnceBaseline, ordinary_name, kOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MissingInAllStyles, longest, kLongestMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayoutOnceBaseline, longest, kLongestMixed)->Unit(benchmark::kMicrosecond);

} // namespace
