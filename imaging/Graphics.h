// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QRectF>

namespace imaging {

class Bitmap;
class Brush;
class Font;
class SolidBrush;
class StringFormat;

enum class SmoothingMode { Default, HighQuality };
enum class TextRenderingHint { Default, AntiAliasGridFit };
//! SourceOver blends by alpha; SourceCopy replaces what is there.
enum class CompositingMode { SourceOver, SourceCopy };

//! A drawing surface open on a picture or on a back buffer; it closes when it
//! goes out of scope. Rectangles are in pixels.
class Graphics final {
public:
    explicit Graphics(Bitmap& bitmap);
    explicit Graphics(QImage& image);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void SetSmoothingMode(SmoothingMode mode);
    void SetCompositingMode(CompositingMode mode);
    void SetTextRenderingHint(TextRenderingHint hint);

    void FillRectangle(const Brush& brush, const QRectF& rect);

    //! Draws the part src of bitmap scaled into dst, blended by its alpha.
    //! Scaling is smooth: bilinear, and area-averaging when shrinking by more
    //! than half, where bilinear would break thin strokes.
    void DrawImage(const Bitmap& bitmap, const QRectF& dst, const QRectF& src);

    //! Draws the whole text in rect with font, format and brush; text that
    //! does not fit is clipped to rect.
    void DrawString(const QString& text, const Font& font, const QRectF& rect,
                    const StringFormat& format, const SolidBrush& brush);

private:
    QPainter m_painter;
};

} // namespace imaging
