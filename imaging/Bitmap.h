// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Imaging.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <memory>

namespace imaging {

//! A picture in memory, 32 bits a pixel, at 96 dots per inch.
//!
//! Pictures with alpha are premultiplied ARGB; opaque pictures (flattened
//! exports, decoded 24-bit resources) are RGB with an opaque fourth byte.
//! Large pictures live in memory of their own that asks the kernel for huge
//! pages: a 5000 x 2500 picture then costs a few milliseconds to make instead
//! of a hundred.
class Bitmap final : private detail::Counted {
public:
    enum class Format { Argb32, Rgb32 };

    //! A new picture; Argb32 starts fully transparent (every pixel 0), Rgb32 black.
    static std::unique_ptr<Bitmap> Create(int width, int height, Format format = Format::Argb32);
    //! Decodes an encoded picture (PNG keeps its alpha); null when it cannot be decoded.
    static std::unique_ptr<Bitmap> FromEncoded(QByteArrayView data);
    //! Takes over a Qt image, converted to one of the two formats above.
    static std::unique_ptr<Bitmap> FromImage(const QImage& image);

    //! A picture's pixels as they lie in memory, deflated: undone at memory
    //! speed, where decoding a PNG of the large scroll takes half a second.
    QByteArray Packed() const;
    //! The picture Packed() made; null for anything else.
    static std::unique_ptr<Bitmap> FromPacked(QByteArrayView data);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    Format PixelFormat() const { return m_format; }
    bool HasAlpha() const { return m_format == Format::Argb32; }

    //! Makes every pixel transparent (Argb32) or black (Rgb32) again.
    void Clear();

    //! The smallest rectangle holding every pixel that is not wholly
    //! transparent; empty when there is none (or the picture is opaque).
    QRect DrawnArea() const;

    //! A new picture of the part area of this one (which must lie inside it).
    std::unique_ptr<Bitmap> Copy(const QRect& area) const;

    //! The pixels as a Qt image sharing this picture's memory.
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

private:
    Bitmap(QImage image, Format format);

    QImage m_image;
    Format m_format;
};

} // namespace imaging
