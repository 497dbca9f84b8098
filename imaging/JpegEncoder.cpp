// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegEncoder.h"

#include "Bitmap.h"

#include <QImageWriter>

namespace imaging {

Result EncodeJpeg(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(parameters.quality);
    if (!writer.write(bitmap.Image()))
        return Result::Failure(writer.errorString());
    return Result::Ok();
}

} // namespace imaging
