// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

class QTextLayout;

namespace imaging {

class Bitmap;
class Brush;
class Font;
struct TextFaces;
class SolidBrush;
struct CompositionShape;
class StringFormat;

enum class SmoothingMode { Default, HighQuality };
enum class TextRenderingHint { Default, AntiAliasGridFit };
//! SourceOver blends by alpha; SourceCopy replaces what is there.
enum class CompositingMode { SourceOver, SourceCopy };

//! text as it is laid out: a line feed starts a new line; tabs and carriage
//! returns lay out as space; every other control character has no glyph, and
//! a font would draw its box for a missing character in its place: those are
//! left out of the picture. Each character keeps at most
//! CharacterCoverage::kMostMarks combining marks; the rest are left out too.
QString DrawableText(const QString& text);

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
    //! Scales everything drawn after it: rectangles stay in the coordinates of
    //! a picture sx by sy times the size of this one.
    void ScaleTransform(qreal sx, qreal sy);

    void FillRectangle(const Brush& brush, const QRectF& rect);
    void FillPath(const Brush& brush, const QPainterPath& path);

    //! Draws the part src of bitmap scaled into dst, blended by its alpha.
    //! Scaling is smooth: bilinear, and area-averaging when shrinking by more
    //! than half, where bilinear would break thin strokes.
    void DrawImage(const Bitmap& bitmap, const QRectF& dst, const QRectF& src);

    //! Draws the whole text in rect with font, format and brush; text that
    //! does not fit is clipped to rect.
    void DrawString(const QString& text, const Font& font, const QRectF& rect,
                    const StringFormat& format, const SolidBrush& brush);

    //! Draws a signature's text in rect, clear of keepOut, in faces at
    //! emSizePoints or smaller until it fits: see SignatureText. Returns the
    //! end of the text left out because it fits not even at the least size.
    QString DrawSignatureText(const QString& text, const TextFaces& faces, float emSizePoints,
                              const QRectF& rect, const StringFormat& format,
                              const SolidBrush& brush, const QList<QRectF>& keepOut = {});

    //! Draws a signature's text laid out as DrawSignatureText lays it out, then
    //! composed in shape (SignatureComposition). Returns what was left out.
    QString DrawComposedText(const QString& text, const TextFaces& faces, float emSizePoints,
                             const QRectF& rect, const StringFormat& format,
                             const SolidBrush& brush, const CompositionShape& shape,
                             const QList<QRectF>& keepOut = {});

private:
    //! Clipped to rect, and to area as well unless it is empty; ink is filled
    //! in the same clip, after the lines.
    void DrawLines(QTextLayout& layout, QPointF origin, const QRectF& rect, const SolidBrush& brush,
                   const QPainterPath& area = {}, const QList<QPainterPath>& ink = {});

    QPainter m_painter;
};

} // namespace imaging
