// SPDX-License-Identifier: GPL-3.0-or-later
#include "InkColor.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>

// Turns a name's colour into a text key and back. The constructor makes each colour opaque,
// 0x001F3FB4 becoming 0xFF1F3FB4, so that Key can find it among the named inks, which are stored
// with full alpha. An ink that holds no colour stands for the style's own.
InkColor::InkColor(QRgb color)
    : m_color(color | 0xFF000000)
{
}

const QList<InkColor::Named>& InkColor::NamedInks()
{
    // A blue-black that reads as ink rather than black on paper, the royal
    // blue of fountain pens and the vermilion of seals and corrections.
    static const QList<Named> inks = {
        {"blue-black", QT_TRANSLATE_NOOP("InkColor", "蓝黑(&B)"), 0xFF1B2A4A},
        {"blue", QT_TRANSLATE_NOOP("InkColor", "蓝(&L)"), 0xFF1F3FB4},
        {"vermilion", QT_TRANSLATE_NOOP("InkColor", "朱红(&V)"), 0xFFE34234},
    };
    return inks;
}

QString InkColor::StyleKey()
{
    return QStringLiteral("style");
}

std::optional<InkColor> InkColor::FromKey(const QString& key)
{
    if (key == StyleKey())
        return InkColor();
    const QList<Named>& inks = NamedInks();
    const auto named = std::find_if(inks.cbegin(), inks.cend(), [&](const Named& ink) {
        return key == QLatin1String(ink.key);
    });
    if (named != inks.cend())
        return InkColor(named->color);
    // Checked before QColor sees the key, since fromString also takes forms such as "red" or
    // "#abc".
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hex.match(key).hasMatch())
        return std::nullopt;
    return InkColor(QColor::fromString(key).rgb());
}

QString InkColor::Key() const
{
    if (!m_color)
        return StyleKey();
    // Names go before hex, so an ink read from "#e34234" is written as "vermilion" and a colour
    // has one key.
    for (const Named& ink : NamedInks()) {
        if (ink.color == *m_color)
            return QString::fromLatin1(ink.key);
    }
    return QColor(*m_color).name(QColor::HexRgb);
}
