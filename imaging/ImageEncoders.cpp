// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageEncoders.h"

#include "BmpEncoder.h"
#include "GifEncoder.h"
#include "JpegEncoder.h"
#include "PngEncoder.h"

#include <QSaveFile>

#include <algorithm>

namespace imaging {

namespace {

// The file an encoder writes into. When a disk takes only part of a write
// (it is full, or the file reached its size limit), Qt's file device counts
// the part as the whole without an error, and the rest of a buffered write
// is dropped at commit without one: a cut-off picture replaced the file and
// the save was reported done. Here every write goes straight to the system
// and what is left of it is written again, so that a write either completes
// or fails with the system's reason.
class WholeWritesFile final : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

    bool Open() { return open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 written = 0;
        while (written < length) {
            const qint64 part = QSaveFile::writeData(data + written, length - written);
            if (part <= 0)
                return -1;
            written += part;
        }
        return written;
    }
};

} // namespace

std::span<const ImageCodecInfo> GetImageEncoders()
{
    static const ImageCodecInfo encoders[] = {
        {QUuid("{557cf406-1a04-11d3-9a73-0000f81ef32e}"), QStringLiteral("PNG"),
         QStringLiteral("image/png"), QStringLiteral("*.PNG"), &EncodePng},
        {QUuid("{557cf401-1a04-11d3-9a73-0000f81ef32e}"), QStringLiteral("JPEG"),
         QStringLiteral("image/jpeg"), QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF"), &EncodeJpeg},
        {QUuid("{557cf402-1a04-11d3-9a73-0000f81ef32e}"), QStringLiteral("GIF"),
         QStringLiteral("image/gif"), QStringLiteral("*.GIF"), &EncodeGif},
        {QUuid("{557cf400-1a04-11d3-9a73-0000f81ef32e}"), QStringLiteral("BMP"),
         QStringLiteral("image/bmp"), QStringLiteral("*.BMP;*.DIB;*.RLE"), &EncodeBmp},
    };
    return encoders;
}

Result SaveImageToFile(const Bitmap& bitmap, const QString& path, const QUuid& clsid,
                       const EncoderParameters& parameters)
{
    const auto encoders = GetImageEncoders();
    const auto encoder = std::find_if(encoders.begin(), encoders.end(),
                                      [&](const ImageCodecInfo& info) { return info.clsid == clsid; });
    if (encoder == encoders.end())
        return Result::Failure(QStringLiteral("no encoder is installed for this picture type"));

    WholeWritesFile file(path);
    if (!file.Open())
        return Result::Failure(file.errorString());
    if (Result encoded = encoder->encode(bitmap, file, parameters); !encoded) {
        file.cancelWriting();
        return encoded;
    }
    if (!file.commit())
        return Result::Failure(file.errorString());
    return Result::Ok();
}

} // namespace imaging
