// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextBlock.h"

#include "Font.h"
#include "LineBreaking.h"
#include "StringFormat.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

namespace imaging {

namespace {

// A line feed starts a new line. Tabs and carriage returns lay out as space;
// every other control character has no glyph, and a font would draw its box
// for a missing character in its place: those are left out of the picture.
QString DrawableText(const QString& text)
{
    QString drawable;
    drawable.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            drawable.append(QChar(QChar::LineSeparator));
        else if (c.category() != QChar::Other_Control || c == QLatin1Char('\t') ||
                 c == QLatin1Char('\r'))
            drawable.append(c);
    }
    return drawable;
}

} // namespace

TextBlock::TextBlock(const QString& text, const Font& font, const QRectF& rect,
                     const StringFormat& format, QPaintDevice* device)
    : m_layout(DrawableText(text), font.QtFont(), device)
    , m_rect(rect)
{
    // Laid out here rather than by QPainter::drawText, which pins a block
    // taller than its rectangle to the top: the block stays centred and is
    // cut at both edges.
    m_layout.setTextOption(format.Option());
    const qreal height = BreakLines(m_layout, rect.width());
    m_origin = QPointF(rect.left(), rect.top() + (rect.height() - height) / 2);
}

void TextBlock::Draw(QPainter& painter, QRgb color)
{
    painter.save();
    painter.setClipRect(m_rect, Qt::IntersectClip);
    painter.setPen(QColor::fromRgba(color));
    // Lines wholly outside the rectangle are skipped rather than drawn and
    // clipped: the longest name the edit box takes makes thousands of them.
    m_layout.draw(&painter, m_origin, {}, m_rect);
    painter.restore();
}

QPainterPath TextBlock::Outline() const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        if (!line.rect().translated(m_origin).intersects(m_rect))
            continue;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                QPainterPath glyph = font.pathForGlyph(glyphs[g]);
                glyph.translate(m_origin + positions[g]);
                outline.addPath(glyph);
            }
        }
    }
    if (m_rect.contains(outline.boundingRect()))
        return outline;
    QPainterPath cut;
    cut.addRect(m_rect);
    return outline.intersected(cut);
}

} // namespace imaging
