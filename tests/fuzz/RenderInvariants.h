// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ColorStyle.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <utility>

class CSignatureDesign;

//! What every rendered signature must keep, whatever its text: the preset's
//! size, nothing drawn on the classic scroll but on its free paper, read from
//! the painted scroll (not on the brocade, the rollers, the painting or the
//! seal), and nothing but the style's ink laid over the background or stamp.
//! A glyph drawn in a colour of its own, a stray pixel beyond the clip, ink on
//! the seal, a font's box (its glyph 0) or a picture of the wrong size all
//! break it; what the font draws or leaves out does not.
class RenderInvariants final {
public:
    //! Checks renders of design at preset. The empty text rendered in each
    //! colour style, the first time that style is checked, is the ground
    //! truth of what lies under the text.
    RenderInvariants(CSignatureDesign& design, int preset);

    //! Renders text in style and colour style and returns what is wrong with
    //! the picture; empty when nothing is.
    QString Check(const QString& text, int style, int colorStyle);

    //! The picture of the empty text in colorStyle: background or stamp only;
    //! null before that colour style was first checked.
    const QImage& Underlay(int colorStyle) const { return m_underlays[colorStyle]; }

private:
    QString Render(const QString& text, int style, int colorStyle);
    //! Row by row, the columns text may be drawn in over underlay.
    static QList<std::pair<int, int>> FreeSpans(const QImage& underlay, int colorStyle);
    QString CheckOffThePaper(const QImage& picture, int colorStyle) const;
    QString CheckInk(const QImage& picture, int colorStyle) const;
    QString CheckNoBox(const QString& text, int style, int colorStyle) const;

    CSignatureDesign& m_design;
    int m_nPreset;
    std::array<QImage, kColorStyleCount> m_underlays;
    std::array<QList<std::pair<int, int>>, kColorStyleCount> m_free;
};
