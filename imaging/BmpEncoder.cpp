// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpEncoder.h"

#include "Bitmap.h"

#include <QImageWriter>

namespace imaging {

Result EncodeBmp(const Bitmap& bitmap, QIODevice& device, const EncoderParameters&)
{
    // Qt writes 24-bit BMP for opaque pictures and 32-bit BGRA where alpha matters.
    QImageWriter writer(&device, "bmp");
    if (!writer.write(bitmap.Image()))
        return Result::Failure(writer.errorString());
    return Result::Ok();
}

} // namespace imaging
