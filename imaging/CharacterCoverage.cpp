// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterCoverage.h"

#include <QByteArray>
#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace imaging {

namespace {

// The character map is the same at any size; ink is measured at this one.
constexpr qreal kAnySize = 256;

// Variation selectors and the grapheme joiner are marks that shapers hide
// when the font has no use for them.
bool IsIgnorableMark(char32_t character)
{
    return character == 0x034F || (character >= 0x180B && character <= 0x180F) ||
           (character >= 0xFE00 && character <= 0xFE0F) ||
           (character >= 0xE0100 && character <= 0xE01EF);
}

bool IsMark(char32_t character)
{
    // Variation selectors fall in the mark categories too; without the exclusion they would use up
    // the marks a cluster is allowed.
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return !IsIgnorableMark(character);
    default:
        return false;
    }
}

// Calls each(start, end) for every grapheme cluster of text.
template <typename Each> void ForEachCluster(const QString& text, Each each)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // At the end of the text the finder returns -1, which fails the comparison and ends the loop.
    // Empty text makes no call.
    for (qsizetype end = finder.toNextBoundary(); end > start; end = finder.toNextBoundary()) {
        each(start, end);
        start = end;
    }
}

bool DrawsNoInk(char32_t character)
{
    // Tested before the category, which would class most of these as marks and so as drawing ink.
    if (IsIgnorableMark(character))
        return true;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return QChar::isSpace(character);
    }
}

// Characters every face of ours has, written in every style's size and weight.
qreal MeanInkHeight(const QRawFont& font)
{
    qreal sum = 0;
    int counted = 0;
    for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("国王永中三"))) {
        // Glyph 0 stands for a character the font lacks; its box would distort the mean.
        if (glyph == 0)
            continue;
        sum += font.boundingRect(glyph).height();
        ++counted;
    }
    // Dividing by the pixel size turns pixels into ems: a mean of 230.4 at size 256 gives 0.9.
    return counted == 0 ? 0 : sum / counted / font.pixelSize();
}

} // namespace

CharacterCoverage::CharacterCoverage(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    // The bytes are wrapped without a copy, which is why the caller has to keep them alive.
    m_font.loadFromData(QByteArray::fromRawData(static_cast<const char*>(data), length), kAnySize,
                        QFont::PreferDefaultHinting);
}

void CharacterCoverage::Measure() const
{
    // The lock is taken because Covers reads the same font from other threads. It is not
    // recursive, so calling Covers in here would deadlock. Once call_once returns, the results can
    // be read without the lock, as nothing writes them again.
    std::call_once(m_measuring, [this] {
        const std::lock_guard lock(m_reading);
        if (!m_font.isValid())
            return;
        m_inkHeight = MeanInkHeight(m_font);
        // Glyph 0 is the box drawn for a missing character; its advance is in pixels until
        // divided.
        const QList<QPointF> advances = m_font.advancesForGlyphIndexes(QList<quint32>{0});
        m_missingAdvance = advances.isEmpty() ? 0 : advances.first().x() / m_font.pixelSize();
    });
}

qreal CharacterCoverage::InkHeight() const
{
    Measure();
    return m_inkHeight;
}

qreal CharacterCoverage::MissingAdvance() const
{
    Measure();
    return m_missingAdvance;
}

const FaceLook& CharacterCoverage::Look() const
{
    // Has a flag of its own, so asking for the look does not trigger Measure, nor the other way
    // round. An invalid font leaves the default look in place.
    std::call_once(m_looking, [this] {
        const std::lock_guard lock(m_reading);
        if (m_font.isValid())
            m_look = FaceLook(m_font);
    });
    return m_look;
}

QString CharacterCoverage::FamilyName() const
{
    return m_font.isValid() ? m_font.familyName() : QString();
}

bool CharacterCoverage::Covers(char32_t character) const
{
    const std::lock_guard lock(m_reading);
    return m_font.isValid() && m_font.supportsCharacter(uint(character));
}

bool CharacterCoverage::Draws(const QString& cluster) const
{
    const auto all = [this](const QString& characters) {
        const QList<uint> codes = characters.toUcs4();
        return std::all_of(codes.begin(), codes.end(),
                           [this](uint c) { return DrawsNoInk(c) || Covers(c); });
    };
    // One form must pass as a whole; characters are not mixed between forms. A font with only
    // U+00E9 passes e plus U+0301 through the composed form, and one with only the two parts
    // passes U+00E9 through the decomposed form.
    return all(cluster) || all(cluster.normalized(QString::NormalizationForm_C)) ||
           all(cluster.normalized(QString::NormalizationForm_D));
}

qsizetype CharacterCoverage::MarkCount(const QString& cluster)
{
    const QList<uint> codes = cluster.toUcs4();
    // The first code point counts as the base even if it is itself a mark. The empty check keeps
    // the start from stepping past the end.
    return std::count_if(codes.begin() + (codes.isEmpty() ? 0 : 1), codes.end(), IsMark);
}

QString CharacterCoverage::WithMarksCapped(const QString& text)
{
    QString capped;
    capped.reserve(text.size());
    ForEachCluster(text, [&](qsizetype start, qsizetype end) {
        // A cluster this short cannot carry more marks after its base.
        if (end - start <= kMostMarks) {
            capped += QStringView(text).sliced(start, end - start);
            return;
        }
        const QString cluster = text.sliced(start, end - start);
        if (MarkCount(cluster) <= kMostMarks) {
            capped += cluster;
            return;
        }
        qsizetype marks = 0;
        const QList<uint> codes = cluster.toUcs4();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // Skips the first code point as MarkCount does, so both agree on what is a mark. With
            // a base and six marks, the base and marks one to four are kept and the last two
            // dropped; variation selectors and other characters that are not marks stay wherever
            // they stand.
            const bool mark = i > 0 && IsMark(codes[i]);
            marks += mark ? 1 : 0;
            if (!mark || marks <= kMostMarks)
                capped += QChar::fromUcs4(codes[i]);
        }
    });
    return capped;
}

QList<CharacterCoverage::Cluster> CharacterCoverage::MissingClusters(const QString& text) const
{
    // A long name repeats a few characters: each is judged once.
    QHash<char16_t, bool> drawn;
    // The key is a single code unit, so this serves only clusters one unit long; longer ones are
    // judged afresh each time.
    const auto draws = [&](QChar character) {
        auto known = drawn.constFind(character.unicode());
        if (known == drawn.cend())
            known = drawn.insert(character.unicode(), Draws(QString(character)));
        return *known;
    };
    QList<Cluster> missing;
    ForEachCluster(text, [&](qsizetype start, qsizetype end) {
        // One unit leaves no room for a mark after the base, so the mark limit need not be
        // checked.
        if (end - start == 1) {
            if (!draws(text[start]))
                missing.append({start, 1});
            return;
        }
        const QString cluster = text.sliced(start, end - start);
        // Too many marks make a cluster missing even when the font has every one of them; testing
        // this first also spares the lookups and normalizing in Draws.
        if (MarkCount(cluster) > kMostMarks || !Draws(cluster))
            missing.append({start, end - start});
    });
    return missing;
}

} // namespace imaging
