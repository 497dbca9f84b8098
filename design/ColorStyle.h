// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <cstdint>

//! The colour styles; the numbers are also the positions of the colour combo
//! box entries and of the colour menu items.
enum ColorStyle : std::int32_t {
    Classic = 0,
    BlackOnWhite = 1,
    WhiteOnBlack = 2,
    Transparent = 3,
};

constexpr int kColorStyleCount = 4;

//! What the picture puts under the text.
enum class Underlay { ClassicBackground, Stamp, WhiteStamp };

//! One row of the colour-style table.
struct ColorStyleInfo {
    const char* name; //!< combo box and menu text, UTF-8
    QRgb textColor;   //!< ARGB
    Underlay underlay;
    QRgb flattenColor;       //!< background of exports without alpha
    bool checkerboardBehind; //!< the preview shows the checkerboard behind the picture
    bool pngKeepsAlpha;      //!< a PNG export keeps the picture's transparency
    //! The colour the name is read against, opaque: what InkContrast measures the ink on.
    QRgb inkGround;
};

//! The row of a colour style, or null for a number outside 0 to 3.
const ColorStyleInfo* ColorStyleRow(int colorStyle);

//! The rectangle the text is laid out in, for a picture of width x height.
QRectF TextRectangle(int colorStyle, int width, int height);

//! The parts of the text rectangle the text keeps clear of, for a picture of
//! width x height, with a little room to spare: on the classic scroll, all
//! that is not free paper (the brocade above and below it, and the maker's
//! seal when sealed); on the other colour styles, stamp, where the maker's
//! stamp is drawn (empty when it is not).
QList<QRectF> TextKeepOut(int colorStyle, int width, int height, bool sealed,
                          const QRectF& stamp = {});

//! The combo and menu text of a colour style.
QString ColorStyleName(int colorStyle);
