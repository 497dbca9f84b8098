// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>

namespace imaging {

//! The straight colour value of a premultiplied one: c * 255 / a rounded to
//! the nearest whole number, halves up, at most 255 (for a c above a, which
//! valid premultiplied colour never has); 0 where a is 0. Integers only, so
//! every processor gives the same bytes.
constexpr uint8_t StraightChannel(unsigned c, unsigned a)
{
    if (a == 0)
        return 0;
    const unsigned straight = (c * 510 + a) / (2 * a);
    return uint8_t(straight > 255 ? 255 : straight);
}

//! Writes count premultiplied ARGB32 pixels as straight R, G, B, A bytes,
//! each channel as StraightChannel() gives it.
void ToStraightRgba(const QRgb* pixels, int count, uint8_t* samples);

//! Writes count opaque RGB32 pixels as R, G, B bytes.
void ToRgb(const QRgb* pixels, int count, uint8_t* samples);

//! A premultiplied ARGB32 picture with its alpha made straight, exactly as
//! ToStraightRgba() makes it; any other picture is returned as it is.
QImage StraightImage(const QImage& image);

} // namespace imaging
