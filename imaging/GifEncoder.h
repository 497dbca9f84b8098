// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"

namespace imaging {

//! Writes bitmap as a single-frame GIF with a palette of up to 256 colours
//! chosen for this picture, undithered, so flat paper and thin strokes stay
//! clean. GIF has no partial transparency: an Argb32 picture is written as
//! if laid over black. Quality is ignored. Refuses pictures more than 65535
//! pixels wide or high.
Result EncodeGif(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters);

} // namespace imaging
