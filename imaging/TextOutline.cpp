// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextOutline.h"

#include "Graphics.h"
#include "SignatureText.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace imaging {

QPainterPath SignatureTextOutline(const QString& text, const TextFaces& faces, float emSizePoints,
                                  const QRectF& rect, const StringFormat& format,
                                  QPaintDevice* device, const QList<QRectF>& keepOut)
{
    QPainterPath outline;
    if (faces.face == nullptr || !faces.face->IsValid() || emSizePoints <= 0 || rect.isEmpty())
        return outline;
    SignatureText signature(DrawableText(text), faces, emSizePoints, rect, format, device, keepOut);
    const QTextLayout& layout = signature.Layout();
    const QPointF origin = signature.Origin();
    outline.setFillRule(Qt::WindingFill);
    // Characters drawn in no colour (missing ones not filled) keep their
    // places but have no ink: their glyphs are left out.
    QList<QTextLayout::FormatRange> hidden;
    for (const QTextLayout::FormatRange& range : layout.formats()) {
        if (range.format.hasProperty(QTextFormat::ForegroundBrush) &&
            range.format.foreground().color().alpha() == 0)
            hidden.append(range);
    }
    std::sort(hidden.begin(), hidden.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    const auto addGlyphs = [&](const QTextLine& line, int from, int length) {
        if (length <= 0)
            return;
        for (const QGlyphRun& run : line.glyphRuns(from, length)) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                QPainterPath glyph = font.pathForGlyph(glyphs[g]);
                glyph.translate(origin + positions[g]);
                outline.addPath(glyph);
            }
        }
    };
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (!line.rect().translated(origin).intersects(rect))
            continue;
        int from = line.textStart();
        const int end = line.textStart() + line.textLength();
        for (const QTextLayout::FormatRange& range : hidden) {
            if (range.start + range.length <= from || range.start >= end)
                continue;
            addGlyphs(line, from, range.start - from);
            from = std::max(from, range.start + range.length);
        }
        addGlyphs(line, from, end - from);
    }
    const QRectF bounds = outline.boundingRect();
    if (rect.contains(bounds) &&
        std::none_of(keepOut.cbegin(), keepOut.cend(),
                     [&](const QRectF& part) { return part.intersects(bounds); }))
        return outline;
    return outline.intersected(signature.Area());
}

} // namespace imaging
