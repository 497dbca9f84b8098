// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextOutline.h"

#include "Graphics.h"
#include "SignatureText.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace imaging {

// Builds one path from the glyph runs SignatureText lays out, each glyph shifted by the layout's
// origin and its own position in the run. A missing or invalid face, a size of zero or less, or an
// empty rectangle gives an empty path.
QPainterPath SignatureTextOutline(const QString& text, const TextFaces& faces, float emSizePoints,
                                  const QRectF& rect, const StringFormat& format,
                                  QPaintDevice* device, const QList<QRectF>& keepOut)
{
    QPainterPath outline;
    if (faces.face == nullptr || !faces.face->IsValid() || emSizePoints <= 0 || rect.isEmpty())
        return outline;
    SignatureText signature(DrawableText(text), faces, emSizePoints, rect, format, device, keepOut);
    const QPointF origin = signature.Origin();
    // Glyphs that overlap stay solid under the winding rule, where the default odd-even rule could
    // leave holes.
    outline.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : signature.InkedGlyphRuns()) {
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < positions.size(); ++g)
            outline.addPath(signature.GlyphOutline(run, g).translated(origin + positions[g]));
    }
    const QRectF bounds = outline.boundingRect();
    // intersected() may flatten curves into line segments, so an outline that needs no cut is
    // returned as it is.
    if (rect.contains(bounds) &&
        std::none_of(keepOut.cbegin(), keepOut.cend(),
                     [&](const QRectF& part) { return part.intersects(bounds); }))
        return outline;
    return outline.intersected(signature.Area());
}

} // namespace imaging
