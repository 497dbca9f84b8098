// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterCoverage.h"

#include <QByteArray>
#include <QTextBoundaryFinder>

namespace imaging {

namespace {

// The pixel size only matters for drawing; the character map is the same at any size.
constexpr qreal kAnySize = 12;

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

} // namespace

CharacterCoverage::CharacterCoverage(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    m_font.loadFromData(QByteArray::fromRawData(static_cast<const char*>(data), length), kAnySize,
                        QFont::PreferDefaultHinting);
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
