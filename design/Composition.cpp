// SPDX-License-Identifier: GPL-3.0-or-later
#include "Composition.h"

#include "Surnames.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

struct StyleShape {
    const char* style;
    qreal surnameScale;
    qreal riseDegrees;
    qreal slantDegrees;
    qreal gap; //!< in ems
};

// The running and cursive hands lean and climb the most; the seal script and
// the business hand stay calm, upright and nearly level; seal script wants
// more light between its dense squares.
constexpr StyleShape kShapes[] = {
    {"合文签", 1.3, 6, 0, 0.11},   {"艺术签", 1.35, 7, 6, 0.11}, {"篆体签", 1.2, 3, 0, 0.14},
    {"草书签", 1.45, 9, 12, 0.10}, {"行书签", 1.4, 8, 10, 0.11}, {"商务签", 1.25, 4, 0, 0.12},
};

// Where the surname a composition makes larger is: a Chinese name's first
// character or compound surname; the last word of a name in an alphabet
// (Anna Müller). None in a name of one character or one word, which has no
// given name to tower over.
std::pair<qsizetype, qsizetype> SurnameIn(QStringView text)
{
    const QStringView name = text.trimmed();
    const qsizetype lead = name.data() - text.data();
    if (const qsizetype surname = Surnames::SurnameLength(name)) {
        if (surname < name.size())
            return {lead, surname};
        return {0, 0};
    }
    const QList<uint> characters = name.toUcs4();
    const bool han = std::any_of(characters.begin(), characters.end(),
                                 [](uint c) { return Surnames::IsHan(c); });
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (han || space < 0)
        return {0, 0};
    return {lead + space + 1, name.size() - space - 1};
}

} // namespace

imaging::CompositionShape CompositionShapeFor(Composition composition, const QString& style,
                                              QStringView text)
{
    const auto row = std::find_if(std::begin(kShapes), std::end(kShapes), [&](const StyleShape& s) {
        return style == QString::fromUtf8(s.style);
    });
    const StyleShape shape = row != std::end(kShapes) ? *row : StyleShape{"", 1.3, 6, 0, 0.08};
    const auto [start, length] = SurnameIn(text);
    return {length > 0 ? shape.surnameScale : 1.0,
            shape.riseDegrees,
            shape.slantDegrees,
            shape.gap,
            composition == Composition::Flowing,
            start,
            length};
}
