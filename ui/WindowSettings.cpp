// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

constexpr QLatin1String kSaveFolder("save/folder");
constexpr QLatin1String kSaveType("save/type");
constexpr QLatin1String kGeometry("window/geometry");
constexpr QLatin1String kInk("design/ink");

} // namespace

QString WindowSettings::SaveFolder()
{
    return QSettings().value(kSaveFolder).toString();
}

QString WindowSettings::SaveType()
{
    return QSettings().value(kSaveType).toString();
}

void WindowSettings::RememberSave(const QString& path)
{
    const QFileInfo file(path);
    // A device or a pipe written through is no place to offer next time.
    if (!file.isFile())
        return;
    QSettings settings;
    settings.setValue(kSaveFolder, file.absolutePath());
    settings.setValue(kSaveType, file.suffix().toLower());
}

InkColor WindowSettings::Ink()
{
    return InkColor::FromKey(QSettings().value(kInk).toString()).value_or(InkColor());
}

void WindowSettings::RememberInk(const InkColor& ink)
{
    QSettings().setValue(kInk, ink.Key());
}

QByteArray WindowSettings::MainWindowGeometry()
{
    return QSettings().value(kGeometry).toByteArray();
}

void WindowSettings::RememberMainWindowGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometry, geometry);
}
