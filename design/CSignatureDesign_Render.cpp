// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering: the design becomes the signature picture.
#include "CSignatureDesign.h"

#include "CInvalidArgException.h"
#include "Surnames.h"

#include "Brush.h"
#include "Graphics.h"
#include "NameSeal.h"
#include "ResourceIds.h"
#include "SignatureText.h"

#include <QPaintDevice>

namespace {

constexpr int kStampMargin = 10;

} // namespace

void CSignatureDesign::RenderSignature()
{
    CheckDesign();
    DrawPicture();
    if (m_pSignature && m_rendered)
        m_rendered();
}

void CSignatureDesign::DeferRender()
{
    CheckDesign();
    m_bRenderDeferred = true;
    if (m_rendered)
        m_rendered();
}

const imaging::Bitmap* CSignatureDesign::Signature()
{
    if (!m_pSignature || m_bRenderDeferred) {
        CheckDesign();
        DrawPicture();
    }
    return m_pSignature.get();
}

bool CSignatureDesign::CanRender() const
{
    return ColorStyleRow(m_settings.colorStyle) != nullptr && m_settings.style >= 0 &&
           m_nStyleCount > 0;
}

void CSignatureDesign::CheckDesign()
{
    // Everything that can be wrong is found before the last picture is touched.
    if (m_settings.style >= m_nStyleCount)
        m_settings.style = m_nStyleCount - 1;
    if (!CanRender())
        throw CInvalidArgException();
}

void CSignatureDesign::DrawPicture()
{
    m_bRenderDeferred = false;
    // A new picture each time, but the memory of the last one when the size
    // is the same: clearing 50 MB in place costs 1.5 ms, fresh memory 100.
    // A scroll painted for this size is copied over every pixel: no need to clear.
    if (m_pSignature && m_pSignature->Width() == Width() && m_pSignature->Height() == Height()) {
        if (!ArtCoversPicture())
            m_pSignature->Clear();
    } else
        m_pSignature = imaging::Bitmap::Create(Width(), Height());
    if (m_pSignature)
        DrawDesign(*m_pSignature, false);
}

std::unique_ptr<imaging::Bitmap> CSignatureDesign::RenderScaled(QSize size)
{
    if (!CanRender() || Width() <= 0 || Height() <= 0)
        return nullptr;
    auto picture = imaging::Bitmap::Create(size.width(), size.height());
    if (picture)
        DrawDesign(*picture, true);
    return picture;
}

void CSignatureDesign::DrawDesign(imaging::Bitmap& picture, bool scaled)
{
    if (m_settings.style >= m_nStyleCount)
        m_settings.style = m_nStyleCount - 1;
    const tagFontStyleEx& style = StyleAt(m_settings.style);

    const imaging::SolidBrush brush(TextColor());
    imaging::Graphics graphics(picture);
    // A scaled copy is drawn in the full picture's coordinates: its text is
    // laid out, shrunk to fit and broken into lines exactly as the full one's.
    if (scaled)
        graphics.ScaleTransform(qreal(picture.Width()) / Width(),
                                qreal(picture.Height()) / Height());
    graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
    graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
    const SealPlace seal = PlaceSeal(&picture.Image());
    m_sealRect = seal.rect;
    DrawUnderlay(graphics, scaled);
    const auto composed = Composed(&picture.Image(), seal.keepOut, &m_strCutOff);
    m_composedUnits = composed ? composed->Units() : QList<imaging::SignatureComposition::Unit>();
    if (composed) {
        for (const QPainterPath& part : composed->Ink())
            graphics.FillPath(brush, part);
    } else
        m_strCutOff =
            graphics.DrawSignatureText(m_settings.text, Faces(style), float(FontSize()),
                                       TextRectangle(m_settings.colorStyle, Width(), Height()),
                                       m_pFormat, brush, seal.keepOut);
    if (!seal.rect.isEmpty()) {
        // A scaled copy gets the seal cut for its own pixels.
        const qreal pixels = scaled ? qreal(picture.Width()) / Width() : 1;
        const NameSeal::Ink ink =
            NameSealFor(m_settings.text).Outline(seal.rect, m_settings.sealCut, pixels);
        graphics.FillPath(imaging::SolidBrush(NameSeal::kRed), ink.red);
        graphics.FillPath(imaging::SolidBrush(NameSeal::kPale), ink.pale);
    }
}

std::optional<imaging::SignatureComposition>
CSignatureDesign::Composed(QPaintDevice* device, const QList<QRectF>& keepOut,
                           QString* cutOff) const
{
    if (m_settings.composition == Composition::Plain)
        return std::nullopt;
    const tagFontStyleEx& style = StyleAt(m_settings.style);
    const QString text = imaging::DrawableText(m_settings.text);
    const QRectF rect = TextRectangle(m_settings.colorStyle, Width(), Height());
    // The lines and the size are the plain text's: the composition only moves,
    // sizes and joins what it set.
    const imaging::SignatureText laid(text, Faces(style), float(FontSize()), rect, m_pFormat,
                                      device, keepOut);
    if (cutOff)
        *cutOff = laid.CutOff();
    return imaging::SignatureComposition(
        laid, CompositionShapeFor(m_settings.composition, style.strName, text), rect, keepOut,
        laid.EmSizePoints() * device->logicalDpiY() / 72.0);
}

// The fill face always gives missing characters their places, so that
// turning the fill on only adds ink. A compound surname is one name: wrapping
// never splits it. The drawn text starts as the name does, where a surname stands.
imaging::TextFaces CSignatureDesign::Faces(const tagFontStyleEx& style) const
{
    const int fill = FillStyle();
    return {&style.fontFamily, fill >= 0 ? &m_arrStyles[fill]->fontFamily : nullptr,
            m_settings.fillMissing, Surnames::CompoundLength(m_settings.text),
            m_catalogue->FillFaces(int(m_arrStyles.indexOf(&style)))};
}

QRgb CSignatureDesign::TextColor() const
{
    return m_settings.ink.ColorOver(ColorStyleRow(m_settings.colorStyle)->textColor);
}

QList<QRectF> CSignatureDesign::KeepOut() const
{
    const std::optional<UnderlayArt> art = UnderlayArtwork();
    const QRectF stamp = art && art->id != IDB_CLASSIC_BACK ? art->rect : QRectF();
    return TextKeepOut(m_settings.colorStyle, Width(), Height(), m_settings.stamp == Stamp::Maker,
                       stamp);
}

std::optional<CSignatureDesign::UnderlayArt> CSignatureDesign::UnderlayArtwork() const
{
    switch (ColorStyleRow(m_settings.colorStyle)->underlay) {
    case Underlay::ClassicBackground:
        return UnderlayArt{IDB_CLASSIC_BACK, QRectF(0, 0, Width(), Height()),
                           m_settings.stamp == Stamp::Maker};
    case Underlay::Stamp:
    case Underlay::WhiteStamp:
        break;
    }
    if (m_settings.stamp != Stamp::Maker)
        return std::nullopt;
    const int id = ColorStyleRow(m_settings.colorStyle)->underlay == Underlay::Stamp
                       ? IDB_STAMP
                       : IDB_STAMP_WHITE;
    return UnderlayArt{
        id, QRectF(kStampMargin, Height() - StampSide() - kStampMargin, StampSide(), StampSide()),
        true};
}

bool CSignatureDesign::ArtCoversPicture()
{
    // A style that cannot be drawn leaves the picture blank.
    if (m_nStyleCount == 0 || m_settings.style < 0)
        return false;
    const std::optional<UnderlayArt> art = UnderlayArtwork();
    const QSize size(Width(), Height());
    if (!art || art->rect != QRectF(QPointF(0, 0), size))
        return false;
    const imaging::Bitmap* picture = ArtPicture(art->id, size, art->sealed);
    return picture && picture->Width() == size.width() && picture->Height() == size.height();
}

void CSignatureDesign::DrawUnderlay(imaging::Graphics& graphics, bool scaled)
{
    const std::optional<UnderlayArt> art = UnderlayArtwork();
    if (!art)
        return;
    // Painted for the size it is drawn at, so that it is as sharp in the large
    // picture as in the small one; a scaled copy shrinks the art's own painting.
    const imaging::Bitmap* picture =
        scaled ? OwnArtPicture(art->id, art->sealed)
               : ArtPicture(art->id, art->rect.size().toSize(), art->sealed);
    if (!picture)
        return;
    // The scroll covers the new, empty picture: copied rather than blended, it
    // costs the large picture one memory copy.
    if (art->rect == QRectF(0, 0, Width(), Height()))
        graphics.SetCompositingMode(imaging::CompositingMode::SourceCopy);
    graphics.DrawImage(*picture, art->rect, QRectF(0, 0, picture->Width(), picture->Height()));
    graphics.SetCompositingMode(imaging::CompositingMode::SourceOver);
}
