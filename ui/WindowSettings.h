// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignParameters.h"

#include <QByteArray>
#include <QString>

//! What the main window remembers between runs, in Qt's settings in the
//! user's configuration folder: where and as what the last picture was saved,
//! the last design, in its text form, and the window's own size and place.
class WindowSettings final {
public:
    WindowSettings() = delete;

    //! The folder of the last picture saved; empty before the first save.
    static QString SaveFolder();
    //! The extension of the last picture saved ("jpg"); empty before the first save.
    static QString SaveType();
    //! Remembers the folder and the type of a picture just written to path.
    static void RememberSave(const QString& path);

    //! The last design shown; the default design before the first run. A
    //! stored design that no longer reads (a style gone) gives the default, and
    //! settings of a version before designs were kept give their ink.
    static DesignSettings LastDesign(const DesignParameters::Context& context);
    //! Remembers a design as its canonical query.
    static void RememberDesign(const QString& query);
    //! The designer page's address that design links point at; the local
    //! service's by default.
    static QString PageAddress();

    //! The main window's geometry as QWidget::saveGeometry() gave it; empty at first.
    static QByteArray MainWindowGeometry();
    static void RememberMainWindowGeometry(const QByteArray& geometry);
};
