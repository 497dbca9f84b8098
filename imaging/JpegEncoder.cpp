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

// SOI and the JFIF header TurboJPEG writes, the colour space's marker after them.
constexpr unsigned long kJfifEnd = 20;

// TurboJPEG writes its JFIF header with an aspect ratio only (units 0, density
// 1:1) and has no setting for it: the density is written into that header.
bool RecordDensity(unsigned char* jpeg, unsigned long size, int dotsPerInch)
{
    // SOI, then APP0 "JFIF\0" version; units at 13, X and Y density at 14 and 16.
    constexpr unsigned char kJfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10,
                                       'J',  'F',  'I',  'F',  0x00};
    if (size <= kJfifEnd || std::memcmp(jpeg, kJfif, sizeof kJfif) != 0)
        return false;
    jpeg[13] = 1; // dots an inch
    qToBigEndian(quint16(dotsPerInch), jpeg + 14);
    qToBigEndian(quint16(dotsPerInch), jpeg + 16);
    return true;
}

// Exif's mark of sRGB colours (ColorSpace 1), which colour-managed viewers
// read where a JPEG carries no colour profile: a profile would cost
// hundreds of bytes to say the same. Big-endian, with the Exif version the
// standard asks of every Exif directory.
constexpr unsigned char kExifSrgb[] = {
    0xFF, 0xE1, 0x00, 0x40, 'E',  'x',  'i',  'f',  0x00, 0x00, // APP1, 64 bytes
    'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,             // TIFF header, IFD0 at 8
    0x00, 0x01,                                                 // IFD0: one entry
    0x87, 0x69, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1A, // Exif IFD at 26
    0x00, 0x00, 0x00, 0x00,                                                 // no next IFD
    0x00, 0x02,                                                             // Exif IFD: two
    0x90, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x04, '0',  '2',  '3',  '2',  // ExifVersion
    0xA0, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, // ColorSpace sRGB
    0x00, 0x00, 0x00, 0x00,                                                 // no next IFD
};

bool Write(QIODevice& device, const unsigned char* data, unsigned long size)
{
    return device.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// The picture with the sRGB marker after its JFIF header.
bool WriteMarked(QIODevice& device, const unsigned char* jpeg, unsigned long size)
{
    return Write(device, jpeg, kJfifEnd) && Write(device, kExifSrgb, sizeof kExifSrgb) &&
           Write(device, jpeg + kJfifEnd, size - kJfifEnd);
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
    if (!RecordDensity(jpeg.get(), size, parameters.dotsPerInch))
        return Result::Failure(QStringLiteral("the JPEG encoder wrote no JFIF header"));
    if (!WriteMarked(device, jpeg.get(), size))
        return Result::Failure(
            QStringLiteral("could not write the JPEG picture: %1").arg(device.errorString()));
    return Result::Ok();
}

} // namespace imaging
