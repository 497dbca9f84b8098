// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterCoverage.h"
#include "FontFamily.h"

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <limits>
#include <memory>
#include <utility>

class QPaintDevice;

namespace imaging {

class StringFormat;

//! The faces a signature's text is set in.
struct TextFaces {
    const FontFamily* face = nullptr; //!< the style's own
    //! Gives each character face lacks its place: the room its own character
    //! takes, sized to face's ink; with none, each keeps a place one em wide.
    const FontFamily* fill = nullptr;
    //! The characters face lacks are drawn; otherwise they only keep their places.
    bool fillDrawn = false;
    //! How many code units at the text's start wrapping never breaks between
    //! (a compound surname), unless they fill a line alone.
    qsizetype unbroken = 0;
    //! The faces that draw a character face lacks, the one nearest face's look
    //! first: the first that has it does. With none, fill does.
    QList<const FontFamily*> fillers = {};
};

//! A signature's text laid out to be drawn in its rectangle on one surface.
//!
//! The text is set in its face. A character the face lacks never shows the
//! face's box: its place is the fill face's character, at the size that
//! gives it the ink height of the face's own characters. Only when the fill
//! is asked for is it drawn there, by the first filler that has it, at the
//! ink height of the face, centred in its place, its strokes made as heavy
//! as the face's and leaning as far. Otherwise, or where no filler has it,
//! its place is kept and left blank, so that turning the fill on moves nothing.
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
    //! The share of the rectangle's width wrapped lines keep clear at both
    //! sides, besides room for brush strokes: lines reaching its edges look
    //! cut.
    static constexpr qreal kMargin = 0.05;
    //! The smallest share of the asked size wrapped lines set apart are made,
    //! before the end of a name that does not fit at the least size is left out.
    static constexpr float kLeastApart = 0.2f;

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
    //! the fill does not draw. A filled character's glyphs are its filler's,
    //! where it is drawn in its place.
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
    //! The outline of the glyph at index of run, one of InkedGlyphRuns(), as
    //! it is drawn, relative to its position: a filled character's is its
    //! filler's made as heavy and slanted as the face's own characters.
    QPainterPath GlyphOutline(const QGlyphRun& run, qsizetype index) const;
    //! The outlines of the filled characters, placed from Origin(): the
    //! layout keeps their places but leaves them to be drawn from these.
    //! One path a glyph: filled as one, the rasteriser could round the edges
    //! of the same glyph differently as the text around it grows.
    QList<QPainterPath> FilledInk() const;
    //! What the text may be drawn on: the rectangle without the parts kept out.
    QPainterPath Area() const;
    //! The end of the text that did not fit even at the least size, and is
    //! not laid out; empty when the whole text is.
    QString CutOff() const { return m_text.mid(m_drawn); }

private:
    using Fits = std::function<bool(const QTextLayout&, qreal height)>;

    //! A face that draws characters the face lacks, and how it is matched to
    //! the face; lengths in ems of the filler at its size.
    struct Filler {
        const FontFamily* family = nullptr;
        float scale = 1;  //!< of the face's size, for the face's ink height
        qreal lift = 0;   //!< down from the face's baseline, in the face's ems
        qreal gain = 0;   //!< added to each stroke's breadth; less than 0 thins
        qreal shear = 0;  //!< across per height, about the ink's centre
        qreal centre = 0; //!< the ink's centre, below the baseline
    };

    void FindMissing();
    int FillerFor(const QString& cluster);
    Filler MatchedFiller(const FontFamily& family) const;
    const Filler* FillerOf(const QRawFont& font) const;
    QList<QTextLayout::FormatRange> MissingFormats(float size, qsizetype length) const;
    QList<QGlyphRun> Runs(bool own) const;
    QList<QGlyphRun> FilledRuns(const QTextLine& line, const CharacterCoverage::Cluster& cluster,
                                const Filler& filler) const;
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
    //! For each missing cluster, the filler that draws it; -1 when none does.
    QList<int> m_filledBy;
    QList<Filler> m_fillers;
    float m_fillScale = 1;
    //! Filled glyphs' outlines as drawn, by family and glyph: each filler is
    //! set at one size.
    mutable QHash<std::pair<QString, quint32>, QPainterPath> m_outlines;
    qsizetype m_lines = 1; //!< lines as written
    qreal m_area = 0;      //!< the lines' area at the asked size

    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
    float m_size = 0;
};

} // namespace imaging
