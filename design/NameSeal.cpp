// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameSeal.h"

#include "CharacterCoverage.h"
#include "SealCarving.h"
#include "Surnames.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The seal is laid out in a square of side 1, then scaled into its place.
constexpr qreal kFrame = 0.07; // the 朱文 border's width
// From the edge to the characters: 朱文 leaves paper inside its border, 白文
// only as much red at the edge as between its strokes.
constexpr qreal kZhuwenMargin = 0.13;
constexpr qreal kBaiwenMargin = 0.09;
constexpr qreal kGap = 0.05; // between two cells
// A character may be stretched to its cell by at most this much more one way
// than the other: carvers fill the square, but a tall cell must not make a
// character look drawn out, nor its strokes of another weight.
constexpr qreal kMostStretch = 1.3;
// The rounding of the square's corners.
constexpr qreal kCornerRadius = 0.015;
// The 朱文 border and the paper inside it stay at least this many pixels wide.
constexpr qreal kLeastFramePixels = 1.4;
constexpr qreal kLeastRoomPixels = 1;
// A character cut narrower than this many pixels cannot be read: a seal
// that small carries the surname alone, or the first character, as small
// name seals do.
constexpr qreal kLeastCellPixels = 9;
constexpr int kMostInitials = 3;
// Three columns of two: past that the cells get too small to carve.
constexpr qsizetype kMostCharacters = 6;

// FNV-1a over the code units: a hash that, unlike qHash, no machine or run changes.
quint64 Seed(const QStringList& characters)
{
    quint64 hash = 0xCBF29CE484222325ULL;
    for (const QString& character : characters) {
        for (const QChar unit : character) {
            hash ^= unit.unicode();
            hash *= 0x100000001B3ULL;
        }
        hash *= 0x100000001B3ULL; // where one character ends
    }
    return hash;
}

QStringList Clusters(const QString& text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        clusters.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return clusters;
}

bool IsLetter(const QString& cluster)
{
    return !cluster.isEmpty() && QChar::isLetter(cluster.toUcs4().front());
}

bool IsLatin(const QString& cluster)
{
    return QChar::script(cluster.toUcs4().front()) == QChar::Script_Latin;
}

bool IsHan(const QString& cluster)
{
    return Surnames::IsHan(cluster.toUcs4().front());
}

bool Draws(const imaging::FontFamily* family, const QString& cluster)
{
    return family && family->Coverage() && family->Coverage()->Draws(cluster);
}

// The first letter of each word, as a capital.
QStringList Initials(const QStringList& clusters)
{
    QStringList initials;
    bool wordStart = true;
    for (const QString& cluster : clusters) {
        if (!IsLetter(cluster)) {
            wordStart = true;
            continue;
        }
        if (wordStart && initials.size() < kMostInitials)
            initials.append(cluster.toUpper());
        wordStart = false;
    }
    return initials;
}

// One face for the whole seal, so that no character is cut heavier or
// thinner than the rest: the first that draws them all, else the one that
// draws the most.
const imaging::FontFamily* OneFace(const QStringList& characters, const imaging::TextFaces& faces)
{
    const auto drawn = [&](const imaging::FontFamily* family) {
        return std::count_if(characters.cbegin(), characters.cend(),
                             [&](const QString& c) { return Draws(family, c); });
    };
    const qsizetype byFace = drawn(faces.face);
    const qsizetype byFill = drawn(faces.fill);
    if (byFace == characters.size() || byFace >= byFill)
        return byFace > 0 ? faces.face : nullptr;
    return faces.fill;
}

// How many characters each column holds, right first, for count characters
// whose surname is surname characters long.
QList<int> ColumnsFor(qsizetype count, qsizetype surname)
{
    // The lone character of an odd count is a single surname, at the right;
    // after a compound surname it is the given name's last, at the left.
    const bool loneFirst = surname % 2 == 1;
    switch (count) {
    case 1:
        return {1};
    case 2:
        return {1, 1};
    case 3:
        return loneFirst ? QList<int>{1, 2} : QList<int>{2, 1};
    case 4:
        return {2, 2};
    case 5:
        return loneFirst ? QList<int>{1, 2, 2} : QList<int>{2, 2, 1};
    default:
        return {2, 2, 2};
    }
}

QRectF Unit(qreal left, qreal top, qreal right, qreal bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The cells of columns between margins, right column first, each top to bottom.
QList<QRectF> GridCells(const QList<int>& columns, qreal margin)
{
    const qreal span = 1 - 2 * margin;
    const qreal count = qreal(columns.size());
    const qreal width = (span - (count - 1) * kGap) / count;
    QList<QRectF> cells;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        const qreal right = 1 - margin - qreal(column) * (width + kGap);
        const int rows = columns[column];
        const qreal height = (span - (rows - 1) * kGap) / rows;
        for (int row = 0; row < rows; ++row) {
            const qreal top = margin + row * (height + kGap);
            cells.append(Unit(right - width, top, right, top + height));
        }
    }
    return cells;
}

// A row across the middle of the round seal.
QList<QRectF> InitialCells(qsizetype count)
{
    const qreal width = count == 1 ? 0.46 : 0.66;
    const qreal height = count == 1 ? 0.46 : 0.40;
    const qreal step = width / qreal(count);
    QList<QRectF> cells;
    for (qsizetype i = 0; i < count; ++i)
        cells.append(QRectF(0.5 - width / 2 + step * qreal(i) + kGap / 4, 0.5 - height / 2,
                            step - kGap / 2, height));
    return cells;
}

qreal Margin(SealCut cut)
{
    return cut == SealCut::Zhuwen ? kZhuwenMargin : kBaiwenMargin;
}

} // namespace

NameSeal::NameSeal(const QString& name, const imaging::TextFaces& faces)
{
    const QStringList clusters = Clusters(name);
    QStringList letters;
    std::copy_if(clusters.cbegin(), clusters.cend(), std::back_inserter(letters), IsLetter);
    QStringList han;
    std::copy_if(letters.cbegin(), letters.cend(), std::back_inserter(han), IsHan);
    const bool latin = han.isEmpty() && !letters.isEmpty() &&
                       std::all_of(letters.cbegin(), letters.cend(), IsLatin);
    const QStringList candidates = !han.isEmpty() ? han : latin ? Initials(clusters) : letters;
    m_family = OneFace(candidates, faces);
    for (const QString& character : candidates) {
        if (m_characters.size() < kMostCharacters && Draws(m_family, character))
            m_characters.append(character);
    }
    if (m_characters.isEmpty())
        return;
    if (latin) {
        m_layout = Layout::Initials;
    } else {
        // A name not written in Han takes its first letter for a single surname.
        const qsizetype compound = Surnames::CompoundLength(m_characters.join(QString()));
        qsizetype units = 0;
        m_surname = 0;
        while (compound > 0 && units < compound)
            units += m_characters[m_surname++].size();
        m_surname = std::max<qsizetype>(m_surname, 1);
    }
    Lay(m_characters.size());
}

void NameSeal::Lay(qsizetype count)
{
    m_characters = m_characters.first(count);
    constexpr Layout kByCount[] = {Layout::None, Layout::One,  Layout::Two, Layout::Three,
                                   Layout::Four, Layout::Five, Layout::Six};
    if (m_layout != Layout::Initials) {
        m_columns = ColumnsFor(count, m_surname);
        m_layout = kByCount[count];
    }
    m_seed = Seed(m_characters);
}

QList<QRectF> NameSeal::Cells(SealCut cut) const
{
    if (m_layout == Layout::Initials)
        return InitialCells(m_characters.size());
    return GridCells(m_columns, Margin(cut));
}

QPainterPath NameSeal::Glyph(const QString& character, const QRectF& cell) const
{
    // Fonts are registered when first drawn with, and a seal may be the first.
    m_family->Register();
    QFont font(m_family->Name());
    font.setPixelSize(256);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath glyph;
    glyph.addText(0, 0, font, character);
    const QRectF ink = glyph.boundingRect();
    if (ink.isEmpty())
        return {};
    qreal sx = cell.width() / ink.width();
    qreal sy = cell.height() / ink.height();
    sx = std::min(sx, sy * kMostStretch);
    sy = std::min(sy, sx * kMostStretch);
    // Centred in its cell: the margins even on both sides.
    QTransform fit;
    fit.translate(cell.center().x(), cell.center().y());
    fit.scale(sx, sy);
    fit.translate(-ink.center().x(), -ink.center().y());
    return fit.map(glyph);
}

qsizetype NameSeal::Legible(qreal side) const
{
    if (m_layout == Layout::Initials)
        return m_characters.size();
    for (const qsizetype count : {m_characters.size(), std::min(m_surname, m_characters.size())}) {
        const QList<QRectF> cells = GridCells(ColumnsFor(count, m_surname), kZhuwenMargin);
        const auto narrow = [](const QRectF& a, const QRectF& b) { return a.width() < b.width(); };
        if (std::min_element(cells.cbegin(), cells.cend(), narrow)->width() * side >=
            kLeastCellPixels)
            return count;
    }
    return 1;
}

NameSeal::Ink NameSeal::Outline(const QRectF& rect, SealCut cut, qreal pixelsPerUnit) const
{
    if (IsEmpty() || rect.isEmpty())
        return {};
    const qreal side = std::min(rect.width(), rect.height()) * pixelsPerUnit;
    if (const qsizetype legible = Legible(side); legible < m_characters.size()) {
        NameSeal smaller = *this;
        smaller.Lay(legible);
        return smaller.Outline(rect, cut, pixelsPerUnit);
    }

    // Worked in a square of side kSide: set operations flatten curves to a
    // fixed tolerance, and at a side of 1 they would make a round seal an octagon.
    constexpr qreal kSide = SealCarving::kSide;
    const qreal pixel = kSide / side;
    const SealCarving knife(m_seed, pixel);
    const bool round = m_layout == Layout::Initials;
    const qreal frame = std::max(kFrame * kSide, kLeastFramePixels * pixel);
    const qreal room = kLeastRoomPixels * pixel / kSide;
    const qreal margin = cut == SealCut::Zhuwen ? std::max(kZhuwenMargin, frame / kSide + room)
                                                : std::max(kBaiwenMargin, room);
    const QList<QRectF> cells = round ? Cells(cut) : GridCells(m_columns, margin);
    QPainterPath glyphs;
    for (qsizetype i = 0; i < cells.size(); ++i)
        glyphs.addPath(Glyph(m_characters[i], cells[i]));
    const QTransform fine = QTransform::fromScale(kSide, kSide);
    const QPainterPath strokes = fine.map(glyphs).simplified();

    QPainterPath shape;
    QPainterPath inner;
    const QRectF square(0, 0, kSide, kSide);
    const QRectF inside = square.adjusted(frame, frame, -frame, -frame);
    if (round) {
        shape.addEllipse(square);
        inner.addEllipse(inside);
    } else {
        shape.addRoundedRect(square, kCornerRadius * kSide, kCornerRadius * kSide);
        inner.addRect(inside);
    }
    QPainterPath red;
    if (cut == SealCut::Zhuwen) {
        red = shape.subtracted(inner).united(strokes);
        red = red.subtracted(knife.Breaks(frame, round));
    } else {
        red = shape.subtracted(strokes);
    }
    if (knife.ShowsFineMarks())
        red = red.subtracted(knife.Chips(cut == SealCut::Zhuwen ? 0.35 * frame : 0.4 * frame));
    red = knife.Carved(red);
    const QPainterPath pale =
        knife.ShowsFineMarks() ? red.intersected(knife.Mottling()) : QPainterPath();

    QTransform place;
    place.translate(rect.left(), rect.top());
    place.scale(rect.width() / kSide, rect.height() / kSide);
    return {place.map(red), place.map(pale)};
}
