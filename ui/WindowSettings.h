// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "InkColor.h"

#include <QByteArray>
#include <QString>

//! What the main window remembers between runs, in Qt's settings in the
//! user's configuration folder: where and as what the last picture was saved,
//! the ink the name was last written in, and the window's own size and
//! place. Nothing else of the design: every run starts from the default name,
//! style, colour style and size.
class WindowSettings final {
public:
    WindowSettings() = delete;

    //! The folder of the last picture saved; empty before the first save.
    static QString SaveFolder();
    //! The extension of the last picture saved ("jpg"); empty before the first save.
    static QString SaveType();
    //! Remembers the folder and the type of a picture just written to path.
    static void RememberSave(const QString& path);

    //! The ink last chosen; the colour style's own before the first choice
    //! and when what is stored is no ink.
    static InkColor Ink();
    static void RememberInk(const InkColor& ink);

    //! The main window's geometry as QWidget::saveGeometry() gave it; empty at first.
    static QByteArray MainWindowGeometry();
    static void RememberMainWindowGeometry(const QByteArray& geometry);
};
