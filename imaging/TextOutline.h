// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPaintDevice;

namespace imaging {

class StringFormat;
struct TextFaces;

//! The outlines of a signature's glyphs where Graphics::DrawSignatureText
//! draws them for device, cut at rect and keepOut: for vector files, which
//! then need no font to look the same. Characters of the fill face that are
//! not drawn have no outline.
QPainterPath SignatureTextOutline(const QString& text, const TextFaces& faces, float emSizePoints,
                                  const QRectF& rect, const StringFormat& format,
                                  QPaintDevice* device, const QList<QRectF>& keepOut = {});

} // namespace imaging
