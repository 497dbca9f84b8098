// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Stamp.h"

#include "SignatureText.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QStringList>

//! The red seal cut from a name, as a seal carver lays it out. Its columns are
//! read from the right, each from the top: one character fills the square;
//! two stand side by side, the surname on the right. Of three, a single
//! surname stands alone and tall in the right column and the given name is
//! stacked in the left; a compound surname (欧阳修) is stacked in the right
//! column and the given name stands alone in the left. Four fill two columns
//! of two. Five and six take three columns of two, so that each cell is taller
//! than wide, as seal script is: the lone character of five is a single
//! surname at the right, or else the given name's last at the left. A longer
//! name keeps its first six: the surname and the start of the given name.
//!
//! A name with any Han character is cut in its Han characters alone (Mary 王
//! gives 王); a Latin name gives its initials, up to three, in a round seal;
//! other scripts are cut letter by letter. The whole seal is cut in one face:
//! the seal face when it draws every character, else the fill face.
//!
//! The cut looks carved, not printed: stroke edges waver along their length,
//! corners are a little rounded, the 朱文 border is broken in one or two places
//! and the red is a little uneven. All of it comes from a seed made of the
//! characters alone and from arithmetic that rounds alike everywhere: the same
//! name always gives the same seal, on every machine.
class NameSeal final {
public:
    enum class Layout { None, One, Two, Three, Four, Five, Six, Initials };

    //! The ink of a seal: its red, and the paler patches where the paste took less.
    struct Ink {
        QPainterPath red;
        QPainterPath pale;
    };

    static constexpr QRgb kRed = 0xFFC0222C;
    static constexpr QRgb kPale = 0xFFC62D37;
    //! The side of a seal saved alone, in pixels, unless another is asked for.
    static constexpr int kExportSide = 512;
    //! The least and the most side a seal is written alone at, in pixels.
    static constexpr int kMinExportSide = 16;
    static constexpr int kMaxExportSide = 8192;

    //! The seal for name in one of faces: faces.face when it draws every
    //! character, else faces.fill when it does, else whichever draws more
    //! (the rest left out); none when no character of name can be cut.
    NameSeal(const QString& name, const imaging::TextFaces& faces);

    const QStringList& Characters() const { return m_characters; }
    Layout SealLayout() const { return m_layout; }
    bool IsEmpty() const { return m_layout == Layout::None; }
    //! How many characters each column holds, the right column first.
    const QList<int>& Columns() const { return m_columns; }
    //! Where each character is cut, in the order of Characters(), in a
    //! square of side 1.
    QList<QRectF> Cells(SealCut cut) const;

    //! The seal's ink filling the square rect, drawn for pixelsPerUnit device
    //! pixels to each unit of rect: a small seal gets a border and strokes
    //! that stay whole at its size, and none of the wear too fine to show.
    Ink Outline(const QRectF& rect, SealCut cut, qreal pixelsPerUnit = 1) const;

private:
    //! Keeps the first count characters and lays them out.
    void Lay(qsizetype count);
    //! How many characters, from the first, stay legible on a seal side pixels wide.
    qsizetype Legible(qreal side) const;
    QPainterPath Glyph(const QString& character, const QRectF& cell) const;

    const imaging::FontFamily* m_family = nullptr;
    QStringList m_characters;
    QList<int> m_columns;
    qsizetype m_surname = 1; //!< how many of the characters are the surname
    Layout m_layout = Layout::None;
    quint64 m_seed = 0;
};
