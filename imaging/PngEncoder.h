// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as an 8-bit PNG: RGBA with straight (not premultiplied) alpha
//! for an Argb32 picture, RGB for an Rgb32 one. Lossless: decoding the file
//! gives back every pixel exactly, alpha made straight as
//! QImage::convertToFormat(QImage::Format_ARGB32) makes it. Quality is
//! ignored. Compresses on two threads: a 5000 x 2500 picture takes about
//! 0.15 s, some 15 times less than Qt's writer, for a file about a fifth larger.
Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
