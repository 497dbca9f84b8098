// SPDX-License-Identifier: GPL-3.0-or-later
#include "Graphics.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "TextBlock.h"

namespace imaging {

namespace {
bool ShrinksByMoreThanHalf(const QRectF& dst, const QRectF& src)
{
    return dst.width() * 2 < src.width() || dst.height() * 2 < src.height();
}
} // namespace

Graphics::Graphics(Bitmap& bitmap)
    : Graphics(bitmap.Image())
{
}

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
    m_painter.setRenderHint(QPainter::TextAntialiasing, hint == TextRenderingHint::AntiAliasGridFit);
}

void Graphics::FillRectangle(const Brush& brush, const QRectF& rect)
{
    m_painter.fillRect(rect, brush.QtBrush());
}

void Graphics::DrawImage(const Bitmap& bitmap, const QRectF& dst, const QRectF& src)
{
    if (dst.isEmpty() || src.isEmpty())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (ShrinksByMoreThanHalf(dst, src)) {
        const QRect target = dst.toAlignedRect();
        const QRect from = src.toAlignedRect();
        const QImage& whole = bitmap.Image();
        const QImage part = from == whole.rect() ? whole : whole.copy(from);
        const QImage reduced =
            part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    TextBlock(text, font, rect, format, m_painter.device()).Draw(m_painter, brush.Color());
}

} // namespace imaging
