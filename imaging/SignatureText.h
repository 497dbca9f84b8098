// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterCoverage.h"
#include "FontFamily.h"

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <limits>
#include <memory>

class QPaintDevice;

namespace imaging {

class StringFormat;

//! The faces a signature's text is set in.
struct TextFaces {
    const FontFamily* face = nullptr; //!< the style's own
    //! Sets the characters face lacks, sized to its ink; with none, each
    //! keeps a place one em wide.
    const FontFamily* fill = nullptr;
    //! The fill face's characters are drawn; otherwise they only keep their places.
    bool fillDrawn = false;
    //! How many code units at the text's start wrapping never breaks between
    //! (a compound surname), unless they fill a line alone.
    qsizetype unbroken = 0;
};

//! A signature's text laid out to be drawn in its rectangle on one surface.
//!
//! The text is set in its face. A character the face lacks never shows the
//! face's box: it is set in the fill face, at the size that gives it the ink
//! height of the face's own characters, and drawn only when the fill is
//! asked for. Otherwise, or where the fill face lacks it too, its place is
//! kept and left blank, so that turning the fill on moves nothing.
//!
//! A text that fits at the asked size with its lines as written is laid out
//! exactly as plain text is. Otherwise it is made smaller, down to the floor,
//! until it fits without wrapping; then smaller still, wrapping, until every
//! line is whole inside the rectangle. Lines also keep clear of the parts of
//! the rectangle kept out (on a painted background, what is not free to write
//! on): a line that would cross one counts as not fitting. At the least size a
//! text that still overflows ends with the last line that is whole there: the
//! rest is left out, and the caller can say so (CutOff()).
class SignatureText final {
public:
    //! The smallest share of the asked size at which lines are kept as written.
    static constexpr float kFloor = 0.6f;
    //! The smallest share of the asked size there is.
    static constexpr float kLeast = 0.3f;

    //! Lays out text, which holds only what is drawn (no control characters,
    //! line breaks as line separators), for rect on device, its lines clear
    //! of keepOut. faces.face is valid.
    SignatureText(const QString& text, const TextFaces& faces, float emSizePoints,
                  const QRectF& rect, const StringFormat& format, QPaintDevice* device,
                  const QList<QRectF>& keepOut = {});
    SignatureText(const SignatureText&) = delete;
    SignatureText& operator=(const SignatureText&) = delete;
    ~SignatureText();

    //! The size the face was set at in the end.
    float EmSizePoints() const { return m_size; }
    //! The lines, stacked from y 0, centred in the width they were broken at:
    //! the rectangle's, or when wrapped, less a margin at both sides and as
    //! narrow as keeps their number.
    QTextLayout& Layout() { return *m_layout; }
    qreal Height() const { return m_height; }
    //! Where the lines start: the block centred in the rectangle.
    QPointF Origin() const;
    //! The glyphs drawn in ink, positioned from Origin(): those of the lines
    //! that reach the rectangle, less the places kept for missing characters
    //! the fill does not draw.
    QList<QGlyphRun> InkedGlyphRuns() const;
    //! One character (grapheme cluster) as it is set.
    struct SetCharacter {
        qsizetype start = 0; //!< where it starts in the text laid out
        qsizetype length = 0;
        int line = 0;
        QRectF place;         //!< its advance: as wide as it moves the pen, as tall as its line
        QPainterPath outline; //!< its glyphs' ink; empty for white space and unfilled places
    };
    //! The characters of the lines that reach the rectangle, in text order,
    //! positioned from Origin() as InkedGlyphRuns() draws them.
    QList<SetCharacter> SetCharacters() const;
    //! The text laid out: what was given, less the end that did not fit.
    QStringView LaidText() const { return QStringView(m_text).left(m_drawn); }
    //! What the text may be drawn on: the rectangle without the parts kept out.
    QPainterPath Area() const;
    //! The end of the text that did not fit even at the least size, and is
    //! not laid out; empty when the whole text is.
    QString CutOff() const { return m_text.mid(m_drawn); }

private:
    using Fits = std::function<bool(const QTextLayout&, qreal height)>;

    void FindMissing();
    QList<QTextLayout::FormatRange> MissingFormats(float size, qsizetype length) const;
    std::unique_ptr<QTextLayout>
    LayOut(float size, qreal& height, qreal tallest = std::numeric_limits<qreal>::infinity()) const;
    std::unique_ptr<QTextLayout> LayOutPart(float size, qsizetype length, qreal& height,
                                            qreal tallest, qreal width) const;
    bool Try(float size, const Fits& fits);
    bool Search(float low, float high, const Fits& fits);
    bool Plausible(float share) const;
    qreal LineWidth(float size) const;
    qreal Leading(float size) const;
    qreal Inset(const QTextLayout& layout) const;
    void Even();
    bool KeepsLines(const QTextLayout& layout, qreal height) const;
    bool LinesWhole(const QTextLayout& layout, qreal height) const;
    bool Whole(const QTextLayout& layout, int lines, qreal height) const;
    bool ClearOfKeepOut(const QTextLayout& layout, int lines, qreal height) const;
    void CutToWholeLines();

    const QString m_text;
    const TextFaces m_faces;
    const QRectF m_rect;
    const QList<QRectF> m_keepOut;
    const StringFormat& m_format;
    QPaintDevice* m_device;
    const float m_asked;
    qsizetype m_drawn; //!< how much of the text is laid out
    //! A part of the text cut after this many code units at least is laid
    //! out as the whole text's start is; -1 when no part is.
    const qsizetype m_firstCuttable;
    bool m_wrapping = false; //!< lines are broken where the text has none
    qreal m_leading = 0;     //!< between wrapped lines, in ems

    QList<CharacterCoverage::Cluster> m_missing;
    QList<bool> m_filled; //!< for each missing cluster, whether the fill face draws it
    float m_fillScale = 1;
    qsizetype m_lines = 1; //!< lines as written
    qreal m_area = 0;      //!< the lines' area at the asked size

    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    float m_size = 0;
};

} // namespace imaging
