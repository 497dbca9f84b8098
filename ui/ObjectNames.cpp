// SPDX-License-Identifier: GPL-3.0-or-later
#include "ObjectNames.h"

#include <QObject>

// Sets each listed object's name in list order; no pointer may be null.
void NameObjects(std::initializer_list<ObjectName> names)
{
    for (const ObjectName& named : names)
        named.object->setObjectName(QLatin1String(named.name));
}
