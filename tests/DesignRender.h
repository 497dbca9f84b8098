// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CSignatureDesign.h"
#include "DesignEdit.h"

#include <QImage>

// The picture design makes of text in one colour style, size preset and style.
inline QImage RenderedBy(CSignatureDesign& design, const QString& text, int colorStyle, int preset,
                         int style)
{
    SetDesign(design, &DesignSettings::text, text);
    SetDesign(design, &DesignSettings::style, style);
    SetDesign(design, &DesignSettings::colorStyle, colorStyle);
    SetDesign(design, &DesignSettings::sizePreset, preset);
    design.RenderSignature();
    return design.m_pSignature->Image().copy();
}
