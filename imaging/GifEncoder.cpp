// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifEncoder.h"

#include "Bitmap.h"

#include <QIODevice>

#include <gif_lib.h>
#include <libimagequant.h>

#include <atomic>
#include <climits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// The quantiser's fastest setting. Slower ones gain about 1.4 dB on a painted
// scroll but take twice as long; 256 colours undithered already reach 46 dB.
constexpr int kSpeed = 10;
// The screen and image sizes are 16-bit fields.
constexpr int kMaximumSide = 65535;
constexpr int kCacheBits = 18;

struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T> using LiqPointer = std::unique_ptr<T, LiqDeleter>;

struct FreeColorMap {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

Result QuantizerFailure()
{
    return Result::Failure(QStringLiteral("could not choose the colours of the GIF picture"));
}

Result WriteFailure(int error, const QIODevice& device)
{
    // giflib reports a failed write of compressed data as a full disk.
    const bool deviceFailed = error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_DISK_IS_FULL;
    const QString reason =
        deviceFailed ? device.errorString() : QString::fromUtf8(GifErrorString(error));
    return Result::Failure(QStringLiteral("could not write the GIF picture: %1").arg(reason));
}

// The quantiser reads RGBA rows. The colour of premultiplied ARGB taken
// alone is the picture laid over black.
void ReadRow(liq_color row[], int y, int width, void* user)
{
    const auto* pixels =
        reinterpret_cast<const QRgb*>(static_cast<const QImage*>(user)->constScanLine(y));
    for (int x = 0; x < width; ++x)
        row[x] = liq_color{uchar(qRed(pixels[x])), uchar(qGreen(pixels[x])),
                           uchar(qBlue(pixels[x])), 255};
}

// Nearest palette colour by squared distance in RGB, the measure by which a
// palette picture is judged against its source.
uint8_t Nearest(const liq_palette& palette, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < int(palette.count); ++i) {
        const int red = palette.entries[i].r - qRed(colour);
        const int green = palette.entries[i].g - qGreen(colour);
        const int blue = palette.entries[i].b - qBlue(colour);
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

// Gives every pixel its palette index, row by row, counting the finished rows
// in remapped. The nearest colour is searched once for each distinct colour
// and kept in a direct-mapped cache: a painted scroll has some fifty thousand
// colours among its twelve million pixels. This is five times as fast as the
// quantiser's own remapping, which searches anew for most pixels.
// The cache is made by the caller: an exception thrown on the remapping
// thread would end the process.
void Remap(const QImage& image, const liq_palette& palette, GifPixelType* indices,
           std::vector<quint32>& cache, std::atomic<int>& remapped)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 colour = pixels[x] & 0xffffffu;
            quint32& entry = cache[(colour * 2654435761u) >> (32 - kCacheBits)];
            if ((entry & 0xffffffu) != colour)
                entry = colour | quint32(Nearest(palette, colour)) << 24;
            *indices++ = GifPixelType(entry >> 24);
        }
        remapped.store(y + 1, std::memory_order_release);
        remapped.notify_one();
    }
}

std::unique_ptr<ColorMapObject, FreeColorMap> ColorMap(const liq_palette& palette)
{
    // A GIF colour table holds a power of two colours.
    std::unique_ptr<ColorMapObject, FreeColorMap> map(
        GifMakeMapObject(1 << GifBitSize(int(palette.count)), nullptr));
    if (!map)
        return map;
    for (unsigned i = 0; i < palette.count; ++i) {
        const liq_color& colour = palette.entries[i];
        map->Colors[i] = GifColorType{colour.r, colour.g, colour.b};
    }
    return map;
}

int WriteToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->write(reinterpret_cast<const char*>(data), length));
}

// Compresses each row as soon as it has been remapped.
bool WriteRows(GifFileType* gif, int width, int height, GifPixelType* indices,
               const std::atomic<int>& remapped)
{
    for (int y = 0; y < height; ++y) {
        for (int ready = remapped.load(std::memory_order_acquire); ready <= y;
             ready = remapped.load(std::memory_order_acquire))
            remapped.wait(ready, std::memory_order_acquire);
        if (EGifPutLine(gif, indices + size_t(y) * size_t(width), width) != GIF_OK)
            return false;
    }
    return true;
}

Result WriteGif(QIODevice& device, int width, int height, const ColorMapObject& map,
                GifPixelType* indices, const std::atomic<int>& remapped)
{
    int error = 0;
    GifFileType* gif = EGifOpen(&device, WriteToDevice, &error);
    if (!gif)
        return WriteFailure(error, device);
    const bool written =
        EGifPutScreenDesc(gif, width, height, map.BitsPerPixel, 0, &map) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK &&
        WriteRows(gif, width, height, indices, remapped);
    error = gif->Error;
    // Frees gif whether or not the trailer could be written.
    int closeError = 0;
    const bool closed = EGifCloseFile(gif, &closeError) == GIF_OK;
    if (!written)
        return WriteFailure(error, device);
    if (!closed)
        return WriteFailure(closeError, device);
    return Result::Ok();
}

} // namespace

Result EncodeGif(const Bitmap& bitmap, QIODevice& device, const EncoderParameters&)
{
    const QImage& image = bitmap.Image();
    const int width = image.width();
    const int height = image.height();
    if (width > kMaximumSide || height > kMaximumSide)
        return Result::Failure(
            QStringLiteral("a GIF picture can be at most %1 pixels wide and high")
                .arg(kMaximumSide));

    const LiqPointer<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_speed(attr.get(), kSpeed) != LIQ_OK)
        return QuantizerFailure();
    const LiqPointer<liq_image> input(liq_image_create_custom(
        attr.get(), ReadRow, const_cast<QImage*>(&image), width, height, 0));
    liq_result* quantized = nullptr;
    if (!input || liq_image_quantize(input.get(), attr.get(), &quantized) != LIQ_OK)
        return QuantizerFailure();
    const LiqPointer<liq_result> result(quantized);
    const liq_palette& palette = *liq_get_palette(result.get());
    const auto map = ColorMap(palette);
    const std::unique_ptr<GifPixelType[]> indices(new (std::nothrow)
                                                      GifPixelType[size_t(width) * size_t(height)]);
    if (!map || !indices)
        return QuantizerFailure();

    // An entry holds a colour in its low 24 bits and its palette index above.
    // Each starts as black with black's own index, so none is ever wrong.
    std::vector<quint32> cache(size_t(1) << kCacheBits, quint32(Nearest(palette, 0)) << 24);
    // Remapping runs on a second thread, a few rows ahead of the compressor.
    std::atomic<int> remapped = 0;
    std::jthread remapper;
    try {
        remapper = std::jthread([&] { Remap(image, palette, indices.get(), cache, remapped); });
    } catch (const std::system_error&) {
        return Result::Failure(
            QStringLiteral("could not start a thread to encode the GIF picture"));
    }
    return WriteGif(device, width, height, *map, indices.get(), remapped);
}

} // namespace imaging
