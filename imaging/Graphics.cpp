// SPDX-License-Identifier: GPL-3.0-or-later
#include "Graphics.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "LineBreaking.h"
#include "SignatureComposition.h"
#include "SignatureText.h"
#include "StringFormat.h"

#include <QTextLayout>

namespace imaging {

namespace {
// Draws shapes, scaled pictures and text through one QPainter that lives as long as the Graphics
// object. Modes, hints and scale set on that painter stay in force for later calls, while
// DrawImage and DrawLines put their own changes inside save and restore. All three text methods
// first pass their string through DrawableText. DrawString and DrawSignatureText then share
// DrawLines for clipping and inking, whereas DrawComposedText takes glyph outlines from a finished
// layout and fills them itself.
bool ShrinksByMoreThanHalf(const QRectF& dst, const QRectF& src)
{
    // One axis is enough, and exactly half does not count: 200 pixels into 100 gives 200 < 200,
    // false.
    return dst.width() * 2 < src.width() || dst.height() * 2 < src.height();
}

} // namespace

QString DrawableText(const QString& text)
{
    QString drawable;
    drawable.reserve(text.size());
    for (const QChar c : text) {
        // Tested first because a line feed is itself a control character; QTextLayout breaks at a
        // line separator, not at a line feed. Halves of surrogate pairs are not in the control
        // category, so they pass through in order.
        if (c == QLatin1Char('\n'))
            drawable.append(QChar(QChar::LineSeparator));
        else if (c.category() != QChar::Other_Control || c == QLatin1Char('\t') ||
                 c == QLatin1Char('\r'))
            drawable.append(c);
    }
    return CharacterCoverage::WithMarksCapped(drawable);
}

Graphics::Graphics(Bitmap& bitmap)
    : Graphics(bitmap.Image())
{
}

// The painter keeps a pointer to image, so image must outlive this object.
Graphics::Graphics(QImage& image)
    : m_painter(&image)
{
}

void Graphics::SetSmoothingMode(SmoothingMode mode)
{
    m_painter.setRenderHint(QPainter::Antialiasing, mode == SmoothingMode::HighQuality);
}

void Graphics::SetCompositingMode(CompositingMode mode)
{
    m_painter.setCompositionMode(mode == CompositingMode::SourceCopy
                                     ? QPainter::CompositionMode_Source
                                     : QPainter::CompositionMode_SourceOver);
}

void Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    m_painter.setRenderHint(QPainter::TextAntialiasing,
                            hint == TextRenderingHint::AntiAliasGridFit);
}

void Graphics::ScaleTransform(qreal sx, qreal sy)
{
    // Multiplies the scale already set: 2 and then 3 draws at 6.
    m_painter.scale(sx, sy);
}

void Graphics::FillRectangle(const Brush& brush, const QRectF& rect)
{
    m_painter.fillRect(rect, brush.QtBrush());
}

void Graphics::FillPath(const Brush& brush, const QPainterPath& path)
{
    m_painter.fillPath(path, brush.QtBrush());
}

void Graphics::DrawImage(const Bitmap& bitmap, const QRectF& dst, const QRectF& src)
{
    if (dst.isEmpty() || src.isEmpty())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // On a surface of a high-density screen the target has more pixels than
    // its size says: the picture is reduced to those, not enlarged to them.
    const QRectF pixels = m_painter.deviceTransform().mapRect(dst);
    // With dst 100 wide at two device pixels per unit, pixels is 200 wide, so a 300 wide src takes
    // the bilinear branch; judged by dst it would be cut to 100 pixels and stretched again.
    if (ShrinksByMoreThanHalf(pixels, src)) {
        // Rounding outwards keeps a target narrower than a pixel from becoming empty, and keeps
        // partly covered edge pixels of src.
        const QRect target = pixels.toAlignedRect();
        const QRect from = src.toAlignedRect();
        const QImage& whole = bitmap.Image();
        const QImage part = from == whole.rect() ? whole : whole.copy(from);
        const QImage reduced =
            part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Drawn into dst, not target, so a fractional position survives the rounding.
        m_painter.drawImage(dst, reduced);
    } else {
        m_painter.drawImage(dst, bitmap.Image(), src);
    }
    m_painter.restore();
}

void Graphics::DrawString(const QString& text, const Font& font, const QRectF& rect,
                          const StringFormat& format, const SolidBrush& brush)
{
    if (!font.IsValid() || rect.isEmpty())
        return;
    // Laid out here rather than by QPainter::drawText, which pins a block
    // taller than its rectangle to the top: the block stays centred and is
    // cut at both edges.
    QTextLayout layout(DrawableText(text), font.QtFont(), m_painter.device());
    // Must precede BreakLines, since wrapping and alignment take effect as lines are laid out.
    layout.setTextOption(format.Option());
    const qreal height = BreakLines(layout, rect.width());
    // A block 30 high in a rectangle 20 high starts 5 above it and loses 5 at either edge.
    DrawLines(layout, QPointF(rect.left(), rect.top() + (rect.height() - height) / 2), rect, brush);
}

QString Graphics::DrawSignatureText(const QString& text, const TextFaces& faces, float emSizePoints,
                                    const QRectF& rect, const StringFormat& format,
                                    const SolidBrush& brush, const QList<QRectF>& keepOut)
{
    // An empty result here looks the same to the caller as text that fitted whole.
    if (faces.face == nullptr || !faces.face->IsValid() || emSizePoints <= 0 || rect.isEmpty())
        return {};
    SignatureText signature(DrawableText(text), faces, emSizePoints, rect, format,
                            m_painter.device(), keepOut);
    // An empty path tells DrawLines to clip to rect alone.
    DrawLines(signature.Layout(), signature.Origin(), rect, brush,
              keepOut.isEmpty() ? QPainterPath() : signature.Area(), signature.FilledInk());
    return signature.CutOff();
}

QString Graphics::DrawComposedText(const QString& text, const TextFaces& faces, float emSizePoints,
                                   const QRectF& rect, const StringFormat& format,
                                   const SolidBrush& brush, const CompositionShape& shape,
                                   const QList<QRectF>& keepOut)
{
    if (faces.face == nullptr || !faces.face->IsValid() || emSizePoints <= 0 || rect.isEmpty())
        return {};
    const SignatureText laid(DrawableText(text), faces, emSizePoints, rect, format,
                             m_painter.device(), keepOut);
    // Takes the size the layout settled on, which may be below emSizePoints, and turns points into
    // device pixels: 12 points at 96 dots per inch make 16.
    const SignatureComposition composed(
        laid, shape, rect, keepOut, laid.EmSizePoints() * m_painter.device()->logicalDpiY() / 72.0);
    // Parts are filled one by one, so overlapping parts cannot cancel each other out under a
    // path's fill rule.
    for (const QPainterPath& part : composed.Ink())
        FillPath(brush, part);
    return laid.CutOff();
}

void Graphics::DrawLines(QTextLayout& layout, QPointF origin, const QRectF& rect,
                         const SolidBrush& brush, const QPainterPath& area,
                         const QList<QPainterPath>& ink)
{
    m_painter.save();
    m_painter.setClipRect(rect, Qt::IntersectClip);
    // What is kept out is cut off only from lines the text could not keep clear of it.
    if (!area.isEmpty())
        m_painter.setClipPath(area, Qt::IntersectClip);
    // Laid-out glyphs take their colour from the pen and the outlines below from the brush; both
    // come from the same brush, so they match.
    m_painter.setPen(QColor::fromRgba(brush.Color()));
    // Lines wholly outside the rectangle are skipped rather than drawn and
    // clipped: the longest name the edit box takes makes thousands of them.
    layout.draw(&m_painter, origin, {}, rect);
    for (const QPainterPath& glyph : ink)
        m_painter.fillPath(glyph, brush.QtBrush());
    m_painter.restore();
}

} // namespace imaging
