// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering: the design becomes the signature picture.
#include "CSignatureDesign.h"

#include "Brush.h"
#include "Graphics.h"
#include "SignatureText.h"

namespace {

constexpr QRectF kClassicSource(0, 0, 1200, 600);
constexpr QRectF kStampSource(0, 0, 256, 256);
constexpr int kStampMargin = 10;

} // namespace

void CSignatureDesign::RenderSignature()
{
    const int width = m_nWidth;
    const int height = m_nHeight;
    const ColorStyleInfo* colors = ColorStyleRow(m_nColorStyle);
    Q_ASSERT_X(colors, "RenderSignature", "the colour style is one of the four");
    if (colors == nullptr)
        return;

    // A new picture each time, but the memory of the last one when the size
    // is the same: clearing 50 MB in place costs 1.5 ms, fresh memory 100.
    if (m_pSignature && m_pSignature->Width() == width && m_pSignature->Height() == height)
        m_pSignature->Clear();
    else
        m_pSignature = imaging::Bitmap::Create(width, height);
    if (!m_pSignature)
        return;

    if (m_nStyle >= m_nStyleCount)
        m_nStyle = m_nStyleCount - 1;
    const tagFontStyleEx& style = StyleAt(m_nStyle);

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

void CSignatureDesign::DrawUnderlay(imaging::Graphics& graphics)
{
    const QRectF stampRect(kStampMargin, m_nHeight - m_nStampHeight - kStampMargin, m_nStampWidth,
                           m_nStampHeight);
    const imaging::Bitmap* stamp = nullptr;
    switch (ColorStyleRow(m_nColorStyle)->underlay) {
    case Underlay::ClassicBackground:
        if (const imaging::Bitmap* background = ClassicBack())
            graphics.DrawImage(*background, QRectF(0, 0, m_nWidth, m_nHeight), kClassicSource);
        return;
    case Underlay::Stamp:
        stamp = m_pStamp.get();
        break;
    case Underlay::WhiteStamp:
        stamp = m_pStampWhite.get();
        break;
    }
    if (stamp)
        graphics.DrawImage(*stamp, stampRect, kStampSource);
}
