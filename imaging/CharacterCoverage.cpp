// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterCoverage.h"

#include <QByteArray>
#include <QTextBoundaryFinder>

namespace imaging {

namespace {

// The character map is the same at any size; ink is measured at this one.
constexpr qreal kAnySize = 256;

char32_t BaseCharacter(const QString& text, qsizetype start)
{
    const QChar first = text[start];
    if (first.isHighSurrogate() && start + 1 < text.size() && text[start + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[start + 1]);
    return first.unicode();
}

bool DrawsNoInk(char32_t character)
{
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
        if (glyph == 0)
            continue;
        sum += font.boundingRect(glyph).height();
        ++counted;
    }
    return counted == 0 ? 0 : sum / counted / font.pixelSize();
}

} // namespace

CharacterCoverage::CharacterCoverage(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    m_font.loadFromData(QByteArray::fromRawData(static_cast<const char*>(data), length), kAnySize,
                        QFont::PreferDefaultHinting);
    if (!m_font.isValid())
        return;
    m_inkHeight = MeanInkHeight(m_font);
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(QList<quint32>{0});
    m_missingAdvance = advances.isEmpty() ? 0 : advances.first().x() / m_font.pixelSize();
}

bool CharacterCoverage::Covers(char32_t character) const
{
    return m_font.isValid() && m_font.supportsCharacter(uint(character));
}

QList<CharacterCoverage::Cluster> CharacterCoverage::MissingClusters(const QString& text) const
{
    QList<Cluster> missing;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > start; end = finder.toNextBoundary()) {
        const char32_t base = BaseCharacter(text, start);
        if (!DrawsNoInk(base) && !Covers(base))
            missing.append({start, end - start});
        start = end;
    }
    return missing;
}

} // namespace imaging
