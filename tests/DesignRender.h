// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CSignatureDesign.h"

#include <QImage>

// The picture design makes of text in one colour style, size preset and style.
inline QImage RenderedBy(CSignatureDesign& design, const QString& text, int colorStyle, int preset,
                         int style)
{
    design.m_strText = text;
    design.m_nStyle = style;
    design.m_nColorStyle = colorStyle;
    design.SetSizePreset(preset);
    design.RenderSignature();
    return design.m_pSignature->Image().copy();
}
