// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointF>

//! The marks the knife and the paste leave on a seal, laid over its flat
//! outline in a square of side kSide: edges that waver along their length as
//! the blade follows the stone, corners a little rounded, angular chips and
//! breaks in the edge, and the paler places where the paste took less.
//!
//! Every mark comes from the seed through integer hashing and plain
//! arithmetic (no library sines, no unseeded randomness), so that one seed
//! gives one seal on every machine.
class SealCarving final {
public:
    //! The side of the square the marks are made in.
    static constexpr qreal kSide = 1000;

    //! The marks for seed on a seal whose device pixel is pixel units of the square.
    SealCarving(quint64 seed, qreal pixel);

    //! Whether the seal is drawn large enough for the finer marks (chips,
    //! the uneven paste, a second break) to read as marks and not as noise.
    bool ShowsFineMarks() const;

    //! shape as cut: its edges wavering and its corners a little rounded.
    QPainterPath Carved(const QPainterPath& shape) const;
    //! Angular chips out of the square's outer edge, each shallower than depth.
    QPainterPath Chips(qreal depth) const;
    //! Where a border of width frame along the edge of the square, or of the
    //! circle in it when round, is broken through.
    QPainterPath Breaks(qreal frame, bool round) const;
    //! The places where the paste took less, over the whole square.
    QPainterPath Mottling() const;

private:
    QPainterPath Reshaped(const QPainterPath& shape, qreal step, int reach, int passes) const;
    QPointF Wavered(QPointF point) const;
    qreal Noise(quint64 salt, qreal x, qreal y) const;

    quint64 m_seed;
    qreal m_pixel;
};
