// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

Result EncodeJpeg(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
