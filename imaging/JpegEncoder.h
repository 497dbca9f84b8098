// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as a baseline JPEG at parameters.quality (1 to 100) with full
//! colour resolution (4:4:4), so that thin red strokes keep their colour. JPEG
//! holds no alpha: an Argb32 picture is written as if laid over black.
Result EncodeJpeg(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
