// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageEncoders.h"

#include "BmpEncoder.h"
#include "GifEncoder.h"
#include "JpegEncoder.h"
#include "PngEncoder.h"

#include <QSaveFile>

#include <algorithm>

namespace imaging {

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

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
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
