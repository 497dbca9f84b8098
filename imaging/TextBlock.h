// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

namespace imaging {

class Font;
class StringFormat;

//! A text laid out in a rectangle as a picture shows it: centred both ways as
//! the format says, wrapped, and cut at the rectangle's edges. Drawn as text
//! into pictures, or given as the outlines of its glyphs for vector files,
//! which then need no font to look the same.
class TextBlock final {
public:
    //! Lays text out with font measured for device (its dots per inch turn
    //! points into pixels).
    TextBlock(const QString& text, const Font& font, const QRectF& rect, const StringFormat& format,
              QPaintDevice* device);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    void Draw(QPainter& painter, QRgb color);

    //! The glyphs' outlines where Draw puts them, cut to the rectangle.
    QPainterPath Outline() const;

private:
    QTextLayout m_layout;
    QRectF m_rect;
    QPointF m_origin;
};

} // namespace imaging
