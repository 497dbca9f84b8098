// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FontFamily.h"

#include <QFont>
#include <QStringList>

namespace imaging {

//! A font of one family at an em size in points, regular style. Pictures are
//! 96 dots per inch, so one point is 4/3 pixel. A character the family lacks
//! is never borrowed from another font: the font alone would draw its box for
//! a missing glyph, which SignatureText keeps off the picture.
class Font final : private detail::Counted {
public:
    Font(const FontFamily& family, float emSizePoints);

    bool IsValid() const { return m_valid; }
    float EmSizePoints() const { return float(m_font.pointSizeF()); }
    const QFont& QtFont() const { return m_font; }

private:
    QFont m_font;
    bool m_valid;
};

} // namespace imaging
