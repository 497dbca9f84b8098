// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureText.h"

#include "Font.h"
#include "LineBreaking.h"
#include "StringFormat.h"

#include <QPaintDevice>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTransform>

#include <algorithm>

namespace imaging {

namespace {

// Sizes are searched to within this share of the asked size.
constexpr float kPrecision = 0.01f;
// Room at both sides of wrapped lines, in ems: they fill the width, and a
// brush stroke reaching past its glyph's advance would be cut at the side.
constexpr qreal kSideRoom = 0.06;
// The least light between wrapped lines' ink, in ems, and its least share of
// the light between the ink of neighbours on a line: lines closer than their
// characters read as columns.
constexpr qreal kLineLight = 0.35;
constexpr qreal kLineLightShare = 2;
// Ink heights of two faces differ by far less; a face measured wrongly must not blow up.
constexpr qreal kLeastFillScale = 0.5;
constexpr qreal kMostFillScale = 2;
// A filler's strokes lose at most this share of their breadth, lest thin
// ones break, and gain at most this share, lest small openings close.
constexpr qreal kMostThinning = 0.5;
constexpr qreal kMostGain = 1.5;
// Strokes are made bolder or thinner by no less than this many pixels.
constexpr qreal kLeastGain = 0.05;

// A text far too long for the rectangle is first laid out in parts of this
// many code units, doubling until one shows where its lines stop.
constexpr qsizetype kFirstPart = 2048;
// Code units kept between what the lines' breaking looked at and the end of a
// part: the characters' break classes and the font's contextual forms look a
// few characters ahead, far fewer than this.
constexpr qsizetype kPartContext = 256;

qreal LinesArea(const QTextLayout& layout)
{
    qreal area = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        area += line.naturalTextWidth() * line.height();
    }
    return area;
}

// Where text's first part, cut after this many code units, is laid out as
// the whole text's start is; -1 when no cut is. Right-to-left and embedded
// directions are left out, whose levels can depend on characters any
// distance ahead, and so are the scripts whose words a dictionary finds over
// a whole run. Characters of no script before the first of one take the
// script of the one that follows them.
qsizetype FirstCuttable(const QString& text)
{
    qsizetype first = -1;
    qsizetype at = 0;
    for (const char32_t character : text.toUcs4()) {
        switch (QChar::direction(character)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return -1;
        default:
            break;
        }
        switch (const QChar::Script script = QChar::script(character)) {
        case QChar::Script_Thai:
        case QChar::Script_Lao:
        case QChar::Script_Khmer:
        case QChar::Script_Myanmar:
            return -1;
        default:
            if (first < 0 && script > QChar::Script_Common)
                first = at + 1;
        }
        at += QChar::requiresSurrogates(character) ? 2 : 1;
    }
    return first;
}

// What wrapped lines of font need between them, in ems, for their ink to
// stand further apart than its characters': its lines are as far apart as its
// ascent and descent, and its ordinary characters stand as tall as their ink
// and advance past it by the light between neighbours.
qreal LeadingFor(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("国王永中三"));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    qreal ink = 0;
    qreal beside = 0;
    int counted = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == 0)
            continue;
        const QRectF bounds = raw.boundingRect(glyphs[i]);
        ink += bounds.height();
        beside += advances[i].x() - bounds.width();
        ++counted;
    }
    const qreal em = raw.pixelSize();
    if (counted == 0 || em <= 0)
        return 0;
    const qreal between = raw.ascent() + raw.descent() - ink / counted;
    const qreal wanted = std::max(kLineLight * em, kLineLightShare * beside / counted);
    return std::max(0.0, wanted - between) / em;
}

// How many lines of layout, but the last, end inside a word: not after white space.
int BrokenWords(const QTextLayout& layout)
{
    const QString text = layout.text();
    int broken = 0;
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype end = line.textStart() + line.textLength();
        broken += end > 0 && !text[end - 1].isSpace() ? 1 : 0;
    }
    return broken;
}

} // namespace

SignatureText::SignatureText(const QString& text, const TextFaces& faces, float emSizePoints,
                             const QRectF& rect, const StringFormat& format, QPaintDevice* device,
                             const QList<QRectF>& keepOut)
    : m_text(text)
    , m_faces(faces)
    , m_rect(rect)
    , m_keepOut(keepOut)
    , m_format(format)
    , m_device(device)
    , m_asked(emSizePoints)
    , m_drawn(text.size())
    , m_firstCuttable(text.size() > kFirstPart ? FirstCuttable(text) : -1)
{
    FindMissing();
    m_lines = text.count(QChar(QChar::LineSeparator)) + 1;
    const auto keepsLines = [this](auto& layout, qreal height) {
        return KeepsLines(layout, height);
    };
    const auto whole = [this](auto& layout, qreal height) { return LinesWhole(layout, height); };
    if (Try(m_asked, keepsLines))
        return;
    // A text far too long for the rectangle skips the sizes that cannot hold
    // it. Its lines past the rectangle are not laid out: the area is at least this.
    m_area = LinesArea(*m_layout);
    const float floor = m_asked * kFloor;
    if (Plausible(kFloor) && Search(floor, m_asked, keepsLines))
        return;
    m_wrapping = true;
    const QFont font = Font(*m_faces.face, m_asked).QtFont();
    m_leading = LeadingFor(font);
    if ((Plausible(kFloor) && Try(floor, whole)) ||
        (Plausible(kLeast) && Search(m_asked * kLeast, floor, whole))) {
        Even();
        return;
    }
    // Rather smaller than with the end left out: lines set apart take room
    // that lines packed as columns did not.
    if (Plausible(kLeastApart) && Search(m_asked * kLeastApart, m_asked * kLeast, whole)) {
        Even();
        return;
    }
    // Even the least size leaves lines outside: the text ends with the last line that is whole.
    m_size = m_asked * kLeast;
    CutToWholeLines();
}

SignatureText::~SignatureText() = default;

QPointF SignatureText::Origin() const
{
    // Lines as written are as wide as the rectangle.
    return {m_rect.left() + (m_wrapping ? Inset(*m_layout) : 0),
            m_rect.top() + (m_rect.height() - m_height) / 2};
}

// The width lines are broken at.
qreal SignatureText::LineWidth(float size) const
{
    if (!m_wrapping)
        return m_rect.width();
    return m_rect.width() * (1 - 2 * kMargin) -
           2 * kSideRoom * size * m_device->logicalDpiY() / 72.0;
}

qreal SignatureText::Leading(float size) const
{
    return m_leading * size * m_device->logicalDpiY() / 72.0;
}

// How far in from the rectangle's left the lines of layout start: they are
// centred in the width they were broken at, and it in the rectangle.
qreal SignatureText::Inset(const QTextLayout& layout) const
{
    if (layout.lineCount() == 0)
        return 0;
    const QTextLine first = layout.lineAt(0);
    return (m_rect.width() - 2 * first.x() - first.width()) / 2;
}

QList<QGlyphRun> SignatureText::InkedGlyphRuns() const
{
    return Runs(true);
}

QPainterPath SignatureText::GlyphOutline(const QGlyphRun& run, qsizetype index) const
{
    const QRawFont font = run.rawFont();
    const quint32 glyph = run.glyphIndexes().at(index);
    const Filler* filler = FillerOf(font);
    if (filler == nullptr)
        return font.pathForGlyph(glyph);
    const auto key = std::make_pair(font.familyName(), glyph);
    const auto known = m_outlines.constFind(key);
    if (known != m_outlines.cend())
        return *known;
    QPainterPath outline = font.pathForGlyph(glyph);
    const qreal em = font.pixelSize();
    // Round ends and corners: the brush's edge, not a pen's.
    if (std::abs(filler->gain * em) >= kLeastGain) {
        QPainterPathStroker edge;
        edge.setWidth(std::abs(filler->gain * em));
        edge.setCapStyle(Qt::RoundCap);
        edge.setJoinStyle(Qt::RoundJoin);
        const QPainterPath band = edge.createStroke(outline);
        outline = filler->gain > 0 ? outline.united(band) : outline.subtracted(band);
    }
    // Leaning about the ink's middle keeps the character centred in its place.
    const qreal centre = filler->centre * em;
    outline = QTransform(1, 0, -filler->shear, 1, filler->shear * centre, 0).map(outline);
    m_outlines.insert(key, outline);
    return outline;
}

QList<QPainterPath> SignatureText::FilledInk() const
{
    QList<QPainterPath> ink;
    const QPointF origin = Origin();
    for (const QGlyphRun& run : Runs(false)) {
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < positions.size(); ++g)
            ink.append(GlyphOutline(run, g).translated(origin + positions[g]));
    }
    return ink;
}

// The glyphs drawn in ink, in text order: those of the face when own, and
// always those of the filled characters.
QList<QGlyphRun> SignatureText::Runs(bool own) const
{
    QList<QGlyphRun> runs;
    const auto add = [&](const QTextLine& line, int from, int length) {
        if (own && length > 0)
            runs.append(line.glyphRuns(from, length));
    };
    const QPointF origin = Origin();
    auto missing = m_missing.cbegin();
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        int from = line.textStart();
        const int end = line.textStart() + line.textLength();
        while (missing != m_missing.cend() && missing->start < from)
            ++missing;
        if (!line.rect().translated(origin).intersects(m_rect))
            continue;
        // Clusters are never broken across lines.
        for (; missing != m_missing.cend() && missing->start < end; ++missing) {
            add(line, from, int(missing->start) - from);
            from = int(missing->start + missing->length);
            const int filler = m_filledBy.value(missing - m_missing.cbegin(), -1);
            if (filler >= 0)
                runs.append(FilledRuns(line, *missing, m_fillers[filler]));
        }
        add(line, from, end - from);
    }
    return runs;
}

QList<SignatureText::SetCharacter> SignatureText::SetCharacters() const
{
    QList<SetCharacter> characters;
    const QPointF origin = Origin();
    const QString& text = m_layout->text();
    const auto add = [&](SetCharacter& character, const QList<QGlyphRun>& runs) {
        for (const QGlyphRun& run : runs) {
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < positions.size(); ++g)
                character.outline.addPath(GlyphOutline(run, g).translated(origin + positions[g]));
        }
    };
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    auto missing = m_missing.cbegin();
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (!line.rect().translated(origin).intersects(m_rect))
            continue;
        const qsizetype end = line.textStart() + line.textLength();
        clusters.setPosition(line.textStart());
        for (qsizetype start = line.textStart(); start < end;) {
            const qsizetype next = std::min(clusters.toNextBoundary(), end);
            if (next <= start)
                break;
            SetCharacter character{start, next - start, i, {}, {}};
            const qreal from = line.cursorToX(int(start));
            const qreal to = line.cursorToX(int(next));
            character.place =
                QRectF(std::min(from, to), line.y(), std::abs(to - from), line.height())
                    .translated(origin);
            character.outline.setFillRule(Qt::WindingFill);
            while (missing != m_missing.cend() && missing->start < start)
                ++missing;
            // A missing character has ink only where a filler draws it.
            if (missing != m_missing.cend() && missing->start == start) {
                const int filler = m_filledBy.value(missing - m_missing.cbegin(), -1);
                if (filler >= 0)
                    add(character, FilledRuns(line, *missing, m_fillers[filler]));
            } else if (!text.at(start).isSpace()) {
                add(character, line.glyphRuns(int(start), int(next - start)));
            }
            characters.append(character);
            start = next;
        }
    }
    return characters;
}

// The glyphs of filler for cluster, in the place line keeps for it: centred
// across it, and with the ink's middle where the face's is.
QList<QGlyphRun> SignatureText::FilledRuns(const QTextLine& line,
                                           const CharacterCoverage::Cluster& cluster,
                                           const Filler& filler) const
{
    const qreal em = m_size * m_device->logicalDpiY() / 72.0;
    QRectF place;
    for (const QGlyphRun& kept : line.glyphRuns(int(cluster.start), int(cluster.length)))
        place |= kept.boundingRect();
    QTextLayout own(m_text.mid(cluster.start, cluster.length),
                    Font(*filler.family, m_size * filler.scale).QtFont(), m_device);
    own.beginLayout();
    const QTextLine set = own.createLine();
    own.endLayout();
    const QPointF shift(place.left() + (place.width() - set.naturalTextWidth()) / 2,
                        line.y() + line.ascent() - set.ascent() + filler.lift * em);
    QList<QGlyphRun> runs = set.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += shift;
        run.setPositions(positions);
        run.setBoundingRect(run.boundingRect().translated(shift));
    }
    return runs;
}

QPainterPath SignatureText::Area() const
{
    QPainterPath area;
    area.addRect(m_rect);
    for (const QRectF& part : m_keepOut) {
        QPainterPath out;
        out.addRect(part);
        area = area.subtracted(out);
    }
    return area;
}

void SignatureText::FindMissing()
{
    const CharacterCoverage* coverage = m_faces.face->Coverage();
    if (coverage == nullptr)
        return;
    m_missing = coverage->MissingClusters(m_text);
    const CharacterCoverage* fill = m_faces.fill ? m_faces.fill->Coverage() : nullptr;
    if (fill == nullptr || m_missing.isEmpty())
        return;
    if (coverage->InkHeight() > 0 && fill->InkHeight() > 0)
        m_fillScale = float(
            std::clamp(coverage->InkHeight() / fill->InkHeight(), kLeastFillScale, kMostFillScale));
    if (!m_faces.fillDrawn)
        return;
    // A long text lacks a few characters many times over: each is looked up once.
    QHash<QString, int> fillers;
    for (const auto& cluster : m_missing) {
        const QString text = m_text.mid(cluster.start, cluster.length);
        auto known = fillers.constFind(text);
        if (known == fillers.cend())
            known = fillers.insert(text, FillerFor(text));
        m_filledBy.append(*known);
    }
}

// The index in m_fillers of the first filler that draws cluster, matched
// when first used; -1 when none does.
int SignatureText::FillerFor(const QString& cluster)
{
    const QList<const FontFamily*> fillers =
        m_faces.fillers.isEmpty() ? QList<const FontFamily*>{m_faces.fill} : m_faces.fillers;
    for (const FontFamily* family : fillers) {
        const CharacterCoverage* coverage = family ? family->Coverage() : nullptr;
        if (coverage == nullptr || family->Name() == m_faces.face->Name() ||
            CharacterCoverage::MarkCount(cluster) > CharacterCoverage::kMostMarks ||
            !coverage->Draws(cluster))
            continue;
        const auto matched = std::find_if(m_fillers.cbegin(), m_fillers.cend(),
                                          [&](const Filler& f) { return f.family == family; });
        if (matched != m_fillers.cend())
            return int(matched - m_fillers.cbegin());
        m_fillers.append(MatchedFiller(*family));
        return int(m_fillers.size() - 1);
    }
    return -1;
}

SignatureText::Filler SignatureText::MatchedFiller(const FontFamily& family) const
{
    const CharacterCoverage& face = *m_faces.face->Coverage();
    const CharacterCoverage& filling = *family.Coverage();
    Filler filler;
    filler.family = &family;
    if (face.InkHeight() > 0 && filling.InkHeight() > 0)
        filler.scale = float(
            std::clamp(face.InkHeight() / filling.InkHeight(), kLeastFillScale, kMostFillScale));
    const FaceLook& look = face.Look();
    const FaceLook& borrowed = filling.Look();
    if (!look.IsValid() || !borrowed.IsValid())
        return filler;
    filler.lift = look.InkCentre() - borrowed.InkCentre() * filler.scale;
    filler.gain = std::clamp(look.Weight() / filler.scale - borrowed.Weight(),
                             -kMostThinning * borrowed.Weight(), kMostGain * borrowed.Weight());
    filler.shear = look.Slant() - borrowed.Slant();
    filler.centre = borrowed.InkCentre();
    return filler;
}

// The filler whose glyphs font draws; null for the face's own.
const SignatureText::Filler* SignatureText::FillerOf(const QRawFont& font) const
{
    if (m_fillers.isEmpty())
        return nullptr;
    const QString family = font.familyName();
    for (const Filler& filler : m_fillers) {
        if (filler.family->Name() == family)
            return &filler;
    }
    return nullptr;
}

QList<QTextLayout::FormatRange> SignatureText::MissingFormats(float size, qsizetype length) const
{
    // Without a fill face the place is the face's own box, which some faces
    // give no width at all: spacing widens it to an em.
    const qreal em = size * m_device->logicalDpiY() / 72.0;
    const qreal widening = m_faces.fill == nullptr && m_faces.face->Coverage() != nullptr
                               ? em * (1 - m_faces.face->Coverage()->MissingAdvance())
                               : 0;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& missing : m_missing) {
        QTextLayout::FormatRange range;
        if (missing.start >= length)
            break;
        range.start = int(missing.start);
        range.length = int(missing.length);
        if (m_faces.fill != nullptr) {
            range.format.setFont(Font(*m_faces.fill, size * m_fillScale).QtFont());
        } else if (widening > 0) {
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(widening);
        }
        // The layout only keeps the place: a filled character is drawn from its outline.
        range.format.setForeground(Qt::transparent);
        formats.append(range);
    }
    return formats;
}

// A layout taller than tallest is only needed as far as its lines reach it.
// Laying out a part of the text costs what the part's length does, the whole
// text what its own does: a part whose lines reach tallest well before its
// end, and so never looked at the rest, has those lines as the whole text
// has them, and stands for it.
std::unique_ptr<QTextLayout> SignatureText::LayOut(float size, qreal& height, qreal tallest) const
{
    // Filled characters are drawn as outlines placed by their own small
    // layouts, which a part of the text does not place to the pixel as the
    // whole does: a text with any is laid out whole.
    const bool filled =
        std::any_of(m_filledBy.cbegin(), m_filledBy.cend(), [](int filler) { return filler >= 0; });
    if (tallest < std::numeric_limits<qreal>::infinity() && m_firstCuttable >= 0 && !filled) {
        for (qsizetype part = kFirstPart; part + kPartContext < m_drawn; part *= 2) {
            if (part < m_firstCuttable + kPartContext)
                continue;
            auto layout = LayOutPart(size, part, height, tallest, LineWidth(size));
            if (height > tallest && BreakingReach(*layout) + kPartContext <= part)
                return layout;
        }
    }
    return LayOutPart(size, m_drawn, height, tallest, LineWidth(size));
}

std::unique_ptr<QTextLayout> SignatureText::LayOutPart(float size, qsizetype length, qreal& height,
                                                       qreal tallest, qreal width) const
{
    auto layout = std::make_unique<QTextLayout>(m_text.left(length),
                                                Font(*m_faces.face, size).QtFont(), m_device);
    layout->setTextOption(m_format.Option());
    layout->setFormats(MissingFormats(size, length));
    height = m_wrapping ? WrapLines(*layout, width, Leading(size), m_faces.unbroken, tallest)
                        : BreakLines(*layout, width, tallest);
    return layout;
}

// Lines broken as late as they can be leave the last one short, down to a
// lone character: the least width that keeps their number evens them out,
// as long as it breaks no more words. No width less than their mean can hold them.
void SignatureText::Even()
{
    const int lines = m_layout->lineCount();
    if (lines < 2)
        return;
    const int broken = BrokenWords(*m_layout);
    qreal low = 0;
    for (int i = 0; i < lines; ++i)
        low += m_layout->lineAt(i).naturalTextWidth() / lines;
    qreal high = LineWidth(m_size);
    while (high - low > m_rect.width() * kPrecision) {
        const qreal middle = (low + high) / 2;
        qreal height = 0;
        auto layout =
            LayOutPart(m_size, m_drawn, height, std::numeric_limits<qreal>::infinity(), middle);
        if (layout->lineCount() <= lines && BrokenWords(*layout) <= broken &&
            LinesWhole(*layout, height)) {
            m_layout = std::move(layout);
            m_height = height;
            high = middle;
        } else {
            low = middle;
        }
    }
}

// The most leading lines that are whole and clear of what is kept out, as a
// block centred in the rectangle; at least the first line, cut if it must be.
void SignatureText::CutToWholeLines()
{
    qreal height = 0;
    const std::unique_ptr<QTextLayout> all = LayOut(m_size, height, m_rect.height());
    int kept = all->lineCount();
    for (; kept > 1; --kept) {
        const QTextLine last = all->lineAt(kept - 1);
        if (Whole(*all, kept, last.y() + last.height()))
            break;
    }
    const QTextLine last = all->lineAt(std::max(kept, 1) - 1);
    m_drawn = last.isValid() ? last.textStart() + last.textLength() : m_text.size();
    m_layout = LayOut(m_size, m_height);
}

// Keeps the layout at size when it fits, or when there is none yet.
bool SignatureText::Try(float size, const Fits& fits)
{
    // A layout taller than the rectangle fits no test: past its bottom, the
    // rest of the text need not be broken into lines. The one kept when
    // nothing fits is laid out again whole.
    qreal height = 0;
    auto layout = LayOut(size, height, m_rect.height());
    const bool fit = fits(*layout, height);
    if (fit || m_layout == nullptr) {
        m_layout = std::move(layout);
        m_height = height;
        m_size = size;
    }
    return fit;
}

// Keeps the largest size from low up to high that fits, high being known not to.
bool SignatureText::Search(float low, float high, const Fits& fits)
{
    if (!Try(low, fits))
        return false;
    while (high - low > m_asked * kPrecision) {
        const float middle = (low + high) / 2;
        if (Try(middle, fits))
            low = middle;
        else
            high = middle;
    }
    return true;
}

// Whether the text could fit at share of the asked size, its area shrinking with the square.
bool SignatureText::Plausible(float share) const
{
    return m_area * share * share <= m_rect.width() * m_rect.height();
}

bool SignatureText::KeepsLines(const QTextLayout& layout, qreal height) const
{
    return layout.lineCount() <= m_lines && height <= m_rect.height() &&
           ClearOfKeepOut(layout, layout.lineCount(), height);
}

bool SignatureText::LinesWhole(const QTextLayout& layout, qreal height) const
{
    return Whole(layout, layout.lineCount(), height);
}

// Whether the first lines of layout, a block height tall, are whole inside the
// rectangle and clear of what is kept out.
bool SignatureText::Whole(const QTextLayout& layout, int lines, qreal height) const
{
    if (height > m_rect.height())
        return false;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.naturalTextWidth() > line.width())
            return false;
    }
    return ClearOfKeepOut(layout, lines, height);
}

bool SignatureText::ClearOfKeepOut(const QTextLayout& layout, int lines, qreal height) const
{
    if (m_keepOut.isEmpty())
        return true;
    const QPointF origin(m_rect.left() + Inset(layout),
                         m_rect.top() + (m_rect.height() - height) / 2);
    for (int i = 0; i < lines; ++i) {
        const QRectF line = layout.lineAt(i).naturalTextRect().translated(origin);
        for (const QRectF& part : m_keepOut) {
            if (line.intersects(part))
                return false;
        }
    }
    return true;
}

} // namespace imaging
