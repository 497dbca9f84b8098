// SPDX-License-Identifier: GPL-3.0-or-later
// The four encoders on the largest pictures the program makes, 5000 x 2500,
// beside Qt's own PNG writer measured in the same run: each PNG run reports
// its time and size as a multiple of Qt's on the same picture. The exact
// straight-alpha conversion the PNG rows are made with is timed beside Qt's
// conversion too.
#include "Bitmap.h"
#include "Brush.h"
#include "Graphics.h"
#include "ImageEncoders.h"
#include "StraightAlpha.h"

#include "CSignatureDesign.h"

#include <QBuffer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

enum class Scene { Transparent, Classic };
enum class Input { AsDrawn, Flattened };

// Pictures rendered once by the program's own renderer. They are kept as Qt
// images, which outlive the imaging layer harmlessly; each run wraps them in
// a picture sharing their memory.
using Samples = std::map<std::pair<Scene, Input>, QImage>;

// Laid over white, as the export hands pictures to JPEG, GIF and BMP.
QImage LaidOverWhite(const imaging::Bitmap& picture)
{
    const auto flat =
        imaging::Bitmap::Create(picture.Width(), picture.Height(), imaging::Bitmap::Format::Rgb32);
    const QRectF whole(0, 0, picture.Width(), picture.Height());
    imaging::Graphics graphics(*flat);
    graphics.FillRectangle(imaging::SolidBrush(0xFFFFFFFF), whole);
    graphics.DrawImage(picture, whole, whole);
    return flat->Image();
}

Samples Render()
{
    Samples samples;
    CSignatureDesign design;
    DesignSettings settings;
    settings.sizePreset = Large;
    for (const auto& [scene, colorStyle] : {std::pair(Scene::Transparent, int(Transparent)),
                                            std::pair(Scene::Classic, int(Classic))}) {
        settings.colorStyle = colorStyle;
        design.SetSettings(settings);
        design.RenderSignature();
        samples[{scene, Input::AsDrawn}] = design.m_pSignature->Image();
        samples[{scene, Input::Flattened}] = LaidOverWhite(*design.m_pSignature);
    }
    return samples;
}

const QImage& Sample(Scene scene, Input input)
{
    static const Samples samples = Render();
    return samples.at({scene, input});
}

imaging::Result EncodeQtPng(const imaging::Bitmap& bitmap, QIODevice& device,
                            const imaging::EncoderParameters&)
{
    QImageWriter writer(&device, "png");
    return writer.write(bitmap.Image()) ? imaging::Result::Ok()
                                        : imaging::Result::Failure(writer.errorString());
}

const imaging::ImageCodecInfo& Encoder(const char* mimeType)
{
    for (const imaging::ImageCodecInfo& info : imaging::GetImageEncoders()) {
        if (info.mimeType == QLatin1String(mimeType))
            return info;
    }
    std::abort();
}

struct Measure {
    double seconds;
    double bytes;
};
// Qt's PNG writer on each scene, filled in by the baseline runs.
std::map<Scene, Measure> g_qtPng;
// Seconds of Qt's straight-alpha conversion of each scene.
std::map<Scene, double> g_qtStraight;

enum class Role { Baseline, Compared, Alone };

void Encode(benchmark::State& state, const imaging::ImageCodecInfo& encoder, Scene scene,
            Input input, Role role)
{
    const auto bitmap = imaging::Bitmap::FromImage(Sample(scene, input));
    // Written over the same memory each time, as into a warm file cache.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    qint64 bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        buffer.seek(0);
        if (const imaging::Result result = encoder.Encode(*bitmap, buffer, {}); !result) {
            state.SkipWithError(result.Error().toUtf8().constData());
            return;
        }
        bytes = buffer.pos();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const Measure measure{elapsed.count() / double(state.iterations()), double(bytes)};
    state.counters["bytes"] = measure.bytes;
    if (role == Role::Baseline)
        g_qtPng[scene] = measure;
    if (role == Role::Compared && g_qtPng.count(scene)) {
        state.counters["time_vs_qt"] = measure.seconds / g_qtPng[scene].seconds;
        state.counters["size_vs_qt"] = measure.bytes / g_qtPng[scene].bytes;
    }
}

void QtPng(benchmark::State& state, Scene scene)
{
    static const imaging::ImageCodecInfo qtPng(QStringLiteral("PNG"), QStringLiteral("image/png"),
                                               QStringLiteral("*.PNG"), &EncodeQtPng);
    Encode(state, qtPng, scene, Input::AsDrawn, Role::Baseline);
}

// PNG keeps the alpha of these two styles; the other formats get them flattened.
void Png(benchmark::State& state, Scene scene)
{
    Encode(state, Encoder("image/png"), scene, Input::AsDrawn, Role::Compared);
}

void Flattened(benchmark::State& state, const char* mimeType, Scene scene)
{
    Encode(state, Encoder(mimeType), scene, Input::Flattened, Role::Alone);
}

// Qt's conversion in bands of rows, as an encoder hands it work: a whole
// large picture would go to Qt's thread pool.
void QtStraight(benchmark::State& state, Scene scene)
{
    const QImage& image = Sample(scene, Input::AsDrawn);
    constexpr int kBandRows = 13;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int y = 0; y < image.height(); y += kBandRows) {
            const int rows = std::min(kBandRows, image.height() - y);
            const QImage band = QImage(image.constScanLine(y), image.width(), rows,
                                       image.bytesPerLine(), image.format())
                                    .convertToFormat(QImage::Format_RGBA8888);
            benchmark::DoNotOptimize(band.constBits());
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    g_qtStraight[scene] = elapsed.count() / double(state.iterations());
}

void ExactStraight(benchmark::State& state, Scene scene)
{
    const QImage& image = Sample(scene, Input::AsDrawn);
    std::vector<uint8_t> row(size_t(image.width()) * 4);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int y = 0; y < image.height(); ++y) {
            imaging::ToStraightRgba(reinterpret_cast<const QRgb*>(image.constScanLine(y)),
                                    image.width(), row.data());
            benchmark::DoNotOptimize(row.data());
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (g_qtStraight.count(scene))
        state.counters["time_vs_qt"] =
            elapsed.count() / double(state.iterations()) / g_qtStraight[scene];
}

void Timed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Registered in running order: each baseline before the PNG run it compares with.
BENCHMARK_CAPTURE(QtPng, transparent, Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(Png, transparent, Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(QtPng, classic, Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(Png, classic, Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(QtStraight, transparent, Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(ExactStraight, transparent, Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(QtStraight, classic, Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(ExactStraight, classic, Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, png_transparent, "image/png", Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, png_classic, "image/png", Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, jpeg_transparent, "image/jpeg", Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, jpeg_classic, "image/jpeg", Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, gif_transparent, "image/gif", Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, gif_classic, "image/gif", Scene::Classic)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, bmp_transparent, "image/bmp", Scene::Transparent)->Apply(Timed);
BENCHMARK_CAPTURE(Flattened, bmp_classic, "image/bmp", Scene::Classic)->Apply(Timed);

} // namespace
