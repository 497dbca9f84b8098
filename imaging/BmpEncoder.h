// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as a 24-bit BMP, uncompressed and lossless. BMP is written
//! without alpha: an Argb32 picture is written as if laid over black.
//! Quality is ignored.
Result EncodeBmp(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
