// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Stamp.h"

#include "SignatureText.h"

#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QStringList>

//! The red seal cut from a name, as a seal carver lays it out: one character
//! fills the square; two stand side by side, read from the right; of three,
//! the surname takes the right column and the given name the left; four
//! fill two columns, read right column first, top to bottom. A Latin name
//! gives its initials, up to three, in a round seal.
//!
//! Its worn edge and uneven red come from a seed made of its characters
//! alone: the same name always gives the same seal, on every machine.
class NameSeal final {
public:
    enum class Layout { None, One, Two, Three, Four, Initials };

    //! The ink of a seal: its red, and the paler patches over it.
    struct Ink {
        QPainterPath red;
        QPainterPath pale;
    };

    static constexpr QRgb kRed = 0xFFC0222C;
    static constexpr QRgb kPale = 0xFFC93640;
    //! The side of a seal saved alone, in pixels, unless another is asked for.
    static constexpr int kExportSide = 512;
    //! The least and the most side a seal is written alone at, in pixels.
    static constexpr int kMinExportSide = 16;
    static constexpr int kMaxExportSide = 8192;

    //! The seal for name in faces: the characters faces.face draws and the
    //! rest that faces.fill draws; none when no character of name can be cut.
    NameSeal(const QString& name, const imaging::TextFaces& faces);

    const QStringList& Characters() const { return m_characters; }
    Layout SealLayout() const { return m_layout; }
    bool IsEmpty() const { return m_layout == Layout::None; }

    //! The seal's ink filling the square rect.
    Ink Outline(const QRectF& rect, SealCut cut) const;

private:
    QList<QRectF> Cells() const;
    QPainterPath Glyph(const QString& character, const QRectF& cell) const;
    QPainterPath Wear(quint64& state) const;
    QPainterPath Patches(quint64& state) const;

    imaging::TextFaces m_faces;
    QStringList m_characters;
    Layout m_layout = Layout::None;
    quint64 m_seed = 0;
};
