// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Imaging.h"
#include "InterfaceLanguage.h"

#include <QApplication>

class CMainDialog;

//! The application: starts the imaging layer, runs the main window as the
//! program's only loop, and stops the imaging layer after the window and
//! everything it owns are gone.
class CVelquaSignatureApp final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVelquaSignatureApp)

public:
    CVelquaSignatureApp(int& argc, char** argv);
    ~CVelquaSignatureApp() override;

    //! Starts the imaging layer and runs the main window until it closes:
    //! the main window's loop is the program's only loop.
    void InitInstance();
    //! Stops the imaging layer; returns the program's exit status.
    int ExitInstance();

    //! Delivers every event through the guard (GuardedHandler.h): an
    //! exception a handler let through is told to the user over the window
    //! the event was for, and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    //! Opens the design given as the first argument (a query or a page address) in window.
    void OpenGivenDesign(CMainDialog& window) const;

    InterfaceLanguage m_language;
    imaging::StartupToken m_gdiplusToken = 0;
};
