// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRawFont>

namespace imaging {

//! How one face's strokes look, read from the ink of characters every face of
//! ours has: how heavy they are, how much they swell and thin along their
//! way, how straight their edges run, and how far the upright ones lean. A character one face lacks
//! is borrowed from the face nearest in look, and made as heavy and as slanted.
//!
//! Measured once per face on aliased pixels of its outlines, so that the same
//! font gives the same figures on every machine.
class FaceLook final {
public:
    //! Unmeasured: no face to match, and nothing to match to.
    FaceLook() = default;
    //! Measures font, whatever its size.
    explicit FaceLook(const QRawFont& font);

    bool IsValid() const { return m_inkHeight > 0; }
    //! The strokes' usual breadth, in ems: the median length of the runs of
    //! ink across and down, most of which cross a stroke.
    qreal Weight() const { return m_weight; }
    //! How tall the ink of the measured characters stands, in ems.
    qreal InkHeight() const { return m_inkHeight; }
    //! Where the measured characters' ink is centred, in ems below the
    //! baseline (negative: above it).
    qreal InkCentre() const { return m_inkCentre; }
    //! How far strokes swell and thin: the spread between the quartiles of
    //! their thickness (at each pixel of ink, the shorter of the two runs
    //! through it), as a share of its median; 0 for a pen of one width.
    qreal Modulation() const { return m_modulation; }
    //! How much of the strokes' edges runs straight, level or upright: much
    //! for a face drawn with a ruler, little for a brush's.
    qreal Straightness() const { return m_straightness; }
    //! How far upright strokes lean to the right, in ems across per em up.
    qreal Slant() const { return m_slant; }

    //! How far this look is from other: 0 for the same, growing with the
    //! ratio of their weights to their ink and the differences of the rest.
    qreal Distance(const FaceLook& other) const;

private:
    qreal m_weight = 0;
    qreal m_inkHeight = 0;
    qreal m_inkCentre = 0;
    qreal m_modulation = 0;
    qreal m_straightness = 0;
    qreal m_slant = 0;
};

} // namespace imaging
