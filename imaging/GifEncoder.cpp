// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifEncoder.h"

namespace imaging {

Result EncodeGif(const Bitmap&, QIODevice&, const EncoderParameters&)
{
    return Result::Failure(QStringLiteral("GIF encoding is not available yet"));
}

} // namespace imaging
