// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as an 8-bit PNG: RGBA with straight (not premultiplied) alpha
//! for an Argb32 picture, RGB for an Rgb32 one. Lossless: decoding the file
//! gives back every pixel exactly. Quality is ignored. Uses a second thread
//! for large pictures: a 5000 x 2500 picture takes a fraction of a second.
Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
