// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegEncoder.h"

#include "Bitmap.h"

#include <QIODevice>
#include <QtEndian>

#include <turbojpeg.h>

#include <climits>
#include <cstring>
#include <memory>

namespace imaging {

namespace {

// Both picture formats keep a pixel as one native 32-bit word 0xAARRGGBB.
// Read as colour only, premultiplied ARGB is the picture laid over black.
constexpr int kPixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

struct DestroyHandle {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct FreeJpeg {
    void operator()(unsigned char* data) const { tjFree(data); }
};

// TurboJPEG writes its JFIF header with an aspect ratio only (units 0, density
// 1:1) and has no setting for it: the density is written into that header.
void RecordDensity(unsigned char* jpeg, unsigned long size, int dotsPerInch)
{
    // SOI, then APP0 "JFIF\0" version; units at 13, X and Y density at 14 and 16.
    constexpr unsigned char kJfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10,
                                       'J',  'F',  'I',  'F',  0x00};
    if (size < 18 || std::memcmp(jpeg, kJfif, sizeof kJfif) != 0)
        return;
    jpeg[13] = 1; // dots an inch
    qToBigEndian(quint16(dotsPerInch), jpeg + 14);
    qToBigEndian(quint16(dotsPerInch), jpeg + 16);
}

} // namespace

Result EncodeJpeg(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    const std::unique_ptr<void, DestroyHandle> compressor(tjInitCompress());
    if (!compressor)
        return Result::Failure(QStringLiteral("could not start the JPEG encoder: %1")
                                   .arg(QString::fromLocal8Bit(tjGetErrorStr2(nullptr))));
    const QImage& image = bitmap.Image();
    // Room for the largest JPEG the picture can make, given up front: grown
    // step by step, the buffer would be copied and fault in twice the pages.
    // TurboJPEG grows its own buffer for pictures too large for that.
    unsigned long size = tjBufSize(image.width(), image.height(), TJSAMP_444);
    unsigned char* data = size <= ulong(INT_MAX) ? tjAlloc(int(size)) : nullptr;
    const int flags = data ? TJFLAG_NOREALLOC : 0;
    if (!data)
        size = 0;
    const int status = tjCompress2(compressor.get(), image.constBits(), image.width(),
                                   int(image.bytesPerLine()), image.height(), kPixelFormat, &data,
                                   &size, TJSAMP_444, qBound(1, parameters.quality, 100), flags);
    const std::unique_ptr<unsigned char, FreeJpeg> jpeg(data);
    if (status != 0)
        return Result::Failure(QStringLiteral("could not encode the JPEG picture: %1")
                                   .arg(QString::fromLocal8Bit(tjGetErrorStr2(compressor.get()))));
    RecordDensity(jpeg.get(), size, parameters.dotsPerInch);
    if (device.write(reinterpret_cast<const char*>(jpeg.get()), qint64(size)) != qint64(size))
        return Result::Failure(
            QStringLiteral("could not write the JPEG picture: %1").arg(device.errorString()));
    return Result::Ok();
}

} // namespace imaging
