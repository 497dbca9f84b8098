// SPDX-License-Identifier: GPL-3.0-or-later
// The name seal: cut from the name and pressed at the end of the signature.
#include "CSignatureDesign.h"

#include "NameSeal.h"

#include "Brush.h"
#include "Graphics.h"
#include "SignatureText.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace {

// A seal is about this share of the text's line height.
constexpr qreal kSealShare = 0.6;
// Nor is it smaller than this many pixels while the text's rectangle has room
// for it: the cells of a four-character seal are about a third of its side,
// and a Han character cut under some 30 pixels runs its strokes together. At
// the small picture's size the share alone would give 63.
constexpr qreal kLeastSealSide = 90;
// How much smaller, in pixels, each next try beside the text is.
constexpr qreal kSealStep = 4;
// A seal in the corner may take the name down to this share of its size to be legible.
constexpr float kMostShrink = 0.8f;
// Room between the seal and the ink or edge it is beside, a share of its side.
constexpr qreal kSealRoom = 0.2;

// Where each line's glyphs put ink: the lines of a brush face reach past their advance.
QList<QRectF> InkOfLines(imaging::SignatureText& text)
{
    QList<QRectF> ink;
    QTextLayout& layout = text.Layout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        QRectF line;
        for (const QGlyphRun& run : layout.lineAt(i).glyphRuns())
            line |= run.boundingRect();
        if (!line.isEmpty())
            ink.append(line.translated(text.Origin()));
    }
    return ink;
}

bool Clear(const QRectF& seal, const QRectF& bounds, const QList<QRectF>& keepOut,
           const QList<QRectF>& ink, qreal room)
{
    const QRectF around = seal.adjusted(-room, -room, room, room);
    const auto meets = [&](const QRectF& part) { return part.intersects(around); };
    return bounds.contains(seal) && std::none_of(keepOut.cbegin(), keepOut.cend(), meets) &&
           std::none_of(ink.cbegin(), ink.cend(), meets);
}

// The lowest, rightmost square of side in bounds that no part kept out covers.
QRectF Corner(const QRectF& bounds, const QList<QRectF>& keepOut, qreal side, qreal room)
{
    QRectF seal(bounds.right() - side, bounds.bottom() - side, side, side);
    // Each part can push the seal up once: a bound that rounding cannot undo.
    for (qsizetype pass = 0; pass <= keepOut.size(); ++pass) {
        bool moved = false;
        for (const QRectF& part : keepOut) {
            const qreal above = part.top() - room;
            if (part.intersects(seal.adjusted(-room, -room, room, room)) && above < seal.bottom()) {
                seal.moveBottom(above);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return seal;
}

} // namespace

const QString& CSignatureDesign::SealStyleName()
{
    static const QString name = QStringLiteral("篆体签");
    return name;
}

NameSeal CSignatureDesign::NameSealFor(const QString& name) const
{
    const tagFontStyleEx* seal = nullptr;
    for (const tagFontStyleEx* style : m_arrStyles) {
        if (style->strName == SealStyleName())
            seal = style;
    }
    const int fill = FillStyle();
    return NameSeal(name, {seal ? &seal->fontFamily : nullptr,
                           fill >= 0 ? &m_arrStyles[fill]->fontFamily : nullptr, true});
}

bool CSignatureDesign::SealMissing() const
{
    return m_settings.stamp == Stamp::Name && NameSealFor(m_settings.text).IsEmpty();
}

CSignatureDesign::SealPlace CSignatureDesign::PlaceSeal(QPaintDevice* device) const
{
    const QList<QRectF> keepOut = KeepOut();
    if (m_settings.stamp != Stamp::Name || NameSealFor(m_settings.text).IsEmpty())
        return {QRectF(), keepOut};
    const QRectF rect = TextRectangle(m_settings.colorStyle, Width(), Height());
    const tagFontStyleEx& style = StyleAt(m_settings.style);
    const QString text = imaging::DrawableText(m_settings.text);
    imaging::SignatureText laid(text, Faces(style), float(FontSize()), rect, m_pFormat, device,
                                keepOut);
    QTextLayout& layout = laid.Layout();
    const qreal lineHeight =
        layout.lineCount() > 0 ? layout.lineAt(layout.lineCount() - 1).height() : rect.height() / 4;
    const QRectF paper = rect.intersected(QRectF(0, 0, Width(), Height()));
    const qreal share = kSealShare * lineHeight;
    const qreal fits = std::min(paper.width(), paper.height()) / (1 + 2 * kSealRoom);
    const qreal least = std::max(share, std::min(kLeastSealSide, fits));
    const auto roomFor = [](qreal side) { return std::max(kSealRoom * side, 3.0); };
    const auto within = [&](qreal room) { return paper.adjusted(room, room, -room, -room); };
    const auto composed = Composed(device, keepOut);
    const QList<QRectF> ink = composed ? composed->LineInk() : InkOfLines(laid);

    // Beside the end of the last line, its foot on the line's; else under that
    // end. Rather a little under the least side there than a seal in the
    // corner that makes the whole name smaller.
    if (!ink.isEmpty()) {
        const QRectF last = ink.last();
        for (qreal side = least; side >= share; side -= kSealStep) {
            const qreal room = roomFor(side);
            const QRectF candidates[] = {
                QRectF(last.right() + room, last.bottom() - side, side, side),
                QRectF(last.right() - side, last.bottom() + room, side, side),
            };
            for (const QRectF& seal : candidates) {
                if (Clear(seal, within(room), keepOut, ink, room))
                    return {seal, keepOut};
            }
        }
    }
    // No room beside the text: the seal takes the lower right corner and the
    // text makes room for it; at the least side, unless the name would lose
    // more of its size to it than the seal gains, else at the line's share.
    const auto corner = [&](qreal side) {
        const qreal room = roomFor(side);
        const QRectF seal = Corner(within(room), keepOut, side, room);
        return SealPlace{seal, keepOut + QList<QRectF>{seal.adjusted(-room, -room, room, room)}};
    };
    const SealPlace legible = corner(least);
    if (least > share) {
        const imaging::SignatureText around(text, Faces(style), float(FontSize()), rect, m_pFormat,
                                            device, legible.keepOut);
        if (around.EmSizePoints() < kMostShrink * laid.EmSizePoints())
            return corner(share);
    }
    return legible;
}

std::unique_ptr<imaging::Bitmap> CSignatureDesign::RenderSeal(int size) const
{
    auto picture = imaging::Bitmap::Create(size, size);
    if (!picture)
        return nullptr;
    const NameSeal::Ink ink =
        NameSealFor(m_settings.text).Outline(QRectF(0, 0, size, size), m_settings.sealCut);
    imaging::Graphics graphics(*picture);
    graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
    graphics.FillPath(imaging::SolidBrush(NameSeal::kRed), ink.red);
    graphics.FillPath(imaging::SolidBrush(NameSeal::kPale), ink.pale);
    return picture;
}
