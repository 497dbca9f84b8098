// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FaceLook.h"

#include <QList>
#include <QRawFont>
#include <QString>

#include <mutex>

namespace imaging {

//! Which characters one font can draw, read from its character map once.
//!
//! Text is judged by grapheme clusters, the characters a reader sees: a
//! cluster is missing when the font cannot draw all of it, its base and every
//! combining mark, either as they are written or as their composed (NFC)
//! form, or when it carries more than kMostMarks marks, which are not drawn.
//! White space, line breaks, control and format characters and variation
//! selectors draw no ink of their own and are never missing.
class CharacterCoverage final {
public:
    //! One cluster of a text: its first code unit and its length in code units.
    struct Cluster {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Cluster&) const = default;
    };

    //! The most combining marks a cluster is drawn with: a name stacked with
    //! more would climb out of its lines.
    static constexpr qsizetype kMostMarks = 4;

    //! Covers nothing.
    CharacterCoverage() = default;
    //! The coverage of a whole TrueType file held at data for length bytes,
    //! which must outlive this object. Data that is no font covers nothing.
    CharacterCoverage(const void* data, int length);

    bool IsValid() const { return m_font.isValid(); }
    //! The family the font names; empty for data that is no font.
    QString FamilyName() const;
    //! Safe from any thread: the one font file is read under a lock.
    bool Covers(char32_t character) const;
    //! Whether the font draws every character of cluster, as it is written
    //! or composed.
    bool Draws(const QString& cluster) const;

    //! The combining marks of cluster after its base.
    static qsizetype MarkCount(const QString& cluster);
    //! text with each cluster cut to its base and first kMostMarks marks.
    static QString WithMarksCapped(const QString& text);
    //! How tall the ink of an ordinary character of the font stands, in ems;
    //! 0 when the font has none of the characters it is judged by.
    qreal InkHeight() const;
    //! How far the font's box for a missing character advances, in ems.
    qreal MissingAdvance() const;
    //! How the font's strokes look; measured when first asked, once, from any
    //! thread: only a name another face fills needs it.
    const FaceLook& Look() const;

    //! The clusters of text the font cannot draw, in text order.
    QList<Cluster> MissingClusters(const QString& text) const;

private:
    //! Reads InkHeight and MissingAdvance from the outlines once, when first
    //! asked: only a name with missing characters needs them, and the other
    //! styles' fonts are never asked.
    void Measure() const;

    QRawFont m_font;
    //! Qt's raw font reads its file through one FreeType face, which no two
    //! threads may use at once.
    mutable std::mutex m_reading;
    mutable std::once_flag m_measuring;
    mutable qreal m_inkHeight = 0;
    mutable qreal m_missingAdvance = 0;
    mutable std::once_flag m_looking;
    mutable FaceLook m_look;
};

} // namespace imaging
