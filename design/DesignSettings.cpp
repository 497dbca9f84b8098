// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignSettings.h"

// Builds the default name once and shares it by reference.
const QString& DesignSettings::DefaultName()
{
    static const QString name = QStringLiteral("艺术签名");
    return name;
}
