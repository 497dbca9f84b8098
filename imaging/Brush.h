// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QImage>
#include <QRgb>

namespace imaging {

//! What an area or a text is filled with.
class Brush {
public:
    const QBrush& QtBrush() const { return m_brush; }

protected:
    explicit Brush(QBrush brush)
        : m_brush(std::move(brush))
    {
    }

private:
    QBrush m_brush;
};

//! One colour, 32-bit ARGB with alpha in the top byte (0xFF000000 is opaque black).
class SolidBrush final : public Brush {
public:
    explicit SolidBrush(QRgb argb)
        : Brush(QBrush(QColor::fromRgba(argb)))
    {
    }
    QRgb Color() const { return QtBrush().color().rgba(); }
};

//! A picture repeated from the surface's origin.
class TextureBrush final : public Brush {
public:
    explicit TextureBrush(const QImage& tile)
        : Brush(QBrush(tile))
    {
    }
};

} // namespace imaging
