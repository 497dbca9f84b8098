// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Stores the save place, the design and the window geometry in QSettings under fixed keys. Each
// call builds its own default QSettings, so the application's identity must be set before the
// first one. A missing key reads as an empty value or a fallback, not as an error.
constexpr QLatin1String kSaveFolder("save/folder");
constexpr QLatin1String kSaveType("save/type");
constexpr QLatin1String kGeometry("window/geometry");
// Only read: the ink was all a version before this one kept of the design.
constexpr QLatin1String kInk("design/ink");
constexpr QLatin1String kDesign("design/last");
constexpr QLatin1String kPageAddress("design/page");
constexpr QLatin1String kDefaultPageAddress("http://127.0.0.1:8080/");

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
    // Only what follows the last dot counts: "/a/b.tar.PNG" stores "/a" and "png".
    settings.setValue(kSaveType, file.suffix().toLower());
}

DesignSettings WindowSettings::LastDesign(const DesignParameters::Context& context)
{
    const QSettings settings;
    // A missing key, not an unreadable design, leads to the ink; once a design is stored, the ink
    // is ignored.
    if (!settings.contains(kDesign)) {
        DesignSettings earlier;
        earlier.ink = InkColor::FromKey(settings.value(kInk).toString()).value_or(InkColor());
        return earlier;
    }
    const auto read = DesignParameters::ReadQuery(settings.value(kDesign).toString(), context);
    // Null when ReadQuery() returned something other than a design.
    const DesignSettings* last = std::get_if<DesignSettings>(&read);
    return last ? *last : DesignSettings();
}

void WindowSettings::RememberDesign(const QString& query)
{
    QSettings().setValue(kDesign, query);
}

QString WindowSettings::PageAddress()
{
    // The default stands in only for a missing key; a stored empty address comes back empty.
    return QSettings().value(kPageAddress, QString(kDefaultPageAddress)).toString();
}

QByteArray WindowSettings::MainWindowGeometry()
{
    return QSettings().value(kGeometry).toByteArray();
}

void WindowSettings::RememberMainWindowGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometry, geometry);
}
