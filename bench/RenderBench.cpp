// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering and saving the signature: every preset in every colour style,
// warm and after a size change, the preview-sized picture, and saving the
// large picture in each format.
#include "Bitmap.h"
#include "CSignatureDesign.h"
#include "Graphics.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

CSignatureDesign& Design(int preset, int colorStyle)
{
    static CSignatureDesign design;
    DesignSettings settings;
    settings.colorStyle = colorStyle;
    settings.sizePreset = preset;
    design.SetSettings(settings);
    return design;
}

void BM_RenderWarm(benchmark::State& state)
{
    CSignatureDesign& design = Design(int(state.range(0)), int(state.range(1)));
    design.RenderSignature();
    for (auto _ : state)
        design.RenderSignature();
}
BENCHMARK(BM_RenderWarm)
    ->ArgNames({"preset", "color"})
    ->ArgsProduct({{Small, Medium, Large}, {Classic, BlackOnWhite, WhiteOnBlack, Transparent}})
    ->Unit(benchmark::kMillisecond);

// A name too long for one line is made smaller until it fits, with a layout
// for every size tried; the four-character name fits at once.
void BM_RenderNameLength(benchmark::State& state)
{
    CSignatureDesign& design = Design(int(state.range(0)), Transparent);
    DesignSettings settings = design.Settings();
    settings.text = QStringLiteral("签名设计艺术王李张三").repeated(4).left(int(state.range(1)));
    design.SetSettings(settings);
    design.RenderSignature();
    for (auto _ : state)
        design.RenderSignature();
}
BENCHMARK(BM_RenderNameLength)
    ->ArgNames({"preset", "characters"})
    ->ArgsProduct({{Small, Medium}, {4, 12, 40}})
    ->Unit(benchmark::kMillisecond);

// Only the render into a new size is timed; a small render in between makes
// every timed render start on fresh memory.
void BM_RenderAfterSizeChange(benchmark::State& state)
{
    const int colorStyle = int(state.range(1));
    for (auto _ : state) {
        Design(Small, colorStyle).RenderSignature();
        CSignatureDesign& design = Design(int(state.range(0)), colorStyle);
        const auto start = std::chrono::steady_clock::now();
        design.RenderSignature();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_RenderAfterSizeChange)
    ->ArgNames({"preset", "color"})
    ->ArgsProduct({{Medium, Large}, {Classic, Transparent}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The preview shows the large picture about six times smaller.
void BM_PreviewPicture(benchmark::State& state)
{
    CSignatureDesign& design = Design(Large, int(state.range(0)));
    design.RenderSignature();
    QImage buffer(800, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        imaging::Graphics graphics(buffer);
        graphics.DrawImage(*design.m_pSignature, QRectF(10, 55, 780, 390),
                           QRectF(0, 0, 5000, 2500));
    }
}
BENCHMARK(BM_PreviewPicture)
    ->ArgName("color")
    ->Arg(Classic)
    ->Arg(Transparent)
    ->Unit(benchmark::kMillisecond);

void BM_SaveLarge(benchmark::State& state, int colorStyle, const char* extension)
{
    QTemporaryDir dir;
    CSignatureDesign& design = Design(Large, colorStyle);
    design.RenderSignature();
    const QString path = dir.filePath(QStringLiteral("bench.") + QLatin1String(extension));
    for (auto _ : state) {
        const auto outcome = design.SaveSignatureTo(path);
        if (!outcome.result)
            state.SkipWithError(qPrintable(outcome.result.Error()));
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK_CAPTURE(BM_SaveLarge, transparent_png, Transparent, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLarge, classic_png, Classic, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLarge, classic_jpg, Classic, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLarge, classic_gif, Classic, "gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveLarge, classic_bmp, Classic, "bmp")->Unit(benchmark::kMillisecond);

} // namespace
