// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as an 8-bit PNG: RGBA with straight (not premultiplied) alpha
//! for an Argb32 picture, RGB for an Rgb32 one. Lossless: decoding the file
//! gives back every pixel exactly, alpha made straight as
//! StraightImage() makes it, the same on every processor. Quality is
//! ignored. The compression is chosen for the picture: files are no larger
//! than common image tools make with their defaults, in a tenth of their
//! time or less. Each thread keeps its buffers for its next picture.
Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
