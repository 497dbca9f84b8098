// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameSeal.h"

#include "CharacterCoverage.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The seal is drawn in a square of side 1, then scaled into its place.
constexpr qreal kFrame = 0.07;  // the 朱文 border's width
constexpr qreal kMargin = 0.13; // from the edge to the characters
constexpr qreal kGap = 0.05;    // between two cells
// A character may be stretched to its cell by at most this much more one
// way than the other: carvers fill the square, but a stroke stays a stroke.
constexpr qreal kMostStretch = 1.6;
constexpr int kNicks = 16;
constexpr int kSpecks = 22;
constexpr int kPatches = 5;
constexpr int kMostInitials = 3;
constexpr qsizetype kMostCharacters = 4;
// The side the seal is cut at before it is scaled into place.
constexpr qreal kFineSide = 1000;

// splitmix64: the same numbers from the same seed with every compiler and
// library, which the standard distributions do not promise.
qreal Next(quint64& state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return qreal(z >> 11) * 0x1.0p-53;
}

qreal Between(quint64& state, qreal low, qreal high)
{
    return low + (high - low) * Next(state);
}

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

QRectF Unit(qreal left, qreal top, qreal right, qreal bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

NameSeal::NameSeal(const QString& name, const imaging::TextFaces& faces)
    : m_faces(faces)
{
    const QStringList clusters = Clusters(name);
    QStringList letters;
    std::copy_if(clusters.cbegin(), clusters.cend(), std::back_inserter(letters), IsLetter);
    const bool latin = !letters.isEmpty() && std::all_of(letters.cbegin(), letters.cend(), IsLatin);
    const QStringList candidates = latin ? Initials(clusters) : letters;
    for (const QString& character : candidates) {
        if (m_characters.size() < kMostCharacters &&
            (Draws(faces.face, character) || Draws(faces.fill, character)))
            m_characters.append(character);
    }
    if (m_characters.isEmpty())
        return;
    constexpr Layout kByCount[] = {Layout::None, Layout::One, Layout::Two, Layout::Three,
                                   Layout::Four};
    m_layout = latin ? Layout::Initials : kByCount[m_characters.size()];
    m_seed = Seed(m_characters);
}

QList<QRectF> NameSeal::Cells() const
{
    const qreal near = kMargin;
    const qreal far = 1 - kMargin;
    const qreal mid = 0.5;
    const QRectF right = Unit(mid + kGap / 2, near, far, far);
    const QRectF left = Unit(near, near, mid - kGap / 2, far);
    const auto top = [&](const QRectF& column) {
        return Unit(column.left(), near, column.right(), mid - kGap / 2);
    };
    const auto bottom = [&](const QRectF& column) {
        return Unit(column.left(), mid + kGap / 2, column.right(), far);
    };
    switch (m_layout) {
    case Layout::None:
        return {};
    case Layout::One:
        return {Unit(near, near, far, far)};
    case Layout::Two:
        return {right, left};
    case Layout::Three:
        return {right, top(left), bottom(left)};
    case Layout::Four:
        return {top(right), bottom(right), top(left), bottom(left)};
    case Layout::Initials: {
        // A row across the middle of the round seal.
        const qsizetype count = m_characters.size();
        const qreal width = count == 1 ? 0.46 : 0.66;
        const qreal height = count == 1 ? 0.46 : 0.40;
        const qreal step = width / qreal(count);
        QList<QRectF> cells;
        for (qsizetype i = 0; i < count; ++i)
            cells.append(QRectF(0.5 - width / 2 + step * qreal(i) + kGap / 4, 0.5 - height / 2,
                                step - kGap / 2, height));
        return cells;
    }
    }
    Q_UNREACHABLE();
}

QPainterPath NameSeal::Glyph(const QString& character, const QRectF& cell) const
{
    const imaging::FontFamily* family =
        Draws(m_faces.face, character) ? m_faces.face : m_faces.fill;
    // Fonts are registered when first drawn with, and a seal may be the first.
    family->Register();
    QFont font(family->Name());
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

QPainterPath NameSeal::Wear(quint64& state) const
{
    QPainterPath wear;
    const bool round = m_layout == Layout::Initials;
    for (int i = 0; i < kNicks; ++i) {
        // A chip out of the edge, where the stone met the paper unevenly.
        QPointF at;
        const qreal along = Next(state);
        if (round) {
            const qreal angle = 2 * std::numbers::pi * along;
            at = QPointF(0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle));
        } else {
            const qreal t = Next(state);
            const int side = int(along * 4);
            const QPointF corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
            at = corners[side] + (corners[side + 1] - corners[side]) * t;
        }
        const qreal rx = Between(state, 0.008, 0.022);
        const qreal ry = Between(state, 0.008, 0.022);
        wear.addEllipse(at, rx, ry);
    }
    for (int i = 0; i < kSpecks; ++i) {
        // Where the paste did not take.
        const QPointF at(Between(state, 0.03, 0.97), Between(state, 0.03, 0.97));
        const qreal r = Between(state, 0.003, 0.007);
        wear.addEllipse(at, r, r * Between(state, 0.6, 1.4));
    }
    return wear;
}

QPainterPath NameSeal::Patches(quint64& state) const
{
    QPainterPath patches;
    for (int i = 0; i < kPatches; ++i) {
        const QPointF at(Between(state, 0.1, 0.9), Between(state, 0.1, 0.9));
        patches.addEllipse(at, Between(state, 0.08, 0.2), Between(state, 0.08, 0.2));
    }
    return patches;
}

NameSeal::Ink NameSeal::Outline(const QRectF& rect, SealCut cut) const
{
    if (IsEmpty() || rect.isEmpty())
        return {};
    QPainterPath glyphs;
    const QList<QRectF> cells = Cells();
    for (qsizetype i = 0; i < cells.size(); ++i)
        glyphs.addPath(Glyph(m_characters[i], cells[i]));

    const bool round = m_layout == Layout::Initials;
    QPainterPath shape;
    QPainterPath inner;
    if (round) {
        shape.addEllipse(QRectF(0, 0, 1, 1));
        inner.addEllipse(QRectF(kFrame, kFrame, 1 - 2 * kFrame, 1 - 2 * kFrame));
    } else {
        shape.addRect(QRectF(0, 0, 1, 1));
        inner.addRect(QRectF(kFrame, kFrame, 1 - 2 * kFrame, 1 - 2 * kFrame));
    }
    quint64 state = m_seed;
    const QPainterPath wear = Wear(state);
    const QPainterPath patches = Patches(state);
    // Set operations flatten curves to a fixed tolerance: worked at a side of
    // 1 they would make a round seal an octagon.
    const QTransform fine = QTransform::fromScale(kFineSide, kFineSide);
    const QPainterPath strokes = fine.map(glyphs).simplified();
    QPainterPath red = cut == SealCut::Zhuwen
                           ? fine.map(shape).subtracted(fine.map(inner)).united(strokes)
                           : fine.map(shape).subtracted(strokes);
    red = red.subtracted(fine.map(wear));
    const QPainterPath pale = red.intersected(fine.map(patches));

    QTransform place;
    place.translate(rect.left(), rect.top());
    place.scale(rect.width() / kFineSide, rect.height() / kFineSide);
    return {place.map(red), place.map(pale)};
}
