// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering: the design becomes the signature picture.
#include "CSignatureDesign.h"

#include "CInvalidArgException.h"

#include "Brush.h"
#include "Graphics.h"
#include "ResourceIds.h"
#include "SignatureText.h"

namespace {

constexpr int kStampMargin = 10;

} // namespace

void CSignatureDesign::RenderSignature()
{
    const int width = m_nWidth;
    const int height = m_nHeight;
    // Everything that can be wrong is found before the last picture is touched.
    const ColorStyleInfo* colors = ColorStyleRow(m_nColorStyle);
    if (colors == nullptr)
        throw CInvalidArgException();
    if (m_nStyle >= m_nStyleCount)
        m_nStyle = m_nStyleCount - 1;
    const tagFontStyleEx& style = StyleAt(m_nStyle);

    // A new picture each time, but the memory of the last one when the size
    // is the same: clearing 50 MB in place costs 1.5 ms, fresh memory 100.
    if (m_pSignature && m_pSignature->Width() == width && m_pSignature->Height() == height)
        m_pSignature->Clear();
    else
        m_pSignature = imaging::Bitmap::Create(width, height);
    if (!m_pSignature)
        return;

    const imaging::SolidBrush brush(colors->textColor);
    {
        imaging::Graphics graphics(*m_pSignature);
        graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
        graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
        DrawUnderlay(graphics);
        graphics.DrawSignatureText(m_strText, Faces(style), float(m_nFontSize),
                                   TextRectangle(m_nColorStyle, width, height), m_pFormat, brush);
    }
    SignatureRendered();
}

// The fill face always gives missing characters their places, so that
// turning the fill on only adds ink.
imaging::TextFaces CSignatureDesign::Faces(const tagFontStyleEx& style) const
{
    const int fill = FillStyle();
    return {&style.fontFamily, fill >= 0 ? &m_arrStyles[fill]->fontFamily : nullptr,
            m_bFillMissing};
}

std::optional<CSignatureDesign::UnderlayArt> CSignatureDesign::UnderlayArtwork() const
{
    switch (ColorStyleRow(m_nColorStyle)->underlay) {
    case Underlay::ClassicBackground:
        return UnderlayArt{IDB_CLASSIC_BACK, QRectF(0, 0, m_nWidth, m_nHeight), m_bStamp};
    case Underlay::Stamp:
    case Underlay::WhiteStamp:
        break;
    }
    if (!m_bStamp)
        return std::nullopt;
    const int id =
        ColorStyleRow(m_nColorStyle)->underlay == Underlay::Stamp ? IDB_STAMP : IDB_STAMP_WHITE;
    return UnderlayArt{id,
                       QRectF(kStampMargin, m_nHeight - m_nStampHeight - kStampMargin,
                              m_nStampWidth, m_nStampHeight),
                       true};
}

void CSignatureDesign::DrawUnderlay(imaging::Graphics& graphics)
{
    const std::optional<UnderlayArt> art = UnderlayArtwork();
    if (!art)
        return;
    // Painted for the size it is drawn at, so that it is as sharp in the large
    // picture as in the small one.
    const imaging::Bitmap* picture = ArtPicture(art->id, art->rect.size().toSize(), art->sealed);
    if (!picture)
        return;
    // The scroll covers the new, empty picture: copied rather than blended, it
    // costs the large picture one memory copy.
    if (art->rect == QRectF(0, 0, m_nWidth, m_nHeight))
        graphics.SetCompositingMode(imaging::CompositingMode::SourceCopy);
    graphics.DrawImage(*picture, art->rect, QRectF(0, 0, picture->Width(), picture->Height()));
    graphics.SetCompositingMode(imaging::CompositingMode::SourceOver);
}
