// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace imaging {

class SignatureText;

//! How a composition shapes a name, in the style it is written in.
struct CompositionShape {
    //! The surname's height over the given name's.
    qreal surnameScale = 1;
    //! How much the line climbs to the right, in degrees.
    qreal riseDegrees = 0;
    //! How much the characters lean to the right, in degrees.
    qreal slantDegrees = 0;
    //! The light between neighbouring characters' ink, in ems.
    qreal gap = 0.08;
    //! Characters run on into the next, and a closing stroke carries the name.
    bool flowing = false;
    //! Where the surname is in the text, in code units: drawn surnameScale larger.
    qsizetype surnameStart = 0;
    qsizetype surnameLength = 0;
};

//! A name laid out as a designer writes a signature, from the lines a
//! SignatureText set: each character placed by its ink rather than its
//! advance, so that the light between neighbours is even (a stroke may reach
//! into a neighbour's hollow, but ink never crosses ink); the surname larger;
//! the line rising to the right; the characters leaning; and, when flowing,
//! a tapered hairline from where one character's ink ends to where the
//! next's begins and a closing stroke under the name. Latin and other
//! alphabetic words keep their own letters' spacing and joins: they move and
//! lean as one.
//!
//! The whole is made smaller, never larger, until it fits the rectangle clear
//! of what is kept out, and centred there. Everything is outlines, so that a
//! picture and a vector file show the same ink.
class SignatureComposition final {
public:
    //! One character of a Han-like script, or one word of another, as placed.
    struct Unit {
        qsizetype start = 0; //!< in the text laid out
        qsizetype length = 0;
        int line = 0;
        bool joinable = false; //!< written one by one: runs on into a neighbour alike
        QPainterPath ink;      //!< where it is drawn, in the rectangle's coordinates
    };

    //! Composes what text set for rect, clear of keepOut, in shape; emPixels is
    //! the size text was set at, in the rectangle's units.
    SignatureComposition(const SignatureText& text, const CompositionShape& shape,
                         const QRectF& rect, const QList<QRectF>& keepOut, qreal emPixels);

    //! Everything drawn, in parts each filled on its own: the characters, then
    //! the strokes between them and the closing stroke. Filled as one, a
    //! font's outlines and the strokes over them could wind against each
    //! other and leave the overlap blank.
    const QList<QPainterPath>& Ink() const { return m_ink; }
    const QList<Unit>& Units() const { return m_units; }
    //! The strokes that run from one character into the next, and the closing one.
    const QList<QPainterPath>& Strokes() const { return m_strokes; }
    //! Where each line puts ink, the strokes that belong to it included, top line first.
    const QList<QRectF>& LineInk() const { return m_lineInk; }

private:
    void Place(const SignatureText& text);
    void AddStrokes();
    void Fit(const QRectF& rect, const QList<QRectF>& keepOut);

    const CompositionShape m_shape;
    const qreal m_em;
    QList<Unit> m_units;
    QList<QPainterPath> m_strokes;
    //! For each stroke, the line it belongs to.
    QList<int> m_strokeLines;
    QList<QRectF> m_lineInk;
    QList<QPainterPath> m_ink;
    //! For each unit, where a hand enters and leaves its ink.
    QList<std::optional<QPointF>> m_entries;
    QList<std::optional<QPointF>> m_exits;
    //! For each unit, whether it follows the one before on its line with nothing between.
    QList<bool> m_runsOn;
    //! How much the composition was made smaller to fit.
    qreal m_scale = 1;
};

} // namespace imaging
