// SPDX-License-Identifier: GPL-3.0-or-later
#include "SealCarving.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// A seal drawn at least this many pixels wide shows its finer marks.
constexpr qreal kFineMarksSide = 48;
// Salts that give each kind of mark numbers of its own from the one seed.
constexpr quint64 kWaverX = 0x51A1;
constexpr quint64 kWaverY = 0x51A2;
constexpr quint64 kGrainX = 0x51A3;
constexpr quint64 kGrainY = 0x51A4;
constexpr quint64 kChips = 0x51A5;
constexpr quint64 kBreaks = 0x51A6;
constexpr quint64 kPaste = 0x51A7;
// The edge's waver: a slow sway of the blade and a finer grain of the stone,
// each as (wavelength, amplitude) in units of the square. Their slopes stay
// well under 1, so that an outline never folds over itself.
constexpr qreal kSwayLength = 70;
constexpr qreal kSway = 2.6;
constexpr qreal kGrainLength = 16;
constexpr qreal kGrain = 1.1;
// Outlines are walked at this step before they are rounded and wavered, and
// each point is averaged with this many neighbours on either side, twice:
// corners come out rounded by a few units, straight runs stay straight.
constexpr qreal kStep = 3;
constexpr int kReach = 2;
constexpr int kPasses = 2;
// The paste: a field sampled on a grid this fine, pale above the threshold.
constexpr int kPasteGrid = 48;
constexpr qreal kPasteLength = 150;
constexpr qreal kPasteThreshold = 0.5;

// splitmix64: the same numbers from the same seed with every compiler and
// library, which the standard distributions do not promise.
quint64 Mix(quint64& state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

qreal Next(quint64& state)
{
    return qreal(Mix(state) >> 11) * 0x1.0p-53;
}

qreal Between(quint64& state, qreal low, qreal high)
{
    return low + (high - low) * Next(state);
}

// A point at along (0 to 1) on side (0 top, 1 right, 2 bottom, 3 left) of the
// square, depth inside it.
QPointF OnSide(int side, qreal along, qreal depth)
{
    constexpr qreal s = SealCarving::kSide;
    switch (side) {
    case 0:
        return {along * s, depth};
    case 1:
        return {s - depth, along * s};
    case 2:
        return {s - along * s, s - depth};
    default:
        return {depth, s - along * s};
    }
}

// The ring walked at an even step, as a closed polygon of its points.
QPolygonF Resampled(const QPolygonF& ring, qreal step)
{
    QPolygonF points;
    qreal carry = 0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF a = ring[i];
        const QPointF b = ring[(i + 1) % ring.size()];
        const QPointF d = b - a;
        const qreal length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        qreal at = carry;
        for (; at < length; at += step)
            points.append(a + d * (at / length));
        carry = at - length;
    }
    return points;
}

// Each point moved to the mean of itself and its neighbours, around the ring.
QPolygonF Smoothed(const QPolygonF& ring, int reach)
{
    const qsizetype n = ring.size();
    if (n <= 2 * reach + 2)
        return ring;
    QPolygonF smooth(n);
    for (qsizetype i = 0; i < n; ++i) {
        QPointF sum;
        for (int k = -reach; k <= reach; ++k)
            sum += ring[(i + k + n) % n];
        smooth[i] = sum / qreal(2 * reach + 1);
    }
    return smooth;
}

} // namespace

SealCarving::SealCarving(quint64 seed, qreal pixel)
    : m_seed(seed)
    , m_pixel(pixel)
{
}

bool SealCarving::ShowsFineMarks() const
{
    return kSide / m_pixel >= kFineMarksSide;
}

// Value noise: hashed values at the corners of the unit lattice, blended with
// a smoothstep, between -1 and 1.
qreal SealCarving::Noise(quint64 salt, qreal x, qreal y) const
{
    const qreal fx = std::floor(x);
    const qreal fy = std::floor(y);
    const auto corner = [&](qreal cx, qreal cy) {
        quint64 state = m_seed ^ (salt * 0xD6E8FEB86659FD93ULL) ^
                        (quint64(qint64(cx)) * 0xA0761D6478BD642FULL) ^
                        (quint64(qint64(cy)) * 0xE7037ED1A0B428DBULL);
        return 2 * Next(state) - 1;
    };
    const qreal tx = x - fx;
    const qreal ty = y - fy;
    const qreal u = tx * tx * (3 - 2 * tx);
    const qreal v = ty * ty * (3 - 2 * ty);
    const qreal top = corner(fx, fy) + (corner(fx + 1, fy) - corner(fx, fy)) * u;
    const qreal bottom = corner(fx, fy + 1) + (corner(fx + 1, fy + 1) - corner(fx, fy + 1)) * u;
    return top + (bottom - top) * v;
}

QPointF SealCarving::Wavered(QPointF p) const
{
    const qreal sx = p.x() / kSwayLength, sy = p.y() / kSwayLength;
    const qreal gx = p.x() / kGrainLength, gy = p.y() / kGrainLength;
    return p + QPointF(kSway * Noise(kWaverX, sx, sy) + kGrain * Noise(kGrainX, gx, gy),
                       kSway * Noise(kWaverY, sx, sy) + kGrain * Noise(kGrainY, gx, gy));
}

QPainterPath SealCarving::Reshaped(const QPainterPath& shape, qreal step, int reach,
                                   int passes) const
{
    QPainterPath carved;
    carved.setFillRule(shape.fillRule());
    for (const QPolygonF& outline : shape.toSubpathPolygons()) {
        QPolygonF ring = outline;
        if (ring.size() > 1 && ring.front() == ring.back())
            ring.removeLast();
        ring = Resampled(ring, step);
        if (ring.size() < 3)
            continue;
        for (int pass = 0; pass < passes; ++pass)
            ring = Smoothed(ring, reach);
        for (QPointF& point : ring)
            point = Wavered(point);
        carved.addPolygon(ring);
        carved.closeSubpath();
    }
    return carved;
}

QPainterPath SealCarving::Carved(const QPainterPath& shape) const
{
    return Reshaped(shape, kStep, kReach, kPasses);
}

QPainterPath SealCarving::Chips(qreal depth) const
{
    QPainterPath chips;
    quint64 state = m_seed ^ kChips;
    const int count = 2 + int(Mix(state) % 3);
    for (int i = 0; i < count; ++i) {
        // A flake off the edge: wider than deep, its floor broken in two facets.
        const int side = int(Mix(state) % 4);
        const qreal along = Between(state, 0.1, 0.9);
        const qreal half = Between(state, 14, 34) / kSide;
        const qreal deep = Between(state, 0.5, 1) * depth;
        const qreal turn = Between(state, -0.4, 0.4) * half;
        chips.addPolygon(QPolygonF(
            {OnSide(side, along - half, -kStep), OnSide(side, along - half / 2, deep * 0.7),
             OnSide(side, along + turn, deep), OnSide(side, along + half * 0.6, deep * 0.4),
             OnSide(side, along + half, -kStep)}));
        chips.closeSubpath();
    }
    return chips;
}

QPainterPath SealCarving::Breaks(qreal frame, bool round) const
{
    QPainterPath breaks;
    quint64 state = m_seed ^ kBreaks;
    const int count = ShowsFineMarks() ? 1 + int(Mix(state) % 2) : 1;
    const int first = int(Mix(state) % 4);
    for (int i = 0; i < count; ++i) {
        // Through the whole border, its two faces broken a little askew; a
        // second break on the opposite side, so that the frame holds.
        const int side = (first + 2 * i) % 4;
        // A round border leaves the square's side near its middle.
        const qreal along = round ? Between(state, 0.42, 0.58) : Between(state, 0.22, 0.78);
        const qreal half = std::max(Between(state, 14, 24), 1.2 * m_pixel) / kSide;
        const qreal skew = Between(state, -0.4, 0.4) * half;
        const qreal through = frame + 2 * kStep + (round ? kSide / 75 : 0);
        breaks.addPolygon(QPolygonF(
            {OnSide(side, along - half, -kStep), OnSide(side, along - half + skew, through),
             OnSide(side, along + half + skew / 2, through), OnSide(side, along + half, -kStep)}));
        breaks.closeSubpath();
    }
    return breaks;
}

QPainterPath SealCarving::Mottling() const
{
    // The cells above the threshold, merged row by row, then rounded into
    // soft-edged patches far larger than a speck.
    constexpr qreal cell = kSide / kPasteGrid;
    QPainterPath cells;
    cells.setFillRule(Qt::WindingFill);
    for (int row = 0; row < kPasteGrid; ++row) {
        int start = -1;
        for (int column = 0; column <= kPasteGrid; ++column) {
            const qreal x = (column + 0.5) * cell / kPasteLength;
            const qreal y = (row + 0.5) * cell / kPasteLength;
            const bool pale = column < kPasteGrid && Noise(kPaste, x, y) > kPasteThreshold;
            if (pale && start < 0)
                start = column;
            if (!pale && start >= 0) {
                cells.addRect(QRectF(start * cell, row * cell, (column - start) * cell, cell));
                start = -1;
            }
        }
    }
    return Reshaped(cells.simplified(), cell / 4, 4, 3);
}
