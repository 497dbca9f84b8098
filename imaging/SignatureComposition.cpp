// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureComposition.h"

#include "SignatureText.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace imaging {

namespace {

// The ink is looked at in rows and columns this share of an em apart.
constexpr qreal kStep = 1.0 / 64;
// Lines are this much further apart than the characters on them, in ems at least.
constexpr qreal kLineGap = 0.36;
// Light between words, at least, in ems: a hand lifts between them.
constexpr qreal kWordGap = 0.32;
// A character reaches into its neighbour's hollow by at most this share of the narrower one.
constexpr qreal kMostInterlock = 0.35;
// The stem of a brush stroke, in ems: the strokes between characters are drawn from it.
constexpr qreal kStem = 0.07;
// Strokes are never thinner than this, in the rectangle's units (pixels of the full
// picture): a hairline that breaks up into single grey pixels no longer joins anything.
constexpr qreal kLeastHalfWidth = 0.7;
// Points along a stroke's spine.
constexpr int kStrokeSamples = 48;

// Scripts whose characters are written one by one, each in its own square.
bool WrittenOneByOne(char32_t character)
{
    switch (QChar::script(character)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        // Full-width forms and CJK punctuation sit in a square too.
        return character >= 0x3000 && character < 0xA000;
    }
}

char32_t FirstCharacter(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? 0 : text[0].unicode();
}

// Where a shape puts ink, row by row.
struct Profile {
    qreal top = 0;
    qreal step = 1;
    std::vector<qreal> left;      //!< +infinity where the row has no ink
    std::vector<qreal> right;     //!< -infinity where the row has no ink
    std::optional<QPointF> entry; //!< the ink's upper left end
    std::optional<QPointF> exit;  //!< the ink's lower right end

    qreal LeftAt(qreal y) const { return At(left, y, std::numeric_limits<qreal>::infinity()); }
    qreal RightAt(qreal y) const { return At(right, y, -std::numeric_limits<qreal>::infinity()); }

private:
    qreal At(const std::vector<qreal>& side, qreal y, qreal none) const
    {
        const qreal row = std::floor((y - top) / step);
        return row >= 0 && row < qreal(side.size()) ? side[size_t(row)] : none;
    }
};

bool Inked(const QImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           image.constScanLine(y)[x] != 0;
}

// The shape drawn at step units a pixel, and read back: its rows' ends, and
// the ink's ends a hand enters and leaves it by. Those are looked for well
// inside the ink, where a stroke drawn to them cannot miss it.
Profile ProfileOf(const QPainterPath& shape, qreal step)
{
    Profile profile;
    profile.step = step;
    const QRectF box = shape.boundingRect();
    if (box.isEmpty())
        return profile;
    profile.top = box.top();
    const int columns = int(std::ceil(box.width() / step)) + 1;
    const int rows = int(std::ceil(box.height() / step)) + 1;
    QImage image(columns, rows, QImage::Format_Alpha8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.scale(1 / step, 1 / step);
        painter.translate(-box.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    profile.left.assign(size_t(rows), std::numeric_limits<qreal>::infinity());
    profile.right.assign(size_t(rows), -std::numeric_limits<qreal>::infinity());
    qreal bestExit = -1;
    qreal bestEntry = std::numeric_limits<qreal>::infinity();
    for (int y = 0; y < rows; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < columns; ++x) {
            if (line[x] == 0)
                continue;
            profile.left[size_t(y)] = std::min(profile.left[size_t(y)], box.left() + x * step);
            profile.right[size_t(y)] =
                std::max(profile.right[size_t(y)], box.left() + (x + 1) * step);
            const bool inside = Inked(image, x - 1, y) && Inked(image, x + 1, y) &&
                                Inked(image, x, y - 1) && Inked(image, x, y + 1);
            if (!inside)
                continue;
            const qreal across = qreal(x) / columns + qreal(y) / rows;
            const QPointF at(box.left() + (x + 0.5) * step, box.top() + (y + 0.5) * step);
            if (across > bestExit) {
                bestExit = across;
                profile.exit = at;
            }
            if (across < bestEntry) {
                bestEntry = across;
                profile.entry = at;
            }
        }
    }
    return profile;
}

// How far right of where it is b must move for the light between a's ink and
// its own to be gap at the narrowest row; by their boxes when no row has both.
qreal ShiftFor(const Profile& a, const QRectF& aBox, const Profile& b, const QRectF& bBox,
               qreal gap)
{
    qreal narrowest = std::numeric_limits<qreal>::infinity();
    for (size_t row = 0; row < b.left.size(); ++row) {
        if (!std::isfinite(b.left[row]))
            continue;
        // The rows above and below too: ink must not meet ink across a row either.
        const qreal y = b.top + (qreal(row) + 0.5) * b.step;
        const qreal right = std::max({a.RightAt(y - b.step), a.RightAt(y), a.RightAt(y + b.step)});
        if (std::isfinite(right))
            narrowest = std::min(narrowest, b.left[row] - right);
    }
    const qreal boxes = bBox.left() - aBox.right();
    if (!std::isfinite(narrowest))
        narrowest = boxes;
    // A hollow is entered only so far: two bodies of ink side by side, not one in the other.
    const qreal deepest = -kMostInterlock * std::min(aBox.width(), bBox.width());
    return std::max(gap - narrowest, deepest - boxes);
}

// A point of a cubic Bézier and its direction.
QPointF Bezier(const QPointF (&p)[4], qreal t)
{
    const qreal u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

QPointF BezierDirection(const QPointF (&p)[4], qreal t)
{
    const qreal u = 1 - t;
    return 3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
}

// The outline of a brush stroke along a cubic, halfWidth(t) to each side.
template <typename Width> QPainterPath Stroke(const QPointF (&spine)[4], Width halfWidth)
{
    QPolygonF left;
    QPolygonF right;
    for (int i = 0; i <= kStrokeSamples; ++i) {
        const qreal t = qreal(i) / kStrokeSamples;
        const QPointF at = Bezier(spine, t);
        QPointF direction = BezierDirection(spine, t);
        const qreal length = std::hypot(direction.x(), direction.y());
        direction = length > 0 ? direction / length : QPointF(1, 0);
        const QPointF normal(-direction.y(), direction.x());
        const qreal width = halfWidth(t);
        left << at + normal * width;
        right.prepend(at - normal * width);
    }
    // All the same way round, so that where strokes cross they add up.
    QPolygonF polygon = left + right;
    qreal area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0)
        std::reverse(polygon.begin(), polygon.end());
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addPolygon(polygon);
    outline.closeSubpath();
    return outline;
}

} // namespace

SignatureComposition::SignatureComposition(const SignatureText& text, const CompositionShape& shape,
                                           const QRectF& rect, const QList<QRectF>& keepOut,
                                           qreal emPixels)
    : m_shape(shape)
    , m_em(emPixels)
{
    Place(text);
    Fit(rect, keepOut);
}

namespace {

// A unit being placed: its shape around its own reference point.
struct Piece {
    SignatureComposition::Unit unit;
    QPainterPath shape; //!< the ink, or for an empty place the room it keeps
    bool drawn = false;
    bool afterSpace = false;
    QRectF box;
    Profile profile;
    QPointF at; //!< where its reference point goes
};

} // namespace

void SignatureComposition::Place(const SignatureText& text)
{
    const QStringView laid = text.LaidText();
    const QList<SignatureText::SetCharacter> characters = text.SetCharacters();
    const qreal rise = std::tan(qDegreesToRadians(m_shape.riseDegrees));
    const qreal slant = std::tan(qDegreesToRadians(m_shape.slantDegrees));
    const qreal step = kStep * m_em;

    // Characters become units: each Han-like character alone, each word of
    // another script whole, white space only the light between them.
    std::vector<std::vector<Piece>> lines;
    bool space = false;
    int lastLine = -1;
    for (const SignatureText::SetCharacter& character : characters) {
        if (character.line != lastLine) {
            lines.emplace_back();
            lastLine = character.line;
            space = false;
        }
        const QStringView cluster = laid.mid(character.start, character.length);
        if (cluster.front().isSpace()) {
            space = true;
            continue;
        }
        const bool square = WrittenOneByOne(FirstCharacter(cluster));
        std::vector<Piece>& line = lines.back();
        if (!square && !space && !line.empty() && !line.back().unit.joinable &&
            line.back().unit.start + line.back().unit.length == character.start) {
            Piece& word = line.back();
            word.unit.length += character.length;
            word.unit.ink.addPath(character.outline);
            word.box |= character.place;
            continue;
        }
        Piece piece;
        piece.unit = {character.start, character.length, character.line, square, character.outline};
        piece.unit.ink.setFillRule(Qt::WindingFill);
        piece.box = character.place;
        piece.afterSpace = space;
        line.push_back(piece);
        space = false;
    }

    // Each unit around its reference point: a square's ink centred on the
    // line, a word on its line's middle so that its letters keep one baseline.
    for (std::vector<Piece>& line : lines) {
        for (Piece& piece : line) {
            piece.drawn = !piece.unit.ink.isEmpty();
            const QRectF ink = piece.unit.ink.boundingRect();
            const QPointF reference(piece.drawn ? ink.center().x() : piece.box.center().x(),
                                    piece.unit.joinable && piece.drawn ? ink.center().y()
                                                                       : piece.box.center().y());
            const bool surname = piece.unit.start >= m_shape.surnameStart &&
                                 piece.unit.start < m_shape.surnameStart + m_shape.surnameLength;
            const qreal scale = surname ? m_shape.surnameScale : 1.0;
            QTransform transform;
            transform.shear(-slant, 0);
            transform.scale(scale, scale);
            transform.translate(-reference.x(), -reference.y());
            piece.unit.ink = transform.map(piece.unit.ink);
            if (piece.drawn) {
                piece.shape = piece.unit.ink;
            } else {
                // An empty place keeps room for what it stands for.
                const QRectF room =
                    transform.mapRect(QRectF(piece.box.left(), piece.box.center().y() - 0.3 * m_em,
                                             piece.box.width(), 0.6 * m_em));
                piece.shape.addRect(room);
            }
            piece.box = piece.shape.boundingRect();
            piece.profile = ProfileOf(piece.shape, step);
        }
    }

    // Along each line: the light between neighbours even, the line climbing.
    const qreal gap = m_shape.gap * m_em;
    const qreal wordGap = std::max(3 * m_shape.gap, kWordGap) * m_em;
    for (std::vector<Piece>& line : lines) {
        for (size_t i = 1; i < line.size(); ++i) {
            Piece& b = line[i];
            const qreal wanted = b.afterSpace || !b.unit.joinable || !line[i - 1].unit.joinable
                                     ? (b.afterSpace ? wordGap : gap)
                                     : gap;
            // Where b goes depends on how high it sits, which depends on where it goes:
            // twice round settles it, the climb being slight.
            qreal x = line[i - 1].at.x() + line[i - 1].box.right() - b.box.left() + wanted;
            for (int round = 0; round < 2; ++round) {
                qreal shift = -std::numeric_limits<qreal>::infinity();
                // The one before the neighbour too: a small character must not let
                // the next run into the one before it.
                for (size_t back = 1; back <= std::min<size_t>(2, i); ++back) {
                    const Piece& a = line[i - back];
                    const QPointF offset(x - a.at.x(), -rise * (x - a.at.x()));
                    Profile moved = b.profile;
                    moved.top += offset.y();
                    for (qreal& left : moved.left)
                        left += offset.x();
                    shift = std::max(
                        shift, ShiftFor(a.profile, a.box, moved, b.box.translated(offset), wanted));
                }
                x += shift;
            }
            b.at = QPointF(x, -rise * x);
        }
    }

    // Lines stacked, each centred: measured across the climb, so that two
    // rising lines sit as close at every point along them.
    qreal bottom = -std::numeric_limits<qreal>::infinity();
    const qreal lineGap = std::max(kLineGap, 2.5 * m_shape.gap) * m_em;
    for (std::vector<Piece>& line : lines) {
        if (line.empty())
            continue;
        qreal left = std::numeric_limits<qreal>::infinity();
        qreal right = -left;
        qreal top = left;
        qreal low = -left;
        for (const Piece& piece : line) {
            const QRectF box = piece.box.translated(piece.at);
            left = std::min(left, box.left());
            right = std::max(right, box.right());
            // Across the climb: as if the line were level.
            top = std::min(top, box.top() + rise * box.center().x());
            low = std::max(low, box.bottom() + rise * box.center().x());
        }
        const qreal across = -(left + right) / 2;
        const qreal down = std::isfinite(bottom) ? bottom + lineGap - top : 0;
        for (Piece& piece : line)
            piece.at += QPointF(across, down - rise * across);
        bottom = low + down;
    }

    for (std::vector<Piece>& line : lines) {
        bool follows = false;
        for (Piece& piece : line) {
            // A hand runs on only from the character just before, never over a blank.
            const bool runsOn = follows && !piece.afterSpace;
            follows = piece.drawn;
            if (!piece.drawn)
                continue;
            m_runsOn.append(runsOn);
            piece.unit.ink.translate(piece.at);
            Unit unit = piece.unit;
            m_units.append(unit);
            m_entries.append(piece.profile.entry ? std::optional(*piece.profile.entry + piece.at)
                                                 : std::nullopt);
            m_exits.append(piece.profile.exit ? std::optional(*piece.profile.exit + piece.at)
                                              : std::nullopt);
        }
    }
}

void SignatureComposition::AddStrokes()
{
    m_strokes.clear();
    m_strokeLines.clear();
    if (!m_shape.flowing || m_units.isEmpty())
        return;
    const qreal em = m_em * m_scale;
    const qreal stem = kStem * em;
    const qreal rise = std::tan(qDegreesToRadians(m_shape.riseDegrees));
    // From the lower right of one character's ink into the upper left of the
    // next's: a fast hairline, thinning as the brush travels and pressing a
    // little as it arrives.
    const auto join = [&](qreal t) {
        return std::max(kLeastHalfWidth, stem * (0.34 * (1 - t) * (1 - t) + 0.10 + 0.12 * t * t));
    };
    for (qsizetype i = 0; i + 1 < m_units.size(); ++i) {
        const Unit& a = m_units[i];
        const Unit& b = m_units[i + 1];
        if (!m_runsOn[i + 1] || !a.joinable || !b.joinable || !m_exits[i] || !m_entries[i + 1])
            continue;
        const QPointF from = *m_exits[i];
        const QPointF to = *m_entries[i + 1];
        const QPointF spine[4] = {from, from + QPointF(0.22 * em, 0.10 * em),
                                  to + QPointF(-0.28 * em, 0.22 * em), to};
        m_strokes.append(Stroke(spine, join));
        m_strokeLines.append(a.line);
    }
    // The closing stroke: from where the last character's ink ends, down and
    // back under the last line, pressed at first and lifted to a fine point.
    const qsizetype last = m_units.size() - 1;
    if (!m_exits[last])
        return;
    const int line = m_units[last].line;
    qreal left = std::numeric_limits<qreal>::infinity();
    qreal under = -left;
    for (const Unit& unit : m_units) {
        if (unit.line != line)
            continue;
        const QRectF box = unit.ink.boundingRect();
        left = std::min(left, box.left());
        under = std::max(under, box.bottom() + rise * box.center().x());
    }
    const auto below = [&](qreal x) { return under + 0.18 * em - rise * x; };
    const QPointF from = *m_exits[last];
    const QPointF to(left - 0.1 * em, below(left - 0.1 * em));
    const QPointF spine[4] = {from, QPointF(from.x() + 0.3 * em, below(from.x()) + 0.12 * em),
                              QPointF(from.x() - 0.45 * (from.x() - to.x()),
                                      below(from.x() - 0.45 * (from.x() - to.x())) + 0.08 * em),
                              to};
    const auto closing = [&](qreal t) {
        const qreal press = std::min(1.0, 0.45 + t / 0.08 * 0.55);
        return std::max(kLeastHalfWidth * (1 - t), 0.55 * stem * press * std::pow(1 - t, 0.9));
    };
    m_strokes.append(Stroke(spine, closing));
    m_strokeLines.append(line);
}

void SignatureComposition::Fit(const QRectF& rect, const QList<QRectF>& keepOut)
{
    const auto bounds = [this] {
        QRectF box;
        for (const Unit& unit : m_units)
            box |= unit.ink.boundingRect();
        for (const QPainterPath& stroke : m_strokes)
            box |= stroke.boundingRect();
        return box;
    };
    AddStrokes();
    const QRectF natural = bounds();
    if (natural.isEmpty())
        return;
    // Never larger than the text was set; smaller until it fits and keeps clear.
    qreal scale = std::min({1.0, rect.width() / natural.width(), rect.height() / natural.height()});
    const auto placed = [&](qreal s) {
        QTransform transform;
        transform.translate(rect.center().x(), rect.center().y());
        transform.scale(s, s);
        transform.translate(-natural.center().x(), -natural.center().y());
        return transform;
    };
    const auto clear = [&](const QTransform& transform) {
        for (const Unit& unit : m_units) {
            const QRectF box = transform.mapRect(unit.ink.boundingRect());
            for (const QRectF& part : keepOut) {
                if (box.intersects(part))
                    return false;
            }
        }
        return true;
    };
    for (int tries = 0; tries < 60 && !clear(placed(scale)); ++tries)
        scale *= 0.95;
    const QTransform transform = placed(scale);
    for (Unit& unit : m_units)
        unit.ink = transform.map(unit.ink);
    for (std::optional<QPointF>& entry : m_entries) {
        if (entry)
            entry = transform.map(*entry);
    }
    for (std::optional<QPointF>& exit : m_exits) {
        if (exit)
            exit = transform.map(*exit);
    }
    // The strokes again at the size they are drawn, so that no hairline is thinner than it may be.
    m_scale = scale;
    AddStrokes();

    QPainterPath characters;
    characters.setFillRule(Qt::WindingFill);
    QPainterPath strokes;
    strokes.setFillRule(Qt::WindingFill);
    m_lineInk.clear();
    for (const Unit& unit : m_units) {
        characters.addPath(unit.ink);
        if (m_lineInk.size() <= unit.line)
            m_lineInk.resize(unit.line + 1);
        m_lineInk[unit.line] |= unit.ink.boundingRect();
    }
    for (qsizetype i = 0; i < m_strokes.size(); ++i) {
        strokes.addPath(m_strokes[i]);
        m_lineInk[m_strokeLines[i]] |= m_strokes[i].boundingRect();
    }
    m_ink = {characters};
    if (!strokes.isEmpty())
        m_ink.append(strokes);
    m_lineInk.removeIf([](const QRectF& box) { return box.isEmpty(); });
}

} // namespace imaging
