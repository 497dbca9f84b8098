// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationAccessible.h"

#include <QCoreApplication>

namespace {

// Asked first for the object's own class, then for each it derives from.
QAccessibleInterface* Create(const QString&, QObject* object)
{
    return object && object == QCoreApplication::instance() ? new ApplicationAccessible : nullptr;
}

} // namespace

QString ApplicationAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Description ? QString() : QAccessibleApplication::text(t);
}

void ApplicationAccessible::Install()
{
    QAccessible::installFactory(Create);
}
