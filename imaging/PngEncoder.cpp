// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngEncoder.h"

#include "Bitmap.h"

#include <QImageWriter>

namespace imaging {

Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    QImageWriter writer(&device, "png");
    writer.setQuality(parameters.quality);
    if (!writer.write(bitmap.Image()))
        return Result::Failure(writer.errorString());
    return Result::Ok();
}

} // namespace imaging
