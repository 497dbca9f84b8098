// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignChoices.h"

#include "ColorStyle.h"
#include "ExportFormat.h"
#include "PrintResolution.h"

#include <algorithm>

// Keeps the lists of names a choice may be given by and turns a given value into a position in
// such a list. That position is the result, so reordering a list changes what a given number or
// name selects. The colour names are built anew on each call, the other lists once, on first use.
// A value that is refused comes back as an empty optional, and the caller has to tell the user.
QStringList DesignChoices::ColorNames()
{
    QStringList names;
    for (int i = 0; i < kColorStyleCount; ++i)
        names << ColorStyleName(i);
    return names;
}

const QStringList& DesignChoices::SizeNames()
{
    static const QStringList names = {QStringLiteral("small"), QStringLiteral("medium"),
                                      QStringLiteral("large")};
    return names;
}

const QStringList& DesignChoices::FormatNames()
{
    static const QStringList formats = [] {
        QStringList names;
        for (const ExportFormat& format : ExportFormats())
            names << QString::fromLatin1(format.extension);
        return names;
    }();
    return formats;
}

const QStringList& DesignChoices::StampNames()
{
    static const QStringList stamps = {QStringLiteral("maker"), QStringLiteral("name"),
                                       QStringLiteral("none")};
    return stamps;
}

const QStringList& DesignChoices::SealCutNames()
{
    static const QStringList cuts = {QStringLiteral("zhuwen"), QStringLiteral("baiwen")};
    return cuts;
}

const QStringList& DesignChoices::CompositionNames()
{
    static const QStringList compositions = {QStringLiteral("plain"), QStringLiteral("designed"),
                                             QStringLiteral("flowing")};
    return compositions;
}

std::optional<int> DesignChoices::Choose(const QString& given, const QStringList& names,
                                         Qt::CaseSensitivity sensitivity)
{
    const QString value = given.trimmed();
    bool isNumber = false;
    const int index = value.toInt(&isNumber);
    // A number is only ever an index: among three names "2" gives 2, while "3" and "-1" are
    // refused without being compared with the names.
    if (isNumber)
        return index >= 0 && index < names.size() ? std::optional<int>(index) : std::nullopt;
    const auto found = std::find_if(names.cbegin(), names.cend(), [&](const QString& name) {
        return name.compare(value, sensitivity) == 0;
    });
    return found != names.cend() ? std::optional<int>(int(found - names.cbegin())) : std::nullopt;
}

std::optional<int> DesignChoices::ChooseSize(const QString& given)
{
    return Choose(given, SizeNames(), Qt::CaseInsensitive);
}

std::optional<int> DesignChoices::ChooseDotsPerInch(const QString& given)
{
    bool isNumber = false;
    // The whole trimmed value has to be a number: "300dpi" and "300.5" fail here, before the
    // range, whose two ends are both accepted, is checked.
    const int dpi = given.trimmed().toInt(&isNumber);
    if (!isNumber || dpi < kMinDotsPerInch || dpi > kMaxDotsPerInch)
        return std::nullopt;
    return dpi;
}

QString DesignChoices::Listed(const QStringList& names)
{
    QStringList items;
    // The name goes in last, so a percent sign and digit within it are not taken for a place still
    // to be filled.
    for (qsizetype i = 0; i < names.size(); ++i)
        items << QStringLiteral("%1 (%2)").arg(i).arg(names[i]);
    return items.join(QStringLiteral(", "));
}
