// SPDX-License-Identifier: GPL-3.0-or-later
// Our PNG encoder beside ImageMagick's writing the same picture with its
// defaults (convert RAW out.png): file size and encoding time, at the medium
// and large sizes, transparent and classic. ImageMagick is handed the raw
// pixels, and its time for reading them and starting up (convert RAW null:)
// is taken off, which leaves its encoding.
#include "CSignatureDesign.h"
#include "Goals.h"
#include "ImageEncoders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// Holds the picture as bare pixels; MagickSeconds takes its input from here, so a run must fill it
// before timing convert.
const QString kRaw = QStringLiteral("/tmp/velqua-bench-picture.rgba");
const QString kMagickPng = QStringLiteral("/tmp/velqua-bench-magick.png");

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty: five
// samples give index 2, a single one index 0, and an even count the upper of the middle two.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds convert takes to write the raw picture to output; -1 when it fails.
double MagickSeconds(QSize size, const QString& output)
{
    const auto start = std::chrono::steady_clock::now();
    // Blocks until convert ends. A convert that can't be started or crashes gives a negative
    // status, so it counts as failed too. The raw file has no header, hence the explicit size and
    // depth.
    const int status = QProcess::execute(
        QStringLiteral("convert"),
        {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
         QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:") + kRaw, output});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return status == 0 ? elapsed.count() : -1;
}

void BM_PngAgainstMagick(benchmark::State& state, int preset, int colorStyle)
{
    CSignatureDesign design;
    DesignSettings settings;
    settings.colorStyle = colorStyle;
    settings.sizePreset = preset;
    design.SetSettings(settings);
    design.RenderSignature();
    const imaging::Bitmap& picture = *design.m_pSignature;
    // The raw file needs unpremultiplied bytes in R, G, B, A order. At four bytes a pixel the rows
    // have no padding, so the whole buffer can be written in one go.
    const QImage straight = picture.Image().convertToFormat(QImage::Format_RGBA8888);
    QFile raw(kRaw);
    if (!raw.open(QIODevice::WriteOnly) ||
        raw.write(reinterpret_cast<const char*>(straight.constBits()), straight.sizeInBytes()) !=
            straight.sizeInBytes()) {
        state.SkipWithError("cannot write the raw picture");
        return;
    }
    // Flushes what QFile still buffers before convert, another process, opens the file.
    raw.close();

    std::vector<double> ours, magick;
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        const auto start = std::chrono::steady_clock::now();
        // Relies on PNG being first in the encoder list.
        const imaging::Result encoded = imaging::GetImageEncoders()[0].Encode(picture, buffer, {});
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const double written = MagickSeconds(straight.size(), kMagickPng);
        const double read = MagickSeconds(straight.size(), QStringLiteral("null:"));
        if (!encoded || written < 0 || read < 0) {
            state.SkipWithError("an encoder failed");
            return;
        }
        bytes = data.size();
        ours.push_back(elapsed.count());
        // Noise can make the read take longer than the write: 0.050 s less 0.052 s would be
        // negative. The floor keeps the peer's figure above 0, which goals::Print needs to count
        // the row as measured.
        magick.push_back(std::max(written - read, 1e-6));
        state.SetIterationTime(elapsed.count());
    }
    const double magickBytes = double(QFileInfo(kMagickPng).size());
    const std::string name = std::string(preset == Large ? "large" : "medium") +
                             (colorStyle == Classic ? " classic" : " transparent");
    state.counters["bytes"] = double(bytes);
    state.counters["magick_bytes"] = magickBytes;
    state.counters["magick_ms"] = Median(magick) * 1000;
    goals::Record("PNG file size, " + name + ", vs ImageMagick", double(bytes) / 1024,
                  magickBytes / 1024, "KB", 1.0);
    // Met at a tenth of ImageMagick's time or less: 20 ms against 250 ms gives 0.08.
    goals::Record("PNG encode time, " + name + ", vs ImageMagick", Median(ours) * 1000,
                  Median(magick) * 1000, "ms", 0.1);
    QFile::remove(kRaw);
}

// A fixed iteration count keeps the library from calling the function repeatedly to find one,
// which would record the goals again each time.
BENCHMARK_CAPTURE(BM_PngAgainstMagick, medium_transparent, Medium, Transparent)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngAgainstMagick, medium_classic, Medium, Classic)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngAgainstMagick, large_transparent, Large, Transparent)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngAgainstMagick, large_classic, Large, Classic)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
