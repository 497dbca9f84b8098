// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpEncoder.h"

#include "Bitmap.h"

#include <QIODevice>
#include <QImageWriter>

namespace imaging {

Result EncodeBmp(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    // Premultiplied colour read without its alpha is the picture laid over
    // black, as the JPEG and GIF encoders write it; Qt would drop the alpha of
    // straight colour instead. The pixels are shared, not copied.
    const QImage& image = bitmap.Image();
    QImage opaque(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  QImage::Format_RGB32);
    opaque.setDotsPerMeterX(parameters.DotsPerMeter());
    opaque.setDotsPerMeterY(parameters.DotsPerMeter());
    QImageWriter writer(&device, "bmp");
    if (!writer.write(opaque)) {
        // Qt's writer does not say why writing failed; the device does.
        const QString reason = writer.error() == QImageWriter::UnknownError ? device.errorString()
                                                                            : writer.errorString();
        return Result::Failure(QStringLiteral("could not write the BMP picture: %1").arg(reason));
    }
    return Result::Ok();
}

} // namespace imaging
